# Box2D's profiling clock, off where our definitions demonstrably replace it (see
# src/engine/physics/box2d_clock.cpp). A Box2D that binds its own calls, or that has no such clock,
# keeps its own and only costs the time it always did. (The web build's Box2D, built by
# tools/web/deps.sh, already has a clock that reads nothing: the check passes there either way.)
set(CC_BOX2D_CLOCK_SRC ${CMAKE_CURRENT_SOURCE_DIR}/src/engine/physics/box2d_clock.cpp)

function(cc_check_box2d_clock)
  set(link_options)
  if(EMSCRIPTEN)
    # One file that node runs as it is; the toolchain's own emulator flags are for threaded builds.
    set(link_options -sENVIRONMENT=node -sSINGLE_FILE=1)
    find_program(CC_CHECK_NODE node)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CC_CHECK_NODE})
  endif()
  try_run(run built ${CMAKE_CURRENT_BINARY_DIR}/box2d_clock_check
          SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/cmake/box2d_clock_check.cpp ${CC_BOX2D_CLOCK_SRC}
          LINK_LIBRARIES box2d::box2d
          LINK_OPTIONS ${link_options}
          CXX_STANDARD 20)
  if(built AND run EQUAL 0)
    set(quiet ON)
  else()
    set(quiet OFF)
  endif()
  set(CC_BOX2D_CLOCK_QUIET ${quiet} CACHE BOOL "Box2D's profiling clock replaced by ours (checked at configure time)")
  message(STATUS "Box2D's profiling clock replaced: ${quiet}")
endfunction()
if(NOT DEFINED CC_BOX2D_CLOCK_QUIET)
  cc_check_box2d_clock()
endif()

# Every program that steps a world gets the quiet clock, the benchmarks' plain-Box2D floor included, so
# both sides of a ratio pay the same.
function(cc_box2d_clock target)
  if(CC_BOX2D_CLOCK_QUIET)
    target_sources(${target} PRIVATE ${CC_BOX2D_CLOCK_SRC})
  endif()
endfunction()
