// The reader's small dialogs: page-number entry, bookmark marking, the
// text-style chooser and the explanation box.
#pragma once
#include <cstdint>
#include <string>

#include "core/app_fields.h"  // the list kinds

// The styles the chooser offers, in the order shown.
extern const int16_t ChooserStyles[8];
// The style that item k (1..8) of the chooser selects on this screen.
int16_t ChooserStyleOf(int16_t item);

// c is the character that started the entry ("P" or a digit). Sets
// CurrentPage when the reader enters a page from 1 to LastPage.
void EnterPageNumber(uint8_t c);
// The three-digit field editor: the number typed (0 for none or Esc).
int16_t ReadPageNumber(const std::string& initial);
// p: a page from 1 to LastPage to mark, or -100 to clear the mark.
void MarkBookmark(int16_t p);
// Draws the chooser as list kind 20; the main loop takes the choice.
void ChooseTextStyle();
// Opens the explanation box of item i of the explanation list.
void ShowExplanation(int16_t i);
