#pragma once

// Text placement on a DrawingSurface, shared by the charts, the windows that
// draw on themselves and the printed pages. Each routine first sets the
// surface's font to `font` (1..17: ScreenFonts on a window, PrinterFonts on
// the printer, chosen by the surface), places one text and prints it with
// Print, which then moves to the left edge of the next line. Coordinates are
// twips; y is always the top of the text.

#include <QString>

namespace pv {

class DrawingSurface;

// Left-aligned at (x, y). A text wider than ScaleWidth is broken between
// words: each line is the longest head of words narrower than ScaleWidth,
// line n (from 0) at y + n * (TextHeight + 30); lines after the first start
// at x 0. When not even the first remaining word fits, the rest is printed
// unbroken on the current line.
void PrintAt(DrawingSurface& surface, int font, int x, int y, const QString& text);

// Ends at x: starts at x - TextWidth(text).
void PrintRightAligned(DrawingSurface& surface, int font, int x, int y, const QString& text);

// Centred across the surface: starts at (ScaleWidth - TextWidth) / 2.
void PrintCentred(DrawingSurface& surface, int font, int y, const QString& text);

// Centred between x1 and x2: starts at x1 + (x2 - x1 - w) / 2 when the width
// w is less than x2 - x1, else at x1.
void PrintCentredBetween(DrawingSurface& surface, int font, int x1, int x2, int y, const QString& text);

// Word flow within the column x .. xmax, line pitch TextHeight. A text of at
// most one word, or one that fits, is printed unchanged at (x, y).
void PrintFlowed(DrawingSurface& surface, int font, int x, int xmax, int y, const QString& text);

}  // namespace pv
