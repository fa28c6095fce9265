# A manual page names every option that its program's --help lists, and for ltx every
# command of its usage lines (each with a paragraph of its own, ".B NAME"), so that the
# page cannot fall behind the program.
#   cmake -DPROGRAM=... -DPAGE=... -P man_options_test.cmake
execute_process(COMMAND ${PROGRAM} --help RESULT_VARIABLE status OUTPUT_VARIABLE help)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help ended with ${status}")
endif()
file(READ ${PAGE} page)
# The page's text as it reads: "\-" is a hyphen.
string(REPLACE "\\-" "-" text "${page}")

string(REGEX MATCHALL "--[a-z][a-z-]*" options "${help}")
list(REMOVE_DUPLICATES options)
foreach(option ${options})
  string(FIND "${text}" "${option}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${PAGE} does not name ${option}, which ${PROGRAM} --help lists")
  endif()
endforeach()

string(REGEX MATCHALL "(USAGE: |\n       )ltx [a-z]+" usages "${help}")
foreach(usage ${usages})
  string(REGEX REPLACE ".* " "" command "${usage}")
  string(FIND "${text}" "\n.B ${command}\n" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${PAGE} has no paragraph on ${command}, which ${PROGRAM} --help lists")
  endif()
endforeach()
