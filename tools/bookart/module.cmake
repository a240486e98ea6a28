# bookart (its target is made with the sample book, book/module.cmake, which
# is read before this file) writes its pictures with the reader's PNG
# writer, compiled into it on its own so that bookart still builds before
# the libraries and cpz.
target_sources(bookart PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/png_file.cpp)
target_include_directories(bookart PRIVATE ${CMAKE_SOURCE_DIR}/src)
