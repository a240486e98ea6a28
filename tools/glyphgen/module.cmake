# The bitmap glyph tables A to G, made at build time from bitmap fonts of
# Debian packages: libsdl2-gfx-dev (8x8 array), xfonts-base (clR8x8, 5x8,
# 6x10, 8x13, 9x18) and xfonts-terminus-dos (8x14 in code page 437).
find_package(ZLIB REQUIRED)
add_executable(glyphgen ${CMAKE_SOURCE_DIR}/tools/glyphgen/glyphgen.cpp)
target_link_libraries(glyphgen PRIVATE ZLIB::ZLIB)

set(GLYPHGEN_MISC /usr/share/fonts/X11/misc)
set(GLYPHGEN_FONTS
    /usr/include/SDL2/SDL2_gfxPrimitives_font.h
    ${GLYPHGEN_MISC}/clR8x8.pcf.gz
    ${GLYPHGEN_MISC}/5x8.pcf.gz
    ${GLYPHGEN_MISC}/ter-u14n_ibm437.pcf.gz
    ${GLYPHGEN_MISC}/6x10.pcf.gz
    ${GLYPHGEN_MISC}/8x13.pcf.gz
    ${GLYPHGEN_MISC}/9x18.pcf.gz)
add_custom_command(
  OUTPUT ${LECTOR_GEN_DIR}/glyph_tables.cpp
  COMMAND glyphgen ${LECTOR_GEN_DIR}/glyph_tables.cpp ${GLYPHGEN_FONTS} ${LECTOR_GEN_DIR}/glyph_tables.txt
  DEPENDS glyphgen ${GLYPHGEN_FONTS}
  COMMENT "Making the glyph tables"
  VERBATIM)
target_sources(lector_draw PRIVATE ${LECTOR_GEN_DIR}/glyph_tables.cpp)
