// Start-up, command line and shutdown; the console excursion; the exit
// handler with its run-time error report.
#include "app/startup.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "app/intro.h"
#include "notes/notes.h"
#include "search_print/page_text.h"
#include "search_print/search_print.h"
#include "ui/settings.h"
#include "app/main_loop.h"
#include "core/program_state.h"
#include "content/catalogue.h"
#include "content/content_error.h"
#include "content/messages.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/dosfiles.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "draw/text.h"
#include "sound/music.h"
#include "sound/player.h"
#include "ui/keys.h"
#include "ui/button_bar.h"
#include "ui/fixed_texts.h"
#include "ui/pointer.h"
#include "ui/retry_prompts.h"
#include "ui/widgets.h"

namespace {

// The exit handler that was installed before ours.
ExitHandlerProc PreviousExitHandler = nullptr;

// Places of run-time errors raised here: segment 1 is this module, the
// offset the start-up step.
constexpr uint32_t StartUpPlace(uint16_t step) { return (0x0001u << 16) | step; }

// Cursor placement that ignores a position off the text screen.
void PlaceCursor(int column, int row) {
  if (column < 1 || row < 1 || column > ConsoleColumns() || row > 25) return;
  GotoXY(column, row);
}

std::string Hex4(uint16_t v) {
  char s[8];
  std::snprintf(s, sizeof s, "%04X", static_cast<unsigned>(v));
  return s;
}

// Upper case of the letters a-z only.
std::string UpperCaseLetters(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The integer after "/DELAY=": leading blanks, an optional sign, decimal
// digits or "$" and hexadecimal digits, read into 32 bits. A text that is no
// number gives ok = false.
int32_t ReadInteger(const std::string& text, bool& ok) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') i++;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint32_t value = 0;
  size_t digits = 0;
  if (i < text.size() && text[i] == '$') {
    i++;
    for (; i < text.size(); i++, digits++) {
      char c = text[i];
      int d = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                     : -1;
      if (d < 0) break;
      value = value * 16 + static_cast<uint32_t>(d);
    }
  } else {
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++, digits++)
      value = value * 10 + static_cast<uint32_t>(text[i] - '0');
  }
  ok = digits > 0 && i == text.size();
  if (!ok) return 0;
  return static_cast<int32_t>(negative ? 0u - value : value);
}

}  // namespace

// ---------------------------------------------------------------------------
// The console snapshot.

uint8_t TextScreenCopy[4000];
bool TextScreenSaved = false;
static const StateReset TextScreenReset([] {
  std::memset(TextScreenCopy, 0, sizeof TextScreenCopy);
  TextScreenSaved = false;
});

void SaveTextScreen() {
  ReadTextScreen(TextScreenCopy);
  TextScreenSaved = true;
}

void RestoreTextScreen() {
  if (TextScreenSaved) WriteTextScreen(TextScreenCopy);
}

// ---------------------------------------------------------------------------
// Options and the screen.

void ParseCommandLine() {
  for (const std::string& raw : ProgramArgs()) ApplyOption(raw);
}

void ApplyOption(const std::string& raw) {
  {
    std::string a = UpperCaseLetters(raw);
    if (a == "/V") {
      if (State.GraphDriver == VGA) State.GraphMode = State.DetectedMode;
    }
    if (a.compare(0, 7, "/DELAY=") == 0 && a.size() >= 7) {
      bool ok = false;
      int32_t v = ReadInteger(a.substr(7), ok);
      // The number must be at least 10 seconds; anything else keeps 300.
      if (ok && static_cast<uint16_t>(v) >= 10) State.IdleSeconds = static_cast<uint16_t>(v);
      else State.IdleSeconds = 300;
    }
    if (a.compare(0, 7, "/NOTAS=") == 0 && a.size() >= 7) {
      std::string d = a.substr(7);
      if (d.empty() || d.back() != '\\') d += '\\';
      // Whole: a directory cut short would be another directory.
      State.NotesDirectory = d;
    }
    if (a == "/O") {
      LoadSettings("13");
      State.SettingsOption = true;
    }
    if (a.compare(0, 2, "/F") == 0) State.KeepMusic = true;
    if (a.compare(0, 6, "/NOSON") == 0) State.SoundEnabled = false;
  }
}

void SetUpGraphicsMode(int16_t mode) {
  SetGraphMode(mode);
  TakeScreenGeometry();
}

// ---------------------------------------------------------------------------
// Bookmark.

