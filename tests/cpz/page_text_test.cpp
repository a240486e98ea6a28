// The text of a page without its codes: what the book tool's exports take
// from the page's bytes.
#include <gtest/gtest.h>

#include "cpz/page_text.h"

namespace {

// Each row pairs the raw bytes of one page with the exact text PagePlainText must give for them,
// so a new rule for the text needs only a new row.
struct TextCase {
  const char* Name;
  // The rows fill this from a plain literal, which ends at the first zero byte; a page holding one
  // would have to be built with an explicit length.
  std::string Bytes;
  // UTF-8, where Bytes has one byte for a letter: \xa1 comes out as í. An empty line parts
  // paragraphs, list items follow each other without one, and the text ends in a single line
  // break.
  std::string Plain;
};

class PlainText : public ::testing::TestWithParam<TextCase> {};

TEST_P(PlainText, OfThePageBytes) {
  PageText t;
  const std::string& b = GetParam().Bytes;
  // The length alone marks the end of the page. The row with unterminated operands depends on it,
  // as its last code runs up to the final byte with no full stop to close it.
  ReadPageBytes(reinterpret_cast<const uint8_t*>(b.data()), static_cast<uint32_t>(b.size()), t);
  EXPECT_EQ(PagePlainText(t), GetParam().Plain);
}

// Literals are split after a code when the next character is a hexadecimal digit, since \x takes
// as many digits as follow: "\x0b" and "Dos" in one piece would swallow the D. Full stops close
// operands and conditional text. After \x1d, "1.oculto." goes whole, leaving AB, while "0.visto."
// loses only its "0." and gives "Avisto.B". In the rows with indented lines, the width used
// decides: the long line goes on into the next although it ends in a full stop, and the short
// verses stay apart.
const TextCase TextCases[] = {
    {"lines_join_into_a_paragraph", "Una l\xa1nea\r\nsigue aqu\xa1.\r\n", "Una línea sigue aquí.\n"},
    {"empty_line_ends_a_paragraph", "Uno\r\n\r\nDos\r\n", "Uno\n\nDos\n"},
    {"two_blanks_open_a_paragraph", "Uno\r\n  Dos\r\n", "Uno\n\nDos\n"},
    {"soft_hyphen_joins_the_word", "pala\x1f\r\nbra\r\n", "palabra\n"},
    {"conditional_text_of_two_colour_screens_is_skipped",
     "A\x1d"
     "1.oculto.B\r\n",
     "AB\n"},
    {"other_conditions_keep_their_text",
     "A\x1d"
     "0.visto.B\r\n",
     "Avisto.B\n"},
    {"operands_of_codes_are_not_text",
     "\xc8"
     "4,0.Hola\xb0"
     "1,2,3,4.\r\n",
     "Hola\n"},
    {"inline_selectors_and_colours_vanish",
     "\x1b"
     "2a\x12"
     "b\x9e"
     "4c\xcc"
     "d\xcf\r\n",
     "abcd\n"},
    {"column_feed_ends_a_paragraph",
     "Uno\r\n\x0c"
     "Dos\r\n",
     "Uno\n\nDos\n"},
    {"bullets_make_list_items", "\xfe Uno\r\n\xfe Dos\r\n", "• Uno\n• Dos\n"},
    {"separator_label_is_not_text",
     "Fin\r\n\xdd"
     "12\r\n",
     "Fin\n"},
    {"skip_to_the_end_of_the_section",
     "Uno\r\n\xc9 resto\x0b"
     "Dos\r\n",
     "Uno Dos\n"},
    {"unterminated_operands_stop_at_the_page_end",
     "Hola\r\n\x93"
     "1,2,3",
     "Hola\n"},
    {"positioned_text_is_kept",
     "\x97"
     "0,1,3,0,1,200,3,Centrado\xb3 \r\n",
     "Centrado\n"},
    // Lines the page breaks only for its column go on; lines it breaks on
    // purpose do not.
    {"initial_letter_paragraph_goes_on_past_its_indent",
     "\x1c"
     "0\xda"
     "C2c2216ada capital\r\n\x1c"
     "0         y su sombra.\r\n",
     "Cada capital y su sombra.\n"},
    {"list_item_keeps_its_indented_continuation", "\xfe Uno que\r\n  sigue.\r\n\xfe Dos\r\nFin\r\n",
     "• Uno que sigue.\n• Dos\n\nFin\n"},
    {"indented_paragraph_broken_for_the_width_goes_on",
     "  Este libro ense\xa4"
     "a a usar el programa con el que se lee.\r\n  Cada p\xa0gina sigue.\r\n",
     "Este libro enseña a usar el programa con el que se lee. Cada página sigue.\n"},
    {"indented_lines_that_fit_stay_apart", "  En un lugar,\r\n  cada verso.\r\n", "En un lugar,\n\ncada verso.\n"},
    {"special_symbol_is_its_letter", "\xc3 es el s\xa1mbolo.\r\n", "T es el símbolo.\n"},
    // Pictures stand where the page has them, between its paragraphs.
    {"placed_picture_between_paragraphs",
     "Antes del\r\ndibujo.\r\n\x93"
     "-160,20,0,1,0,0,1,0,0,15,2,0,0,5,0,25,0.\r\nDespu\x82s.\r\n",
     "Antes del dibujo.\n\n[Imagen]\n\nDespués.\n"},
};
// Name becomes the end of the test's name, as in
// Cases/PlainText.OfThePageBytes/soft_hyphen_joins_the_word, so it must be unique in the table and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PlainText, ::testing::ValuesIn(TextCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PageTextBlocks, HeadingsItemsAndManners) {
  // Four blocks: the line opened by \x96 is a heading without needing an empty line after it, then
  // come a paragraph and two items. \x0f and \x10 start a manner that \x11 ends, \xe0 and \xe1
  // enclose a label, and \x0e takes a page number up to the blank.
  const std::string b = "\x96"
                        "T\xa1tulo\r\n"
                        "Texto \x0f"
                        "fuerte\x11 y \x10"
                        "inclinado\x11 con \xe0"
                        "4etiqueta\xe1.\r\n"
                        "\r\n"
                        "\x0e"
                        "12 Ir a la doce\x11\r\n"
                        "\x0e"
                        "-3 Atr\xa0s\x11\r\n";
  PageText t;
  ReadPageBytes(reinterpret_cast<const uint8_t*>(b.data()), static_cast<uint32_t>(b.size()), t);
  // Stops the test here on a wrong count, because the checks below index blocks 0 to 3.
  ASSERT_EQ(t.Blocks.size(), 4u);
  EXPECT_EQ(t.Blocks[0].Kind, PageBlockKind::Heading);
  EXPECT_EQ(BlockPlainText(t.Blocks[0]), "Título");
  const PageTextBlock& p = t.Blocks[1];
  EXPECT_EQ(p.Kind, PageBlockKind::Paragraph);
  // The 4 after \xe0 is an operand, so it must not show before "etiqueta".
  EXPECT_EQ(BlockPlainText(p), "Texto fuerte y inclinado con etiqueta.");
  // Gathered over all the runs, so the test does not fix how many there are or their order. The
  // text must match exactly: a run that took in the blank beside its word would leave its flag
  // false.
  bool bold = false, italic = false, label = false;
  for (const PageTextRun& r : p.Runs) {
    bold |= r.Bold && r.Text == "fuerte";
    italic |= r.Italic && r.Text == "inclinado";
    label |= r.Label && r.Text == "etiqueta";
  }
  EXPECT_TRUE(bold && italic && label);
  EXPECT_EQ(t.Blocks[2].Kind, PageBlockKind::ListItem);
  ASSERT_FALSE(t.Blocks[2].Runs.empty());
  EXPECT_TRUE(t.Blocks[2].Runs[0].HasTarget);
  EXPECT_EQ(t.Blocks[2].Runs[0].Target, 12);
  EXPECT_EQ(BlockPlainText(t.Blocks[2]), "Ir a la doce");
  // The minus sign belongs to the number: "-3 Atrás" leads to page -3.
  EXPECT_EQ(t.Blocks[3].Runs[0].Target, -3);
  EXPECT_FALSE(t.Composition);
}

