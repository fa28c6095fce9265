# Installs the build tree into a fresh prefix, then configures and builds the project in
# tests/consumer against it with find_package(ltx), and runs the program it makes.
#   cmake -DBUILD_DIR=... -DSOURCE=... -DWORK=... -DGENERATOR=... -DCXX=... [-DTOOLCHAIN=...]
#         [-DEMULATOR=...] [-DFLAGS=...] -DEXE_SUFFIX=... -DBIN_DIR=... -P consumer_test.cmake
# BIN_DIR is the programs' folder below the prefix: "bin", or "." on Windows.
file(REMOVE_RECURSE "${WORK}")
set(prefix "${WORK}/prefix")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} ended with ${status}:\n${out}")
  endif()
endfunction()

run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
foreach(program ammo_adjust ltx)
  if(NOT EXISTS "${prefix}/${BIN_DIR}/${program}${EXE_SUFFIX}")
    message(FATAL_ERROR "${program}${EXE_SUFFIX} is not installed in ${prefix}/${BIN_DIR}")
  endif()
endforeach()

set(configure "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}/build" -G "${GENERATOR}"
    "-DCMAKE_CXX_COMPILER=${CXX}" "-Dltx_DIR=${prefix}/lib/cmake/ltx")
if(FLAGS)
  # Set only when needed: the cross build's toolchain file has linker flags of its own.
  list(APPEND configure "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
endif()
if(TOOLCHAIN)
  list(APPEND configure "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}")
endif()
run(${configure})
run("${CMAKE_COMMAND}" --build "${WORK}/build")

file(WRITE "${WORK}/tree.ltx" "[base]\nk = 7\n[child]:base\n")
execute_process(COMMAND ${EMULATOR} "${WORK}/build/ltx_consumer${EXE_SUFFIX}" tree.ltx child k
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE out)
string(REPLACE "\r\n" "\n" out "${out}")
if(NOT status EQUAL 0 OR NOT out STREQUAL "7\n")
  message(FATAL_ERROR "ltx_consumer ended with ${status} and printed '${out}', not '7'")
endif()
