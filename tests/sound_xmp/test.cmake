# The comparison with libxmp links libxmp (a test-only package, libxmp-dev);
# without it the program builds and its tests skip.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(LIBXMP QUIET IMPORTED_TARGET libxmp)
endif()
if(LIBXMP_FOUND)
  target_link_libraries(test_${_name} PRIVATE PkgConfig::LIBXMP)
  target_compile_definitions(test_${_name} PRIVATE LECTOR_HAVE_LIBXMP=1)
endif()
