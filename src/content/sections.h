// Section loading: one section at a time in the SectionBuffer, its page
// index (PageStarts) and its section strings.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/types.h"

constexpr uint32_t SectionBufferSize = 33791;
constexpr uint32_t CompressedBufferSize = 65532;
constexpr int MaxSectionPages = 49;

extern uint8_t SectionBuffer[SectionBufferSize];  // stored bytes: add SectionKey to read
extern int16_t LoadedSection;                     // -1 before the first load
extern uint16_t PageStarts[51];                   // 1..50
extern int16_t PageStartCount;                    // entries set by the last BuildPageStarts
extern uint16_t SectionStringsStart;              // just after the byte 201; 0 for none
extern uint32_t SectionLength;                    // bytes in the SectionBuffer

// Makes the section of `page` the loaded one and gives the page's bytes:
// start .. end - 1 (the last is the LF of the page's separator line); for
// section 0, 0 and 1. A page that the section does not hold gives an empty
// range. Returns 0 or a ContentErrors number (then the range is empty and no
// section is loaded).
int16_t LoadPage(PageNumber page, uint16_t& start, uint16_t& end);
// Reads one block into the SectionBuffer and indexes it.
int16_t LoadSection(const std::string& name, bool compressed, int16_t block, PageNumber page);
// The stored bytes of section s's own block or file (expanded, the key not
// taken off), read without touching the SectionBuffer: the book tool reads
// sections 12 and 13 this way, which the reader takes from block 11.
int16_t ReadSectionBytes(int16_t s, std::vector<uint8_t>& bytes);
// Fills PageStarts for the section of `page`. 0 or ErrTooManyPages.
int16_t BuildPageStarts(PageNumber page);

// The file that holds section s, its block number and whether it is compressed.
void SectionFile(int16_t s, std::string& name, int16_t& block, bool& compressed);
// The key of the loaded section's bytes as the page readers use it.
uint8_t LoadedSectionKey();
// Decoded byte at offset i of the SectionBuffer with the given key.
inline uint8_t SectionByte(uint32_t i, uint8_t key) {
  return i < SectionBufferSize ? static_cast<uint8_t>(SectionBuffer[i] + key) : 0;
}

// The retry prompt when a file does not open: kind is the exit code the
// refusal leads to (10 the content file, 9 a section file). True: try again.
// Not set: the reader declines.
extern bool (*ContentRetryPrompt)(int kind, const std::string& fileName);
// The wait symbol (DrawWaitIcon): drawn before a load and drawn again after.
extern void (*ContentWaitIcon)(int16_t x, int16_t y);
// How a declined retry ends the program (default: Halt(code)).
extern void (*ContentHalt)(int exitCode);

void ResetSections();
