// Panels and caption boxes: the bevelled boxes every screen is built from.
#include "draw/panels.h"

#include "core/program_state.h"
#include "core/types.h"
#include "draw/text.h"
#include "platform/graph.h"

namespace {

// Draws the bevelled boxes and the captions inside them. DrawPanel fills with the fill its caller
// has set and draws the bevel in a light and a dark colour, or as a plain outline on two-colour
// screens. DrawCaptionBox measures its text, works out the box from the anchors, stores the place
// beyond it in FollowX and FollowY, then draws the panel and the caption over it. It puts the text
// style, colour and fill back, while DrawPanel leaves its last drawing colour in force.
bool TwoColourScreen() { return State.MaxColor == 1; }

}  // namespace

void DrawPanel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t light, int16_t dark, uint8_t kind) {
  const bool colour = !TwoColourScreen();
  const bool deep = (kind & PanelDeepBevel) != 0;
  const bool engraved = (kind & PanelEngraved) != 0;
  const bool outlined = (kind & PanelOutlined) != 0;

  // The fill stops two pixels inside the edges, where the bevel lines take over.
  Bar(x1 + 2, y1 + 2, x2 - 2, y2 - 2);

  // On two-colour screens both halves of the bevel are drawn in 0 and the outline at the end, in
  // 1, marks the box.
  SetColor(colour ? light : 0);
  Line(x1, y1, x1, y2);
  Line(x1 + 1, y1 + 1, x1 + 1, y2 - 1);
  Line(x1, y1, x2, y1);
  Line(x1 + 1, y1 + 1, x2 - 1, y1 + 1);
  // Two more lines on each side make the bevel four pixels wide. They lie over the fill, so the
  // fill has to come first.
  if (deep && colour) {
    Line(x1 + 2, y1 + 2, x1 + 2, y2 - 2);
    Line(x1 + 3, y1 + 3, x1 + 3, y2 - 3);
    Line(x1 + 2, y1 + 2, x2 - 2, y1 + 2);
    Line(x1 + 3, y1 + 3, x2 - 3, y1 + 3);
  }
  // The light half of the engraved line goes by the screen height alone.
  if (engraved && State.MaxY > 200) Rectangle(x1 + 10, y1 + 10, x2 - 10, y2 - 10);

  // The dark sides come after the light ones and so take the two corners they share, top right and
  // bottom left.
  SetColor(colour ? dark : 0);
  Line(x2, y1, x2, y2);
  Line(x2 - 1, y1 + 1, x2 - 1, y2 - 1);
  Line(x1, y2, x2, y2);
  Line(x1 + 1, y2 - 1, x2 - 1, y2 - 1);
  if (deep && colour) {
    Line(x2 - 2, y1 + 2, x2 - 2, y2 - 2);
    Line(x2 - 3, y1 + 3, x2 - 3, y2 - 3);
    Line(x1 + 2, y2 - 2, x2 - 2, y2 - 2);
    Line(x1 + 3, y2 - 3, x2 - 3, y2 - 3);
  }
  // One pixel up and left of the light rectangle, which makes the pair look like a cut groove.
  if (engraved && colour) Rectangle(x1 + 9, y1 + 9, x2 - 11, y2 - 11);

  SetColor(0);
  // This outline lies one pixel outside the given box, so the caller needs room for it.
  if (outlined && colour) Rectangle(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
  if (!colour) {
    SetColor(1);
    Rectangle(x1, y1, x2 + 1, y2 + 1);
  }
}

void DrawCaptionBox(const std::string& text, int16_t x, int16_t y, int16_t right, int16_t light, int16_t dark,
                    int16_t textColour, int16_t style, int16_t hAnchor, int16_t vAnchor) {
  FillSettingsType savedFill;
  GetFillSettings(savedFill);
  const int16_t savedStyle = State.TextStyle;
  const int savedColour = GetColor();
  // The style must be in force before TextHeight and MeasureText, whose results depend on it.
  SelectTextStyle(style, 0, 0);

  int16_t h;
  switch (style) {
    case 0:
    case 3:
    case 5:
    case 6:
    case 10: h = 8; break;
    case 7:
    case 8:
    case 9:
    case 12: h = 14; break;
    case 11: h = 12; break;
    case 13: h = 6; break;
    default: h = static_cast<int16_t>(TextHeight("T")); break;
  }

  SetTextJustify(LeftText, CenterText);
  // The added blanks are the side margins of the box and count in its width.
  const std::string caption = " " + text + " ";
  const int16_t w = static_cast<int16_t>(MeasureText(caption));

  int16_t left, rightEdge;
  switch (hAnchor) {
    case 0:
      left = x;
      rightEdge = right != 0 ? right : static_cast<int16_t>(x + w);
      break;
    case 1:
      // Halving drops the odd pixel: a width of 51 at x = 100 gives 75 to 125.
      left = static_cast<int16_t>(x - w / 2);
      rightEdge = static_cast<int16_t>(x + w / 2);
      break;
    default:
      left = static_cast<int16_t>(x - w);
      rightEdge = x;
      break;
  }
  int16_t top, bottom;
  switch (vAnchor) {
    case 0:
      top = y;
      bottom = static_cast<int16_t>(y + h + 8);
      break;
    case 1:
      top = static_cast<int16_t>(y - h / 2 - 4);
      bottom = static_cast<int16_t>(y + h / 2 + 4);
      break;
    default:
      top = static_cast<int16_t>(y - h - 8);
      bottom = y;
      break;
  }
  // Trimmed before FollowX and FollowY are set, so these go by the trimmed edges. Style 5 at y =
  // 100 with vAnchor 0 gives a bottom of 100 + 8 + 8 - 1 = 115.
  if (style == 5 || style == 13) rightEdge--;
  if (style == 5) bottom--;

  // Beside or below the box; a centred box leaves its far edge.
  if (hAnchor == 2) State.FollowX = static_cast<int16_t>(left - 1);
  else State.FollowX = static_cast<int16_t>(rightEdge + 2);
  if (vAnchor == 2) State.FollowY = static_cast<int16_t>(top - 1);
  else State.FollowY = static_cast<int16_t>(bottom + 2);
  // Style 13 replaces the value just set, whatever the vertical anchor: the next place is 12
  // pixels below this top.
  if (style == 13) State.FollowY = static_cast<int16_t>(top + 12);

  // The distance from the top of the box to the row at which the caption is drawn.
  int16_t g;
  switch (style) {
    case 0:
    case 3:
    case 6:
    case 10: g = 6; break;
    case 2:
    case 7:
    case 8:
    case 9:
    case 12: g = 8; break;
    case 11: g = 7; break;
    default: g = 5; break;
  }

  const bool upper = top < State.HalfY;
  if (style == 13) {
    if (upper)
      DrawPanel(left, static_cast<int16_t>(top - 1), rightEdge, static_cast<int16_t>(bottom - 5), light, dark, 0);
    else
      DrawPanel(left, static_cast<int16_t>(top + 1), rightEdge, static_cast<int16_t>(bottom - 2), light, dark, 0);
  } else {
    DrawPanel(left, top, rightEdge, bottom, light, dark, 0);
  }

  // On two colours the caption takes the one the fill does not use: fill 0 gives 1 and fill 1
  // gives 0.
  SetColor(TwoColourScreen() ? (savedFill.Color + 1) % 2 : textColour);
  const int16_t centre = static_cast<int16_t>((rightEdge - left) / 2 + left + 1);
  if (style == 13) {
    DrawCentredLine(caption, 0, static_cast<int16_t>(upper ? top + 2 : top + 4), centre);
    if (upper) {
      SetColor(State.PageColour);
      // The style 13 box is 14 pixels from top to bottom for each anchor, so its panel's lower
      // edge, bottom - 5, is top + 9. This line covers that edge and runs on across the screen.
      Line(0, top + 9, State.MaxX, top + 9);
    }
  } else {
    DrawCentredLine(caption, 0, static_cast<int16_t>(top + g), centre);
  }

  SelectTextStyle(savedStyle, 0, 0);
  // The justification is not saved; callers get left and top back whatever they had set.
  SetTextJustify(LeftText, TopText);
  SetColor(savedColour);
  // The caption's codes may have changed the fill; a user pattern cannot be
  // read back and is left alone.
  FillSettingsType fill;
  GetFillSettings(fill);
  if ((fill.Pattern != savedFill.Pattern || fill.Color != savedFill.Color) && savedFill.Pattern != UserFill)
    SetFillStyle(savedFill.Pattern, savedFill.Color);
}

void DrawOutlinedBar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // The bar covers its edge pixels too, so the outline has to follow it.
  Bar(x1, y1, x2, y2);
  Rectangle(x1, y1, x2, y2);
}

int16_t ScaleY(int16_t y) { return static_cast<int16_t>(RoundHalfAway(y * State.ScaleFactorY)); }
