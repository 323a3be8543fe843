# Installing the system on a desktop (cmake --install, and the Debian package
# built from it by CPack).
#
# Layout under the prefix:
#   bin/aq50ctl, bin/aq50sim                   the command-line programs
#   share/bash-completion/completions/aq50ctl  aq50ctl's completions for bash,
#   share/zsh/vendor-completions/_aq50ctl       zsh
#   share/fish/vendor_completions.d/aq50ctl.fish  and fish
#   bin/Aq50, bin/Aq50Tsr, bin/GraphTool       links into the program folder
#   libexec/aq50/                              the program folder: Aq50, Aq50Tsr,
#                                              GraphTool, aq50_en.qm (the English
#                                              catalogue) and help -> share/aq50/help
#   <libdir>/libKvAq50Com.so.*                 the link library (+ .so, pkgconfig/)
#   <libdir>/aq50/GraphToolWindow.so           GraphTool's window, loaded only to
#                                              show it (the exports never load it)
#   include/KvAq50Com.h
#   share/aq50/help/                           the help pages
#   share/applications, share/metainfo, share/mime/packages, share/icons/hicolor,
#   share/man/man1, share/doc/aq50 (README, docs/, examples/)
#   /etc/xdg/autostart/                        the launcher's log-in entry
#   lib/udev/rules.d/60-aq50.rules             access to the logger's tty
#
# The window programs find each other and the help pages beside themselves
# (the real path of the running program, so a link in bin/ leads to the program
# folder). Keeping them in a folder of their own gives them that folder without
# a search path, in the installed layout as in the build tree (build/bin).
# The documents go where the Debian package keeps them, under its own name.
# (A plain variable: the Qt packages include GNUInstallDirs first and leave an
# empty cache entry behind.)
set(CMAKE_INSTALL_DOCDIR share/doc/aq50)
include(GNUInstallDirs)

set(AQ50_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_LIBEXECDIR}/aq50 CACHE STRING
  "Folder of the window programs, relative to the prefix")
set(AQ50_INSTALL_SHAREDIR ${CMAKE_INSTALL_DATADIR}/aq50)
set(AQ50_INSTALL_UDEVRULESDIR lib/udev/rules.d CACHE STRING
  "Folder udev reads its rules from, relative to the prefix")

