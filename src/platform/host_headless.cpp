// The headless backend's script: key names, quoted text, mouse clicks and
// moves, waits and snapshots, fed to the program the way a person at the
// keyboard would. A key is typed only when the buffer is empty and the
// program waits for or polls for input; a wait holds the following steps
// until the virtual clock has reached its end (a program blocked on a key
// lets that time pass at once); a click is a press seen by one mouse poll
// and a release seen by the next. When the script is used up and the
// program waits for input again, the host asks the program to quit.
#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/host_internal.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace {

constexpr int ClickPatiencePumps = 1000;

enum class StepKind { Key, Text, Click, Move, Wait, Snap };

struct ScriptStep {
  StepKind Kind = StepKind::Key;
  uint8_t Character = 0, ScanCode = 0;
  std::string Text;  // code page 437 (Text) or a host path (Snap)
  int X = 0, Y = 0, Buttons = 0;
  uint64_t Ms = 0;
};

struct HeadlessRecord {
  std::vector<ScriptStep> Steps;
  size_t Next = 0;
  size_t TextPos = 0;
  uint64_t WaitUntil = 0;
  // 1: press shown, not yet read by a mouse poll; 2: read, release next;
  // 3: released, not yet read.
  int ClickPhase = 0;
  int ClickPumps = 0;  // pumps since the phase began
  int ClickX = 0, ClickY = 0;
};

HeadlessRecord Script;

struct Token {
  std::string Text;
  bool Quoted = false;
  int Line = 1;
};

// Splits the script into words: blanks, commas and line ends separate
// (in both forms), "..." is one word, # starts a comment.
bool Tokenize(const std::string& s, std::vector<Token>& out, std::string& error) {
  int line = 1;
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\n') {
      ++line;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
      ++i;
      continue;
    }
    if (c == '#') {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    Token t;
    t.Line = line;
    if (c == '"') {
      t.Quoted = true;
      ++i;
      while (i < s.size() && s[i] != '"') {
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '"' || s[i + 1] == '\\')) ++i;
        if (s[i] == '\n') ++line;
        t.Text += s[i++];
      }
      if (i >= s.size()) {
        error = "line " + std::to_string(t.Line) + ": a quoted text is not closed";
        return false;
      }
      ++i;
    } else {
      while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r' && s[i] != '\n' && s[i] != ',')
        t.Text += s[i++];
    }
    out.push_back(t);
  }
  return true;
}

std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

bool ParseInt(const std::string& s, int& v) {
  if (s.empty() || s.size() > 6) return false;
  size_t k = (s[0] == '-') ? 1 : 0;
  if (k == s.size()) return false;
  int r = 0;
  for (; k < s.size(); ++k) {
    if (s[k] < '0' || s[k] > '9') return false;
    r = r * 10 + (s[k] - '0');
  }
  v = s[0] == '-' ? -r : r;
  return true;
}

// "500ms", "10s", "2.5s", or a number followed by the word ms or s.
bool ParseDuration(const std::string& number, const std::string& unit, uint64_t& ms) {
  size_t k = 0;
  uint64_t whole = 0, frac = 0, fracDiv = 1;
  while (k < number.size() && number[k] >= '0' && number[k] <= '9') {
    whole = whole * 10 + static_cast<uint64_t>(number[k++] - '0');
    if (whole > 100000000) return false;
  }
  if (k == 0) return false;
  if (k < number.size() && number[k] == '.') {
    ++k;
    while (k < number.size() && number[k] >= '0' && number[k] <= '9' && fracDiv < 1000000) {
      frac = frac * 10 + static_cast<uint64_t>(number[k++] - '0');
      fracDiv *= 10;
    }
  }
  const std::string u = Lower(k < number.size() ? number.substr(k) : unit);
  if (u == "ms") ms = whole + (frac > 0 ? 1 : 0);
  else if (u == "s") ms = whole * 1000 + frac * 1000 / fracDiv;
  else return false;
  return true;
}

}  // namespace

