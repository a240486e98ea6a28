# The book tool's text reader of the exports is compiled in (it lives beside
# its only user, tools/cpz).
target_sources(test_${_name} PRIVATE ${CMAKE_SOURCE_DIR}/tools/cpz/page_text.cpp)
target_include_directories(test_${_name} PRIVATE ${CMAKE_SOURCE_DIR}/tools)
