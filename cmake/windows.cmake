# The Windows build: one folder that plays as it is (the zip), and a per-user installer made from it.
# Cross-built from Debian by tools/windows/build.sh; the fonts come from the build machine.

set(CC_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "Folder holding DejaVuSans.ttf and DejaVuSans-Bold.ttf")
set(cc_fonts DejaVuSans.ttf DejaVuSans-Bold.ttf)
foreach(font ${cc_fonts})
  if(NOT EXISTS "${CC_FONT_DIR}/${font}")
    message(FATAL_ERROR "${CC_FONT_DIR}/${font} is missing: install fonts-dejavu-core or set CC_FONT_DIR")
  endif()
  configure_file("${CC_FONT_DIR}/${font}" "${CMAKE_BINARY_DIR}/data/fonts/${font}" COPYONLY)
endforeach()

# The icon, painted by the game's own art code (run through the emulator), in the program itself.
add_executable(cc_make_icons tools/icons/make_icons.cpp)
target_link_libraries(cc_make_icons PRIVATE cc_assets cc_platform)
cc_warnings(cc_make_icons)
# Windows looks for a program's DLLs beside it: the libraries are copied next to each program the
# build runs (the icon painter, the game, the tests), so that they run from the build tree as well.
function(cc_windows_dlls target)
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_RUNTIME_DLLS:${target}>
                             $<TARGET_FILE_DIR:${target}>
                     COMMAND_EXPAND_LISTS)
endfunction()
cc_windows_dlls(cc_make_icons)
cc_windows_dlls(cornerclash)
set(cc_ico "${CMAKE_BINARY_DIR}/dist/cornerclash.ico")
add_custom_command(OUTPUT ${cc_ico}
                   COMMAND cc_make_icons --ico ${cc_ico} 16 24 32 48 64 128 256
                   DEPENDS cc_make_icons
                   COMMENT "Painting the Windows icon")
add_custom_target(cc_icons ALL DEPENDS ${cc_ico})
string(REPLACE "." "," CC_VERSION_COMMAS "${PROJECT_VERSION}.0")
configure_file(dist/windows/cornerclash.rc.in ${CMAKE_BINARY_DIR}/dist/cornerclash.rc @ONLY)
target_sources(cornerclash PRIVATE ${CMAKE_BINARY_DIR}/dist/cornerclash.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/dist/cornerclash.rc PROPERTIES OBJECT_DEPENDS ${cc_ico})
# A window of its own, no console behind it.
set_target_properties(cornerclash PROPERTIES WIN32_EXECUTABLE ON)

# The folder: the program, the libraries it loads, and its data beside it.
install(TARGETS cornerclash RUNTIME DESTINATION .)
install(FILES $<TARGET_RUNTIME_DLLS:cornerclash> DESTINATION .)
foreach(font ${cc_fonts})
  install(FILES "${CC_FONT_DIR}/${font}" DESTINATION data/fonts)
endforeach()
install(FILES ${cc_ico} DESTINATION .)
install(FILES dist/linux/copyright DESTINATION . RENAME copyright.txt)
configure_file(dist/windows/installer.nsi.in ${CMAKE_BINARY_DIR}/dist/installer.nsi @ONLY)
