# Installs the game the way Debian lays out a desktop game, and describes its
# .deb for CPack. The program itself still reads data/ under its working
# directory: the launcher enters the installed share directory before it starts
# the program, so the whole tree can move (any prefix, DESTDIR, a symlink).
include(GNUInstallDirs)

set(TARVELIN_INSTALL_LAUNCHERDIR "${CMAKE_INSTALL_BINDIR}" CACHE STRING
  "Directory of the tarvelin launcher, relative to the prefix (the Debian package uses games)")
set(TARVELIN_INSTALL_PROGRAMDIR "${CMAKE_INSTALL_LIBEXECDIR}/tarvelin")
set(TARVELIN_INSTALL_SHAREDIR "${CMAKE_INSTALL_DATADIR}/tarvelin")

foreach(dir TARVELIN_INSTALL_LAUNCHERDIR TARVELIN_INSTALL_PROGRAMDIR TARVELIN_INSTALL_SHAREDIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} must be relative to the prefix so that the launcher finds the game: ${${dir}}")
  endif()
endforeach()

# The launcher only knows where it is; these are its steps to the rest.
file(RELATIVE_PATH TARVELIN_LAUNCHER_TO_SHARE
  "/prefix/${TARVELIN_INSTALL_LAUNCHERDIR}" "/prefix/${TARVELIN_INSTALL_SHAREDIR}")
file(RELATIVE_PATH TARVELIN_LAUNCHER_TO_PROGRAM
  "/prefix/${TARVELIN_INSTALL_LAUNCHERDIR}" "/prefix/${TARVELIN_INSTALL_PROGRAMDIR}/tarvelin")
configure_file(${CMAKE_SOURCE_DIR}/dist/tarvelin.in ${CMAKE_BINARY_DIR}/dist/tarvelin @ONLY)

# Man pages and the Debian changelog ship compressed without a time stamp, so
# that two builds of the same sources give the same package.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(TARVELIN_GZIPPED)
foreach(pair "tarvelin.6;tarvelin.6" "changelog;changelog")
  list(GET pair 0 source)
  list(GET pair 1 name)
  set(copy ${CMAKE_BINARY_DIR}/dist/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/dist/${source} ${copy}
    COMMAND ${GZIP_EXECUTABLE} -9nf ${copy}
    DEPENDS ${CMAKE_SOURCE_DIR}/dist/${source}
    VERBATIM)
  list(APPEND TARVELIN_GZIPPED ${copy}.gz)
endforeach()
add_custom_target(tarvelin_dist ALL DEPENDS ${TARVELIN_GZIPPED})
# A build of only the game is still ready to install.
add_dependencies(tarvelin tarvelin_dist)

# The changelog names the version that the package carries.
file(STRINGS ${CMAKE_SOURCE_DIR}/dist/changelog TARVELIN_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT TARVELIN_CHANGELOG_TOP MATCHES "^tarvelin \\(${PROJECT_VERSION}\\) ")
  message(WARNING "dist/changelog does not start with version ${PROJECT_VERSION}: ${TARVELIN_CHANGELOG_TOP}")
endif()

install(TARGETS tarvelin RUNTIME DESTINATION ${TARVELIN_INSTALL_PROGRAMDIR})
# A stripped install (cpack, cmake --install --strip) also drops the compiler's
# notes, as Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TARVELIN_INSTALL_PROGRAMDIR}/tarvelin\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(PROGRAMS ${CMAKE_BINARY_DIR}/dist/tarvelin DESTINATION ${TARVELIN_INSTALL_LAUNCHERDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${TARVELIN_INSTALL_SHAREDIR}/data
  PATTERN ".*" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/dist/tarvelin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Software centres read the AppStream description from here.
install(FILES ${CMAKE_SOURCE_DIR}/dist/example.c_seed_9e63df05.tarvelin.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48x48 128x128)
  set(icon ${CMAKE_SOURCE_DIR}/dist/icons/${size}/tarvelin.png)
  if(EXISTS ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
  else()
    message(WARNING "Icon ${icon} is missing: run the asset generator; it is left out of the install")
  endif()
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/dist/tarvelin.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/dist/copyright ${CMAKE_BINARY_DIR}/dist/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: `cpack -G DEB` in a build configured for the prefix /usr
# (tools/package.sh does both).
set(CPACK_PACKAGE_NAME tarvelin)
set(CPACK_PACKAGE_VENDOR "The Tarvelin developers")
set(CPACK_PACKAGE_CONTACT "The Tarvelin developers <tarvelin@c-seed-9e63df05.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time strategy game on a circuit board")
set(CPACK_PACKAGE_DESCRIPTION
"Tarvelin is a small real-time strategy game played with the mouse and the
keyboard. The map is a circuit board: command electrons to gather copper from
mines, lay tracks, power stations and grounds, and build new electrons at a
microcontroller that is both powered and grounded. A network that joins a
power station to a ground short-circuits. Hostile oxygen molecules hunt the
electrons; destroy them all to win.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (dpkg-dev) reads the versions from the linked libraries;
# without it the four media libraries are named by hand.
find_program(DPKG_SHLIBDEPS_EXECUTABLE dpkg-shlibdeps)
if(DPKG_SHLIBDEPS_EXECUTABLE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl1.2debian, libsdl-image1.2, libsdl-mixer1.2, libsdl-ttf2.0-0")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
