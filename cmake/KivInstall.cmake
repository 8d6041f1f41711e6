# What an installed Kiv holds. The program, its tools and every library it loads go into one
# folder, lib/kiv, as in the build's bin folder: the program finds its resource library, the
# shell's pictures, its help file and the machine settings (registry/) beside itself, and the
# adapter library through $ORIGIN.
# bin gets links to the three commands; share gets the desktop entry, the icon theme's icons and
# the scenario files of the simulated adapter.
#
#   cmake --install build --prefix ~/.local
include(GNUInstallDirs)

set(KIV_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/kiv)

install(TARGETS kiv kivctl qalsim RUNTIME DESTINATION ${KIV_INSTALL_DIR})
install(TARGETS qalapi LIBRARY DESTINATION ${KIV_INSTALL_DIR})
install(TARGETS kivres shell32 LIBRARY DESTINATION ${KIV_INSTALL_DIR})
install(FILES ${CMAKE_BINARY_DIR}/bin/kiv.chm DESTINATION ${KIV_INSTALL_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/data/registry/HKEY_LOCAL_MACHINE.reg DESTINATION ${KIV_INSTALL_DIR}/registry)

foreach(command kiv kivctl qalsim)
    install(CODE "
        set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${command}\")
        file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        file(RELATIVE_PATH target \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\"
             \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KIV_INSTALL_DIR}/${command}\")
        message(STATUS \"Installing: \${link} -> \${target}\")
        file(CREATE_LINK \"\${target}\" \"\${link}\" SYMBOLIC)")
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/data/kiv.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/icons DESTINATION ${CMAKE_INSTALL_DATADIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/src/qalapi/scenarios/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kiv/scenarios
        FILES_MATCHING PATTERN "*.json")
