// Numbered Messages: the global ones (section 0, kept decoded in the
// MessageBuffer) and the section strings of the loaded section.
#pragma once
#include <cstdint>
#include <string>

constexpr uint32_t MessageBufferSize = 5120;
constexpr int MessageTableSize = 1024;  // entries 1..1024

extern uint8_t MessageBuffer[MessageBufferSize];
extern uint16_t MessageTable[MessageTableSize + 1];
extern int16_t GlobalMessageCount;  // G
extern int16_t SectionStringCount;  // strings of the loaded section
extern int16_t IndexFirstMessage, IndexLastMessage;

// Loads section 0 (page -500), fills the MessageBuffer and the table.
int16_t LoadGlobalMessages();
// Message n (at most 255 characters, code page 437): 0 empty, 1..G global
// (with includes), above G the section strings of the loaded section.
std::string GetMessage(int16_t n);

// Indexes a decoded global block (what LoadGlobalMessages does after the
// load); exposed for the tests and the book tool.
int16_t IndexGlobalMessages(const uint8_t* block, uint32_t size);

void ResetMessages();
