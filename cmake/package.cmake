# The Debian package: `cmake --workflow --preset deb` configures, builds and packs it (build/deb/).

set(CC_MAINTAINER "Corner Clash developers <maintainers@cornerclash.github.io>" CACHE STRING
    "Maintainer of the package, name <address>")
set(CC_RELEASE_DATE_RFC2822 "Fri, 25 Dec 2026 00:00:00 +0000")  # CC_RELEASE_DATE, as Debian writes it

# Debian wants its manual page and changelog compressed, without a time stamp.
find_program(CC_GZIP gzip REQUIRED)
set(CC_DATA_FULL_DIR "${CMAKE_INSTALL_PREFIX}/${CC_DATA_INSTALL_DIR}")
configure_file(dist/linux/cornerclash.6 ${CMAKE_BINARY_DIR}/dist/cornerclash.6 @ONLY)
configure_file(dist/linux/changelog.in ${CMAKE_BINARY_DIR}/dist/changelog @ONLY)
foreach(doc cornerclash.6 changelog)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/${doc}.gz
                     COMMAND ${CC_GZIP} -9nkf ${CMAKE_BINARY_DIR}/dist/${doc}
                     DEPENDS ${CMAKE_BINARY_DIR}/dist/${doc})
endforeach()
add_custom_target(cc_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/dist/cornerclash.6.gz ${CMAKE_BINARY_DIR}/dist/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/dist/cornerclash.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES dist/linux/copyright ${CMAKE_BINARY_DIR}/dist/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME cornerclash)
set(CPACK_PACKAGE_VENDOR "The Corner Clash developers")
set(CPACK_PACKAGE_CONTACT "${CC_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "party game for up to four players on one screen")
set(CPACK_PACKAGE_DESCRIPTION "\
Up to four players, each with an on-screen joystick in a corner, steer
round avatars in a small arena seen from above, with real rigid-body
physics. Push the others into the water, trap them with a lethal trail, or
carry the flag: the first to five points wins the match. Any corner can be
handed to a computer player at one of three levels, and a corner nobody
takes sits out; touch, the mouse, game pads and three key sets on one
keyboard all play.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${CC_HOMEPAGE}")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries as dpkg-shlibdeps finds them in the binary, and the font library, which the binary
# loads itself; the font as a package of its own.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(cc_depends)
if(CC_TTF_ON_DEMAND)
  list(APPEND cc_depends "libsdl2-ttf-2.0-0")
endif()
if(CC_LINK_SYSTEM_FONTS)
  list(APPEND cc_depends "fonts-dejavu-core")
endif()
list(JOIN cc_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
include(CPack)
