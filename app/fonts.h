#pragma once

// The two numbered font sets every chart, report and the busy notice draw
// with. Font n (1 to 17) is element n; element 0 is unused so the numbers
// read as they are written in the drawing code. ScreenFonts serves windows
// and picture surfaces, PrinterFonts the printer; their contents are equal.

#include <array>

#include <QFont>

namespace pv {

inline constexpr int FontCount = 17;

using FontSet = std::array<QFont, FontCount + 1>;

extern FontSet ScreenFonts;
extern FontSet PrinterFonts;

// Maps every face the program names ("Arial", "MS Sans Serif", "Times New
// Roman", "Courier New") to its metric-compatible installed face (Liberation
// Sans, Serif or Mono) for every QFont of the program, through one table.
// BuildFontSets calls it; calling it again changes nothing.
void InstallFontSubstitutes();

// Installs the substitutes, then fills ScreenFonts and PrinterFonts from the
// font table. Needs a QGuiApplication. The sets then live until the program
// ends.
void BuildFontSets();

}  // namespace pv
