// Pages drawn headless to PNG files in the build directory, to be looked at:
// a two-column page with a framed box and shapes, and its enlarged view.
#include <gtest/gtest.h>

#include <ostream>

#include "content/catalogue.h"
#include "page_fixture.h"
#include "render/header.h"

namespace {

std::string SamplePage() {
  std::string s;
  s += "\x96"
       "El libro de la lectura\r\n";
  s += "\r\n";
  s += "  Hab\xa1"
       "a una vez un ni\xa4o que\r\n";
  s += "le\xa1"
       "a libros bajo la luz de la\r\n";
  s += "luna. Cada noche abr\xa1"
       "a una\r\n";
  s += "p\xa0gina nueva y encontraba en\r\n";
  s += "ella un r\xa1o, un bosque o una\r\n";
  s += "canci\xa2n.\r\n";
  s += "\x8d"
       "a\r\n";
  s += "  \xa8Qu\x82 hay detr\xa0s de la\r\n";
  s += "\xa3ltima l\xa1nea? Nadie lo sabe,\r\n";
  s += "pero todos quieren verla.\r\n";
  s += "\x8d"
       "2\r\n";
  for (int i = 14; i <= 20; ++i) s += "L\xa1nea de relleno n\xa3mero " + std::to_string(i) + "\r\n";
  s += "  La segunda columna empieza\r\n";
  s += "aqu\xa1, con el mismo cuerpo de\r\n";
  s += "letra y el mismo ancho que la\r\n";
  s += "primera.\r\n";
  s += "\xD3"
       "0,2,mxc+20,l06,mxx-20,l08,1,14,8.\r\n";
  s += "\x97"
       "0,1,3,0,1,200,3,Texto centrado\xB3 \r\n";
  return s;
}

struct ScreenCase {
  const char* Adapter;
  int Mode;  // -1: the adapter's own
  const char* Name;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.Name; }

class PageScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(PageScreens, TwoColumnPageToPng) {
  SetUpScreen(GetParam().Adapter, GetParam().Mode);
  LastPage = 10;
  State.CurrentPage = 5;
  if (State.MaxColor != 1) {
    SetStandardPalette();
    State.ShadowColour = 4;
  }
  ClearDevice();
  ClearPageArea(State.PageColour);
  State.TextLineSpacing = 0;
  DrawPageHeader("Una p\xa0gina de prueba");
  SetColor(State.InkColour);
  RunPage(PageOf(SamplePage()), 5, 32, 2);
  EXPECT_FALSE(State.PageInterrupted);
  const std::string name = std::string(LECTOR_BINARY_DIR) + "/render_page_" + GetParam().Name + ".png";
  EXPECT_TRUE(GraphWritePng(name));

  State.ZoomMode = true;
  State.ZoomColumn = 1;
  State.ZoomLine = 1;
  ClearPageArea(State.PageColour);
  SetColor(State.InkColour);
  RunPage(PageOf(SamplePage()), 5, 32, 2);
  EXPECT_TRUE(GraphWritePng(std::string(LECTOR_BINARY_DIR) + "/render_page_zoom_" + GetParam().Name + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Adapters, PageScreens,
                         ::testing::Values(ScreenCase{"vga", -1, "vga"}, ScreenCase{"vga", 1, "vga350"},
                                           ScreenCase{"ega", -1, "ega"}, ScreenCase{"cga", -1, "cga"},
                                           ScreenCase{"herc", -1, "herc"}));

}  // namespace

namespace {

TEST(PageScreensSplit, OneColumnPageEnlarged) {
  SetUpScreen("vga");
  LastPage = 10;
  State.CurrentPage = 5;
  SetStandardPalette();
  ClearPageArea(State.PageColour);
  DrawPageHeader("Una columna ampliada");
  SetColor(State.InkColour);
  std::string s;
  s += "  Esta p\xa0gina tiene una sola columna de treinta y seis\r\n";
  s += "caracteres; en la vista ampliada cada l\xa1nea se parte\r\n";
  s += "en dos mitades cerca de su centro, y cada mitad ocupa\r\n";
  s += "una fila de letra grande. Las pala\x1f"
       "bras largas pueden\r\n";
  s += "partirse por su gui\xa2n suave.\r\n";
  State.ZoomMode = true;
  State.ZoomColumn = 1;
  State.ZoomLine = 1;
  RunPage(PageOf(s), 5, 36, 1);
  EXPECT_TRUE(State.PageZoomable);
  EXPECT_TRUE(GraphWritePng(std::string(LECTOR_BINARY_DIR) + "/render_page_split_vga.png"));
}

}  // namespace
