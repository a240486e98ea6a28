// The program's fixed texts (error prompts, the run-time error report),
// stored complemented and restored once at start.
#pragma once
#include <string>

// Complements each byte of s (applying it twice gives s back).
void ComplementText(std::string& s);

// The eleven fixed texts of the program, stored complemented and restored
// once at start (RestoreFixedTexts), before the options are read.
enum FixedTextId : int {
  FixedReportAdvice = 0,  // 32: third line of the run-time error report
  FixedReportContact,     // 40: fourth line of the run-time error report
  FixedError,             // 6:  "Error " — report line 1, every error prompt
  FixedSectionRetry,      // 26: end of the section file prompt (with the question)
  FixedReportEnd,         // 23: second line of the run-time error report
  FixedInputOutput,       // 5:  after FixedError in every error prompt
  FixedCannotOpen,        // 12: section and content file prompts
  FixedFileWord,          // 8:  section and content file prompts
  FixedContentRetry,      // 18: end of the content file prompt (with the question)
  FixedDamagedBook,       // 34: first line of the damaged-book report
  FixedPrinter,           // 22: end of the printer prompt
  FixedTextCount
};
// The maximum length of each fixed text.
extern const int FixedTextLengths[FixedTextCount];
// The restored text (empty before RestoreFixedTexts).
const std::string& FixedText(int id);
// Complements every stored text back (once, early in start-up).
void RestoreFixedTexts();
// The prompt texts the content store shows when a file cannot be opened.
std::string
SectionRetryText();  // FixedError + FixedInputOutput + FixedCannotOpen + FixedFileWord + FixedSectionRetry
std::string
ContentRetryText();  // FixedError + FixedInputOutput + FixedCannotOpen + FixedFileWord + FixedContentRetry
