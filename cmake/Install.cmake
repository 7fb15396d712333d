# cmake --install: both programs, and on Linux the desktop entry, icon, metainfo and manual
# pages. The manual pages and metainfo carry the version from project().
include(GNUInstallDirs)

set(KT_APP_ID org.orva.kt2710)
set(KT_DIST ${PROJECT_SOURCE_DIR}/dist)
configure_file(${KT_DIST}/man/kt2710.1.in ${PROJECT_BINARY_DIR}/man/kt2710.1 @ONLY)
configure_file(${KT_DIST}/man/kt2710-translate.1.in ${PROJECT_BINARY_DIR}/man/kt2710-translate.1
               @ONLY)
configure_file(${KT_DIST}/${KT_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/dist/${KT_APP_ID}.metainfo.xml @ONLY)

install(TARGETS kt2710-translate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/man/kt2710-translate.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Debian's machine-readable copyright file, made from LICENSE so the two never differ: the
# licence text indented by one blank, its empty lines as " .".
if(NOT WIN32)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE kt_license)
  string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" kt_match "${kt_license}")
  set(kt_copyright "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "^[^\n]*\n\n[^\n]*\n\n" "" kt_terms "${kt_license}")
  string(REGEX REPLACE "\n+$" "" kt_terms "${kt_terms}")
  string(REGEX REPLACE "\n\n" "\n.\n" kt_terms "${kt_terms}")
  string(REGEX REPLACE "\n" "\n " kt_terms " ${kt_terms}")
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/dist/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: KT2710 Disk Translator

Files: *
Copyright: ${kt_copyright}
License: Expat
${kt_terms}
" @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/dist/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kt2710)
endif()

if(KT_BUILD_UI AND NOT WIN32)
  install(TARGETS kt2710 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/man/kt2710.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${KT_DIST}/${KT_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${KT_DIST}/${KT_APP_ID}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${PROJECT_BINARY_DIR}/dist/${KT_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
elseif(KT_BUILD_UI)
  install(TARGETS kt2710 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
