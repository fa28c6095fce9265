# The release archive: `cpack` (or the package step of the windows-test workflow) makes
# ammo_adjust-VERSION-SYSTEM.zip holding one folder with what `cmake --install`
# installs for users: the tool, a sample ammo_adjust.ltx beside it, the ltx command and
# the README. The LTX library for other programs (component "library") stays out.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ammo_adjust)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Rescales ammunition parameters in LTX configuration files")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
# What the install steps name no component for; the library is component "library".
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
include(CPack)
