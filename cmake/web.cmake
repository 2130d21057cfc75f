# The browser build: libraries from the web cache's sysroot (tools/web/deps.sh), the page around the
# game, subset fonts preloaded into the virtual file system.

# SDL's and box2d's configs name the sysroot's include folder with -isystem, ahead of libc++'s own
# headers, and <cmath> then breaks. Known as implicit, the folder is left off the command line.
list(APPEND CMAKE_C_IMPLICIT_INCLUDE_DIRECTORIES "${EMSCRIPTEN_SYSROOT}/include")
list(APPEND CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES "${EMSCRIPTEN_SYSROOT}/include")

# Static-only installs export only the -static targets.
foreach(lib SDL2 SDL2_ttf SDL2_mixer SDL2_image)
  if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
    add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
  endif()
endforeach()

# Size first: the download is the start-up on a tablet. The code every frame and the start-up's art
# run through is made for speed instead (cc_web_page), and the whole is optimised again at link time,
# at -O2: there -Oz made a bigger download once gzipped, and slower code.
set(CMAKE_CXX_FLAGS_RELEASE "-DNDEBUG")
add_compile_options($<$<CONFIG:Release>:-Oz>)
add_link_options($<$<CONFIG:Release>:-O2>)
# emcc's -Oz also stops clang inlining anything not marked inline, and a later -O2 does not undo it:
# the speed code asks for inlining again, or even a vector's accessors stay calls.
set(CC_WEB_SPEED_FLAGS -O2 -sINLINING_LIMIT=0)

# Exceptions are caught (the command line and settings parsers rely on it), with the browser's own
# exception handling: smaller and faster than emulating it in JavaScript.
set(CC_WEB_EXCEPTIONS "-fwasm-exceptions" CACHE STRING "How the browser build handles exceptions")
add_compile_options(${CC_WEB_EXCEPTIONS})
add_link_options(${CC_WEB_EXCEPTIONS})

set(CC_WEB_FONT_SOURCE "/usr/share/fonts/truetype/dejavu" CACHE PATH "Folder of the DejaVu fonts to subset")
set(CC_WEB_SITE "${CMAKE_BINARY_DIR}/site")
find_program(CC_PYFTSUBSET pyftsubset)

# Makes `target` the page's game: its output in site/, the page's files next to it, fonts preloaded.
function(cc_web_page target)
  foreach(lib cc_engine cc_platform cc_assets cc_scripts cc_scenes)
    target_compile_options(${lib} PRIVATE ${CC_WEB_SPEED_FLAGS})
  endforeach()
  # Of the program around the game, what runs every frame: the loops, the players and the bots.
  foreach(src session step_scheduler browser_loop players bots bot_fan bot_plan)
    set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/app/${src}.cpp APPEND PROPERTY COMPILE_OPTIONS ${CC_WEB_SPEED_FLAGS})
  endforeach()
  set(fonts)
  foreach(font DejaVuSans DejaVuSans-Bold)
    set(out "${CMAKE_BINARY_DIR}/fonts/${font}.ttf")
    if(CC_PYFTSUBSET)
      # The letters the game can show: Latin with French and the usual punctuation.
      add_custom_command(OUTPUT "${out}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/fonts"
        COMMAND ${CC_PYFTSUBSET} "${CC_WEB_FONT_SOURCE}/${font}.ttf" --output-file=${out}
                "--unicodes=U+0020-007E,U+00A0-00FF,U+0152-0153,U+0178,U+2010-2027,U+2030-203A,U+20AC,U+2190-2193,U+2212"
                --layout-features=kern,liga --no-hinting --desubroutinize
        DEPENDS "${CC_WEB_FONT_SOURCE}/${font}.ttf" VERBATIM)
    else()
      message(WARNING "pyftsubset not found: the web build ships the whole fonts")
      add_custom_command(OUTPUT "${out}"
        COMMAND ${CMAKE_COMMAND} -E copy "${CC_WEB_FONT_SOURCE}/${font}.ttf" "${out}"
        DEPENDS "${CC_WEB_FONT_SOURCE}/${font}.ttf" VERBATIM)
    endif()
    list(APPEND fonts "${out}")
    target_link_options(${target} PRIVATE "SHELL:--preload-file ${out}@/data/fonts/${font}.ttf")
  endforeach()

  # From a file: the shell would eat the dollars.
  file(WRITE "${CMAKE_BINARY_DIR}/web_library_funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  set(page_src "${CMAKE_SOURCE_DIR}/src/app/web")
  file(GLOB page_files CONFIGURE_DEPENDS "${page_src}/*.html" "${page_src}/*.js" "${page_src}/*.webmanifest")
  set(page_out)
  foreach(f ${page_files})
    get_filename_component(name "${f}" NAME)
    add_custom_command(OUTPUT "${CC_WEB_SITE}/${name}" COMMAND ${CMAKE_COMMAND} -E copy "${f}" "${CC_WEB_SITE}/${name}"
                       DEPENDS "${f}" VERBATIM)
    list(APPEND page_out "${CC_WEB_SITE}/${name}")
  endforeach()
  # The home-screen icons, painted by the game's own icon code, run here under node.
  add_executable(cc_web_icons ${CMAKE_SOURCE_DIR}/tools/icons/make_icons.cpp)
  target_link_libraries(cc_web_icons PRIVATE cc_assets cc_platform)
  # One file: node's own fetch cannot load a wasm beside it by path.
  target_link_options(cc_web_icons PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sSINGLE_FILE=1)
  set_target_properties(cc_web_icons PROPERTIES SUFFIX ".js")
  find_program(CC_NODE node REQUIRED)
  set(icons)
  foreach(size 192 512)
    list(APPEND icons "${CC_WEB_SITE}/icon-${size}.png")
  endforeach()
  add_custom_command(OUTPUT ${icons}
    COMMAND ${CC_NODE} $<TARGET_FILE:cc_web_icons> "${CMAKE_BINARY_DIR}/icons" 192 512
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_BINARY_DIR}/icons/192x192.png" "${CC_WEB_SITE}/icon-192.png"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_BINARY_DIR}/icons/512x512.png" "${CC_WEB_SITE}/icon-512.png"
    DEPENDS cc_web_icons VERBATIM)
  add_custom_target(${target}_page DEPENDS ${fonts} ${page_out} ${icons})
  add_dependencies(${target} ${target}_page)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${fonts})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DSITE=${CC_WEB_SITE} -DTEMPLATE=${page_src}/sw.js.in
            -P ${CMAKE_SOURCE_DIR}/cmake/web_stamp.cmake VERBATIM)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CC_WEB_SITE}" SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    "SHELL:-s EXPORTED_RUNTIME_METHODS=[FS,ccall,UTF8ToString,callMain]"
    # SDL's audio and timers call these from its JavaScript.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web_library_funcs.json"
    # SDL's GL renderer uses no WebGL extension, and turning on every one the browser offers,
    # one round trip to its GPU process each, cost the start-up tens of milliseconds.
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    -sEXIT_RUNTIME=0 -lidbfs.js
    # The page starts the game itself, with the options from its address.
    -sINVOKE_RUN=0)
