// The program's fixed texts: error prompts and the run-time error report.
// Each is kept in the program with every byte complemented and complemented
// back once, at start. Code page 437 bytes.
#include "ui/fixed_texts.h"

namespace {

template <size_t N>
struct StoredText {
  uint8_t Bytes[N > 1 ? N - 1 : 1];
  int Length;
};

template <size_t N>
consteval StoredText<N> Scramble(const char (&text)[N]) {
  StoredText<N> t{};
  for (size_t i = 0; i + 1 < N; i++) t.Bytes[i] = static_cast<uint8_t>(255 - static_cast<uint8_t>(text[i]));
  t.Length = static_cast<int>(N - 1);
  return t;
}

constexpr auto StoredReportAdvice = Scramble("Anote el n\xA3mero y el lugar, y");
constexpr auto StoredReportContact = Scramble("cons\xA3ltelos con quien le dio el libro.");
constexpr auto StoredError = Scramble("Error ");
constexpr auto StoredSectionRetry = Scramble(" de secci\xA2n. \xA8Reintento?");
constexpr auto StoredReportEnd = Scramble("Lector no puede seguir.");
constexpr auto StoredInputOutput = Scramble("(E/S)");
constexpr auto StoredCannotOpen = Scramble(": no se abre");
constexpr auto StoredFileWord = Scramble(" archivo");
constexpr auto StoredContentRetry = Scramble(" del libro. \xA8S/N?");
constexpr auto StoredDamagedBook = Scramble("El libro est\xA0 da\xA4"
                                            "ado o incompleto:");
constexpr auto StoredPrinter = Scramble(": impresora no lista.");

struct StoredRef {
  const uint8_t* Bytes;
  int Length;
};
const StoredRef StoredTexts[FixedTextCount] = {
    {StoredReportAdvice.Bytes, StoredReportAdvice.Length},
    {StoredReportContact.Bytes, StoredReportContact.Length},
    {StoredError.Bytes, StoredError.Length},
    {StoredSectionRetry.Bytes, StoredSectionRetry.Length},
    {StoredReportEnd.Bytes, StoredReportEnd.Length},
    {StoredInputOutput.Bytes, StoredInputOutput.Length},
    {StoredCannotOpen.Bytes, StoredCannotOpen.Length},
    {StoredFileWord.Bytes, StoredFileWord.Length},
    {StoredContentRetry.Bytes, StoredContentRetry.Length},
    {StoredDamagedBook.Bytes, StoredDamagedBook.Length},
    {StoredPrinter.Bytes, StoredPrinter.Length},
};

std::string FixedTexts[FixedTextCount];

}  // namespace

const int FixedTextLengths[FixedTextCount] = {32, 40, 6, 26, 23, 5, 12, 8, 18, 34, 22};

const std::string& FixedText(int id) {
  static const std::string none;
  if (id < 0 || id >= FixedTextCount) return none;
  return FixedTexts[id];
}

void ComplementText(std::string& s) {
  for (char& c : s) c = static_cast<char>(255 - static_cast<uint8_t>(c));
}

void RestoreFixedTexts() {
  for (int i = 0; i < FixedTextCount; i++) {
    FixedTexts[i].assign(reinterpret_cast<const char*>(StoredTexts[i].Bytes), StoredTexts[i].Length);
    ComplementText(FixedTexts[i]);
  }
}

std::string SectionRetryText() {
  return FixedText(FixedError) + FixedText(FixedInputOutput) + FixedText(FixedCannotOpen) +
         FixedText(FixedFileWord) + FixedText(FixedSectionRetry);
}

std::string ContentRetryText() {
  return FixedText(FixedError) + FixedText(FixedInputOutput) + FixedText(FixedCannotOpen) +
         FixedText(FixedFileWord) + FixedText(FixedContentRetry);
}
