#pragma once

// The one conversion between twips (1/1440 inch), the unit of every window
// place and size, and device pixels of the screen. It uses the primary
// screen's logical DPI: 15 twips per pixel at 96 dpi. Without a screen (no
// QGuiApplication yet) 96 dpi is assumed.

#include <cstdint>

class QWidget;

namespace pv {

double TwipsPerPixelX();
double TwipsPerPixelY();

// Rounded to the nearest integer, halves to the even neighbour.
int TwipsToPixelsX(int twips);
int TwipsToPixelsY(int twips);
int PixelsToTwipsX(int pixels);
int PixelsToTwipsY(int pixels);

// The primary screen's size in twips; 0 without a screen.
int ScreenWidthTwips();
int ScreenHeightTwips();

// Places a window in the middle of the screen: left = (screen width - window
// width) / 2, top likewise, in twips. Modal windows do this when they open.
void CentreOnScreen(QWidget* w);

// 1024 for a screen at least 13680 twips wide, 800 for one at least 10800,
// 640 otherwise.
std::int16_t ScreenClassForWidth(int widthTwips);

// The program-wide screen class, set once at start-up by DetermineScreenClass
// (0 before then).
extern std::int16_t ScreenClass;

// Sets ScreenClass from the primary screen's width in twips.
void DetermineScreenClass();

}  // namespace pv