endfunction()

# The test runner, for node: GoogleTest and GoogleMock from Debian's source package, built here with the
# game's own flags (the exceptions above all), since nothing ships them built for the browser.
set(CC_WEB_GTEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest's source, built into the web test runner")
macro(cc_web_gtest)
  # No threads in the browser build, and nothing of it to install.
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${CC_WEB_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endmacro()

# Makes `target` a test runner for node with the page's file system: the same fonts at /data, a
# writable memory file system for the tests' temp folders, and the checkout's own files (documents,
# scripts the tests read) at their real paths. Of node's environment only GoogleTest's own settings
# (sharding, filters) reach the tests.
function(cc_web_tests target)
  set(mount "${CMAKE_BINARY_DIR}/web_tests_mount.js")
  string(CONCAT mount_js
    "// Node has no navigator: this one is a browser's without the gamepad API, which SDL asks for.\n"
    "if (typeof navigator == 'undefined') globalThis.navigator = {};\n"
    "Module.preRun = (Module.preRun || []).concat(function() {\n"
    "  for (const name in process.env) if (name.startsWith('GTEST_')) ENV[name] = process.env[name];\n"
    "  FS.mkdirTree('${CMAKE_SOURCE_DIR}');\n"
    "  FS.mount(NODEFS, {root: '${CMAKE_SOURCE_DIR}'}, '${CMAKE_SOURCE_DIR}');\n"
    "});\n")
  # Written only when changed, so that a fresh configure relinks nothing.
  file(CONFIGURE OUTPUT "${mount}" CONTENT "${mount_js}" @ONLY)
  # The emscripten Debian ships has libc++ 13, which lacks std::bit_cast; the tests compare floats
  # bit for bit with it. The compiler's builtin is what later libc++ versions wrap. Nor has a page
  # death tests (no fork): in a release build a debug-only death test just runs its statement, as it
  # does on the desktop.
  set(compat "${CMAKE_BINARY_DIR}/web_tests_compat.h")
  string(CONCAT compat_h
    "#pragma once\n#include <bit>\n#if !defined(__cpp_lib_bit_cast)\nnamespace std {\n"
    "template <class To, class From>\nconstexpr To bit_cast(const From& from) noexcept {\n"
    "    return __builtin_bit_cast(To, from);\n}\n}  // namespace std\n#endif\n"
    "#ifdef NDEBUG\n#define EXPECT_DEBUG_DEATH(statement, regex) GTEST_AMBIGUOUS_ELSE_BLOCKER_ \\\n"
    "    if (::testing::internal::AlwaysTrue()) { statement; } else ::testing::Message()\n#endif\n")
  file(CONFIGURE OUTPUT "${compat}" CONTENT "${compat_h}" @ONLY)
  target_compile_options(${target} PRIVATE "SHELL:-include ${compat}")
  set(fonts)
  foreach(font DejaVuSans DejaVuSans-Bold)
    set(font_file "${CMAKE_BINARY_DIR}/fonts/${font}.ttf")
    list(APPEND fonts "${font_file}")
    target_link_options(${target} PRIVATE "SHELL:--embed-file ${font_file}@/data/fonts/${font}.ttf")
  endforeach()
  # The fonts are made for the page.
  add_dependencies(${target} cornerclash_page)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${fonts} "${mount}")
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  # One file, as for the icons: node's own fetch cannot load a wasm beside it by path. The exit code is
  # the suite's verdict. Linked without the size passes, which cost most of a relink.
  target_link_options(${target} PRIVATE -O1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sSINGLE_FILE=1
    -sEXIT_RUNTIME=1 -lnodefs.js "SHELL:--pre-js ${mount}")
endfunction()
