# Installing Lector like a desktop program: the two programs in bin/, the
# sample book and its music in share/lector/, the man pages, the .desktop
# file, the AppStream metainfo, the icon in the usual sizes (drawn by
# bookart), the MIME type of books and share/doc/lector (README, copyright,
# changelog). `cmake --install` honours DESTDIR; the uninstall target
# removes what the last install wrote (install_manifest.txt) and the
# directories it made (install_dirs.txt). The Debian package is made from
# these same rules (package.cmake).
set(LECTOR_ICON_SIZES 16 24 32 48 64 128 256)
set(LECTOR_DATA_GEN ${CMAKE_BINARY_DIR}/gen/install)
file(MAKE_DIRECTORY ${LECTOR_DATA_GEN})
# The AppStream id, also the metainfo file's name.
set(LECTOR_APPSTREAM_ID org.lectorcpz.Lector)
set(LECTOR_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/lector)

# Every directory the rules below install into. Before any file is written,
# the ones missing are noted in install_dirs.txt (kept across installs), so
# that the uninstall removes them again once they are empty.
set(LECTOR_INSTALL_DIRS ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR}/lector
    ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DATADIR}/applications
    ${CMAKE_INSTALL_DATADIR}/mime/packages ${CMAKE_INSTALL_DATADIR}/metainfo ${LECTOR_DOCDIR})
foreach(s ${LECTOR_ICON_SIZES})
  list(APPEND LECTOR_INSTALL_DIRS ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${s}x${s}/apps)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/data/install_dirs.cmake.in ${CMAKE_BINARY_DIR}/install_dirs.cmake @ONLY)
install(SCRIPT ${CMAKE_BINARY_DIR}/install_dirs.cmake)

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
# They and the changelog are installed compressed (gzip -n: no time stamp).
set(_gz)
set(_gz_out)
foreach(page lector cpz)
  configure_file(${CMAKE_SOURCE_DIR}/data/${page}.1 ${LECTOR_DATA_GEN}/${page}.1 @ONLY)
  list(APPEND _gz ${LECTOR_DATA_GEN}/${page}.1)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/data/changelog ${LECTOR_DATA_GEN}/changelog COPYONLY)
list(APPEND _gz ${LECTOR_DATA_GEN}/changelog)
foreach(f ${_gz})
  add_custom_command(OUTPUT ${f}.gz COMMAND gzip -9nkf ${f} DEPENDS ${f} VERBATIM)
  list(APPEND _gz_out ${f}.gz)
endforeach()
add_custom_target(lector_gz_docs ALL DEPENDS ${_gz_out})
install(FILES ${LECTOR_DATA_GEN}/lector.1.gz ${LECTOR_DATA_GEN}/cpz.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${LECTOR_DATA_GEN}/changelog.gz ${CMAKE_SOURCE_DIR}/data/copyright
              ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${LECTOR_DOCDIR})

install(TARGETS lector cpz RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/13.cpz ${BOOK_MUSIC_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/lector)
install(FILES ${CMAKE_SOURCE_DIR}/data/lector.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/lector-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME lector.xml)
install(FILES ${CMAKE_SOURCE_DIR}/data/lector.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME ${LECTOR_APPSTREAM_ID}.metainfo.xml)

# The desktop's caches, when installing for real (not into a DESTDIR, so
# never into the package: there the package system's triggers make them).
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    find_program(_umd update-mime-database)
    if(_umd)
      execute_process(COMMAND \${_umd} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime\" OUTPUT_QUIET ERROR_QUIET)
    endif()
    find_program(_udd update-desktop-database)
    if(_udd)
      execute_process(COMMAND \${_udd} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" OUTPUT_QUIET ERROR_QUIET)
    endif()
  endif()")

include(${CMAKE_SOURCE_DIR}/data/package.cmake)

configure_file(${CMAKE_SOURCE_DIR}/data/uninstall.cmake.in ${CMAKE_BINARY_DIR}/uninstall.cmake @ONLY)
add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -P ${CMAKE_BINARY_DIR}/uninstall.cmake
                  COMMENT "Removing the files of the last install")

if(LECTOR_TESTS)
  add_test(NAME install_runs COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install_runs.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(install_runs PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
endif()
