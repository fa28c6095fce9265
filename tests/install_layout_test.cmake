# An install puts each file where Linux keeps it, and the installed tool, started from
# the prefix's bin/ through PATH, finds its configuration in each of its places in turn.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK=... -P install_layout_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/home" "${WORK}/run")
# The tool names the places it finds from its own file, links resolved.
file(REAL_PATH "${WORK}" WORK)
set(prefix "${WORK}/prefix")
set(home "${WORK}/home")
set(run "${WORK}/run")

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE status OUTPUT_VARIABLE printed ERROR_VARIABLE printed)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the install ended with ${status}:\n${printed}")
endif()

# Every file where it belongs, and nothing for users at the top of the prefix.
file(GLOB pages RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/docs/*.md")
set(doc share/doc/ammo_adjust)
set(expected bin/ammo_adjust bin/ltx include/ltx.h lib/cmake/ltx/ltx-config.cmake
    share/ammo_adjust/ammo_adjust.ltx ${doc}/README.md ${doc}/examples/weather.svg
    share/man/man1/ammo_adjust.1 share/man/man1/ltx.1
    share/bash-completion/completions/ammo_adjust share/bash-completion/completions/ltx)
foreach(page ${pages})
  list(APPEND expected ${doc}/${page})
endforeach()
foreach(file ${expected})
  if(NOT EXISTS "${prefix}/${file}")
    message(SEND_ERROR "the install has no ${file}")
  endif()
endforeach()
file(GLOB top RELATIVE "${prefix}" "${prefix}/*")
list(SORT top)
if(NOT top STREQUAL "bin;include;lib;share")
  message(SEND_ERROR "the top of the prefix holds ${top}, not bin, include, lib and share")
endif()
foreach(pair "examples/ammo_adjust.ltx=share/ammo_adjust/ammo_adjust.ltx"
             "man/ammo_adjust.1=share/man/man1/ammo_adjust.1"
             "completions/ltx.bash=share/bash-completion/completions/ltx")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 installed)
  file(READ "${SOURCE_DIR}/${source}" want)
  file(READ "${prefix}/${installed}" got)
  if(NOT got STREQUAL want)
    message(SEND_ERROR "${installed} is not ${source}")
  endif()
endforeach()

# Runs the installed tool as `ammo_adjust ARGN` through PATH in the folder `run`, with
# the scratch HOME and XDG_CONFIG_HOME as `xdg` says ("" for unset); sets `status` and
# `out`.
function(run_tool xdg)
  set(environment HOME=${home} PATH=${prefix}/bin:$ENV{PATH})
  if(xdg)
    list(APPEND environment XDG_CONFIG_HOME=${xdg})
  endif()
  execute_process(COMMAND env -u XDG_CONFIG_HOME ${environment} ammo_adjust ${ARGN}
                  WORKING_DIRECTORY "${run}" RESULT_VARIABLE ran OUTPUT_VARIABLE printed)
  set(status "${ran}" PARENT_SCOPE)
  set(out "${printed}" PARENT_SCOPE)
endfunction()

# Each place with a configuration of its own, in the order the tool reads them: it must
# read each while those after it are there too; then the place is emptied for the next.
# XDG_CONFIG_HOME is set but for HOME/.config, which stands in for it when it is unset.
set(places "${run}/ammo_adjust.ltx" "${prefix}/bin/ammo_adjust.ltx"
           "${WORK}/xdg/ammo_adjust/ammo_adjust.ltx" "${home}/.config/ammo_adjust/ammo_adjust.ltx")
foreach(place ${places})
  file(WRITE "${place}" "[setting_multipliers]\nk_hit = 2\n")
endforeach()
list(APPEND places "${prefix}/share/ammo_adjust/ammo_adjust.ltx")
foreach(place ${places})
  set(xdg "${WORK}/xdg")
  if(place MATCHES "^${home}/")
    set(xdg "")
  endif()
  run_tool("${xdg}" --help)
  string(REPLACE "${run}/" "" shown "${place}")
  string(FIND "${out}" "\nConfiguration: ${shown}\n" at)
  if(NOT status EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "with ${place} first the tool ended with ${status}:\n${out}")
  endif()
  if(place MATCHES "/xdg/")
    # Set, XDG_CONFIG_HOME is the user's place; HOME/.config is read when it is unset.
    run_tool("" --help)
    string(FIND "${out}" "\nConfiguration: ${home}/.config/ammo_adjust/ammo_adjust.ltx\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "without XDG_CONFIG_HOME the tool did not read HOME/.config:\n${out}")
    endif()
  endif()
  if(NOT place MATCHES "/share/")
    file(REMOVE "${place}")
  endif()
endforeach()

# The installed sample loads, and a run reads it.
file(WRITE "${run}/a.ltx" "[ammo_a]\nk_hit = 1\n")
run_tool("" --dry-run a.ltx)
if(NOT status EQUAL 0 OR NOT out MATCHES "Dry run: no file was changed")
  message(FATAL_ERROR "the run with the installed sample ended with ${status}:\n${out}")
endif()

# With none, the error names the current folder's, then every place in order.
file(REMOVE "${prefix}/share/ammo_adjust/ammo_adjust.ltx")
run_tool("" a.ltx)
set(missing "Error opening file 'ammo_adjust.ltx'Error loading ammo_adjust.ltx\n"
            "  ammo_adjust.ltx\n  ${prefix}/bin/ammo_adjust.ltx\n"
            "  ${home}/.config/ammo_adjust/ammo_adjust.ltx\n"
            "  ${prefix}/share/ammo_adjust/ammo_adjust.ltx\n")
string(CONCAT missing ${missing})
if(NOT status EQUAL 1 OR NOT out STREQUAL missing)
  message(FATAL_ERROR "without a configuration the tool ended with ${status}:\n${out}")
endif()
