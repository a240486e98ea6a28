// The module player: tables, loading and release.
#include "sound/player.h"
#include <algorithm>
#include <cstring>

ModulePlayer Player;
PlayerSharedState PlayerShared;
uint32_t ModuleMemoryLimit = 16u * 1024u * 1024u;

// Sixteen fine-tune rows (0..7, then -8..-1) of 36 periods, three octaves.
const uint16_t PeriodTable[16][36] = {
    {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
     302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113},
    {850, 802, 757, 715, 675, 637, 601, 567, 535, 505, 477, 450, 425, 401, 379, 357, 337, 318,
     300, 284, 268, 253, 238, 225, 212, 201, 189, 179, 169, 159, 150, 142, 134, 126, 119, 113},
    {844, 796, 752, 709, 670, 632, 597, 563, 532, 502, 474, 447, 422, 398, 376, 355, 335, 316,
     298, 282, 266, 251, 237, 223, 211, 199, 188, 177, 167, 158, 149, 141, 133, 125, 118, 112},
    {838, 791, 746, 704, 665, 628, 592, 559, 528, 498, 470, 444, 419, 395, 373, 352, 332, 314,
     296, 280, 264, 249, 235, 222, 209, 198, 187, 176, 166, 157, 148, 140, 132, 125, 118, 111},
    {832, 785, 741, 699, 660, 623, 588, 555, 524, 494, 467, 441, 416, 392, 370, 350, 330, 312,
     294, 278, 262, 247, 233, 220, 208, 196, 185, 175, 165, 156, 147, 139, 131, 124, 117, 110},
    {826, 779, 736, 694, 655, 619, 584, 551, 520, 491, 463, 437, 413, 390, 368, 347, 328, 309,
     292, 276, 260, 245, 232, 219, 206, 195, 184, 174, 164, 155, 146, 138, 130, 123, 116, 109},
    {820, 774, 730, 689, 651, 614, 580, 547, 516, 487, 460, 434, 410, 387, 365, 345, 325, 307,
     290, 274, 258, 244, 230, 217, 205, 193, 183, 172, 163, 154, 145, 137, 129, 122, 115, 109},
    {814, 768, 725, 684, 646, 610, 575, 543, 513, 484, 457, 431, 407, 384, 363, 342, 323, 305,
     288, 272, 256, 242, 228, 216, 203, 192, 181, 171, 161, 152, 144, 136, 128, 121, 114, 108},
    {907, 856, 808, 763, 720, 679, 641, 605, 571, 539, 509, 480, 453, 428, 404, 381, 360, 340,
     321, 303, 286, 270, 254, 240, 227, 214, 202, 191, 180, 170, 160, 151, 143, 135, 127, 120},
    {900, 850, 802, 757, 715, 675, 637, 601, 567, 535, 505, 477, 450, 425, 401, 379, 357, 337,
     318, 300, 284, 268, 253, 238, 225, 212, 201, 189, 179, 169, 159, 150, 142, 134, 126, 119},
    {894, 844, 796, 752, 709, 670, 632, 597, 563, 532, 502, 474, 447, 422, 398, 376, 355, 335,
     316, 298, 282, 266, 251, 237, 223, 211, 199, 188, 177, 167, 158, 149, 141, 133, 125, 118},
    {887, 838, 791, 746, 704, 665, 628, 592, 559, 528, 498, 470, 444, 419, 395, 373, 352, 332,
     314, 296, 280, 264, 249, 235, 222, 209, 198, 187, 176, 166, 157, 148, 140, 132, 125, 118},
    {881, 832, 785, 741, 699, 660, 623, 588, 555, 524, 494, 467, 441, 416, 392, 370, 350, 330,
     312, 294, 278, 262, 247, 233, 220, 208, 196, 185, 175, 165, 156, 147, 139, 131, 124, 117},
    {875, 826, 779, 736, 694, 655, 619, 584, 551, 520, 491, 463, 437, 413, 390, 368, 347, 328,
     309, 292, 276, 260, 245, 232, 219, 206, 195, 184, 174, 164, 155, 146, 138, 130, 123, 116},
    {868, 820, 774, 730, 689, 651, 614, 580, 547, 516, 487, 460, 434, 410, 387, 365, 345, 325,
     307, 290, 274, 258, 244, 230, 217, 205, 193, 183, 172, 163, 154, 145, 137, 129, 122, 115},
    {862, 814, 768, 725, 684, 646, 610, 575, 543, 513, 484, 457, 431, 407, 384, 363, 342, 323,
     305, 288, 272, 256, 242, 228, 216, 203, 192, 181, 171, 161, 152, 144, 136, 128, 121, 114},
};

const uint8_t VibratoTable[32] = {0,   24,  49,  74,  97,  120, 141, 161, 180, 197, 212, 224, 235, 244, 250, 253,
                                  255, 253, 250, 244, 235, 224, 212, 197, 180, 161, 141, 120, 97,  74,  49,  24};

const uint8_t FunkTable[16] = {0, 5, 6, 7, 8, 10, 11, 13, 16, 19, 22, 26, 32, 43, 64, 128};