int16_t ReadBookmark() {
  DosFile f;
  const std::string name = ConfigFileToRead();
  if (name.empty() || DosOpenReadHere(f, name) != 0) return NoBookmark;
  int16_t value = NoBookmark;
  int err = DosReadWord(f, value);
  DosClose(f);
  return err == 0 ? value : NoBookmark;
}

int16_t AskResume() {
  int16_t b = ReadBookmark();
  State.Bookmark = NoBookmark;
  if (b >= 1 && b <= static_cast<int>(LastPage)) {
    State.Bookmark = b;
    uint8_t key = ShowPrompt(GetMessage(19));
    if (key == 'S' || key == 's') return b;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// The exit handler.

void ExitHandler(int exitCode, int, uint32_t errorAddr) {
  if (errorAddr != 0) {
    RestoreCrtMode();
    SetTextAttr(State.SavedTextAttribute);
    ClrScr();
    for (int i = 0; i < 5; i++) ConsoleWriteLn("");
    // The report goes to the console and, whole, to the host: a reader
    // started from the desktop has no terminal to see it on.
    std::string report;
    auto line = [&report](const std::string& text) {
      ConsoleWriteLn(text);
      report += text + "\n";
    };
    line(FixedText(FixedError) + std::to_string(exitCode) + " en " + Hex4(static_cast<uint16_t>(errorAddr >> 16)) +
         ":" + Hex4(static_cast<uint16_t>(errorAddr & 0xFFFF)));
    if (exitCode == 203) {
      line("");
      line(GetMessage(78));
    }
    if (State.ContentError != 0) {
      line("");
      line(FixedText(FixedDamagedBook));
      line(State.ContentErrorText.substr(0, 80));
    }
    line("");
    line(FixedText(FixedReportEnd));
    line("");
    line(FixedText(FixedReportAdvice));
    line(FixedText(FixedReportContact));
    ConsoleWriteLn("");
    HostShowFault(Cp437ToUtf8(report));
  } else if (exitCode != 0) {
    RestoreCrtMode();
    if (GetTextMode() != State.SavedTextMode) SetTextMode(State.SavedTextMode);
    RestoreTextScreen();
    SetTextAttr(State.SavedTextAttribute);
    PlaceCursor(1, State.StartRow - 1);
  }
  SetExitHandler(PreviousExitHandler);
  CloseGraph();
}

// ---------------------------------------------------------------------------
// The console excursion of the space bar.

namespace {

// The window's title: the book's, or what the console prompt asks for.
std::string BookWindowTitle = "Lector";

void SetWindowTitle(const std::string& utf8) {
  HostSetTitle(utf8);
  if (State.TracePages) std::fprintf(stderr, "title %s\n", utf8.c_str());
}

}  // namespace

uint8_t ConsolePrompt() {
  State.BarDrawnSet = 0;
  RestoreCrtMode();
  State.GraphicsReady = false;
  if (GetTextMode() != State.SavedTextMode) SetTextMode(State.SavedTextMode);
  RestoreTextScreen();
  SetTextAttr(State.SavedTextAttribute);
  PlaceCursor(1, State.StartRow - 1);
  ConsoleWrite(State.StartDirectory + ">");
  // Any key but the space bar ends the reader: the window says so while
  // the prompt waits (typing a command at it would end the run at once).
  SetWindowTitle("Lector - Espacio: volver al libro. Otra tecla: salir del lector");
  uint8_t key = WaitKey();
  SetWindowTitle(BookWindowTitle);
  // The prompt's line ends on the terminal, so what comes after it (the
  // farewell, the shell's own prompt) starts on a line of its own.
  ConsoleEndEchoLine();
  return key;
}

// ---------------------------------------------------------------------------
// Shutdown.

void WriteFarewell() {
  const std::string m28 = GetMessage(28), m29 = GetMessage(29), m1 = GetMessage(1), m77 = GetMessage(77);
  if (State.SavedTextMode == BW40 || State.SavedTextMode == CO40) {
    PlaceCursor(20 - static_cast<int>(m28.size()) / 2, 1);
    ConsoleWrite(m28);
    ConsoleWriteLn("");
    ClrEol();
    PlaceCursor(20 - static_cast<int>((m29 + m1 + m77 + " ").size()) / 2, 2);
    ConsoleWrite(m29);
    ConsoleWrite(m1 + m77);
    ConsoleWrite("!");
    ConsoleWriteLn("");
  } else {
    PlaceCursor(40 - static_cast<int>((m28 + m29 + m1 + m77 + " ").size()) / 2, 1);
    ConsoleWrite(m28 + " " + m29 + m1 + m77 + "!");
    ConsoleWriteLn("");
  }
}

void ShutDown() {
  SaveSettings();
  int16_t err = 0;
  WriteNotesIndex(NotesIndexName(), err);
  RestoreCrtMode();
  if (GetTextMode() != State.SavedTextMode) SetTextMode(State.SavedTextMode);
  RestoreTextScreen();
  TextBackground(3);
  TextColor(15);
  PlaceCursor(1, 1);
  ClrEol();
  WriteFarewell();
  ConsoleWriteLn("");
  SetTextAttr(State.SavedTextAttribute);
  PlaceCursor(1, State.StartRow - 2);
}

// ---------------------------------------------------------------------------
// Start-up.

namespace {

// The graphics drivers and the two stroked fonts, registered before the
// screen is set up.
void RegisterGraphics() {
  static const struct {
    int Driver;
    const char* Name;
  } drivers[] = {{CGA, "CGA"}, {EGA, "EGA/VGA"}, {HercMono, "Herc"}, {PC3270, "PC 3270"}};
  for (const auto& d : drivers) {
    if (RegisterBGIdriver(d.Driver) < 0) {
      ConsoleWriteLn(std::string(d.Name) + ": " + GraphErrorMsg(GraphResult()));
      Halt(1);
    }
  }
  if (RegisterBGIfont(TriplexFont) < 0 || RegisterBGIfont(SmallFont) < 0) Halt(0);
}

// A damaged book (or a failed read of it) ends the run through the run-time
// error report, which names the file and the fault.
void ReportContentFault(int16_t, const std::string&) {
  RunError(100, (0x0002u << 16) | static_cast<uint16_t>(State.ContentError));
}

// A picture that cannot be shown is told once on standard error; the page
// goes on without it.
void ReportPictureFault(int16_t, const std::string& text) {
  static std::set<std::string> told;
  if (told.insert(text).second) ConsoleErrorLine("lector: " + text);
}

}  // namespace

// The page and ink colours by the screen, once the settings are read.
void SettleColours() {
  if (State.MaxColor == 1) {
    if (!(State.SettingsOption && State.PageColour <= 1 && State.InkColour <= 1)) {
      State.PageColour = 1;
      State.InkColour = 0;
    }
  }
  if (State.MaxColor > 1 && State.GraphDriver != VGA && State.GraphDriver != IBM8514) {
    if (!(State.SettingsOption && State.PageColour + State.InkColour != 1)) {
      State.PageColour = 7;
      State.InkColour = 0;
    }
  }
  if (State.GraphDriver == VGA || State.GraphDriver == IBM8514) {
    State.PageColour = 7;
    State.InkColour = 8;
  }
}

// The start-up steps, in order. Returns when the main loop may start.
static void StartUp() {
  // The DOS version.
  int major = 0, minor = 0;
  DosVersion(major, minor);
  if (major <= 2) {
    ConsoleWriteLn("Este programa no funciona con una versi\xA2n del DOS menor o igual a 2");
    Halt(100);
  }
  // The farewell colours (white on cyan) are set again at shutdown, and
  // printer output goes to the first parallel port (the print dialog opens
  // it by name). The fixed texts.
  RestoreFixedTexts();
  // No mouse yet; the random numbers are seeded.
  State.MousePresent = false;
  Randomize();
  // The graphics drivers and the stroked fonts.
  RegisterGraphics();
  // No Ctrl+Break check; no search text; an empty history.
  SetBreakCheck(false);
  State.SearchText.clear();
  State.HistoryCount = 1;
  // The exit handler, the content store's prompts and its fault report.
  PreviousExitHandler = nullptr;
  SetExitHandler(ExitHandler);
  InstallContentPrompts();
  ContentErrorReport = ReportContentFault;
  PictureErrorReport = ReportPictureFault;
  // The program's directory and the directory it was started in.
  std::string path = ProgramPath();
  size_t slash = path.find_last_of('\\');
  State.ProgramDirectory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  if (State.ProgramDirectory == "..\\") State.ProgramDirectory.clear();
  // The directory is kept whole, however long: cut short it would name
  // another directory (its parent, or a sibling), where the book's files
  // are not and the reader's own must not go.
  State.StartDirectory = CurrentDirectory().substr(0, 80);
  // The console as it was, without the command line that started us.
  State.SavedTextAttribute = GetTextAttr();
  State.StartRow = static_cast<int16_t>(WhereY());
  State.SavedTextMode = static_cast<uint8_t>(GetTextMode());
  PlaceCursor(1, State.StartRow - 1);
  ClrEol();
  SaveTextScreen();
  if (GetTextMode() != CO80 && GetTextMode() != Mono) SetTextMode(CO80);
  // The graphics hardware is detected.
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  int initResult = GraphResult();
  if (initResult < 0) {
    ConsoleWriteLn(GraphErrorMsg(initResult));
    Halt(1);
  }
  State.GraphDriver = static_cast<int16_t>(driver);
  State.DetectedMode = static_cast<int16_t>(mode);
  // The command line chooses the graphics mode and the notes directory.
  State.NotesDirectory.clear();
  State.GraphMode = VGAMed;
  ParseCommandLine();
  if (State.GraphDriver != VGA) State.GraphMode = State.DetectedMode;
  if (State.NotesDirectory.empty()) State.NotesDirectory = State.ProgramDirectory;
  // Into graphics mode; the header row's height.
  SetUpGraphicsMode(State.GraphMode);
  State.LineHeight = State.MaxY > 200 ? 16 : 9;
  // The section buffer is the content store's own; the Catalogue
  // is read from the last 2000 bytes of the content file.
  State.ContentFileName = "13.cpz";
  if (ReadCatalogue() != 0) RunError(100, StartUpPlace(24));
  // The colours, and the pointer shape unless the settings were kept.
  SettleColours();
  if (!State.SettingsOption) State.CursorShape = 0;
  // The ink and text metrics; the global Messages.
  SetColor(State.InkColour);
  SetupTextMetrics();
  State.CurrentPage = -500;
  if (LoadGlobalMessages() != 0) RunError(100, StartUpPlace(28));
  // The window shows the book's name as the header of the opening and
  // contents pages does (Message 31), else its short name (Message 1).
  std::string title = GetMessage(31);
  if (title.empty()) title = GetMessage(1);
  if (title.empty()) title = "Lector";
  else if (title.rfind("Lector", 0) != 0) title = "Lector - " + title;
  BookWindowTitle = Cp437ToUtf8(title);
  SetWindowTitle(BookWindowTitle);
  // The sound device and the music.
  StartUpSound();
  // The mouse.
  InitMouse();
  // The notes index, read without the interactive error prompt.
  State.QuitFlag = true;
  int16_t err = 0;
  ReadNotesIndex(NotesIndexName(), err);
  State.QuitFlag = false;
  // The title sequence.
  uint8_t key = RunIntro();
  PlacePointer();
  DiscardKeys();
  // Esc at the title leaves; any other key asks where to resume.
  if (key == 27) {
    State.QuitFlag = true;
    State.Bookmark = ReadBookmark();
  } else {
    State.CurrentPage = AskResume();
  }
  // What the settings file held: at the end only what this reader changed
  // is written over it.
  TakeSettingsAsFound();
}

int LectorMain(int argc, char** argv) {
  // --trace (an option of headless runs for tests) is ours, not the host's.
  std::vector<char*> args;
  for (int i = 0; i < argc; i++) {
    if (i > 0 && std::strcmp(argv[i], "--trace") == 0) {
      State.TracePages = true;
      continue;
    }
    args.push_back(argv[i]);
  }
  args.push_back(nullptr);
  int rc = HostStart(static_cast<int>(args.size()) - 1, args.data());
  if (rc != 0) return rc;
  if (Host().Help) return 0;
  ParseReplay(Host().Replay, ChosenReplay);  // the option's value is checked already
  HostSetClipboardTextSource(ClipboardPageText);
  StartUp();
  MainLoop();
  ShutDown();
  Halt(0);
}

// Ctrl+C in the window: the page shown as a saved text file would hold it,
// without the page's own codes (italics, highlights and the like) and the
// empty lines before and after its text, as UTF-8 with LF line ends. A page
// that cannot be read gives nothing.
std::string ClipboardPageText() {
  std::string saved;
  if (SavePageBytes(State.CurrentPage, saved) != 0) return std::string();
  std::string plain;
  for (char c : saved) {
    const auto b = static_cast<uint8_t>(c);
    if (b == '\r') continue;
    if (b < 32 && b != '\n' && b != '\t') continue;
    plain += c;
  }
  while (!plain.empty() && (plain.back() == '\n' || plain.back() == ' ')) plain.pop_back();
  // The page's empty lines before its first text go too; that line keeps
  // its indent.
  const size_t text = plain.find_first_not_of(" \t\n");
  if (text == std::string::npos) return std::string();
  const size_t lineStart = plain.rfind('\n', text);
  plain.erase(0, lineStart == std::string::npos ? 0 : lineStart + 1);
  return plain.empty() ? plain : Cp437ToUtf8(plain) + "\n";
}
