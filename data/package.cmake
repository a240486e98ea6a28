# The Debian package (make deb): CPack's DEB generator packs what the install
# rules of install.cmake put in place, so the package and `make install`
# share one list of files. The libraries the package depends on are worked
# out from the binaries by dpkg-shlibdeps; the desktop's caches (MIME types,
# menu entries, icons, man pages) are made by the triggers of the packages
# that own them, so the package has no maintainer scripts.
# The version is the project's; a new version needs its entry in
# data/changelog and its release in data/lector.metainfo.xml (make test
# checks both).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lector)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Lector developers <lector@lectorcpz.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader for .cpz electronic books of DOS PCs")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_SOURCE_DIR}/data/description.txt)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The printer's PDF typesetter asks fontconfig for DejaVu Sans Mono.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-dejavu-core)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Everything under /usr, owned by root, with Debian's modes and stripped
# binaries; CPack installs through DESTDIR, so install.cmake's cache update
# (real installs only) stays out of the package.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
