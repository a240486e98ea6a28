// Start-up, command line and shutdown; the console excursion of the space
// bar; the exit handler and the program's fixed (scrambled) texts.
#pragma once
#include <cstdint>
#include <string>

// The whole run: host options, start-up, the main loop, shutdown.
int LectorMain(int argc, char** argv);

// Applies the options table (/V, /DELAY=, /NOTAS=, /O, /F, /NOSON) to the
// arguments of the program.
void ParseCommandLine();
// One argument of the command line (compared after upper-casing a-z).
void ApplyOption(const std::string& argument);
// Sets the graphics mode and recomputes MaxX, MaxY, HalfX, HalfY, MaxColor,
// ScaleFactorY. Clears the screen.
void SetUpGraphicsMode(int16_t mode);
// MaxX, MaxY, HalfX, HalfY, MaxColor and ScaleFactorY of the mode in use.
void TakeScreenGeometry();
// Start-up step 26: PageColour and InkColour by the screen (and the
// settings loaded with /O).
void SettleColours();
// The first integer of the settings file (ProgramDirectory + Message 79),
// or -100 when it cannot be read.
int16_t ReadBookmark();
// Offers to resume at the bookmark; returns the first page to show.
int16_t AskResume();
// Copies the 80x25 text screen to TextScreenCopy and back.
void SaveTextScreen();
void RestoreTextScreen();
// Complements each byte of s (applying it twice gives s back).
void ComplementText(std::string& s);
// Runs at every end of the program after start-up step 9.
void ExitHandler(int exitCode, int errorNumber, uint32_t errorAddr);
// Leaves graphics for the DOS prompt of the starting directory; returns the
// key pressed there (a blank goes back to the book).
uint8_t ConsolePrompt();
// Writes the farewell (Messages 28, 29, 1, 77) centred for 40 or 80 columns.
void WriteFarewell();
// The shutdown steps after the main loop (settings, notes index, console,
// farewell). Does not end the process.
void ShutDown();

// The eleven fixed texts of the program, stored complemented and restored
// once at start (RestoreFixedTexts). Valid after start-up step 4.
enum FixedTextId : int {
  FixedReportAdvice = 0,   // 32: third line of the run-time error report
  FixedReportContact,      // 40: fourth line of the run-time error report
  FixedError,              // 6:  "Error " — report line 1, every error prompt
  FixedSectionRetry,       // 26: end of the section file prompt (with the question)
  FixedReportEnd,          // 23: second line of the run-time error report
  FixedInputOutput,        // 5:  after FixedError in every error prompt
  FixedCannotOpen,         // 12: section and content file prompts
  FixedFileWord,           // 8:  section and content file prompts
  FixedContentRetry,       // 18: end of the content file prompt (with the question)
  FixedDamagedBook,        // 34: first line of the damaged-book report
  FixedPrinter,            // 22: end of the printer prompt
  FixedTextCount
};
// The maximum length of each fixed text.
extern const int FixedTextLengths[FixedTextCount];
// The restored text (empty before RestoreFixedTexts).
const std::string& FixedText(int id);
// Start-up step 4: complements every stored text back.
void RestoreFixedTexts();
// The prompt texts the content store shows when a file cannot be opened.
std::string SectionRetryText();   // FixedError + FixedInputOutput + FixedCannotOpen + FixedFileWord + FixedSectionRetry
std::string ContentRetryText();   // FixedError + FixedInputOutput + FixedCannotOpen + FixedFileWord + FixedContentRetry

// The saved text screen (reserved at the first SaveTextScreen).
extern uint8_t TextScreenCopy[4000];
extern bool TextScreenSaved;
