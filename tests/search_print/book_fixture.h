// The small books of the search and print tests: three sections with their
// own keys, built with the content store's test writer and held in memory.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "content/fixture.h"
#include "platform/speaker.h"
#include "ui/ui_support.h"

namespace sptest {

// Global Messages: line n is Message n.
inline std::string MessageBlock(const std::map<int, std::string>& texts) {
  int last = texts.rbegin()->first;
  std::string block;
  for (int n = 1; n <= last; n++) {
    auto it = texts.find(n);
    if (it != texts.end()) block += it->second;
    block += "\r\n";
  }
  return block + "\x1a";
}

// Pages with their separators; a label "-" stands for an empty label (the
// separator's 221 then comes just before its 13).
inline std::string Pages(std::initializer_list<std::string> texts, int emptyLabelAt = -1) {
  std::string s;
  int n = 0;
  for (const auto& t : texts) {
    s += Page(t, n == emptyLabelAt ? std::string() : std::to_string(n));
    ++n;
  }
  return s;
}

// Section 1: pages -2..5, section 2: pages 6 and 7, section 3: 8 and 9.
// page1 and page5 can be given; the others hold the search words.
inline void InstallBook(const std::string& page1 = "Hola MUNDO\r\n", const std::string& page5 = "cinco\r\n",
                        const std::string& page2 = "Dos\r\n", bool page1EmptyLabel = false) {
  ResetContent();
  PackedBook b;
  b.SectionTexts = {
      Pages({"secreto\r\n", "apertura\r\n", "contenido\r\n", page1, page2, "tres\r\n", "cuatro\r\n", page5},
            page1EmptyLabel ? 3 : -1) +
          Strings({"cadena"}),
      Pages({"pala\x1f"
             "bra partida y dos\xdbpalabras\r\n",
             "\x90TICA\r\n"}) +
          Strings({}),
      Pages({"La tercera\r\n", "mundo final\r\n"}) + Strings({})};
  b.First = {-2, 6, 8};
  b.Keys = {9, 17, 90, 200};
  b.Compressed = {true, false, true};
  b.LastPage = 9;
  b.Messages = MessageBlock({{7, "siete"},
                             {20, "Ayuda"},
                             {24, "Lector"},
                             {25, "Pag."},
                             {44, "Desde"},
                             {45, "Hasta"},
                             {46, " bien?"},
                             {57, "Paginas "},
                             {58, " a "},
                             {59, "Imprimir"},
                             {60, "Guardar "},
                             {61, "Nombre:"},
                             {64, "Buscar:"},
                             {85, "\x0e Cancelar \x11"},
                             {86, "\x0e Aceptar \x11"},
                             {87, "PRN"}});
  ASSERT_EQ(b.Install(), 0);
  ContentWaitIcon = nullptr;
}

// The tones the speaker gave since the log was cleared, as (Hz, ms) pairs.
inline std::vector<std::pair<int, int>> Tones() {
  std::vector<std::pair<int, int>> t;
  for (const auto& r : SpeakerLog()) t.emplace_back(r.Hertz, static_cast<int>(r.LengthMs));
  return t;
}

}  // namespace sptest
