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
    # Evaluated at install time so that --prefix and DESTDIR are honoured.
    install(CODE "
      set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CC_DATA_INSTALL_DIR}/fonts/${font}\")
      get_filename_component(dir \"\${link}\" DIRECTORY)
      file(MAKE_DIRECTORY \"\${dir}\")
      message(STATUS \"Installing: \${link} -> ${CC_FONT_DIR}/${font}\")
      file(CREATE_LINK \"${CC_FONT_DIR}/${font}\" \"\${link}\" SYMBOLIC)")
  endforeach()
else()
  list(TRANSFORM cc_fonts PREPEND "${CC_FONT_DIR}/" OUTPUT_VARIABLE cc_font_files)
  install(FILES ${cc_font_files} DESTINATION ${CC_DATA_INSTALL_DIR}/fonts)
endif()
