# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Install rules and the Debian package (cpack -G DEB in the build folder).
# Everything the package holds is installed here, so `cmake --install` and the
# package put the same files in the same places.

include(GNUInstallDirs)

set(TESSARAN_APP_ID io.github.tessaran.Tessaran)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_PACKAGE_NAME tessaran)
set(CPACK_PACKAGE_VENDOR "Tessaran developers")
set(CPACK_PACKAGE_CONTACT "Tessaran developers <tessaran@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lottery draw shown on screen, one field at a time")
set(CPACK_PACKAGE_DESCRIPTION
    "Tessaran holds a lottery draw in front of an audience, typically on a
projector. It loads a comma-separated file of entries (UTF-8 or Shift-JIS);
each press of Enter draws an entry at random, without drawing any entry
twice, and reveals its fields one after another, each fading in on a white
stage. Every draw is recorded so that an interrupted draw can be resumed.")
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
# Debian revision of the packaging; the upstream version stays the project's.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/tessaran/tessaran)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The stage is set in a Mincho face; without it Qt falls back to whatever font
# it finds, which may lack the Japanese glyphs. Qt's Wayland support is a
# plugin that nothing else pulls in: without it a Wayland desktop runs the
# program through Xwayland, or, with no Xwayland, not at all. Sound files
# other than WAVE (Ogg Vorbis, MP3) are decoded by GStreamer's plugins
# through Qt Multimedia. Qt's own words (the file dialog's buttons, Yes and
# No) follow the program's language only with Qt's translations installed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-mincho, qt6-wayland, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")

# The man page, metainfo and changelog carry the version, so they are made
# here from the one project version. gzip -n leaves name and time out of the
# archive, so the same sources give the same bytes.
set(pkg_dir ${PROJECT_BINARY_DIR}/package)
configure_file(${PROJECT_SOURCE_DIR}/data/tessaran.1.in ${pkg_dir}/tessaran.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/${TESSARAN_APP_ID}.metainfo.xml.in
               ${pkg_dir}/${TESSARAN_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/changelog.Debian.in ${pkg_dir}/changelog.Debian @ONLY)

find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(gzipped)
foreach(file tessaran.1 changelog.Debian)
  add_custom_command(OUTPUT ${pkg_dir}/${file}.gz
    COMMAND ${GZIP_EXECUTABLE} -9nkf ${pkg_dir}/${file}
    DEPENDS ${pkg_dir}/${file}
    COMMENT "Compressing ${file}"
    VERBATIM)
  list(APPEND gzipped ${pkg_dir}/${file}.gz)
endforeach()
add_custom_target(package_data ALL DEPENDS ${gzipped})

install(TARGETS tessaran RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The sound player, found relative to the program.
install(TARGETS tessaran-sound LIBRARY DESTINATION ${TESSARAN_SOUND_MODULE_DESTINATION})
install(FILES ${PROJECT_SOURCE_DIR}/data/${TESSARAN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/tessaran.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${pkg_dir}/${TESSARAN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${pkg_dir}/tessaran.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright ${pkg_dir}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessaran)

include(CPack)
