#pragma once

// The pictures the program draws for itself with QPainter: the fourteen
// images of the main window's toolbar, the product picture of the splash
// window and the lane picture of the New Scores wizard. Nothing is read from
// disk.

#include <QPixmap>

namespace pv {

inline constexpr int ToolbarImageCount = 14;
inline constexpr int ToolbarImageSize = 24;  // pixels, square

// Toolbar image n (1..14) at 24 x 24 pixels: 1 a door with a red arrow going
// out, 2 a blue letter A, 3 a check mark, 4 a closed door, 5 a score sheet
// showing 300, 6 a toolbox, 7 a gold trophy, 8 a speech bubble with a
// question mark, 9 a percent sign, 10 a pie chart, 11 and 12 bar charts, 13
// and 14 line graphs. A null pixmap for any other n.
QPixmap ToolbarImage(int n);

// The product picture (a lane with pins, a ball and the product name) drawn
// to fill width x height pixels. Each size is drawn once, at its first use,
// and the same picture is returned after that.
QPixmap ProductPicture(int width, int height);

// The tall picture at the New Scores wizard's left: a lane seen from the
// approach, the pins at its end and a ball on its way, drawn to fill width x
// height pixels.
QPixmap LanePicture(int width, int height);

}  // namespace pv
