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
