# An install over an earlier one keeps the configuration in which the user set the
# factors, and says so; a fresh prefix gets the sample.
#   cmake -DBUILD_DIR=... -DSAMPLE=... -DWORK=... -P install_config_test.cmake
file(REMOVE_RECURSE "${WORK}")

# Installs the build tree into `prefix` and sets `out` to what the install printed.
function(install_into prefix out)
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE printed ERROR_VARIABLE printed)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the install into ${prefix} ended with ${status}:\n${printed}")
  endif()
  set(${out} "${printed}" PARENT_SCOPE)
endfunction()

# Fails unless the file at `path` holds exactly `expected`.
function(expect_file path expected)
  file(READ "${path}" bytes)
  if(NOT bytes STREQUAL expected)
    message(FATAL_ERROR "${path} holds:\n${bytes}\nnot:\n${expected}")
  endif()
endfunction()

# Fails unless `printed` holds `line`.
function(expect_printed printed line)
  string(FIND "${printed}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the install did not print '${line}':\n${printed}")
  endif()
endfunction()

file(READ "${SAMPLE}" sample)
set(prefix "${WORK}/tools")
set(config "${prefix}/share/ammo_adjust/ammo_adjust.ltx")

install_into("${prefix}" printed)
expect_file("${config}" "${sample}")
expect_printed("${printed}" "-- Installing: ${config} (the sample configuration)")

set(edited "[setting_multipliers]\nk_hit = 1.25 ; my factor\n")
file(WRITE "${config}" "${edited}")
install_into("${prefix}" printed)
expect_file("${config}" "${edited}")
expect_printed("${printed}" "-- Kept: ${config} (the configuration already there; the sample is not installed)")

install_into("${WORK}/fresh" printed)
expect_file("${WORK}/fresh/share/ammo_adjust/ammo_adjust.ltx" "${sample}")
