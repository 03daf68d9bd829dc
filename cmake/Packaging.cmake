# Installation and the Debian package. `cmake --install` puts the programs in bin/, the
# desktop entry and icon where desktops look for them, and the input daemon's user unit and
# udev rule when that daemon is built. `make package` runs CPack on the result.
include(GNUInstallDirs)

foreach(program quintrel quintrel-launcher quintrel-defaults quintrel-input)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/data/quintrel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/quintrel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The permission guide opens the README from here (GNUInstallDirs would name the folder after
# the project, "Quintrel", not the package).
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quintrel)
if(TARGET quintrel-input)
  install(FILES ${PROJECT_SOURCE_DIR}/data/quintrel-input.service
          DESTINATION lib/systemd/user)
endif()
if(EXISTS ${PROJECT_SOURCE_DIR}/data/70-quintrel.rules)
  install(FILES ${PROJECT_SOURCE_DIR}/data/70-quintrel.rules DESTINATION lib/udev/rules.d)
endif()

set(CPACK_PACKAGE_NAME quintrel)
set(CPACK_PACKAGE_VENDOR "Quintrel")
set(CPACK_PACKAGE_CONTACT "Quintrel developers <quintrel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Keyboard and trackpad power tool: Hyper key, seek, slides")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Seek reads text with Tesseract: the library comes from the shared-library scan, its English
# data does not.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "dbus, tesseract-ocr-eng")
# Seek reads other applications' accessibility trees where the desktop runs AT-SPI.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "at-spi2-core")
set(CPACK_STRIP_FILES ON)
include(CPack)
