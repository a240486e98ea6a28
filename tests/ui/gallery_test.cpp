// Every widget on every kind of screen, written to build/ui-screens for a
// person to look at; the checks are the few that hold on all of them.
#include <gtest/gtest.h>

#include <ostream>

#include "draw/palettes.h"
#include "ui/button_bar.h"
#include "ui/pointer.h"
#include "ui/ui_support.h"
#include "ui/widgets.h"

using namespace uitest;

struct GalleryScreen {
  const char* Name;
  const char* Adapter;
  int Mode;
};
void PrintTo(const GalleryScreen& s, std::ostream* os) { *os << s.Name; }
class Gallery : public ::testing::TestWithParam<GalleryScreen> {};

TEST_P(Gallery, AllWidgets) {
  const GalleryScreen& g = GetParam();
  FreshRun("x");
  StartScreen(g.Adapter, g.Mode);
  const bool two = State.MaxColor == 1;
  State.PageColour = two ? 0 : 7;
  Paint(State.PageColour);
  std::map<int, std::string> m;
  const char* first[] = {"P",        "Indice", "Lista", "Marca", "Zoom",     "Buscar", "Sig",
                         "Imprimir", "Nota",   "Ayuda", "Hist",  "Atr\xA0s", "Salir"};
  for (int i = 0; i < 13; i++) m[91 + i] = first[i];
  const std::string item(1, static_cast<char>(14));
  m[30] = item + "Cap\xA1tulo primero";
  m[31] = item + "Cap\xA1tulo segundo";
  m[32] = item + "Ap\x82ndice";
  SetMessages(m);

  SetFillStyle(SolidFill, two ? 1 : State.PanelFill);
  for (uint8_t kind = 0; kind < 8; kind++) {
    const int16_t x = static_cast<int16_t>(20 + kind * 75);
    DrawPanel(x, ScaleY(60), static_cast<int16_t>(x + 65), ScaleY(130), State.PanelLight, State.PanelDark, kind);
  }
  SetFillStyle(SolidFill, two ? 1 : State.PanelFill);
  const int16_t styles[] = {0, 2, 3, 5, 6, 7, 10, 11, 12};
  int16_t x = 20;
  for (int16_t s : styles) {
    DrawCaptionBox("Estilo " + std::to_string(s), x, ScaleY(150), 0, State.PanelLight, State.PanelDark,
                   two ? 0 : 11, s, 0, 0);
    x = State.FollowX;
    if (x > State.MaxX - 120) break;
  }
  DrawCaptionBox("Pesta\xA4"
                 "a",
                 20, ScaleY(20), 0, State.PanelLight, State.PanelDark, two ? 0 : 11, 13, 0, 0);
  DrawCaptionBox("Pesta\xA4"
                 "a baja",
                 200, ScaleY(300), 0, State.PanelLight, State.PanelDark, two ? 0 : 11, 13, 0, 0);
  State.PageTextTop = ScaleY(170);
  ShowMessageMenu(30, 32);
  EXPECT_EQ(State.ItemCount, 3);
  DrawWaitIcon(static_cast<int16_t>(State.HalfX - 8), static_cast<int16_t>(State.HalfY - 8));

  // The 23 pointer shapes in a row.
  for (int s = 0; s < PointerShapeCount; s++) {
    State.CursorShape = static_cast<int16_t>(s);
    DrawPointer(static_cast<int16_t>(20 + s * 14), ScaleY(260));
  }
  State.CursorShape = 0;
  DrawButtonBar(1);
  EXPECT_EQ(State.ButtonLeft[15], State.MaxX);
  ShowPrompt("\xA8"
             "Desea volver a la p\xA0gina marcada? (S/N)");
  Picture(std::string("gallery-") + g.Name);
}

INSTANTIATE_TEST_SUITE_P(Screens, Gallery,
                         ::testing::Values(GalleryScreen{"vga480", "vga", 2}, GalleryScreen{"vga350", "vga", 1},
                                           GalleryScreen{"ega", "ega", -1}, GalleryScreen{"cga", "cga", -1},
                                           GalleryScreen{"herc", "herc", -1}),
                         [](const auto& info) { return std::string(info.param.Name); });
