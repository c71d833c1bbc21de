# Every client of a match and every reader of a save file must compute the same float bits, so no
# part of the program may fuse a multiply and an add into one rounding (g++ does so by default in
# C++ wherever the target has fused multiply-add: always on ARM, on x86 with -mfma or -march=native).
# Set for every target of the project, whatever the build type, sanitizers or CMAKE_CXX_FLAGS: it
# comes after CMAKE_CXX_FLAGS on the command line, so it wins over a -ffp-contract given there.
add_compile_options(-ffp-contract=off)

# Line tables (-g1) are enough for backtraces, sanitizer reports and stepping by line; full debug
# information makes the objects four times bigger and the build a quarter slower. A plain Debug
# build, or RR_FULL_DEBUG_INFO=ON, keeps all of it for the debugger.
if(NOT RR_FULL_DEBUG_INFO AND (CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo" OR RR_SANITIZE OR RR_TSAN OR RR_FUZZ))
  add_compile_options(-g1)
endif()

add_library(rr_options INTERFACE)
target_compile_options(rr_options INTERFACE -Wall -Wextra)
if(RR_WERROR)
  target_compile_options(rr_options INTERFACE -Werror)
endif()
if(RR_SANITIZE AND RR_TSAN)
  message(FATAL_ERROR "RR_SANITIZE and RR_TSAN cannot be combined")
endif()
# The sanitizer builds optimise a little (-O1, after the build type's -O0): unoptimised glm maths
# under the sanitizers runs some fifty times slower than a release build, which makes whole-race
# tests crawl, while -O1 keeps the reports' stacks and lines readable.
# A target whose RR_SANITIZER_O0 property is set compiles at -O0 instead (see SanitizerLight.cmake).
set(rr_sanitizer_optimisation "$<IF:$<BOOL:$<TARGET_PROPERTY:RR_SANITIZER_O0>>,-O0,-O1>")
if(RR_SANITIZE)
  target_compile_options(rr_options INTERFACE ${rr_sanitizer_optimisation} -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(rr_options INTERFACE -fsanitize=address,undefined)
endif()
if(RR_FUZZ AND (RR_SANITIZE OR RR_TSAN))
  message(FATAL_ERROR "RR_FUZZ brings its own sanitizers; leave RR_SANITIZE and RR_TSAN off")
endif()
if(RR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "RR_FUZZ needs clang (configure with CC=clang-14 CXX=clang++-14)")
  endif()
  # Everything is instrumented for libFuzzer's coverage; only the fuzz targets link its driver.
  target_compile_options(rr_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(rr_options INTERFACE -fsanitize=address,undefined)
endif()
# Boost 1.74's Asio recognises C++20 coroutines only on g++ and MSVC; clang 14 has them too, with
# the standard library's <coroutine>, and the lobby client is written with them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_definitions(BOOST_ASIO_HAS_CO_AWAIT=1 BOOST_ASIO_HAS_STD_COROUTINE=1)
endif()
# g++ 12 at -O1 with the sanitizers' instrumentation warns about the standard library's own optional,
# string, regex and memset code (uninitialised members, bounds past the object size) where the
# plain build sees nothing: false alarms that would drown real warnings of these builds.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND (RR_SANITIZE OR RR_TSAN))
  target_compile_options(rr_options INTERFACE -Wno-maybe-uninitialized -Wno-stringop-overflow -Wno-array-bounds)
endif()
if(RR_TSAN)
  target_compile_options(rr_options INTERFACE ${rr_sanitizer_optimisation} -fsanitize=thread -fno-omit-frame-pointer)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Every Asio header says that the thread sanitizer does not follow atomic_thread_fence; the
    # threaded code of our own does not use fences, and the warning repeats for each file.
    target_compile_options(rr_options INTERFACE -Wno-tsan)
  endif()
  target_link_options(rr_options INTERFACE -fsanitize=thread)
endif()

# RR_UNITY_BUILD: a library's sources are compiled in batches of RR_UNITY_BATCH files, one
# translation unit each, so that the headers and the templates they share are compiled once per
# batch, not once per file (builds that start from nothing, such as CI's, take far less time).
# Not in the fuzz build: a fuzz target links only the objects it needs, and a batch holding the
# game's server communication would need the lobby client that build leaves out.
include("${CMAKE_CURRENT_LIST_DIR}/SanitizerLight.cmake")
function(rr_unity_build target)
  rr_sanitizer_light_network_sources(${target})
  if(RR_UNITY_BUILD AND NOT RR_FUZZ)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${RR_UNITY_BATCH})
    # g++ takes the sources included into a batch for headers, and then warns that a coroutine's
    # frame holds a type of an anonymous namespace "in a header".
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# A library target from every .cpp below a folder; an interface target while the folder is empty.
# Its include path is the caller's to give (src/CMakeLists.txt gives each layer its own).
function(rr_glob_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(RR_FUZZ)
    # clang 14 cannot lay out libFuzzer's coverage counters in the lobby client's coroutines
    # under the address sanitizer ("Cannot represent a difference across sections"). No fuzz
    # target uses its sockets (what it reads is fuzzed through the lobby messages): left out.
    list(FILTER sources EXCLUDE REGEX "/game/net/LobbyClient\\.cpp$")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    rr_unity_build(${name})
    target_link_libraries(${name} PUBLIC rr_options ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE rr_options ${ARGN})
  endif()
endfunction()
