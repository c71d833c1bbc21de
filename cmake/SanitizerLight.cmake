# The lobby's HTTP and WebSocket code is nearly all Boost.Asio and Beast templates. Under the
# sanitizers at -O1 one such file takes as long to compile as a dozen others (over a minute and a
# half for the test lobby server), while its speed matters nothing to a test that waits on
# sockets. In the sanitizer builds, the sources that include Asio or Beast are therefore compiled
# without optimisation: still fully instrumented, in about half the time. Such a source then
# compiles on its own, outside the batches of RR_UNITY_BUILD.
function(rr_sanitizer_light_network_sources target)
  get_target_property(unoptimised ${target} RR_SANITIZER_O0)
  if(NOT (RR_SANITIZE OR RR_TSAN) OR unoptimised)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source ${sources})
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${source_dir}/${source}")
    endif()
    if(source MATCHES "\\.cpp$" AND EXISTS "${source}")
      file(STRINGS "${source}" network_includes REGEX "^#include <boost/(asio|beast)")
      if(network_includes)
        set_property(SOURCE "${source}" APPEND PROPERTY COMPILE_OPTIONS -O0)
      endif()
      # Beast's sources (the lobby's HTTP and WebSocket sessions on both sides) also leave out
      # the undefined-behaviour sanitizer's pointer checks, which it puts on every member access
      # and dereference of the templates' layers upon layers of buffers and handlers: a third of
      # such a file's compile time. The address sanitizer still checks every access there, and the
      # arithmetic, bounds, enum and bool checks stay.
      file(STRINGS "${source}" beast_includes REGEX "^#include <boost/beast")
      if(RR_SANITIZE AND beast_includes)
        set_property(SOURCE "${source}" APPEND PROPERTY COMPILE_OPTIONS
          -fno-sanitize=null,alignment,object-size,pointer-overflow,vptr,nonnull-attribute,returns-nonnull-attribute)
      endif()
    endif()
  endforeach()
endfunction()

# Test code is mostly set-up and checks around calls into the game, whose own speed comes from
# the libraries, which stay at -O1. In the sanitizer builds the test sources compile without
# optimisation, still fully instrumented, in about half the time.
function(rr_sanitizer_test_optimisation target)
  set_target_properties(${target} PROPERTIES RR_SANITIZER_O0 ON)
endfunction()
