// The page text interpreter: the byte language of a page (columns, line
// ends, operands, headings, pictures, shapes), the enlarged view and its panel.
#pragma once
#include <cstdint>
#include <string>

// Draws `page` of the book: loads its Section and interprets its bytes.
// Returns when the bytes are used up or a key that leaves the page waits
// (PageInterrupted is then set and the key stays in the buffer).
void DrawPageText(int16_t page, uint16_t lineWidth, uint16_t colourScheme, uint16_t columnCount);

// The interpreter proper on the bytes start .. end - 1 of the SectionBuffer,
// each decoded with `key`; DrawPageText calls it after LoadPage. Tests feed
// it pages written straight into the buffer.
void DrawPageBytes(int16_t page, const uint8_t* bytes, uint32_t bufferSize, uint16_t start, uint16_t end,
                   uint8_t key, uint16_t lineWidth, uint16_t columnCount);

// Reads the operand at the read position up to `terminator` (see the
// operand names mx0, myT, coL, l05 ...). Works on the page being drawn.
int16_t ReadOperand(uint8_t terminator);
// The value of one operand text, as ReadOperand gives it (first 8 characters).
int16_t OperandValue(const std::string& text);

// The picture file of a box picture (code 146) from its source t: fills
// the WorkString and sets effect, negative and number as the source says
// (sources 4 to 99 leave the WorkString, negative and number as they were).
void ComposeBoxPictureName(int16_t& t, int16_t& e, const std::string& name, bool f, bool& negative,
                           int16_t& number);

// Left x of column `index` (from 1) of `count` columns `width` pixels wide.
int16_t ColumnX(uint16_t width, int16_t count, int16_t index);
// In the enlarged view: true when (column, line) is not the quarter shown.
bool QuarterHidden(int16_t column, int16_t line);
// `count` nested rectangles round a block of text of the current column.
void DrawLineFrame(int16_t count, int16_t lines, uint16_t width);
// The panel beside the enlarged view: keys, the page map and the quarter.
void DrawZoomPanel();
