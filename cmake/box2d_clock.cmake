# Box2D's profiling clock, off where our definitions demonstrably replace it (see
# src/engine/physics/box2d_clock.cpp). A Box2D that binds its own calls, or that has no such clock,
# keeps its own and only costs the time it always did.
set(CC_BOX2D_CLOCK_SRC ${CMAKE_CURRENT_SOURCE_DIR}/src/engine/physics/box2d_clock.cpp)
if(NOT DEFINED CC_BOX2D_CLOCK_QUIET)
  try_run(cc_clock_run cc_clock_built ${CMAKE_CURRENT_BINARY_DIR}/box2d_clock_check
          SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/cmake/box2d_clock_check.cpp ${CC_BOX2D_CLOCK_SRC}
          LINK_LIBRARIES box2d::box2d
          CXX_STANDARD 20
          COMPILE_OUTPUT_VARIABLE cc_clock_log)
  if(cc_clock_built AND cc_clock_run EQUAL 0)
    set(quiet ON)
  else()
    set(quiet OFF)
  endif()
  set(CC_BOX2D_CLOCK_QUIET ${quiet} CACHE BOOL "Box2D's profiling clock replaced by ours (checked at configure time)")
  message(STATUS "Box2D's profiling clock replaced: ${quiet}")
endif()

# Every program that steps a world gets the quiet clock, the benchmarks' plain-Box2D floor included, so
# both sides of a ratio pay the same.
function(cc_box2d_clock target)
  if(CC_BOX2D_CLOCK_QUIET)
    target_sources(${target} PRIVATE ${CC_BOX2D_CLOCK_SRC})
  endif()
endfunction()
