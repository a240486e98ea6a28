# The sample book's music: four modules made at build time by modwriter from
# the text scores in book/music/, written next to the reader (build/), and
# the table of their fingerprints for the module-present test.
add_executable(modwriter ${CMAKE_SOURCE_DIR}/tools/modwriter/modwriter.cpp)

set(BOOK_MUSIC_NAMES paginas apertura intro final)   # Messages 130, 131, 132, 133
set(BOOK_MUSIC_FILES)
set(BOOK_MUSIC_PAIRS)
foreach(n ${BOOK_MUSIC_NAMES})
  set(_score ${CMAKE_SOURCE_DIR}/book/music/${n}.txt)
  set(_mod ${CMAKE_BINARY_DIR}/${n}.mod)
  add_custom_command(
    OUTPUT ${_mod}
    COMMAND modwriter ${_score} ${_mod}
    DEPENDS modwriter ${_score}
    COMMENT "Writing the module ${n}.mod"
    VERBATIM)
  list(APPEND BOOK_MUSIC_FILES ${_mod})
  string(TOUPPER ${n} _upper)
  list(APPEND BOOK_MUSIC_PAIRS ${_upper}.MOD=${_mod})
endforeach()

file(MAKE_DIRECTORY ${LECTOR_GEN_DIR}/sound)
add_custom_command(
  OUTPUT ${LECTOR_GEN_DIR}/sound/book_music.h
  COMMAND modwriter --fingerprints ${LECTOR_GEN_DIR}/sound/book_music.h ${BOOK_MUSIC_PAIRS}
  DEPENDS modwriter ${BOOK_MUSIC_FILES}
  COMMENT "Taking the fingerprints of the book's modules"
  VERBATIM)
add_custom_target(book_music ALL DEPENDS ${BOOK_MUSIC_FILES} ${LECTOR_GEN_DIR}/sound/book_music.h)
target_sources(lector_sound PRIVATE ${LECTOR_GEN_DIR}/sound/book_music.h)
add_dependencies(lector_sound book_music)
