# The sample book: its pictures drawn by bookart, then the whole book built
# by cpz into ${CMAKE_BINARY_DIR}/13.cpz, next to the reader.
add_executable(bookart ${CMAKE_SOURCE_DIR}/tools/bookart/bookart.cpp)
target_link_libraries(bookart PRIVATE PNG::PNG)

set(BOOK_ART_DIR ${CMAKE_BINARY_DIR}/gen/book-art)
set(BOOK_ART_FILES)
foreach(n titulo libro mapa animacion titulo-color faro paisaje isla rosa velero letras
          llave puerto esquema montes montes-1 adorno globo cielo jarron jarron-1 castillo
          castillo-1 mariposa faro-1 rosa-1 velero-1)
  list(APPEND BOOK_ART_FILES ${BOOK_ART_DIR}/${n}.png)
endforeach()
add_custom_command(
  OUTPUT ${BOOK_ART_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BOOK_ART_DIR}
  COMMAND bookart ${BOOK_ART_DIR}
  DEPENDS bookart
  COMMENT "Drawing the sample book's pictures"
  VERBATIM)

file(GLOB BOOK_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/book/*.txt)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/13.cpz
  COMMAND cpz build ${CMAKE_SOURCE_DIR}/book ${CMAKE_BINARY_DIR} --pictures=${BOOK_ART_DIR}
  DEPENDS cpz ${BOOK_SOURCES} ${BOOK_ART_FILES}
  COMMENT "Building the sample book 13.cpz"
  VERBATIM)
add_custom_target(sample_book ALL DEPENDS ${CMAKE_BINARY_DIR}/13.cpz)
