# Installing Lector like a desktop program: the two programs in bin/, the
# sample book and its music in share/lector/, the man pages, the .desktop
# file, the icon in the usual sizes (drawn by bookart) and the MIME type of
# books. `cmake --install` honours DESTDIR; the uninstall target removes
# what the last install wrote (install_manifest.txt).
set(LECTOR_ICON_SIZES 16 24 32 48 64 128 256)
set(LECTOR_DATA_GEN ${CMAKE_BINARY_DIR}/gen/install)
file(MAKE_DIRECTORY ${LECTOR_DATA_GEN})

set(_icons)
foreach(s ${LECTOR_ICON_SIZES})
  set(_png ${LECTOR_DATA_GEN}/lector-${s}.png)
  add_custom_command(OUTPUT ${_png}
                     COMMAND bookart --icon ${s} ${_png}
                     DEPENDS bookart
                     COMMENT "Drawing the icon at ${s}x${s}"
                     VERBATIM)
  list(APPEND _icons ${_png})
  install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${s}x${s}/apps RENAME lector.png)
endforeach()
add_custom_target(lector_icons ALL DEPENDS ${_icons})

# The man pages carry the version and the data directory.
set(VERSION ${PROJECT_VERSION})
set(DATADIR ${CMAKE_INSTALL_FULL_DATADIR})
foreach(page lector cpz)
  configure_file(${CMAKE_SOURCE_DIR}/data/${page}.1 ${LECTOR_DATA_GEN}/${page}.1 @ONLY)
  install(FILES ${LECTOR_DATA_GEN}/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

install(TARGETS lector cpz RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/13.cpz ${BOOK_MUSIC_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/lector)
install(FILES ${CMAKE_SOURCE_DIR}/data/lector.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/lector-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME lector.xml)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The desktop's caches, when installing for real (not into a DESTDIR).
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    find_program(_umd update-mime-database)
    if(_umd)
      execute_process(COMMAND \${_umd} \"${CMAKE_INSTALL_FULL_DATADIR}/mime\" OUTPUT_QUIET ERROR_QUIET)
    endif()
    find_program(_udd update-desktop-database)
    if(_udd)
      execute_process(COMMAND \${_udd} \"${CMAKE_INSTALL_FULL_DATADIR}/applications\" OUTPUT_QUIET ERROR_QUIET)
    endif()
  endif()")

configure_file(${CMAKE_SOURCE_DIR}/data/uninstall.cmake.in ${CMAKE_BINARY_DIR}/uninstall.cmake @ONLY)
add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -P ${CMAKE_BINARY_DIR}/uninstall.cmake
                  COMMENT "Removing the files of the last install")

if(LECTOR_TESTS)
  add_test(NAME install_runs COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install_runs.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(install_runs PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
endif()