# Programs outside the system's library folders find the link library through
# a run path relative to themselves, so a prefix such as ~/.local or /opt works.
function(aq50_relative_rpath out dest)
  set(libdir_full ${CMAKE_INSTALL_FULL_LIBDIR})
  if(libdir_full IN_LIST CMAKE_C_IMPLICIT_LINK_DIRECTORIES OR libdir_full IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  file(RELATIVE_PATH rel ${CMAKE_INSTALL_PREFIX}/${dest} ${libdir_full})
  set(${out} "$ORIGIN/${rel}" PARENT_SCOPE)
endfunction()

function(aq50_install_program target dest)
  if(NOT TARGET ${target})
    return()
  endif()
  aq50_relative_rpath(rpath ${dest})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${rpath}")
  install(TARGETS ${target} RUNTIME DESTINATION ${dest} COMPONENT programs)
endfunction()

# The command-line programs.
aq50_install_program(aq50ctl ${CMAKE_INSTALL_BINDIR})
aq50_install_program(aq50sim ${CMAKE_INSTALL_BINDIR})

# aq50ctl's completions, where bash-completion, zsh (Debian's vendor folder)
# and fish look for them below the prefix.
install(FILES ${PROJECT_SOURCE_DIR}/cli/aq50ctl.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME aq50ctl COMPONENT programs)
install(FILES ${PROJECT_SOURCE_DIR}/cli/_aq50ctl
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT programs)
install(FILES ${PROJECT_SOURCE_DIR}/cli/aq50ctl.fish
  DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT programs)

# The window programs in their folder, each with a link in bin/.
foreach(program Aq50 Aq50Tsr GraphTool)
  if(TARGET ${program})
    aq50_install_program(${program} ${AQ50_INSTALL_PROGRAMDIR})
    file(RELATIVE_PATH to_program ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
      ${CMAKE_INSTALL_PREFIX}/${AQ50_INSTALL_PROGRAMDIR}/${program})
    install(CODE "
      set(link \"\$ENV{DESTDIR}${CMAKE_INSTALL_FULL_BINDIR}/${program}\")
      file(MAKE_DIRECTORY \"\$ENV{DESTDIR}${CMAKE_INSTALL_FULL_BINDIR}\")
      message(STATUS \"Installing: \${link} -> ${to_program}\")
      file(CREATE_LINK \"${to_program}\" \"\${link}\" SYMBOLIC)" COMPONENT programs)
  endif()
endforeach()

# The windows' English catalogue beside the programs, where they look for it.
if(AQ50_QM_FILES)
  install(FILES ${AQ50_QM_FILES} DESTINATION ${AQ50_INSTALL_PROGRAMDIR} COMPONENT programs)
endif()

# The link library: the shared object with its version, the header and a
# pkg-config file.
install(TARGETS KvAq50Com
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT programs NAMELINK_SKIP)
install(TARGETS KvAq50Com
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT programs NAMELINK_ONLY)
install(FILES ${PROJECT_SOURCE_DIR}/link/include/KvAq50Com.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT programs)
configure_file(${PROJECT_SOURCE_DIR}/link/KvAq50Com.pc.in ${PROJECT_BINARY_DIR}/KvAq50Com.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/KvAq50Com.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT programs)

# The help pages, in the shared data folder and reached from the program
# folder through a link.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/help/
  DESTINATION ${AQ50_INSTALL_SHAREDIR}/help COMPONENT programs
  FILES_MATCHING PATTERN "*.html" PATTERN "*.css" PATTERN "*.png" PATTERN "*.svg")
file(RELATIVE_PATH to_help ${CMAKE_INSTALL_PREFIX}/${AQ50_INSTALL_PROGRAMDIR}
  ${CMAKE_INSTALL_PREFIX}/${AQ50_INSTALL_SHAREDIR}/help)
install(CODE "
  set(link \"\$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${AQ50_INSTALL_PROGRAMDIR}/help\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${AQ50_INSTALL_PROGRAMDIR}\")
  message(STATUS \"Installing: \${link} -> ${to_help}\")
  file(CREATE_LINK \"${to_help}\" \"\${link}\" SYMBOLIC)" COMPONENT programs)

# Desktop entries, the data-file type, the AppStream description, the
# launcher's log-in entry and the udev rule.
set(desktop ${PROJECT_SOURCE_DIR}/resources/desktop)
install(FILES ${desktop}/${AQ50_APP_ID}.desktop ${desktop}/${AQ50_VIEWER_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT programs)
install(FILES ${desktop}/${AQ50_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT programs)
install(FILES ${desktop}/aq50-datafile.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages COMPONENT programs)
install(FILES ${desktop}/${AQ50_LAUNCHER_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/autostart COMPONENT programs)
install(FILES ${PROJECT_SOURCE_DIR}/docs/60-aq50.rules
  DESTINATION ${AQ50_INSTALL_UDEVRULESDIR} COMPONENT programs)

# Icons: drawn by the programs themselves, rendered into the hicolor theme at
# build time (resources/CMakeLists.txt).
if(TARGET aq50_theme_icons)
  install(DIRECTORY ${AQ50_THEME_ICON_DIR}/
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor COMPONENT programs)
endif()

# Manual pages: those of the command-line programs are made from their --help
# (so they never list an option the program does not have) and the sections
# kept in docs/man/<program>.h2m.
find_program(HELP2MAN help2man)
set(AQ50_MAN_PAGES)
if(HELP2MAN AND NOT AQ50_SANITIZE)
  # aq50ctl's --help-all adds every command's options to the summary.
  set(aq50ctl_help_option --help-option=--help-all)
  set(aq50sim_help_option --help-option=--help)
  foreach(program aq50ctl aq50sim)
    if(TARGET ${program})
      set(page ${PROJECT_BINARY_DIR}/man/${program}.1.gz)
      add_custom_command(
        OUTPUT ${page}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                ${HELP2MAN} --no-info --no-discard-stderr --section=1 ${${program}_help_option}
                --version-string=${PROJECT_VERSION}
                --include=${PROJECT_SOURCE_DIR}/docs/man/${program}.h2m
                --output=${PROJECT_BINARY_DIR}/man/${program}.1 $<TARGET_FILE:${program}>
        COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/man/${program}.1
        DEPENDS ${program} ${PROJECT_SOURCE_DIR}/docs/man/${program}.h2m
        COMMENT "Writing the manual page of ${program}"
        VERBATIM)
      list(APPEND AQ50_MAN_PAGES ${page})
    endif()
  endforeach()
  # The window programs have no --help; their pages are written by hand.
  foreach(program Aq50 Aq50Tsr GraphTool)
    if(TARGET ${program})
      set(page ${PROJECT_BINARY_DIR}/man/${program}.1.gz)
      add_custom_command(
        OUTPUT ${page}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
        COMMAND sh -c "gzip -9nc '${PROJECT_SOURCE_DIR}/docs/man/${program}.1' > '${page}'"
        DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${program}.1
        COMMENT "Compressing the manual page of ${program}"
        VERBATIM)
      list(APPEND AQ50_MAN_PAGES ${page})
    endif()
  endforeach()
  add_custom_target(aq50_man_pages ALL DEPENDS ${AQ50_MAN_PAGES})
else()
  message(STATUS "help2man not found: the manual pages are not made")
endif()
if(TARGET aq50_man_pages)
  install(FILES ${AQ50_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT programs)
# The documents the README points to go into docs/ beside it, with the
# pictures it shows, so its relative links work in the installed folder too;
# the systemd units are examples to copy.
set(AQ50_USER_DOCS cli.md monitoring.md udev.md aq50sim.md datafile-format.md graphtool.md)
list(TRANSFORM AQ50_USER_DOCS PREPEND ${PROJECT_SOURCE_DIR}/docs/)
file(GLOB AQ50_DOC_PICTURES ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES ${AQ50_USER_DOCS} ${AQ50_DOC_PICTURES}
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT programs)
# Of the pictures of every screen in both languages, the README shows the main window's and GraphTool's.
file(GLOB AQ50_DOC_SCREENS ${PROJECT_SOURCE_DIR}/docs/screens/main-window-*.png
  ${PROJECT_SOURCE_DIR}/docs/screens/graphtool-ja-x*.png ${PROJECT_SOURCE_DIR}/docs/screens/graphtool-en-x*.png)
install(FILES ${AQ50_DOC_SCREENS} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs/screens COMPONENT programs)
install(FILES ${PROJECT_SOURCE_DIR}/docs/aq50-archive.service ${PROJECT_SOURCE_DIR}/docs/aq50-archive.timer
  ${PROJECT_SOURCE_DIR}/docs/aq50-mqtt.service
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT programs)

include(${CMAKE_CURRENT_LIST_DIR}/DebianPackage.cmake)
