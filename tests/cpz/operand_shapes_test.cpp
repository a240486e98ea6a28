// Every reader of page bytes passes over a code's operands as the page code
// table shapes them: the book tool's text reader by the page's shapes, the
// printed and saved text by the printer's. For each code the operands are
// made of the letter q, so that any of them read as text shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/page_codes.h"
#include "cpz/page_text.h"
#include "search_print/book_fixture.h"
#include "search_print/page_text.h"

namespace {

// Operands of the given shape, all made of q (and their terminators).
std::string OperandsOf(OperandShape s) {
  const std::string n(s.Count, 'q');
  switch (s.Kind) {
    case Operands::Bytes: return n;
    case Operands::Letter: return "C" + n;
    case Operands::FullStop: return n + "qq,q.";
    case Operands::Byte179: return "qq\xb3" + n;
    case Operands::SectionEnd: return "qq\x0b" + n;
    case Operands::LineEnd: return "qq\r\n";
    default: return std::string();
  }
}

// The codes whose operands are passed over (not those that are text: the
// Message include, the positioned text, headings and item targets).
bool Skipped(uint8_t code, OperandShape s) {
  if (code == CodeMessage || code == CodePositionedText) return false;
  return s.Kind != Operands::None && s.Kind != Operands::RestOfLine && s.Kind != Operands::ItemTarget;
}

std::string PageBytes(uint8_t code, OperandShape s) {
  // The line count is a code only as the page's first byte.
  const std::string before = code == CodeLineCount ? "" : "A";
  return before + static_cast<char>(code) + OperandsOf(s) + "Fin\r\n";
}

std::string Expected(uint8_t code, OperandShape s) {
  std::string t = code == CodeLineCount ? "" : "A";
  if (s.Kind == Operands::Letter) t += "C";
  return t + "Fin";
}

TEST(OperandShapes, TheExportsTextPassesOverThePagesOperands) {
  int checked = 0;
  for (const PageCodeOperands& c : PageCodeOperandTable) {
    if (!Skipped(c.Byte, c.Page)) continue;
    const std::string b = PageBytes(c.Byte, c.Page);
    PageText t;
    ReadPageBytes(reinterpret_cast<const uint8_t*>(b.data()), static_cast<uint32_t>(b.size()), t);
    std::string plain = PagePlainText(t);
    // A picture or a composed element stands in the flow between the text
    // before it and the text after it; none of its operands is text.
    if (c.Byte == CodeBoxPicture || c.Byte == CodePlacedPicture || c.Byte == CodePanel) {
      for (size_t at; (at = plain.find("[Imagen]")) != std::string::npos;) plain.erase(at, 8);
      plain.erase(std::remove(plain.begin(), plain.end(), '\n'), plain.end());
      plain += "\n";
    }
    // A separator's label ends its line: the text after it is a line of its own.
    if (c.Byte == CodeSeparator) EXPECT_EQ(plain, "A Fin\n") << int{c.Byte};
    else EXPECT_EQ(plain, Expected(c.Byte, c.Page) + "\n") << int{c.Byte};
    ++checked;
  }
  EXPECT_GT(checked, 20);
}

TEST(OperandShapes, ThePrintedAndSavedTextPassOverThePrintersOperands) {
  int checked = 0;
  for (const PageCodeOperands& c : PageCodeOperandTable) {
    // In a book's section these end the page and the section's text, so no
    // page holds them inside its own bytes.
    if (!Skipped(c.Byte, c.Print) || c.Byte == CodeSeparator || c.Byte == CodeSkip) continue;
    sptest::InstallBook("uno\r\n", PageBytes(c.Byte, c.Print));
    PageRecordTable[4].FirstPage = 5;
    PageRecordTable[4].LineWidth = 60;
    std::string printed, saved;
    ASSERT_EQ(PrintPageBytes(5, printed), 0);
    ASSERT_EQ(SavePageBytes(5, saved), 0);
    const std::string want = Expected(c.Byte, c.Print);
    // The page's separator line follows: an empty line in both.
    if (c.Byte == 142 || c.Byte == 143) {
      // A saved file keeps the two bytes after these, with three blanks for the code.
      EXPECT_EQ(saved, "A   qqFin\r\n\r\n") << int{c.Byte};
      EXPECT_EQ(printed, "< Pag.5 >\r\n     AFin\r\n     \r\n     \r\n") << int{c.Byte};
    } else {
      EXPECT_EQ(saved, want + "\r\n\r\n") << int{c.Byte};
      EXPECT_EQ(printed, "< Pag.5 >\r\n     " + want + "\r\n     \r\n     \r\n") << int{c.Byte};
    }
    ++checked;
  }
  EXPECT_GT(checked, 25);
}

}  // namespace