int HeadlessLoadScript(const std::string& text, bool keysForm, std::string& error) {
  (void)keysForm;  // both forms share one grammar
  std::vector<Token> tokens;
  if (!Tokenize(text, tokens, error)) return 2;
  std::vector<ScriptStep> steps;
  size_t i = 0;
  auto fail = [&](const Token& t, const std::string& what) {
    error = "line " + std::to_string(t.Line) + ": " + what;
    return 2;
  };
  while (i < tokens.size()) {
    const Token& t = tokens[i++];
    ScriptStep st;
    if (t.Quoted) {
      st.Kind = StepKind::Text;
      st.Text = Utf8ToCp437(t.Text);
      if (!st.Text.empty()) steps.push_back(st);
      continue;
    }
    const std::string word = Lower(t.Text);
    if (word == "click" || word == "move") {
      if (i + 2 > tokens.size() || !ParseInt(tokens[i].Text, st.X) || !ParseInt(tokens[i + 1].Text, st.Y))
        return fail(t, word + " needs two numbers X Y");
      i += 2;
      if (word == "click") {
        st.Kind = StepKind::Click;
        st.Buttons = 1;
        if (i < tokens.size() && !tokens[i].Quoted) {
          const std::string b = Lower(tokens[i].Text);
          if (b == "left") {
            st.Buttons = 1;
            ++i;
          } else if (b == "right") {
            st.Buttons = 2;
            ++i;
          } else if (b == "both") {
            st.Buttons = 3;
            ++i;
          } else if (b == "middle") {
            st.Buttons = 4;
            ++i;
          }
        }
      } else {
        st.Kind = StepKind::Move;
      }
      steps.push_back(st);
      continue;
    }
    if (word == "wait") {
      if (i >= tokens.size()) return fail(t, "wait needs a time such as 500ms or 10s");
      std::string unit;
      const std::string number = tokens[i].Text;
      bool usedUnit = false;
      if (number.find_first_not_of("0123456789.") == std::string::npos && i + 1 < tokens.size()) {
        unit = tokens[i + 1].Text;
        usedUnit = true;
      }
      if (!ParseDuration(number, unit, st.Ms)) return fail(t, "wait needs a time such as 500ms or 10s");
      i += usedUnit ? 2 : 1;
      st.Kind = StepKind::Wait;
      steps.push_back(st);
      continue;
    }
    if (word == "snap") {
      if (i >= tokens.size()) return fail(t, "snap needs a file name");
      st.Kind = StepKind::Snap;
      st.Text = tokens[i++].Text;
      steps.push_back(st);
      continue;
    }
    if (KeyByName(t.Text, st.Character, st.ScanCode)) {
      st.Kind = StepKind::Key;
      steps.push_back(st);
      continue;
    }
    // A single character (UTF-8) is typed as itself.
    const std::string cp = Utf8ToCp437(t.Text);
    if (cp.size() == 1 && (cp[0] != '?' || t.Text == "?")) {
      st.Kind = StepKind::Key;
      st.Character = static_cast<uint8_t>(cp[0]);
      st.ScanCode = ScanOfCharacter(st.Character);
      steps.push_back(st);
      continue;
    }
    return fail(t, "unknown step '" + t.Text + "'");
  }
  Script.Steps.insert(Script.Steps.end(), steps.begin(), steps.end());
  return 0;
}

void HeadlessReset() { Script = HeadlessRecord{}; }

void HeadlessMouseRead() {
  if (Script.ClickPhase == 1) Script.ClickPhase = 2;
  else if (Script.ClickPhase == 3) Script.ClickPhase = 0;
  Script.ClickPumps = 0;
}

void HeadlessPump(bool idle) {
  ClockAdvance(1);  // a poll takes a moment
  for (;;) {
    if (Script.ClickPhase == 1 || Script.ClickPhase == 3) {
      // The press and the release wait for a mouse poll. A program blocked
      // on the keyboard, or polling only the keyboard for a second, never
      // looks: the click is lost, as it would be on a PC.
      if (!idle && ++Script.ClickPumps <= ClickPatiencePumps) return;
      Script.ClickPumps = 0;
      Script.ClickPhase = Script.ClickPhase == 1 ? 2 : 0;
      if (Script.ClickPhase == 0) continue;
    }
    if (Script.ClickPhase == 2) {
      MouseFeed(Script.ClickX, Script.ClickY, 0);
      Script.ClickPhase = 3;
      Script.ClickPumps = 0;
      return;
    }
    if (Script.Next >= Script.Steps.size()) {
      if (KeysBuffered() == 0) HostRequestQuit();
      return;
    }
    const uint64_t now = ClockMillis();
    if (now < Script.WaitUntil) {
      if (!idle) return;
      ClockAdvance(Script.WaitUntil - now);
    }
    const ScriptStep& st = Script.Steps[Script.Next];
    switch (st.Kind) {
      case StepKind::Wait:
        Script.WaitUntil = ClockMillis() + st.Ms;
        ++Script.Next;
        continue;
      case StepKind::Snap:
        // The screen as the keys before it left it: taken when the program
        // next looks for input with those keys used up.
        if (KeysBuffered() != 0) return;
        if (!HostSnapshot(st.Text))
          std::fprintf(stderr, "lector: snap %s: cannot write the file\n", st.Text.c_str());
        ++Script.Next;
        continue;
      case StepKind::Move:
        MouseFeed(st.X, st.Y, MouseHostButtons());
        ++Script.Next;
        continue;
      case StepKind::Click:
        if (KeysBuffered() != 0) return;  // the keys before it are taken first
        MouseFeed(st.X, st.Y, st.Buttons);
        Script.ClickX = st.X;
        Script.ClickY = st.Y;
        Script.ClickPhase = 1;
        Script.ClickPumps = 0;
        ++Script.Next;
        return;
      case StepKind::Key:
        if (KeysBuffered() == 0) {
          PushKey(st.Character, st.ScanCode);
          ++Script.Next;
        }
        return;
      case StepKind::Text:
        if (KeysBuffered() == 0) {
          const auto c = static_cast<uint8_t>(st.Text[Script.TextPos]);
          PushKey(c, ScanOfCharacter(c));
          if (++Script.TextPos >= st.Text.size()) {
            Script.TextPos = 0;
            ++Script.Next;
          }
        }
        return;
    }
  }
}
