# The graphics library's font tables: the 8x8 DefaultFont from
# libsdl2-gfx-dev and the two stroked fonts from hershey-fonts-data,
# converted at build time by tools/fontgen.
add_executable(fontgen ${CMAKE_SOURCE_DIR}/tools/fontgen/fontgen.cpp)
set(FONTGEN_INPUTS
    /usr/include/SDL2/SDL2_gfxPrimitives_font.h
    /usr/share/hershey-fonts/rowmant.jhf
    /usr/share/hershey-fonts/rowmans.jhf)
add_custom_command(
  OUTPUT ${LECTOR_GEN_DIR}/graph_fonts_gen.cpp
  COMMAND fontgen ${LECTOR_GEN_DIR}/graph_fonts_gen.cpp ${FONTGEN_INPUTS}
  DEPENDS fontgen ${FONTGEN_INPUTS}
  COMMENT "Making the graphics fonts"
  VERBATIM)
target_sources(lector_platform PRIVATE ${LECTOR_GEN_DIR}/graph_fonts_gen.cpp)
