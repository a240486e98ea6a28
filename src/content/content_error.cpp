// Faults of a damaged book.
#include "content/content_error.h"
#include "core/program_state.h"

void (*ContentErrorReport)(int16_t error, const std::string& text) = nullptr;

int16_t RaiseContentError(int16_t error, const std::string& text, const std::string& english) {
  if (State.ContentError == 0) {
    State.ContentError = error;
    State.ContentErrorText = text;
    State.ContentErrorEnglish = english;
  }
  if (ContentErrorReport) ContentErrorReport(error, text);
  return error;
}

void (*PictureErrorReport)(int16_t error, const std::string& text) = nullptr;

int16_t RaisePictureError(int16_t error, const std::string& text, const std::string& english) {
  if (!PictureErrorReport) return RaiseContentError(error, text, english);
  PictureErrorReport(error, text);
  return error;
}

void ClearContentError() {
  State.ContentError = 0;
  State.ContentErrorText.clear();
  State.ContentErrorEnglish.clear();
}
