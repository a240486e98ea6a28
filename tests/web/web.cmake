# The reader in a web browser: the site that `make web` (and `make test`)
# writes to build-web/, read in headless Chromium (tests/web/web_test.mjs,
# with the npm packages of package.json) against this build's native reader.
add_test(NAME web_browser
         COMMAND node ${CMAKE_SOURCE_DIR}/tests/web/web_test.mjs ${CMAKE_SOURCE_DIR}/build-web ${CMAKE_BINARY_DIR})
# Started first: it takes a few minutes, mostly waiting for the screen.
set_tests_properties(web_browser PROPERTIES TIMEOUT 1500 COST 10000)
