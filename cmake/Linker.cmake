# Every test binary links the whole game: under the sanitizers some three hundred megabytes each,
# a dozen and more of them per build. GNU ld takes three times as long as lld over such a binary
# (gold is barely faster than ld), so the build links with lld where it is installed, else gold.
# RR_LINKER=bfd|gold|lld asks for one; RR_LINKER=default leaves the compiler's own choice.
set(RR_LINKER "" CACHE STRING "Linker (bfd, gold, lld or default; empty: lld, else gold, else the compiler's)")
set(rr_linker "${RR_LINKER}")
if(rr_linker STREQUAL "")
  find_program(RR_LLD_PROGRAM ld.lld)
  find_program(RR_GOLD_PROGRAM ld.gold)
  mark_as_advanced(RR_LLD_PROGRAM RR_GOLD_PROGRAM)
  if(RR_LLD_PROGRAM)
    set(rr_linker lld)
  elseif(RR_GOLD_PROGRAM)
    set(rr_linker gold)
  else()
    set(rr_linker default)
  endif()
endif()
if(NOT rr_linker STREQUAL "default")
  add_link_options(-fuse-ld=${rr_linker})
endif()
