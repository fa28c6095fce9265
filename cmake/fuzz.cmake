# Fuzzing build, defined once; chosen by the `fuzz` preset.
#   AMMO_FUZZ     - instrument all our own code for libFuzzer, with AddressSanitizer and
#                   UndefinedBehaviorSanitizer (any report aborts the run), and build the
#                   targets in fuzz/ when the project is top level. Needs clang.
#                   The same build defines AMMO_FILES_IN_MEMORY: every file that src/platform
#                   opens, writes, links, renames, lists or removes lives in the process's
#                   memory (memory_files.h), so a run makes no system call for its files.
#                   The programs of this build therefore see none of the disk's files; real
#                   builds compile none of this.
#   fuzz_options  - what a libFuzzer target links with: the fuzzer's own main
option(AMMO_FUZZ "Build the libFuzzer targets in fuzz/ (clang only)" OFF)
if(AMMO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "AMMO_FUZZ needs clang; configure with the fuzz preset")
  endif()
  set(_fuzz_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(project_options INTERFACE -fsanitize=fuzzer-no-link ${_fuzz_san})
  target_compile_definitions(project_options INTERFACE AMMO_FILES_IN_MEMORY=1)
  target_link_options(project_options INTERFACE ${_fuzz_san})

  add_library(fuzz_options INTERFACE)
  target_link_options(fuzz_options INTERFACE -fsanitize=fuzzer)
endif()