namespace {

constexpr uint32_t HeaderBytes = 1084;
constexpr uint32_t PatternBytes = 1024;

uint16_t BigWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// One read of the file loader: fewer bytes than asked is a failure, except
// when exactly 4 are missing. What is missing reads as zeros.
struct ModuleReader {
  const uint8_t* Data;
  uint32_t Size;
  uint32_t Pos;
};

bool ReadModuleBytes(ModuleReader& r, uint8_t* dest, uint32_t count) {
  uint32_t avail = r.Pos < r.Size ? r.Size - r.Pos : 0;
  uint32_t got = std::min(avail, count);
  if (got) std::memcpy(dest, r.Data + r.Pos, got);
  if (got < count) std::memset(dest + got, 0, count - got);
  r.Pos += got;
  return got == count || count - got == 4;
}

// A memory request of the loader; false when the limit refuses it.
bool ReserveModuleMemory(uint32_t bytes) {
  if (bytes > ModuleMemoryLimit || Player.MemoryUsed > ModuleMemoryLimit - bytes) return false;
  Player.MemoryUsed += bytes;
  return true;
}

}  // namespace

void ReleaseModule() {
  std::vector<uint8_t>().swap(Player.Header);
  for (ModuleSample& s : Player.Samples) s = ModuleSample{};
  for (ChannelState& c : Player.Channels) c = ChannelState{};
  Player.PatternCount = 0;
  Player.MemoryUsed = 0;
  Player.LargeSampleMode = false;
  Player.Loaded = false;
}

int16_t LoadModuleImage(const uint8_t* data, uint32_t size) {
  ReleaseModule();
  Player.Speed = 6;
  Player.LastError = 0;
  ModuleReader r{data, size, 0};
  int16_t result = 0;

  if (!ReserveModuleMemory(HeaderBytes)) {
    result = PlayNoMemory;
  } else {
    Player.Header.assign(HeaderBytes, 0);
    if (!ReadModuleBytes(r, Player.Header.data(), HeaderBytes)) result = PlayFileError;
  }
  if (result == 0) {
    const uint8_t* order = Player.Header.data() + 952;
    int highest = *std::max_element(order, order + 128);
    Player.PatternCount = highest + 1;
    uint32_t patternBytes = static_cast<uint32_t>(Player.PatternCount) * PatternBytes;
    if (!ReserveModuleMemory(patternBytes)) {
      result = PlayNoMemory;
    } else {
      Player.Header.resize(HeaderBytes + patternBytes, 0);
      // In two reads when header and patterns pass 65535 bytes.
      uint32_t total = HeaderBytes + patternBytes;
      uint32_t first = std::min<uint32_t>(patternBytes, total > 65535 ? 65535 - HeaderBytes : patternBytes);
      if (!ReadModuleBytes(r, Player.Header.data() + HeaderBytes, first) ||
          (first < patternBytes &&
           !ReadModuleBytes(r, Player.Header.data() + HeaderBytes + first, patternBytes - first)))
        result = PlayFileError;
    }
  }
  for (int i = 0; i < 30 && result == 0; i++) {
    const uint8_t* rec = Player.Header.data() + 20 + 30 * i;
    ModuleSample& s = Player.Samples[i];
    s.Length = BigWord(rec + 22);
    s.FineTune = rec[24] & 0x0F;
    s.Volume = std::min<uint8_t>(rec[25], 64);
    s.LoopStart = BigWord(rec + 26);
    s.LoopLength = BigWord(rec + 28);
    if (s.Length == 0) continue;
    if (!ReserveModuleMemory(32u * (s.Length / 16u + 1u))) {
      result = PlayNoMemory;
      break;
    }
    uint32_t bytes = 2u * s.Length;
    s.Data.assign(bytes, 0);
    uint8_t* dest = reinterpret_cast<uint8_t*>(s.Data.data());
    bool ok;
    if (bytes >= 65536) {
      Player.LargeSampleMode = true;
      ok = ReadModuleBytes(r, dest, 65535) && ReadModuleBytes(r, dest + 65535, 1) &&
           ReadModuleBytes(r, dest + 65536, bytes - 65536);
    } else {
      ok = ReadModuleBytes(r, dest, bytes);
    }
    if (!ok) result = PlayFileError;
  }
  if (result == 0) {
    // Sample 31 is not one the file loader reads (nor counts against the
    // memory limit); the tracker replay plays it from the bytes the image
    // holds after sample 30, silence where they run out.
    const uint8_t* rec = Player.Header.data() + 20 + 30 * 30;
    ModuleSample& s = Player.Samples[30];
    s.Length = BigWord(rec + 22);
    s.FineTune = rec[24] & 0x0F;
    s.Volume = std::min<uint8_t>(rec[25], 64);
    s.LoopStart = BigWord(rec + 26);
    s.LoopLength = BigWord(rec + 28);
    const uint32_t avail = r.Pos < r.Size ? r.Size - r.Pos : 0;
    if (s.Length != 0 && avail != 0) {
      s.Data.assign(2u * s.Length, 0);
      std::memcpy(s.Data.data(), r.Data + r.Pos, std::min<uint32_t>(avail, 2u * s.Length));
    }
  }
  if (result != 0) {
    ReleaseModule();
    Player.LastError = result;
    return result;
  }
  Player.Loaded = true;
  return 0;
}
