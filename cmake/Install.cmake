# Install rules and the Debian packages (cpack -G DEB).
#
# The program keeps its own folder, <prefix>/lib/kalvano, because it finds
# lang/ and sim/ beside its executable; <prefix>/bin/kalvano links to it.
# Components: "kalvano" (the program) and "refsim" (the reference simulator
# in the program's sim/ folder, and the examples).

set(KALVANO_APP_ID example.velunaria_regelsysteme.Kalvano)
set(KALVANO_PROGRAM_DIR lib/kalvano)
set(KALVANO_MAINTAINER "Velunaria Regelsysteme <kalvano@velunaria-regelsysteme.example>")
set(KALVANO_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(KALVANO_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

# Debian wants the manual page and the changelog compressed, without a time stamp.
find_program(GZIP gzip REQUIRED)
set(packaging_gz "")
foreach(pair "kalvano.1;kalvano.1.gz" "changelog;changelog.gz")
  list(GET pair 0 in)
  list(GET pair 1 out)
  add_custom_command(
    OUTPUT ${KALVANO_PACKAGING_OUT}/${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KALVANO_PACKAGING_OUT}
    COMMAND sh -c "${GZIP} -9n < \"$0\" > \"$1\"" ${KALVANO_PACKAGING_DIR}/${in} ${KALVANO_PACKAGING_OUT}/${out}
    DEPENDS ${KALVANO_PACKAGING_DIR}/${in}
    VERBATIM)
  list(APPEND packaging_gz ${KALVANO_PACKAGING_OUT}/${out})
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${packaging_gz})

# Fixed, whatever the umask of the clone or of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(KALVANO_FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The program and its catalogues.
install(TARGETS Kalvano RUNTIME DESTINATION ${KALVANO_PROGRAM_DIR} COMPONENT kalvano)
install(DIRECTORY ${KALVANO_BIN_DIR}/lang/ DESTINATION ${KALVANO_PROGRAM_DIR}/lang COMPONENT kalvano
        FILE_PERMISSIONS ${KALVANO_FILE_PERMISSIONS} FILES_MATCHING PATTERN "*.mo")
# The command on the PATH: a relative link, so that it also holds in an
# unpacked or relocated tree. Links are made here and installed as they are.
set(kalvano_links ${KALVANO_PACKAGING_OUT}/links)
file(MAKE_DIRECTORY ${kalvano_links}/bin ${kalvano_links}/sim)
file(CREATE_LINK ../${KALVANO_PROGRAM_DIR}/Kalvano ${kalvano_links}/bin/kalvano SYMBOLIC)
install(FILES ${kalvano_links}/bin/kalvano DESTINATION bin COMPONENT kalvano)

# What the desktop shows.
install(FILES ${KALVANO_PACKAGING_DIR}/kalvano.desktop DESTINATION share/applications
        RENAME ${KALVANO_APP_ID}.desktop COMPONENT kalvano)
install(FILES ${KALVANO_PACKAGING_DIR}/kalvano.metainfo.xml DESTINATION share/metainfo
        RENAME ${KALVANO_APP_ID}.metainfo.xml COMPONENT kalvano)
foreach(size 16 24 32 48 64 96 128 192 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/appicon_${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${KALVANO_APP_ID}.png COMPONENT kalvano)
endforeach()
install(FILES ${KALVANO_PACKAGING_OUT}/kalvano.1.gz DESTINATION share/man/man1 COMPONENT kalvano)
install(FILES ${KALVANO_PACKAGING_DIR}/copyright ${KALVANO_PACKAGING_OUT}/changelog.gz DESTINATION share/doc/kalvano
        COMPONENT kalvano)

# The reference simulator under every base name the program looks for.
if(TARGET refsim)
  get_directory_property(refsim_names DIRECTORY tools/refsim DEFINITION REFSIM_BASE_NAMES)
  install(TARGETS refsim RUNTIME DESTINATION ${KALVANO_PROGRAM_DIR}/sim COMPONENT refsim)
  foreach(name ${refsim_names})
    file(CREATE_LINK refsim ${kalvano_links}/sim/${name} SYMBOLIC)
    install(FILES ${kalvano_links}/sim/${name} DESTINATION ${KALVANO_PROGRAM_DIR}/sim COMPONENT refsim)
  endforeach()
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION share/doc/kalvano-refsim/examples COMPONENT refsim
          FILE_PERMISSIONS ${KALVANO_FILE_PERMISSIONS} FILES_MATCHING PATTERN "*.dat" PATTERN "*.tvd")
  install(FILES ${KALVANO_PACKAGING_DIR}/copyright ${KALVANO_PACKAGING_OUT}/changelog.gz
          DESTINATION share/doc/kalvano-refsim COMPONENT refsim)
endif()

# Debian packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalvano)
set(CPACK_PACKAGE_VENDOR "Velunaria Regelsysteme")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL kalvano refsim)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KALVANO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.velunaria-regelsysteme.example)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_KALVANO_PACKAGE_NAME kalvano)
# Beyond the libraries: the toolkit's own catalogues, the theme our icon goes
# into, and the theme of the message-box icons.
set(CPACK_DEBIAN_KALVANO_PACKAGE_DEPENDS "wx3.2-i18n, hicolor-icon-theme, adwaita-icon-theme")
set(CPACK_DEBIAN_KALVANO_PACKAGE_SUGGESTS kalvano-refsim)
# CPack indents the lines after the first and turns an empty line into " .".
set(CPACK_DEBIAN_KALVANO_DESCRIPTION "simulated installation of heating and energy controllers
Kalvano runs a simulated installation of networked heating and energy
controllers on one PC. It is started with the function-data files of the
controllers and bus modules, starts one device simulator per file, shows
the simulated controllers as a tree and lets the user set simulated input
values (temperatures, digital states, room-sensor modes, clock times, dates,
durations) that it exchanges with the simulators twice a second.

The device simulators are not part of this package.")

set(CPACK_DEBIAN_REFSIM_PACKAGE_NAME kalvano-refsim)
set(CPACK_DEBIAN_REFSIM_PACKAGE_DEPENDS "kalvano (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_REFSIM_DESCRIPTION "reference device simulator and examples for Kalvano
A stand-in for the device simulators that Kalvano starts, one program for
every device type, installed where Kalvano looks first. With the example
installations in /usr/share/doc/kalvano-refsim/examples, Kalvano can be
tried without the simulator package.")

include(CPack)
