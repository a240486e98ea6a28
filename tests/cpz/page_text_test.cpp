// The text of a page without its codes: what the book tool's exports take
// from the page's bytes.
#include <gtest/gtest.h>

#include "cpz/page_text.h"

namespace {

struct TextCase {
  const char* Name;
  std::string Bytes;
  std::string Plain;
};

class PlainText : public ::testing::TestWithParam<TextCase> {};

TEST_P(PlainText, OfThePageBytes) {
  PageText t;
  const std::string& b = GetParam().Bytes;
  ReadPageBytes(reinterpret_cast<const uint8_t*>(b.data()), static_cast<uint32_t>(b.size()), t);
  EXPECT_EQ(PagePlainText(t), GetParam().Plain);
}

const TextCase TextCases[] = {
    {"lines_join_into_a_paragraph", "Una l\xa1nea\r\nsigue aqu\xa1.\r\n", "Una línea sigue aquí.\n"},
    {"empty_line_ends_a_paragraph", "Uno\r\n\r\nDos\r\n", "Uno\n\nDos\n"},
    {"two_blanks_open_a_paragraph", "Uno\r\n  Dos\r\n", "Uno\n\nDos\n"},
    {"soft_hyphen_joins_the_word", "pala\x1f\r\nbra\r\n", "palabra\n"},
    {"conditional_text_of_two_colour_screens_is_skipped", "A\x1d" "1.oculto.B\r\n", "AB\n"},
    {"other_conditions_keep_their_text", "A\x1d" "0.visto.B\r\n", "Avisto.B\n"},
    {"operands_of_codes_are_not_text", "\xc8" "4,0.Hola\xb0" "1,2,3,4.\r\n", "Hola\n"},
    {"inline_selectors_and_colours_vanish", "\x1b" "2a\x12" "b\x9e" "4c\xcc" "d\xcf\r\n", "abcd\n"},
    {"column_feed_ends_a_paragraph", "Uno\r\n\x0c" "Dos\r\n", "Uno\n\nDos\n"},
    {"bullets_make_list_items", "\xfe Uno\r\n\xfe Dos\r\n", "• Uno\n• Dos\n"},
    {"separator_label_is_not_text", "Fin\r\n\xdd" "12\r\n", "Fin\n"},
    {"skip_to_the_end_of_the_section", "Uno\r\n\xc9 resto\x0b" "Dos\r\n", "Uno Dos\n"},
    {"unterminated_operands_stop_at_the_page_end", "Hola\r\n\x93" "1,2,3", "Hola\n"},
    {"positioned_text_is_kept", "\x97" "0,1,3,0,1,200,3,Centrado\xb3 \r\n", "Centrado\n"},
};
INSTANTIATE_TEST_SUITE_P(Cases, PlainText, ::testing::ValuesIn(TextCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PageTextBlocks, HeadingsItemsAndManners) {
  const std::string b =
      "\x96" "T\xa1tulo\r\n"
      "Texto \x0f" "fuerte\x11 y \x10" "inclinado\x11 con \xe0" "4etiqueta\xe1.\r\n"
      "\r\n"
      "\x0e" "12 Ir a la doce\x11\r\n"
      "\x0e" "-3 Atr\xa0s\x11\r\n";
  PageText t;
  ReadPageBytes(reinterpret_cast<const uint8_t*>(b.data()), static_cast<uint32_t>(b.size()), t);
  ASSERT_EQ(t.Blocks.size(), 4u);
  EXPECT_EQ(t.Blocks[0].Kind, PageBlockKind::Heading);
  EXPECT_EQ(BlockPlainText(t.Blocks[0]), "Título");
  const PageTextBlock& p = t.Blocks[1];
  EXPECT_EQ(p.Kind, PageBlockKind::Paragraph);
  EXPECT_EQ(BlockPlainText(p), "Texto fuerte y inclinado con etiqueta.");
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
  EXPECT_EQ(t.Blocks[3].Runs[0].Target, -3);
  EXPECT_FALSE(t.Composition);
}

TEST(PageTextBlocks, PicturesAndPanelsMakeACompositionPage) {
  for (const std::string& b : {std::string("\x91" "f1.\r\n"), std::string("\x93" "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17.\r\n"),
                              std::string("\xd3" "0,2,1,2,3,4,1,14,8.\r\n"), std::string("\x92" "a1,0,2,15,0,5.\r\n")}) {
    PageText t;
    ReadPageBytes(reinterpret_cast<const uint8_t*>(b.data()), static_cast<uint32_t>(b.size()), t);
    EXPECT_TRUE(t.Composition) << static_cast<int>(static_cast<uint8_t>(b[0]));
  }
  PageText list;
  const std::string end = "Uno\r\n\x91i2.\r\n";
  ReadPageBytes(reinterpret_cast<const uint8_t*>(end.data()), static_cast<uint32_t>(end.size()), list);
  EXPECT_FALSE(list.Composition);   // the end of a list draws nothing
}

}  // namespace
