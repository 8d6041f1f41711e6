# The Debian package, built by CPack from the install rules (KivInstall.cmake) with /usr as the
# prefix:
#
#   make deb    ->  build/kiv_<version>_<arch>.deb
#
# Its dependencies are what dpkg-shlibdeps finds the program, its tools and its libraries linked
# against; the libraries of the private folder are found there through their $ORIGIN run path.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kiv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kiv maintainers <maintainers@users.noreply.c-seed-c4a6f435.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "status and configuration utility for a wireless-LAN adapter")
# CPack puts the summary before this text and indents it; an empty line parts two paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kiv lives behind an icon in the desktop's notification area. It shows the
state of the connection, the wireless networks in range and the adapter's
ordered list of connection profiles, which it reads from the adapter and
writes back to it. From the tray menu it switches the radio on and off.

This package drives a simulated adapter in a simulated radio environment,
described by scenario files; the qalsim command changes what it sees, and
kivctl shows or ends a running Kiv.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its Wayland platform as a plugin, which no linked library names: without it a Wayland
# desktop gets Kiv through XWayland, with X11's tray that GNOME and KDE no longer show by default.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# The package's documentation folder: the copyright file and the changelog, compressed as Debian
# wants it (gzip's best, without a time stamp).
set(kiv_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/kiv)
configure_file(${CMAKE_SOURCE_DIR}/data/debian/changelog.in ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/changelog.gz
                   COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/package/changelog > ${CMAKE_BINARY_DIR}/package/changelog.gz
                   DEPENDS ${CMAKE_BINARY_DIR}/package/changelog VERBATIM)
add_custom_target(kiv_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/package/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
        DESTINATION ${kiv_doc_dir})

include(CPack)
