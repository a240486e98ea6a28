// Polygon figures and figure panels: table shapes, polygon lettering, the
// rosette and its panel, the explanation diagram and the panel layout. The
// page interpreter, the enlarged-view panel and the colour dialog call these.
#pragma once
#include <cstdint>
#include <string>

// The longest outline a figure draws (the point list of DrawPolygonText).
constexpr int MaxFigurePoints = 64;

// Shape `shape` of the ShapeTable with its grid origin at (x, y), x units
// scaled by sx and y units by sy x ScaleFactorY; mode 0 or 2 filled with
// (pattern, fillColour) and outlined in lineColour, others outline only.
// a3, a4, a11 and a12 have no effect. Colour and fill are restored.
void DrawTableShape(int16_t x, int16_t y, int16_t a3, int16_t a4, int16_t shape, double sx,
                    double sy, int16_t pattern, int16_t fillColour, int16_t lineColour,
                    int16_t a11, int16_t a12, uint8_t mode);
// The points of a ShapeTable record as x, y byte pairs; 0 for none.
int16_t ShapePoints(int16_t shape, const uint8_t*& points);

// How DrawPolygonText fits a text into its box: the fitted width in design
// units, the tallest fitted letter and the two scales (Total 0: nothing to fit).
struct PolygonFit {
  int Total = 0;
  int Tallest = 1;
  double ScaleX = 0, ScaleY = 0;
};
PolygonFit FitPolygonText(const std::string& text, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                          int16_t gap);
// Text in filled polygon capitals fitted into (x1, y1)-(x2, y2), standing on
// y2, gap pixels between characters, filled in the current fill and outlined
// in the current colour; when dx x dy (16-bit) is not 0 every edge is first
// joined to the vanishing point (x1 + dx, y1 + dy).
void DrawPolygonText(const std::string& text, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                     int16_t gap, int16_t dx, int16_t dy);

// The kaleidoscope rosette centred on (x0, y0) with n sectors; aspect scales
// the vertical distances. Paced layer by layer unless RevealPacingOff; a
// waiting key (left waiting) skips the remaining layers.
void DrawRosette(int16_t x0, int16_t y0, int16_t n, int16_t size, double phase, double aspect);
// The tops of the rosette panel's 18 lines on the screen in use.
void RosetteLineTops(int16_t tops[18]);
// After a key (consumed): the rosette, a panel of Messages first + 1 to
// first + 18 and an arrow pointing into it. e has no effect.
void DrawRosettePanel(int16_t first, int16_t x, int16_t top, int16_t width, int16_t e);

// Picture 14 with its 39 labels (section strings 20 to 58) and leader lines;
// the labels become the explanation list (ListKind 8), item 1 highlighted.
void DrawExplanationDiagram();
// Where the leader line of label `label` (0 to 19 left, 20 to 38 right) ends.
void LabelLeaderEnd(int16_t label, int16_t& x, int16_t& y);

// Page code 240: the header panels and captions, the polygon title with its
// rays, the flags, the picture and the framing panels.
void DrawPanelLayout(int16_t title, int16_t rightCaption, int16_t picture, int16_t width,
                     int16_t leftCaption, int16_t left, int16_t rayDX, int16_t rayDY,
                     int16_t pictureDX, int16_t pictureDY, int16_t plane);
