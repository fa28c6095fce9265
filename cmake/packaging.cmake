# What `cmake --install` gives users beside the programs (install_layout.cmake says
# where), and the release archive of it.

# The documentation: README.md, docs/*.md below it in docs/, and every picture that one
# of them shows, at its place relative to README.md, so that their links hold.
file(GLOB doc_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${AMMO_INSTALL_DOCDIR})
install(FILES ${doc_pages} DESTINATION ${AMMO_INSTALL_DOCDIR}/docs)
set(pictures "")
foreach(page ${PROJECT_SOURCE_DIR}/README.md ${doc_pages})
  file(STRINGS ${page} lines REGEX "!\\[[^]]*\\]\\([^)]+\\)")
  string(REGEX MATCHALL "!\\[[^]]*\\]\\([^) ]+" shown "${lines}")
  cmake_path(GET page PARENT_PATH page_dir)
  foreach(link ${shown})
    string(REGEX REPLACE "^.*\\(" "" picture "${link}")
    cmake_path(ABSOLUTE_PATH picture BASE_DIRECTORY ${page_dir} NORMALIZE)
    cmake_path(RELATIVE_PATH picture BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    # A picture of the tree, not one on the web.
    if(EXISTS ${PROJECT_SOURCE_DIR}/${relative} AND NOT relative MATCHES "^\\.\\.")
      list(APPEND pictures ${relative})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES pictures)
foreach(picture ${pictures})
  cmake_path(GET picture PARENT_PATH picture_dir)
  install(FILES ${PROJECT_SOURCE_DIR}/${picture} DESTINATION ${AMMO_INSTALL_DOCDIR}/${picture_dir})
endforeach()

# The manual pages and the bash completion, where Linux looks for them.
if(NOT WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/man/ammo_adjust.1 ${PROJECT_SOURCE_DIR}/man/ltx.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  foreach(program ammo_adjust ltx)
    install(FILES ${PROJECT_SOURCE_DIR}/completions/${program}.bash
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME ${program})
  endforeach()
endif()

# The release archive: `cpack` (or the package step of the windows-test workflow) makes
# ammo_adjust-VERSION-SYSTEM.zip holding one folder with what `cmake --install`
# installs for users: on Windows the tool, a sample ammo_adjust.ltx beside it, the ltx
# command and the documentation. The LTX library for other programs (component
# "library") stays out.

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ammo_adjust)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Rescales ammunition parameters in LTX configuration files")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
# What the install steps name no component for; the library is component "library".
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
include(CPack)
