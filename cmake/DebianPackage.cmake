# The Debian package, built from an installed tree by CPack (`cpack` in a build
# tree configured with -DCMAKE_INSTALL_PREFIX=/usr, as scripts/build.sh does).
# Its dependencies are read off the programs and the library by dpkg-shlibdeps,
# never listed by hand.
set(debian ${PROJECT_SOURCE_DIR}/packaging/debian)

# Debian keeps the copyright and the compressed changelog with the documents.
set(changelog_gz ${PROJECT_BINARY_DIR}/debian/changelog.gz)
add_custom_command(
  OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/debian
  COMMAND sh -c "gzip -9nc '${debian}/changelog' > '${changelog_gz}'"
  DEPENDS ${debian}/changelog
  COMMENT "Compressing the package changelog"
  VERBATIM)
add_custom_target(aq50_debian_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${debian}/copyright ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT programs)
install(FILES ${debian}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME aq50 COMPONENT programs)

# Files under /etc are the administrator's: dpkg keeps their changes.
file(WRITE ${PROJECT_BINARY_DIR}/debian/conffiles
  "${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/autostart/${AQ50_LAUNCHER_ID}.desktop\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME aq50)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KORVELL CORPORATION")
set(CPACK_PACKAGE_CONTACT "AQ-50 maintainers <aq50-maintainers@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PC software for the AQ-50 USB CO2 data logger")
# CPack puts the summary above it as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The AQ-50 records CO2 concentration, temperature and relative humidity.
This package holds the main program Aq50 (download, recording, live
readings, adjustment), the graph viewer GraphTool for the data files, the
resident launcher Aq50Tsr that starts the main program when a logger is
plugged in, the command-line tool aq50ctl, the virtual logger aq50sim, the
device link library KvAq50Com with its header, and the udev rule that gives
the desktop user access to the logger's serial port.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A font that draws Japanese (the windows' Japanese texts, and logger names in
# Japanese in either language) and Qt's own texts in the user's language. In
# English the windows need neither; without the font the programs start all
# the same.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-ipaexfont-gothic, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The library cache is renewed by dpkg's ldconfig trigger; the maintainer
# scripts only let udev apply the rule to a logger plugged in already (they
# also keep CPack from writing scripts that call ldconfig themselves).
file(WRITE ${PROJECT_BINARY_DIR}/debian/triggers "activate-noawait ldconfig\n")
configure_file(${debian}/postinst ${PROJECT_BINARY_DIR}/debian/postinst COPYONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
configure_file(${debian}/postrm ${PROJECT_BINARY_DIR}/debian/postrm COPYONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${PROJECT_BINARY_DIR}/debian/conffiles ${PROJECT_BINARY_DIR}/debian/triggers
  ${PROJECT_BINARY_DIR}/debian/postinst ${PROJECT_BINARY_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
