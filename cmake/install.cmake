# Desktop install: the binary, the game's data folder and, from the build tree, the same data folder
# beside the binary so that the game runs without an install step.

# DejaVu Sans: free, wide in scripts, and on every Debian desktop as fonts-dejavu-core.
set(CC_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH
    "Folder holding DejaVuSans.ttf and DejaVuSans-Bold.ttf for the game's data folder")
option(CC_LINK_SYSTEM_FONTS
       "Install links to the fonts in CC_FONT_DIR instead of copies (a package that depends on the font's)" OFF)
set(cc_fonts DejaVuSans.ttf DejaVuSans-Bold.ttf)

foreach(font ${cc_fonts})
  if(NOT EXISTS "${CC_FONT_DIR}/${font}")
    message(FATAL_ERROR "${CC_FONT_DIR}/${font} is missing: install fonts-dejavu-core or set CC_FONT_DIR")
  endif()
  configure_file("${CC_FONT_DIR}/${font}" "${CMAKE_BINARY_DIR}/data/fonts/${font}" COPYONLY)
endforeach()

install(TARGETS cornerclash RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(CC_LINK_SYSTEM_FONTS)
  foreach(font ${cc_fonts})
    # Evaluated at install time so that --prefix and DESTDIR are honoured; relative, as Debian wants
    # links inside one top-level folder.
    install(CODE "
      set(dir \"\${CMAKE_INSTALL_PREFIX}/${CC_DATA_INSTALL_DIR}/fonts\")
      file(RELATIVE_PATH target \"\${dir}\" \"${CC_FONT_DIR}/${font}\")
      file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${dir}\")
      message(STATUS \"Installing: \$ENV{DESTDIR}\${dir}/${font} -> \${target}\")
      file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${dir}/${font}\" SYMBOLIC)")
  endforeach()
else()
  list(TRANSFORM cc_fonts PREPEND "${CC_FONT_DIR}/" OUTPUT_VARIABLE cc_font_files)
  install(FILES ${cc_font_files} DESTINATION ${CC_DATA_INSTALL_DIR}/fonts)
endif()

# The icon, painted by the game's own art code at build time at the sizes the desktop looks for.
set(cc_icon_sizes 16 22 24 32 48 64 128 256 512)
add_executable(cc_make_icons tools/icons/make_icons.cpp)
target_link_libraries(cc_make_icons PRIVATE cc_assets cc_platform)
cc_warnings(cc_make_icons)
set(cc_icon_files)
foreach(size ${cc_icon_sizes})
  list(APPEND cc_icon_files "${CMAKE_BINARY_DIR}/icons/${size}x${size}.png")
endforeach()
add_custom_command(OUTPUT ${cc_icon_files}
                   COMMAND cc_make_icons "${CMAKE_BINARY_DIR}/icons" ${cc_icon_sizes}
                   DEPENDS cc_make_icons
                   COMMENT "Painting the application icon")
add_custom_target(cc_icons ALL DEPENDS ${cc_icon_files})
foreach(size ${cc_icon_sizes})
  install(FILES "${CMAKE_BINARY_DIR}/icons/${size}x${size}.png"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${CC_APP_ID}.png)
endforeach()

# Menu entry and software-centre metadata, checked by the desktop's own validators.
set(CC_HOMEPAGE "https://cornerclash.github.io" CACHE STRING "Project home page; the screenshots are under its docs/")
set(CC_RELEASE_DATE "2026-12-25")  # of PROJECT_VERSION
configure_file(dist/linux/${CC_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/dist/${CC_APP_ID}.metainfo.xml @ONLY)
install(FILES dist/linux/${CC_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/dist/${CC_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
if(CC_BUILD_TESTS)
  find_program(CC_DESKTOP_FILE_VALIDATE desktop-file-validate)
  find_program(CC_APPSTREAMCLI appstreamcli)
  if(CC_DESKTOP_FILE_VALIDATE AND CC_APPSTREAMCLI)
    add_test(NAME desktop_entry_is_valid
             COMMAND ${CC_DESKTOP_FILE_VALIDATE} ${CMAKE_CURRENT_SOURCE_DIR}/dist/linux/${CC_APP_ID}.desktop)
    # It exits 0 on warnings and hints.
    set_tests_properties(desktop_entry_is_valid PROPERTIES FAIL_REGULAR_EXPRESSION "error|warning|hint")
    add_test(NAME metainfo_is_valid
             COMMAND ${CC_APPSTREAMCLI} validate --no-net --explain ${CMAKE_BINARY_DIR}/dist/${CC_APP_ID}.metainfo.xml)
  else()
    message(WARNING "desktop-file-validate or appstreamcli missing (tools/setup.sh installs them): "
                    "the desktop entry and metadata are not checked")
  endif()
endif()
include(cmake/package.cmake)
