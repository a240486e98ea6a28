// Numbered Messages: the global block and the loaded section's strings.
#include "content/messages.h"
#include <cstring>
#include <vector>
#include "core/program_state.h"
#include "content/catalogue.h"
#include "content/content_error.h"
#include "content/sections.h"

uint8_t MessageBuffer[MessageBufferSize];
uint16_t MessageTable[MessageTableSize + 1] = {};
int16_t GlobalMessageCount = 0;
int16_t SectionStringCount = 0;
int16_t IndexFirstMessage = 0, IndexLastMessage = 0;

void ResetMessages() {
  std::memset(MessageBuffer, 26, sizeof MessageBuffer);
  std::memset(MessageTable, 0, sizeof MessageTable);
  GlobalMessageCount = 0;
  SectionStringCount = 0;
  IndexFirstMessage = IndexLastMessage = 0;
}

static const StateReset MessagesReset(ResetMessages);

int16_t IndexGlobalMessages(const uint8_t* block, uint32_t size) {
  uint32_t n = size < MessageBufferSize ? size : MessageBufferSize;
  if (n) std::memcpy(MessageBuffer, block, n);
  // What the block does not fill reads as its end.
  std::memset(MessageBuffer + n, 26, MessageBufferSize - n);
  IndexFirstMessage = IndexLastMessage = 0;
  MessageTable[1] = 1;
  int k = 2;
  for (uint32_t i = 1; i <= MessageBufferSize && MessageBuffer[i - 1] != 26; i++) {
    if (MessageBuffer[i - 1] != 10) continue;
    if (k > MessageTableSize) {
      GlobalMessageCount = static_cast<int16_t>(k - 1);
      return ErrMessageTable;
    }
    MessageTable[k] = static_cast<uint16_t>(i + 1);
    if (i < MessageBufferSize) {
      if (MessageBuffer[i] == 208) IndexFirstMessage = static_cast<int16_t>(k + 1);
      if (MessageBuffer[i] == 209) IndexLastMessage = static_cast<int16_t>(k - 1);
    }
    k++;
  }
  GlobalMessageCount = static_cast<int16_t>(k - 1);
  return 0;
}

int16_t LoadGlobalMessages() {
  State.CurrentPage = -500;
  uint16_t start, end;
  int16_t err = LoadPage(State.CurrentPage, start, end);
  if (err) return err;
  std::vector<uint8_t> decoded(SectionLength);
  for (uint32_t i = 0; i < SectionLength; i++) decoded[i] = SectionByte(i, SectionKeys[0]);
  err = IndexGlobalMessages(decoded.data(), SectionLength);
  if (err) {
    LoadedSection = -1;
    return RaiseContentError(err, State.ContentFileName + ": m\xA0s de 1023 mensajes generales",
                             State.ContentFileName + ": more than 1023 global Messages");
  }
  if (GlobalMessageCount + 1 > MessageTableSize) {
    LoadedSection = -1;
    return RaiseContentError(
        ErrMessageTable,
        State.ContentFileName + ": no queda sitio para textos de secci\xA2n en la tabla de mensajes",
        State.ContentFileName + ": no room left for section strings in the Message table");
  }
  return 0;
}

namespace {

constexpr size_t MaxMessageLength = 255;

void Append(std::string& out, const std::string& more) {
  if (out.size() < MaxMessageLength) out.append(more, 0, MaxMessageLength - out.size());
}

// The decimal number of an include: leading blanks, then digits (a sign
// allowed); anything else reads as 0.
int16_t IncludeNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') i++;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return 0;
  int32_t v = 0;
  for (; i < text.size(); i++) {
    if (text[i] < '0' || text[i] > '9') return 0;
    v = v * 10 + (text[i] - '0');
    if (v > 32768) return 0;
  }
  if (negative) v = -v;
  return v >= -32768 && v <= 32767 ? static_cast<int16_t>(v) : 0;
}

// Messages being expanded, to cut include cycles.
std::vector<int16_t> Expanding;

// The work one Message may cost, whatever its block holds: Messages that
// include the next one twice, thirty deep, would otherwise expand a billion
// times. A Message of 255 characters made of includes needs a few hundred
// steps; none needs to scan more than a few times the block.
constexpr int MaxIncludeSteps = 1024;
constexpr uint32_t MaxScannedBytes = 4 * MessageBufferSize;
int IncludeSteps = 0;
uint32_t ScannedBytes = 0;

std::string GlobalMessage(int16_t n) {
  for (int16_t m : Expanding)
    if (m == n) return std::string();  // an include cycle: it includes nothing
  Expanding.push_back(n);
  std::string result;
  bool cycle = false;
  for (uint32_t p = MessageTable[n]; p >= 1 && p <= MessageBufferSize; p++) {
    if (++ScannedBytes > MaxScannedBytes) break;
    uint8_t b = MessageBuffer[p - 1];
    // The block's end byte 26 also ends the last Message.
    if (b == 13 || b == 0 || b == 26) break;
    if (b == 2) {
      std::string digits;
      uint32_t q = p + 1;
      if (q <= MessageBufferSize) digits += static_cast<char>(MessageBuffer[q - 1]);
      for (q++; q <= MessageBufferSize && MessageBuffer[q - 1] != '.'; q++)
        digits += static_cast<char>(MessageBuffer[q - 1]);
      ScannedBytes += static_cast<uint32_t>(digits.size());
      p = q;
      int16_t m = IncludeNumber(digits);
      if (m == n) {
        result.clear();
        cycle = true;
        break;
      }
      // A full result takes nothing more: the rest of the line is only
      // read (an include of the Message itself still empties it).
      if (result.size() >= MaxMessageLength || m <= 0) continue;
      if (++IncludeSteps > MaxIncludeSteps) continue;
      Append(result, GetMessage(m));
      continue;
    }
    if (result.size() < MaxMessageLength) result += static_cast<char>(b);
  }
  Expanding.pop_back();
  return cycle ? std::string() : result;
}

}  // namespace

std::string GetMessage(int16_t n) {
  if (n <= 0) return std::string();
  if (n <= GlobalMessageCount) {
    // The work is counted from the outermost Message asked for.
    if (Expanding.empty()) {
      IncludeSteps = 0;
      ScannedBytes = 0;
    }
    return GlobalMessage(n);
  }
  if (SectionStringsStart == 0 || n - GlobalMessageCount > SectionStringCount || n + 1 > MessageTableSize)
    return std::string();
  uint8_t key = SectionKeys[SectionOfPage(State.CurrentPage)];
  std::string result;
  for (uint32_t p = MessageTable[n + 1]; p < SectionLength && result.size() < MaxMessageLength; p++) {
    uint8_t c = static_cast<uint8_t>(SectionBuffer[p] + key);
    if (c == 13 || c == 26) break;
    result += static_cast<char>(c);
  }
  return result;
}
