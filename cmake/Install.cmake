# Installs the game the way Debian lays out a desktop game; the Debian
# package (debian/, built by tools/package.sh) installs through these rules
# too. The program itself still reads data/ under its working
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

# The man page ships compressed without a time stamp, so that two builds of
# the same sources give the same bytes.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(TARVELIN_MAN_PAGE ${CMAKE_BINARY_DIR}/dist/tarvelin.6)
add_custom_command(OUTPUT ${TARVELIN_MAN_PAGE}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/dist/tarvelin.6 ${TARVELIN_MAN_PAGE}
  COMMAND ${GZIP_EXECUTABLE} -9nf ${TARVELIN_MAN_PAGE}
  DEPENDS ${CMAKE_SOURCE_DIR}/dist/tarvelin.6
  VERBATIM)
add_custom_target(tarvelin_dist ALL DEPENDS ${TARVELIN_MAN_PAGE}.gz)
# A build of only the game is still ready to install.
add_dependencies(tarvelin tarvelin_dist)

# The Debian changelog names the version of each release.
file(STRINGS ${CMAKE_SOURCE_DIR}/debian/changelog TARVELIN_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT TARVELIN_CHANGELOG_TOP MATCHES "^tarvelin \\(${PROJECT_VERSION}\\) ")
  message(WARNING "debian/changelog does not start with version ${PROJECT_VERSION}: ${TARVELIN_CHANGELOG_TOP}")
endif()

install(TARGETS tarvelin RUNTIME DESTINATION ${TARVELIN_INSTALL_PROGRAMDIR})
# A stripped install (cmake --install --strip) also drops the compiler's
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
# Where the icon theme looks: a picture per size, and the drawing for any size.
foreach(size 48x48 128x128 256x256 scalable)
  set(icon ${CMAKE_SOURCE_DIR}/dist/icons/${size}/tarvelin.png)
  if(size STREQUAL scalable)
    set(icon ${CMAKE_SOURCE_DIR}/dist/icons/${size}/tarvelin.svg)
  endif()
  if(EXISTS ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
  else()
    message(WARNING "Icon ${icon} is missing: run the asset generator; it is left out of the install")
  endif()
endforeach()
install(FILES ${TARVELIN_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