// What each picture and element code makes of the page: a picture of its
// own in the flow, or a composed page (drawn as one image), or nothing.
struct ElementCase {
  const char* Name;
  std::string Bytes;
  bool Composition;
  // Counts entries in Pictures and also blocks of kind Picture; a composed page has none of
  // either.
  int Pictures;
};

class Elements : public ::testing::TestWithParam<ElementCase> {};

TEST_P(Elements, AsThePageShowsThem) {
  PageText t;
  const std::string& b = GetParam().Bytes;
  ReadPageBytes(reinterpret_cast<const uint8_t*>(b.data()), static_cast<uint32_t>(b.size()), t);
  EXPECT_EQ(t.Composition, GetParam().Composition);
  EXPECT_EQ(static_cast<int>(t.Pictures.size()), GetParam().Pictures);
  // Counted apart from Pictures, so that a picture that is recorded but never placed among the
  // blocks, or placed twice, fails.
  int blocks = 0;
  for (const PageTextBlock& block : t.Blocks)
    if (block.Kind == PageBlockKind::Picture) blocks++;
  EXPECT_EQ(blocks, GetParam().Pictures);
}

// The placed pictures differ by a few operands. With 110 as the eleventh the picture counts, and
// with 0 there, all else equal, it is only measured. The kept and drawn row has two codes, with 2
// and then 3 as the twelfth operand, and must give one picture, not two.
const ElementCase ElementCases[] = {
    {"full_page_picture",
     "\x91"
     "f19.\r\n",
     false, 1},
    {"picture_panel",
     "\x91"
     "n0.\r\n",
     false, 1},
    {"two_pictures_one_above_the_other",
     "\x91"
     "20.\r\n",
     false, 2},
    {"placed_picture",
     "\x93"
     "1,2,0,0,0,0,0,0,0,15,110,0,0,0,0,6,1.\r\n",
     false, 1},
    {"placed_picture_only_measured",
     "\x93"
     "1,2,0,0,0,0,0,0,0,15,0,0,0,0,0,6,1.\r\n",
     false, 0},
    {"placed_picture_kept_then_drawn",
     "\x93"
     "0,0,0,0,0,0,0,0,0,15,110,2,0,0,0,6,0.\x93"
     "0,0,0,0,0,0,0,0,0,15,110,3,0,0,0,0,0.\r\n",
     false, 1},
    {"placed_picture_for_two_colour_screens_only",
     "\x93"
     "1,2,0,0,0,0,0,0,0,15,2,0,0,2,0,6,0.\r\n",
     false, 0},
    {"box_picture",
     "\x92"
     "i0,0,13,15,0,27.\r\n",
     false, 1},
    {"box_picture_placeholder",
     "\x92"
     "c0,302,0,15,0,0.\r\n",
     false, 1},
    {"title_box",
     "\x91"
     "b1.\r\n",
     true, 0},
    {"contents_page",
     "\x91"
     "k64.\r\n",
     true, 0},
    {"rosette",
     "\x91"
     "e96.\r\n",
     true, 0},
    {"explanation_diagram",
     "\x91"
     "m0.\r\n",
     true, 0},
    {"ornament",
     "\x91"
     "o0.\r\n",
     true, 0},
    {"panel_layout",
     "\xf0"
     "76,73,18,74,70,50,160,10,0.\r\n",
     true, 0},
    {"shape",
     "\xd3"
     "0,2,1,2,3,4,1,14,8.\r\n",
     true, 0},
    {"shape_that_draws_nothing",
     "\xd3"
     "0,7,1,2,3,4,0.\r\n",
     false, 0},
    {"end_of_a_list",
     "Uno\r\n\x91"
     "i2.\r\n",
     false, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, Elements, ::testing::ValuesIn(ElementCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PageTextPictures, BoxPictureTakesItsPlaceColoursAndCaption) {
  // Operands of \x92, traced on "i0,1,13,15,2,16.": the letter is the place, the 1 makes it
  // negative, 15 is the paper, 2 the ink and 16 the picture's number. Paper comes before ink.
  const std::string b = "\x92"
                        "d0,0,110,15,0,8.\x92"
                        "i0,1,13,15,2,16.\x92"
                        "c0,302,0,15,0,0.\r\n";
  PageText t;
  ReadPageBytes(reinterpret_cast<const uint8_t*>(b.data()), static_cast<uint32_t>(b.size()), t);
  // Three codes on one line give three entries in the order of the page, the placeholder included,
  // and the indexes below rely on that.
  ASSERT_EQ(t.Pictures.size(), 3u);
  EXPECT_EQ(t.Pictures[0].Place, 'd');
  EXPECT_EQ(t.Pictures[0].Number, 8);
  EXPECT_TRUE(t.Pictures[0].Colour);
  EXPECT_TRUE(t.Pictures[0].TakeCaption);
  // A negative one-bit picture in ink 2 on paper 15; picture 16 shows no caption.
  EXPECT_EQ(t.Pictures[1].Place, 'i');
  EXPECT_FALSE(t.Pictures[1].Colour);
  EXPECT_TRUE(t.Pictures[1].Negative);
  EXPECT_EQ(t.Pictures[1].Ink, 2);
  EXPECT_EQ(t.Pictures[1].Paper, 15);
  EXPECT_FALSE(t.Pictures[1].TakeCaption);
  // The 302 in the second operand, where the other two boxes have 0 and 1, makes this box a
  // placeholder with a text in place of a picture.
  EXPECT_EQ(t.Pictures[2].Placeholder, "IMAGEN EN DISCO 2");
}

}  // namespace
