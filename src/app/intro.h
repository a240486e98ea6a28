// The intro: the book's title screen with its caption, the intro music and,
// on colour screens, the looping animation, shown until the reader presses
// a key; its first run measures how fast the clock can be read.
#pragma once
#include <cstdint>
#include <vector>

// Returns the key that ended the intro (a blank when a mouse button was held).
uint8_t RunIntro();
// Measures ClockReadsPerSecond: the reads of the time-of-day clock within
// one second. A count too large for 16 bits is kept in units of
// ClockReadUnit reads (a power of two), so it stays a measure of the
// machine (32768 and above on a fast one).
void CalibrateClock();
extern uint32_t ClockReadUnit;
// Loops the 28 frames of the animation sheet held in the PictureBuffer at
// (x, y) until a key is waiting at the end of a cycle; frames that come
// while a key is waiting are skipped.
void PlayIntroAnimation(int16_t x, int16_t y, int16_t frameDelay);
// Cuts frame f of band b out of the animation sheet into FrameBuffer as a
// 64 x 54 image.
void CutAnimationFrame(const uint8_t* sheet, uint32_t size, int16_t band, int16_t frame);
// The title screen: pictures 1 and 2 (or 5), the caption (Message 117) and,
// on colour screens, the animation sheet loaded into a kept PictureBuffer.
void DrawTitleScreen();

constexpr uint32_t FrameBufferSize = 2000;
constexpr int16_t AnimationFrameWidth = 64, AnimationFrameHeight = 54;
// The frame buffer of the animation (empty when not held).
extern std::vector<uint8_t> FrameBuffer;
