// Pictures on the page: placed pictures and boxed margin pictures.
#pragma once
#include <cstdint>
#include <string>

// Locates, loads, places, frames and draws one picture. x and y come back
// as the picture's width and height words.
void ShowPicture(const std::string& fileName, int16_t& x, int16_t& y, bool centre, bool halve,
                 bool forceImage, bool negative, bool clear, uint8_t frameBits, int16_t ink,
                 int16_t paper, int16_t effect, int16_t mode, int16_t writeOp,
                 int16_t screenCondition, int16_t zoomQuarter, int16_t number, bool readCaption);
// A picture in the left quarter ('i'), right quarter ('d'), middle ('c'),
// middle raised ('f') or 'e', framed, with its caption label.
void ShowBoxPicture(const std::string& fileName, int16_t effect, int16_t paper, int16_t ink,
                    char place, bool forceImage, bool halve, bool negative,
                    const std::string& caption, int16_t number);
void DrawPictureFrame(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t frameBits);
