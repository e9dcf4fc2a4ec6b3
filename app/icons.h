#pragma once

// The pictures the program draws for itself with QPainter: the fourteen
// images of the main window's toolbar, the product picture of the splash
// window and the lane picture of the New Scores wizard. Nothing is read from
// disk: the toolbar images and the product picture at the sizes the program
// shows are drawn at build time, with this same code, into the program's
// resources (pinvale-pictures), so that start-up copies them instead of
// painting them.

#include <QByteArray>
#include <QPixmap>
#include <QString>

class QImage;
class QPainter;

namespace pv {

inline constexpr int ToolbarImageCount = 14;
inline constexpr int ToolbarImageSize = 24;  // pixels, square

// Toolbar image n (1..14) at 24 x 24 pixels: 1 a door with a red arrow going
// out, 2 a blue letter A, 3 a check mark, 4 a closed door, 5 a score sheet
// showing 300, 6 a toolbox, 7 a gold trophy, 8 a speech bubble with a
// question mark, 9 a percent sign, 10 a pie chart, 11 and 12 bar charts, 13
// and 14 line graphs. A null pixmap for any other n. Each is drawn once, at
// its first use, and the same picture is returned after that.
QPixmap ToolbarImage(int n);

// The program's icon, the trophy of the toolbar, painted to fill the square
// of `size` units from (0, 0) on `p` (pixels, or the units of a vector
// drawing): the icons installed for the desktop are drawn with it.
void PaintProgramIcon(QPainter& p, int size);

// The product picture sizes the program shows: the splash's and the About
// box's. They are the ones drawn at build time.
inline constexpr int SplashPictureWidth = 480;
inline constexpr int SplashPictureHeight = 290;
inline constexpr int AboutPictureWidth = 340;
inline constexpr int AboutPictureHeight = 170;

// The product picture (a lane with pins, a ball and the product name) drawn
// to fill width x height pixels. Each size is drawn once, at its first use,
// and the same picture is returned after that.
QPixmap ProductPicture(int width, int height);

// The drawing itself, each time it is called: what the build stores and
// what ToolbarImage and ProductPicture fall back on.
QPixmap DrawToolbarImage(int n);
QPixmap DrawProductPicture(int width, int height);

// The build's stored pictures: a file name under ":/pictures/" each, and the
// file's bytes for an image (its width, height, QImage format and line
// length as four native 32-bit integers, then its pixels as they are).
QString ToolbarImageName(int n);
QString ProductPictureName(int width, int height);
QByteArray ImageFileBytes(const QImage& image);

// The tall picture at the New Scores wizard's left: a lane seen from the
// approach, the pins at its end and a ball on its way, drawn to fill width x
// height pixels.
QPixmap LanePicture(int width, int height);

}  // namespace pv
