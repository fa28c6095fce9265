# Runs ammo_adjust on a scratch copy of examples/ and shows what it changed.
# Then it shows one section of the examples with the ltx command, inheritance resolved.
#   cmake -DTOOL=<path to ammo_adjust> -DLTX=<path to ltx> -DEXAMPLES=<examples dir>
#         -DSCRATCH=<dir> -P demo.cmake
# The examples themselves are never touched: the copy is made anew on every run.
file(REMOVE_RECURSE "${SCRATCH}")
file(COPY "${EXAMPLES}/" DESTINATION "${SCRATCH}")
get_filename_component(tool_name "${TOOL}" NAME)
file(COPY "${TOOL}" DESTINATION "${SCRATCH}")

set(named configs/ammo_rifle.ltx configs/ammo_pistol.ltx)
message(STATUS "Running ${tool_name} ${named} in ${SCRATCH}")
execute_process(COMMAND "${SCRATCH}/${tool_name}" ${named}
                WORKING_DIRECTORY "${SCRATCH}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ammo_adjust ended with status ${status}")
endif()

find_program(DIFF diff)
foreach(file IN LISTS named)
  if(DIFF)
    execute_process(COMMAND "${DIFF}" -u "${file}.bak" "${file}" WORKING_DIRECTORY "${SCRATCH}")
  else()
    file(READ "${SCRATCH}/${file}" text)
    message("--- ${file} as rewritten:\n${text}")
  endif()
endforeach()

set(shown show ammo_rifle_ap configs/ammo_rifle.ltx)
list(JOIN shown " " shown_text)
message(STATUS "Running ltx ${shown_text} in ${EXAMPLES}")
execute_process(COMMAND "${LTX}" ${shown} WORKING_DIRECTORY "${EXAMPLES}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ltx ended with status ${status}")
endif()
