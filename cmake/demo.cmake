# Runs ammo_adjust on a scratch copy of examples/ and shows what it changed.
#   cmake -DTOOL=<path to ammo_adjust> -DEXAMPLES=<examples dir> -DSCRATCH=<dir> -P demo.cmake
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
