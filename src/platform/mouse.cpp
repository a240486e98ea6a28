// The mouse driver: a position in screen pixels kept inside the ranges the
// program set, and the button bits. The host feeds it the pointer in
// framebuffer pixels; the driver clamps as a DOS driver does.
#include "platform/mouse.h"

#include <algorithm>

#include "platform/graph.h"
#include "platform/host.h"
#include "platform/host_internal.h"

namespace {

struct MouseRecord {
  bool Present = true;
  int X = 320, Y = 100;
  int Buttons = 0;
  // Buttons pressed since the last poll: a click whose press and release
  // both come between two polls is still seen pressed by one poll.
  int PressedSincePoll = 0;
  int MinX = 0, MaxX = 639, MinY = 0, MaxY = 199;
};

MouseRecord Mouse;

void ScreenExtent(int& maxX, int& maxY) {
  if (GraphActive() && GraphScreenWidth() > 0 && GraphScreenHeight() > 0) {
    maxX = GraphScreenWidth() - 1;
    maxY = GraphScreenHeight() - 1;
  } else {
    maxX = 639;  // the driver's virtual screen in text modes
    maxY = 199;
  }
}

void Clamp() {
  Mouse.X = std::clamp(Mouse.X, Mouse.MinX, Mouse.MaxX);
  Mouse.Y = std::clamp(Mouse.Y, Mouse.MinY, Mouse.MaxY);
}

}  // namespace

bool MouseReset(int& buttons) {
  if (!Mouse.Present) {
    buttons = 0;
    return false;
  }
  int maxX = 0, maxY = 0;
  ScreenExtent(maxX, maxY);
  Mouse.MinX = 0;
  Mouse.MinY = 0;
  Mouse.MaxX = maxX;
  Mouse.MaxY = maxY;
  Mouse.X = (maxX + 1) / 2;
  Mouse.Y = (maxY + 1) / 2;
  buttons = 2;
  return true;
}

void MouseGetState(int& x, int& y, int& buttons) {
  HostPump(true);
  if (!Mouse.Present) {
    x = y = buttons = 0;
    return;
  }
  x = Mouse.X;
  y = Mouse.Y;
  buttons = Mouse.Buttons | Mouse.PressedSincePoll;
  Mouse.PressedSincePoll = 0;
  HeadlessMouseRead();
}

void MousePeekState(int& x, int& y, int& buttons) {
  if (!Mouse.Present) {
    x = y = buttons = 0;
    return;
  }
  x = Mouse.X;
  y = Mouse.Y;
  buttons = Mouse.Buttons;
}

void MouseSetPosition(int x, int y) {
  Mouse.X = x;
  Mouse.Y = y;
  Clamp();
  HostWarpMouse(Mouse.X, Mouse.Y);
}

// A range given the wrong way round is taken in order, as drivers do.
void MouseSetXRange(int minX, int maxX) {
  Mouse.MinX = std::min(minX, maxX);
  Mouse.MaxX = std::max(minX, maxX);
  Clamp();
}

void MouseSetYRange(int minY, int maxY) {
  Mouse.MinY = std::min(minY, maxY);
  Mouse.MaxY = std::max(minY, maxY);
  Clamp();
}

void MouseFeed(int x, int y, int buttons) {
  Mouse.X = x;
  Mouse.Y = y;
  Mouse.PressedSincePoll |= (buttons & 7) & ~Mouse.Buttons;
  Mouse.Buttons = buttons & 7;
  Clamp();
}

void MouseSetAvailable(bool present) { Mouse.Present = present; }

void MouseResetForTests() { Mouse = MouseRecord{}; }

int MouseHostButtons() { return Mouse.Buttons; }
