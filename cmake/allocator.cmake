# The allocator and the C++ runtime of the tool and the benchmarks, defined once.
#   AMMO_MIMALLOC          - link mimalloc in place of the system allocator when the
#                            package is there. On by default in optimized Linux builds
#                            only: the sanitizer, fuzz and Debug builds (the test preset,
#                            whose tool valgrind runs) keep the system allocator so that
#                            the checkers see every block. Windows keeps its runtime's.
#   AMMO_KEEP_AT_EXIT      - the tool and the ltx command leave their database to the
#                            end of the process instead of releasing it block by block
#                            before they exit. On in every optimized build but the
#                            sanitizer and fuzz ones, on Windows too (where the heap of
#                            Wine's runtime takes 39 ms to release a tree of 486 files):
#                            the checked builds release everything, so that leak checkers
#                            see a clean exit.
#   AMMO_STATIC_RUNTIME    - link the C++ runtime into the executable, as the Windows
#                            build does: only the parts it uses are loaded, which takes
#                            0.8 MB off the resident memory of every run. On in the same
#                            builds as mimalloc.
#   ammo_use_allocator(T)  - gives target T the chosen allocator (with the exit shortcut
#                            and the runtime), and plat_heap_loading (src/platform/heap.cpp)
#                            the allocator's settings for large databases, with the thread
#                            that maps their pages ahead
set(_ammo_optimized OFF)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$" AND NOT AMMO_SANITIZE
   AND NOT AMMO_FUZZ)
  set(_ammo_optimized ON)
endif()
set(_ammo_fast_build OFF)
if(_ammo_optimized AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(_ammo_fast_build ON)
endif()
option(AMMO_MIMALLOC "Link mimalloc into the tool and the benchmarks" ${_ammo_fast_build})
option(AMMO_KEEP_AT_EXIT "Leave the tool's database to the end of the process" ${_ammo_optimized})
option(AMMO_STATIC_RUNTIME "Link the C++ runtime statically" ${_ammo_fast_build})

set(_ammo_mimalloc OFF)
if(AMMO_MIMALLOC)
  find_package(mimalloc QUIET)
  if(mimalloc_FOUND)
    set(_ammo_mimalloc ON)
    message(STATUS "Allocator: mimalloc ${mimalloc_VERSION}")
  else()
    message(STATUS "Allocator: the system's (mimalloc not found)")
  endif()
endif()

function(ammo_use_allocator target)
  target_sources(${target} PRIVATE "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src/platform/heap.cpp")
  if(AMMO_KEEP_AT_EXIT)
    target_compile_definitions(${target} PRIVATE AMMO_KEEP_AT_EXIT=1)
  endif()
  if(AMMO_STATIC_RUNTIME)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  if(_ammo_mimalloc)
    # Linked even though nothing names it: its malloc and free take the place of the
    # system's for the whole process.
    target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
    find_package(Threads REQUIRED)
    target_link_libraries(${target} PRIVATE mimalloc Threads::Threads)
    target_compile_definitions(${target} PRIVATE AMMO_MIMALLOC=1)
  endif()
endfunction()
