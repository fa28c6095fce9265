# The manual pages render without a warning: with groff, every warning on, and with
# mandoc's checks where mandoc is installed. Skipped ("SKIPPED:") with neither.
#   cmake -DPAGES=a.1;b.1 -P man_render_test.cmake
find_program(GROFF groff)
find_program(MANDOC mandoc)
if(NOT GROFF AND NOT MANDOC)
  message("SKIPPED: neither groff nor mandoc is installed")
  return()
endif()

# Fails unless the command ARGN on `page` ends with status 0 and prints nothing.
function(expect_silent page)
  execute_process(COMMAND ${ARGN} ${page} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT out STREQUAL "")
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} ${page} ended with ${status}:\n${out}")
  endif()
endfunction()

foreach(page ${PAGES})
  if(GROFF)
    expect_silent(${page} ${GROFF} -ww -man -z)
  endif()
  if(MANDOC)
    expect_silent(${page} ${MANDOC} -T lint -W warning)
  endif()
endforeach()
