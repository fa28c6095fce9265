# The LTX library for other programs: `cmake --install` puts the static library, the
# platform library it links, ltx.h and a CMake package into the prefix, so that another
# project does
#   find_package(ltx REQUIRED)
#   target_link_libraries(my_tool PRIVATE ltx::ltx)
# They are the component "library", which the release zip leaves out.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Installed beside other libraries, the platform layer carries the library's name.
set_target_properties(platform PROPERTIES OUTPUT_NAME ltx_platform)

set(LTX_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ltx)
install(TARGETS ltx platform EXPORT ltx-targets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/src/ltx/ltx.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT library)
install(EXPORT ltx-targets NAMESPACE ltx:: FILE ltx-targets.cmake DESTINATION ${LTX_PACKAGE_DIR}
        COMPONENT library)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ltx-config-version.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/ltx-config.cmake
              ${PROJECT_BINARY_DIR}/ltx-config-version.cmake
        DESTINATION ${LTX_PACKAGE_DIR} COMPONENT library)
