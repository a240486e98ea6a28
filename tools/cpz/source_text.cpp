// Book source text: code page 437 with named escapes.
#include "source_text.h"
#include <cstdlib>
#include <map>
#include "content/page_codes.h"
#include "platform/console.h"

namespace {

using CodeName = PageCodeName;
const auto& Names = PageCodeNames;

const CodeName* ByName(const std::string& n) {
  for (const CodeName& c : Names)
    if (n == c.Name) return &c;
  return nullptr;
}

const CodeName* ByByte(uint8_t b, TextContext context) {
  for (const CodeName& c : Names)
    if (c.Byte == b) {
      if (c.PageOnly && context != TextContext::Page) return nullptr;
      if (b == CodePositionedTextEnd) return nullptr;  // written as the box character
      return &c;
    }
  return nullptr;
}

const std::map<uint32_t, uint8_t>& ReverseTable() {
  static std::map<uint32_t, uint8_t> table = [] {
    std::map<uint32_t, uint8_t> t;
    for (int c = 255; c >= 1; c--) t[Cp437ToUnicode(static_cast<uint8_t>(c))] = static_cast<uint8_t>(c);
    for (int c = 0; c < 128; c++) t[static_cast<uint32_t>(c)] = static_cast<uint8_t>(c);
    return t;
  }();
  return table;
}

bool NextCodePoint(const std::string& s, size_t& i, uint32_t& cp) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) return false;
  cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; k++) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return false;
    cp = cp << 6 | (d & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return true;
}

bool ParseNumber(const std::string& t, long& v) {
  if (t.empty()) return false;
  char* end = nullptr;
  v = std::strtol(t.c_str(), &end, 0);
  return *end == 0;
}

}  // namespace

std::string Cp437Char(uint8_t c) {
  std::string s(1, static_cast<char>(c));
  return c < 0x20 ? s : Cp437ToUtf8(s);
}

std::string TranslateLine(const std::string& utf8, TextContext context, std::string& out, bool& joined) {
  out.clear();
  joined = false;
  const auto& rev = ReverseTable();
  size_t i = 0;
  while (i < utf8.size()) {
    if (utf8[i] == '{') {
      if (i + 1 < utf8.size() && utf8[i + 1] == '{') {
        out += '{';
        i += 2;
        continue;
      }
      size_t close = utf8.find('}', i);
      if (close == std::string::npos) return "an escape '{' without its '}' (write {{ for a brace)";
      std::string body = utf8.substr(i + 1, close - i - 1);
      i = close + 1;
      std::string name = body, arg;
      size_t sp = body.find(' ');
      if (sp != std::string::npos) {
        name = body.substr(0, sp);
        arg = body.substr(sp + 1);
      }
      long v;
      if (name == "join") {
        if (i != utf8.size()) return "{join} must end its line";
        joined = true;
        continue;
      }
      if (arg.empty() && ParseNumber(name, v)) {
        if (v < 0 || v > 255) return "{" + body + "}: a raw byte is 0 to 255";
        out += static_cast<char>(v);
        continue;
      }
      const CodeName* c = ByName(name);
      if (!c) return "{" + body + "}: unknown escape";
      if (c->PageOnly && context != TextContext::Page) return "{" + name + "} is a page code, not for Messages";
      out += static_cast<char>(c->Byte);
      if (!arg.empty()) {
        if (c->Byte == CodeLineCount) {
          if (!ParseNumber(arg, v) || v < 1 || v > 227) return "{lines N}: N is 1 to 227";
          out += static_cast<char>(v + LineCountBias);
        } else if (c->Byte == CodeMessage) {
          if (!ParseNumber(arg, v) || v < 0 || v > 32767) return "{msg N}: N is a Message number";
          out += std::to_string(v) + ".";
        } else {
          return "{" + name + "} takes no argument inside the braces (write its operands after it)";
        }
      }
      continue;
    }
    uint32_t cp;
    size_t at = i;
    if (!NextCodePoint(utf8, i, cp)) return "not UTF-8 text at column " + std::to_string(at + 1);
    auto it = rev.find(cp);
    if (it == rev.end()) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "U+%04X", cp);
      return std::string("the character ") + buf + " has no place in code page 437";
    }
    out += static_cast<char>(it->second);
  }
  return std::string();
}

std::string WriteSourceText(const std::string& cp437, TextContext context) {
  std::string s;
  for (size_t k = 0; k < cp437.size(); k++) {
    uint8_t b = static_cast<uint8_t>(cp437[k]);
    if (b == '{') {
      s += "{{";
    } else if (const CodeName* c = ByByte(b, context)) {
      s += '{';
      s += c->Name;
      s += '}';
    } else if (b < 32 || b == 127) {
      s += '{';
      s += std::to_string(b);
      s += '}';
    } else {
      s += Cp437Char(b);
    }
  }
  return s;
}
