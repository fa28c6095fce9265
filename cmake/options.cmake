# Compiler settings shared by every target of the project, defined once.
#   project_options  - C++20 and the warning set, applied to all our own code
#   AMMO_SANITIZE    - build with AddressSanitizer, UndefinedBehaviorSanitizer and
#                      leak detection; any report aborts the process and fails its test
add_library(project_options INTERFACE)
target_compile_features(project_options INTERFACE cxx_std_20)

if(MSVC)
  target_compile_options(project_options INTERFACE /W4 /utf-8)
  target_compile_definitions(project_options INTERFACE _CRT_SECURE_NO_WARNINGS)
else()
  target_compile_options(project_options INTERFACE -Wall -Wextra -Wpedantic)
endif()

option(AMMO_SANITIZE "Build with ASan, UBSan and leak detection" OFF)
if(AMMO_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(project_options INTERFACE ${_san})
  target_link_options(project_options INTERFACE ${_san})
endif()
