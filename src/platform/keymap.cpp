// Names of keys and their DOS codes: the character (0 for keys without one)
// and the scan code a PC keyboard gives with it.
#include <cstring>
#include <string>

#include "platform/host_internal.h"

namespace {

struct NamedKey {
  const char* Name;
  uint8_t Plain, Shift, Ctrl, Alt;  // scan codes; 0 = no such combination
  uint8_t Character;                // of the plain key (0: none)
};

// Keys without a character give 0 and the scan code of the combination.
constexpr NamedKey NamedKeys[] = {
    {"home", 71, 71, 119, 151, 0},     {"up", 72, 72, 141, 152, 0},     {"pgup", 73, 73, 132, 153, 0},
    {"pageup", 73, 73, 132, 153, 0},   {"left", 75, 75, 115, 155, 0},   {"right", 77, 77, 116, 157, 0},
    {"end", 79, 79, 117, 159, 0},      {"down", 80, 80, 145, 160, 0},   {"pgdn", 81, 81, 118, 161, 0},
    {"pagedown", 81, 81, 118, 161, 0}, {"ins", 82, 82, 146, 162, 0},    {"insert", 82, 82, 146, 162, 0},
    {"del", 83, 83, 147, 163, 0},      {"delete", 83, 83, 147, 163, 0}, {"f11", 133, 135, 137, 139, 0},
    {"f12", 134, 136, 138, 140, 0},
};

std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

}  // namespace

uint8_t ScanOfCharacter(uint8_t c) {
  static const char* const plainRow1 = "1234567890-=";
  static const char* const shiftRow1 = "!@#$%^&*()_+";
  static const char* const row2 = "qwertyuiop[]";
  static const char* const row2s = "QWERTYUIOP{}";
  static const char* const row3 = "asdfghjkl;'`";
  static const char* const row3s = "ASDFGHJKL:\"~";
  static const char* const row4 = "zxcvbnm,./";
  static const char* const row4s = "ZXCVBNM<>?";
  if (c == 0 || c >= 0x80) return 0;
  const char ch = static_cast<char>(c);
  if (ch == ' ') return 57;
  if (ch == '\\' || ch == '|') return 43;
  if (ch == 13) return 28;
  if (ch == 27) return 1;
  if (ch == 8) return 14;
  if (ch == 9) return 15;
  const char* p = nullptr;
  if ((p = std::strchr(plainRow1, ch)) != nullptr) return static_cast<uint8_t>(2 + (p - plainRow1));
  if ((p = std::strchr(shiftRow1, ch)) != nullptr) return static_cast<uint8_t>(2 + (p - shiftRow1));
  if ((p = std::strchr(row2, ch)) != nullptr) return static_cast<uint8_t>(16 + (p - row2));
  if ((p = std::strchr(row2s, ch)) != nullptr) return static_cast<uint8_t>(16 + (p - row2s));
  if ((p = std::strchr(row3, ch)) != nullptr) return static_cast<uint8_t>(30 + (p - row3));
  if ((p = std::strchr(row3s, ch)) != nullptr) return static_cast<uint8_t>(30 + (p - row3s));
  if ((p = std::strchr(row4, ch)) != nullptr) return static_cast<uint8_t>(44 + (p - row4));
  if ((p = std::strchr(row4s, ch)) != nullptr) return static_cast<uint8_t>(44 + (p - row4s));
  return 0;
}

bool KeyByName(const std::string& rawName, uint8_t& character, uint8_t& scanCode) {
  std::string name = Lower(rawName);
  bool shift = false, ctrl = false, alt = false;
  for (;;) {
    if (name.rfind("shift+", 0) == 0) {
      shift = true;
      name = name.substr(6);
    } else if (name.rfind("ctrl+", 0) == 0) {
      ctrl = true;
      name = name.substr(5);
    } else if (name.rfind("alt+", 0) == 0) {
      alt = true;
      name = name.substr(4);
    } else break;
  }
  const int mods = (shift ? 1 : 0) + (ctrl ? 1 : 0) + (alt ? 1 : 0);
  if (mods > 1 || name.empty()) return false;

  // F1 to F10.
  if (name.size() >= 2 && name[0] == 'f' && name.find_first_not_of("0123456789", 1) == std::string::npos) {
    const int n = std::stoi(name.substr(1));
    if (n >= 1 && n <= 10) {
      character = 0;
      scanCode = static_cast<uint8_t>((shift ? 84 : ctrl ? 94 : alt ? 104 : 59) + n - 1);
      return true;
    }
  }
  for (const NamedKey& k : NamedKeys) {
    if (name != k.Name) continue;
    const uint8_t scan = shift ? k.Shift : ctrl ? k.Ctrl : alt ? k.Alt : k.Plain;
    if (scan == 0) return false;
    character = 0;
    scanCode = scan;
    return true;
  }
  struct CharKey {
    const char* Name;
    uint8_t Character, Scan;
  };
  static constexpr CharKey CharKeys[] = {
      {"esc", 27, 1},    {"escape", 27, 1}, {"enter", 13, 28},    {"return", 13, 28},
      {"space", 32, 57}, {"tab", 9, 15},    {"backspace", 8, 14}, {"bs", 8, 14},
  };
  for (const CharKey& k : CharKeys) {
    if (name != k.Name) continue;
    scanCode = k.Scan;
    character = k.Character;
    if (shift && k.Character == 9) character = 0;        // Shift+Tab: 0, 15
    else if (ctrl && k.Character == 13) character = 10;  // Ctrl+Enter: line feed
    else if (ctrl && k.Character == 8) character = 127;
    else if (alt) character = 0;
    else if (mods != 0 && !shift) return false;
    return true;
  }
  // A letter with Ctrl (1 to 26) or Alt (0 and its scan code), or Shift.
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z' && mods == 1) {
    const uint8_t scan = ScanOfCharacter(static_cast<uint8_t>(name[0]));
    scanCode = scan;
    if (ctrl) character = static_cast<uint8_t>(name[0] - 'a' + 1);
    else if (alt) character = 0;
    else character = static_cast<uint8_t>(name[0] - 32);
    return true;
  }
  return false;
}
