// Pictures on the page: placed pictures, the reveal effects that draw a
// one-bit picture pixel by pixel, the two-colour forms of a colour picture,
// captions, and the boxed margin picture with its label. Locating and
// expanding a picture is content/pictures.h.
#pragma once
#include <cstdint>
#include <string>

// Effects: below 100 a one-bit picture (1 to 17 reveal it), 0 only
// measures; 100 and above a colour picture (100 put whole on 16-colour
// screens, 110 to 113 one plane of it on CGA and Hercules).
constexpr int16_t ColourPictureEffect = 100;
// The frame pattern of the box picture.
constexpr uint8_t BoxFrameBits = 29;

// The frame drawn where a picture cannot be read (its side, in pixels).
constexpr int16_t MissingPictureSize = 120;
void DrawMissingPicture(int16_t x, int16_t y);

// Locates, loads, places, frames and draws one picture. x and y come back
// as the picture's width and height words (a skipped call leaves them).
// mode 0..4: the PictureMode (load / draw / keep the buffer).
// A picture that cannot be loaded draws nothing, or, with
// placeholderOnFault, the outlined frame of a missing picture at (x, y).
void ShowPicture(const std::string& fileName, int16_t& x, int16_t& y, bool centre, bool halve, bool forceImage,
                 bool negative, bool clear, uint8_t frameBits, int16_t ink, int16_t paper, int16_t effect,
                 int16_t mode, int16_t writeOp, int16_t screenCondition, int16_t zoomQuarter, int16_t number,
                 bool readCaption, bool placeholderOnFault = false);
// A picture in the left quarter ('i'), right quarter ('d'), middle ('c'),
// middle raised ('f') or 'e', framed, with its caption label; a placeholder
// box when fileName is empty ("DISCO 2") or a single blank ("COLORES").
void ShowBoxPicture(const std::string& fileName, int16_t effect, int16_t paper, int16_t ink, char place,
                    bool forceImage, bool halve, bool negative, const std::string& caption, int16_t number);
// Rectangles around (left, top)-(right, bottom), 8 pixels out for bit 7 of
// frameBits down to 1 pixel out for bit 0: white for a set bit, black for a
// clear one, none once no set bit remains.
void DrawPictureFrame(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t frameBits);

// The operations on a PictureRecord in a buffer of `size` bytes (the
// PictureBuffer holds 65532). None reads or writes outside the buffer.
//
// The caption trailer of a picture with `planes` planes into WorkString.
void ReadPictureCaption(const uint8_t* record, uint32_t size, int planes);
// Keeps rows 1, 3, 5, ... of a one-bit picture; the height word becomes
// (old height word div 2) - 1.
void HalvePicture(uint8_t* record, uint32_t size);
// Turns a colour picture into the one-bit picture of its plane p (0..3);
// on screens of 200 lines or fewer only every other row, at half height.
void ExtractPlane(uint8_t* record, uint32_t size, int16_t plane);
// Draws the one-bit picture (or for Effects 100 and 101 one plane of a
// colour picture) at (x, y) pixel by pixel in the order of the effect.
void RevealPicture(int16_t x, int16_t y, const uint8_t* record, uint32_t size, bool negative, bool clear,
                   int16_t ink, int16_t paper, int16_t effect);

// Tests: called before the waiting-key test of each row of Effects 3, 100
// and 101 with the row about to be drawn (a key can arrive part-way).
extern void (*RevealRowHook)(int16_t row);

// How long a reveal of `plots` pixel plots takes when paced, in
// milliseconds: a fraction of a second for an icon, about 0.7 s for the
// 560 x 200 title, 1.45 s for a whole 640 x 480 screen, never more than 1.5 s.
int RevealDurationMs(uint32_t plots);
