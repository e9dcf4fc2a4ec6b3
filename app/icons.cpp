#include "app/icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <utility>

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QResource>
#include <QString>

namespace pv {

namespace {

// Shared colours, so that the images read as one set.
const QColor Outline(40, 40, 48);
const QColor Wood(150, 92, 44);
const QColor WoodLight(196, 134, 74);
const QColor WoodDark(96, 56, 24);
const QColor Gold(232, 182, 40);
const QColor GoldLight(255, 236, 140);
const QColor GoldDark(150, 104, 10);

QPen OutlinePen(qreal width = 1.0) { return QPen(Outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The two ends are painter coordinates, not fractions of the shape, so they must match where the
// shape lies. Beyond them the end colours carry on.
QLinearGradient Vertical(qreal top, qreal bottom, const QColor& from, const QColor& to)
{
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return g;
}

QLinearGradient Horizontal(qreal left, qreal right, const QColor& from, const QColor& to)
{
    QLinearGradient g(left, 0, right, 0);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return g;
}

// An arrow pointing right: shaft from x0 to the head, head ending at x1.
QPainterPath RightArrow(qreal x0, qreal x1, qreal y, qreal shaftHalf, qreal headHalf, qreal headLength)
{
    // Goes clockwise from the top left of the shaft. DrawExit's arrow, with its tip at 23 and a
    // head 5.5 long, has its head start at x 17.5 and spread from y 7.5 to 17.5.
    QPainterPath p;
    p.moveTo(x0, y - shaftHalf);
    p.lineTo(x1 - headLength, y - shaftHalf);
    p.lineTo(x1 - headLength, y - headHalf);
    p.lineTo(x1, y);
    p.lineTo(x1 - headLength, y + headHalf);
    p.lineTo(x1 - headLength, y + shaftHalf);
    p.lineTo(x0, y + shaftHalf);
    p.closeSubpath();
    return p;
}

// `text` in bold sans serif `pixelSize` pixels high, centred in `box`.
void BoldLabel(QPainter& p, const QRectF& box, int pixelSize, const QColor& colour, const QString& text)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // A size in pixels keeps the text in proportion to the image whatever the screen's resolution.
    font.setPixelSize(pixelSize);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

void DoorFrame(QPainter& p)
{
    // The opening: a dark doorway in a wooden frame.
    p.setPen(OutlinePen());
    p.setBrush(Vertical(2, 22, WoodLight, WoodDark));
    // Coordinates ending in .5 put a one-pixel line on whole pixels: a line at 3.5 covers 3 to 4
    // and stays sharp under antialiasing.
    p.drawRect(QRectF(3.5, 1.5, 13, 21));
    p.setBrush(QColor(30, 30, 36));
    // Leaves two units of frame at the left, top and right, and shares the frame's bottom edge so
    // the doorway reaches the floor.
    p.drawRect(QRectF(5.5, 3.5, 9, 19));
}

void DrawExit(QPainter& p)
{
    DoorFrame(p);
    // The door leaf swung open towards the viewer.
    QPainterPath leaf;
    // The hinge edge at x 5.5 runs from 3.5 to 22.5 and the free edge at 10.5 from 1.5 to 23, so
    // the free edge looks nearer. The outline pen is the one DoorFrame left set.
    leaf.moveTo(5.5, 3.5);
    leaf.lineTo(10.5, 1.5);
    leaf.lineTo(10.5, 23.0);
    leaf.lineTo(5.5, 22.5);
    leaf.closeSubpath();
    p.setBrush(Horizontal(5, 11, Wood, WoodLight));
    p.drawPath(leaf);
    p.setPen(Qt::NoPen);
    p.setBrush(Gold);
    p.drawEllipse(QPointF(9.3, 12.5), 0.9, 0.9);
    // The red arrow going out.
    p.setPen(QPen(QColor(110, 0, 0), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Vertical(8, 17, QColor(255, 90, 70), QColor(190, 10, 10)));
    p.drawPath(RightArrow(11.5, 23.0, 12.5, 2.0, 5.0, 5.5));
}

void DrawAbout(QPainter& p)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setStyleHint(QFont::Serif);
    font.setBold(true);
    font.setPixelSize(25);
    QPainterPath a;
    // The letter is taken as a path so that it can have an outline and a gradient fill, which
    // drawText does not give.
    a.addText(0, 0, font, QStringLiteral("A"));
    const QRectF box = a.boundingRect();
    // Where the glyph falls depends on the font found, so its measured box is moved to centre on
    // (12, 12.5).
    a.translate(12 - box.center().x(), 12.5 - box.center().y());
    p.setPen(QPen(QColor(10, 30, 110), 1.0));
    p.setBrush(Vertical(1, 23, QColor(110, 160, 255), QColor(20, 60, 200)));
    p.drawPath(a);
}

void DrawCheck(QPainter& p)
{
    QPainterPath tick;
    tick.moveTo(3.5, 13.0);
    tick.lineTo(9.5, 19.5);
    tick.lineTo(21.0, 4.5);
    p.setBrush(Qt::NoBrush);
    // One path is stroked three times: 5.5 wide in dark green, 3.5 wide in light green, which
    // leaves a rim of one unit on either side, and last a thin highlight shifted up and left.
    p.setPen(QPen(QColor(0, 80, 0), 5.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
    p.setPen(QPen(QColor(40, 190, 40), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
    p.setPen(QPen(QColor(170, 250, 150), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick.translated(-0.6, -0.8));
}

void DrawClosedDoor(QPainter& p)
{
    p.setPen(OutlinePen());
    p.setBrush(Vertical(1, 23, WoodDark, QColor(70, 40, 16)));
    p.drawRect(QRectF(4.5, 1.5, 15, 21));
    p.setBrush(Horizontal(6, 18, WoodLight, Wood));
    p.drawRect(QRectF(6.5, 3.5, 11, 19));
    // Two sunk panels.
    p.setPen(QPen(WoodDark, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(8.5, 5.5, 7, 6));
    p.drawRect(QRectF(8.5, 14.5, 7, 6));
    p.setPen(QPen(QColor(70, 40, 16), 1.0));
    p.setBrush(Gold);
    p.drawEllipse(QPointF(15.5, 13.0), 1.2, 1.2);
}

void DrawScoreSheet(QPainter& p)
{
    QPainterPath sheet;
    sheet.moveTo(3.5, 1.5);
    sheet.lineTo(15.5, 1.5);
    sheet.lineTo(20.5, 6.5);
    sheet.lineTo(20.5, 22.5);
    sheet.lineTo(3.5, 22.5);
    sheet.closeSubpath();
    p.setPen(OutlinePen());
    p.setBrush(Vertical(1, 23, Qt::white, QColor(226, 232, 240)));
    p.drawPath(sheet);
    QPainterPath corner;
    // The path is left open: the fill closes it, but the pen draws just the two fold lines, as the
    // slanted edge is already part of the sheet's outline.
    corner.moveTo(15.5, 1.5);
    corner.lineTo(15.5, 6.5);
    corner.lineTo(20.5, 6.5);
    p.setBrush(QColor(200, 206, 216));
    p.drawPath(corner);
    // Frame boxes of the sheet.
    p.setPen(QPen(QColor(120, 150, 200), 1.0));
    // These lines run only between the two horizontal ones at 8.5 and 11.5, which makes a row of
    // boxes.
    for (qreal x : {7.5, 11.5, 15.5}) p.drawLine(QPointF(x, 8.5), QPointF(x, 11.5));
    p.drawLine(QPointF(3.5, 8.5), QPointF(20.5, 8.5));
    p.drawLine(QPointF(3.5, 11.5), QPointF(20.5, 11.5));
    BoldLabel(p, QRectF(3, 12.5, 18, 10), 9, QColor(200, 0, 0), QStringLiteral("300"));
}

void DrawToolbox(QPainter& p)
{
    // Handle.
    p.setPen(QPen(Outline, 1.0));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(60, 60, 70), 2.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // The legs end at y 9, below the box's top edge at 8.5, so the box drawn next covers their
    // ends.
    p.drawPolyline(QPolygonF({QPointF(8.5, 9), QPointF(8.5, 5.5), QPointF(15.5, 5.5), QPointF(15.5, 9)}));
    // Box and lid.
    p.setPen(OutlinePen());
    p.setBrush(Vertical(8, 22, QColor(240, 70, 50), QColor(160, 20, 10)));
    p.drawRoundedRect(QRectF(1.5, 8.5, 21, 13), 1.5, 1.5);
    p.setPen(QPen(QColor(100, 10, 0), 1.0));
    p.drawLine(QPointF(2, 12.5), QPointF(22, 12.5));
    p.setPen(QPen(QColor(255, 150, 130), 1.0));
    p.drawLine(QPointF(3, 9.7), QPointF(21, 9.7));
    // Latch.
    p.setPen(QPen(QColor(70, 70, 70), 1.0));
    p.setBrush(Vertical(11, 15, QColor(240, 240, 240), QColor(150, 150, 150)));
    p.drawRect(QRectF(10.5, 11.0, 3, 3.5));
}

void DrawTrophy(QPainter& p)
{
    QLinearGradient gold = Horizontal(4, 20, GoldDark, Gold);
    // Horizontal has set stops at 0 and 1. This adds one between them, and the next line replaces
    // the stop at 1, so the metal runs dark, light, dark.
    gold.setColorAt(0.35, GoldLight);
    gold.setColorAt(1, GoldDark);
    p.setPen(QPen(GoldDark.darker(130), 1.0));
    // Handles.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(GoldDark, 1.8));
    // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock. Starting
    // at 90 and turning 180 gives the left half of the oval; the next call starts at 270 and gives
    // the right half.
    p.drawArc(QRectF(1.5, 3.5, 7, 8), 90 * 16, 180 * 16);
    p.drawArc(QRectF(15.5, 3.5, 7, 8), 270 * 16, 180 * 16);
    // Cup.
    QPainterPath cup;
    cup.moveTo(5, 2.5);
    cup.lineTo(19, 2.5);
    // The two curves mirror each other about x 12, so a change to one needs the same change in the
    // other.
    cup.cubicTo(19, 10, 16, 14, 12, 14.5);
    cup.cubicTo(8, 14, 5, 10, 5, 2.5);
    cup.closeSubpath();
    p.setPen(QPen(GoldDark.darker(140), 1.0));
    p.setBrush(gold);
    p.drawPath(cup);
    // Stem and base.
    p.drawRect(QRectF(10.5, 14.5, 3, 3.5));
    p.drawRoundedRect(QRectF(6.5, 18.0, 11, 2.5), 0.8, 0.8);
    p.setBrush(Vertical(20, 23, QColor(90, 60, 30), QColor(50, 30, 10)));
    p.setPen(OutlinePen());
    p.drawRect(QRectF(5.5, 20.5, 13, 2.5));
    // Shine.
    p.setPen(QPen(QColor(255, 255, 230, 200), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 4.5), QPointF(8.8, 9));
}

void DrawSpeechBubble(QPainter& p)
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.5, 1.5, 21, 15), 5, 5);
    QPainterPath tail;
    tail.moveTo(6, 14);
    tail.lineTo(4.5, 22.5);
    tail.lineTo(12, 15);
    tail.closeSubpath();
    // Joining the shapes first gives one outline; drawn separately, the bubble's border would cut
    // across the tail.
    bubble = bubble.united(tail);
    p.setPen(OutlinePen());
    p.setBrush(Vertical(1, 22, QColor(255, 255, 240), QColor(255, 236, 160)));
    p.drawPath(bubble);
    BoldLabel(p, QRectF(1.5, 1.5, 21, 15), 14, QColor(20, 60, 200), QStringLiteral("?"));
}

void DrawPercent(QPainter& p)
{
    const QColor ink(150, 20, 120);
    p.setPen(QPen(ink.darker(150), 1.0));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QPointF(6.5, 6.5), 3.5, 3.5);
    p.drawEllipse(QPointF(17.5, 17.5), 3.5, 3.5);
    p.drawLine(QPointF(18.5, 3.0), QPointF(5.5, 21.0));
}

void DrawPie(QPainter& p)
{
    const QRectF disc(1.5, 2.5, 19, 19);
    // Start and span are in degrees, counter-clockwise from three o'clock. The wedges cover 90 to
    // 240 and 240 to 360, which leaves the first quarter for the separate slice.
    struct Wedge {
        int start;
        int span;
        QColor colour;
    };
    const std::array<Wedge, 2> wedges{{
        {90, 150, QColor(40, 100, 230)},
        {240, 120, QColor(250, 200, 30)},
    }};
    p.setPen(OutlinePen());
    for (const Wedge& w : wedges) {
        p.setBrush(w.colour);
        p.drawPie(disc, w.start * 16, w.span * 16);
    }
    // The slice that stands out, 0..90 degrees, pulled to the upper right.
    p.setBrush(QColor(230, 40, 40));
    // y grows downwards, so -1.5 moves the slice up.
    p.drawPie(disc.translated(2.0, -1.5), 0, 90 * 16);
}

void Axes(QPainter& p)
{
    p.setPen(QPen(Outline, 1.0));
    p.drawLine(QPointF(2.5, 1.5), QPointF(2.5, 21.5));
    p.drawLine(QPointF(2.5, 21.5), QPointF(22.5, 21.5));
}

void Bars(QPainter& p, const std::initializer_list<std::pair<int, QColor>>& bars, qreal width)
{
    // Bars stand on the axis at y 21.5 with one unit between them; a height of 14 puts the top at
    // 7.5. Three bars of width 5 and four of width 3.5 both end at x 21.5, inside the axis, which
    // ends at 22.5.
    qreal x = 4.5;
    for (const auto& [height, colour] : bars) {
        p.setPen(QPen(colour.darker(170), 1.0));
        p.setBrush(Horizontal(x, x + width, colour.lighter(140), colour));
        p.drawRect(QRectF(x, 21.5 - height, width, height));
        x += width + 1.0;
    }
}

void DrawBarsAverageGoalLast(QPainter& p)
{
    Axes(p);
    Bars(p, {{14, QColor(230, 200, 20)}, {18, QColor(40, 170, 60)}, {11, QColor(220, 40, 40)}}, 5.0);
}

void DrawBarsGameNumber(QPainter& p)
{
    Axes(p);
    Bars(
        p,
        {{12, QColor(40, 110, 230)}, {17, QColor(40, 110, 230)}, {9, QColor(40, 110, 230)}, {15, QColor(40, 110, 230)}},
        3.5);
}

void Line(QPainter& p, const QPolygonF& points, const QColor& colour, bool markers)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(points);
    if (!markers) return;
    // The markers are drawn after the line, so their white squares, 2.6 wide and centred on the
    // points, cover it.
    p.setPen(QPen(colour.darker(160), 0.8));
    p.setBrush(Qt::white);
    for (const QPointF& pt : points) p.drawRect(QRectF(pt.x() - 1.3, pt.y() - 1.3, 2.6, 2.6));
}

void DrawLineSeries(QPainter& p)
{
    Axes(p);
    p.setPen(QPen(QColor(200, 200, 210), 1.0, Qt::DotLine));
    // The grid comes before the series so that it lies underneath.
    for (qreal y : {6.5, 11.5, 16.5}) p.drawLine(QPointF(3.5, y), QPointF(22, y));
    Line(p, QPolygonF({QPointF(4.5, 15), QPointF(8.5, 7), QPointF(12.5, 12), QPointF(16.5, 4.5), QPointF(20.5, 9)}),
         QColor(200, 20, 20), true);
}

void DrawLineRunningAverage(QPainter& p)
{
    Axes(p);
    p.setPen(QPen(QColor(200, 200, 210), 1.0, Qt::DotLine));
    for (qreal y : {6.5, 11.5, 16.5}) p.drawLine(QPointF(3.5, y), QPointF(22, y));
    QPainterPath curve;
    curve.moveTo(4.5, 18.5);
    curve.cubicTo(8, 9, 12, 13, 15, 9);
    // This piece sets off in nearly the direction in which the first one arrives, so the join at
    // (15, 9) shows no clear kink.
    curve.cubicTo(17, 6.5, 19, 6.5, 21.5, 5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(20, 90, 210), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(curve);
    p.setPen(QPen(QColor(40, 160, 60), 1.2, Qt::DashLine));
    p.drawLine(QPointF(4, 8.5), QPointF(22, 8.5));  // the goal
}

using Drawing = void (*)(QPainter&);

// The position here is the image number less one: ToolbarImage(7) draws the trophy. Reordering
// changes what each number shows. The list must stay as long as ToolbarImageCount, since a short
// list would compile and leave null entries to be called.
constexpr std::array<Drawing, ToolbarImageCount> ToolbarDrawings{
    DrawExit,
    DrawAbout,
    DrawCheck,
    DrawClosedDoor,
    DrawScoreSheet,
    DrawToolbox,
    DrawTrophy,
    DrawSpeechBubble,
    DrawPercent,
    DrawPie,
    DrawBarsAverageGoalLast,
    DrawBarsGameNumber,
    DrawLineSeries,
    DrawLineRunningAverage,
};

// One bowling pin standing on (x, baseY), `height` tall.
void Pin(QPainter& p, qreal x, qreal baseY, qreal height)
{
    const qreal w = height * 0.36;  // widest point, the belly
    const qreal top = baseY - height;
    // Maps outline fractions to the painter: fx runs from -1 to 1 across the belly, fy from 0 at
    // the top to 1 at the foot. For a pin 100 tall, w is 36 and at(1.0, 0.68) lies 18 right of x
    // and 68 below the top.
    auto at = [&](qreal fx, qreal fy) { return QPointF(x + fx * w / 2, top + fy * height); };
    QPainterPath pin;
    // Runs down the right side and back up the left with the sign of fx turned, so both halves
    // must be changed together to keep the pin symmetrical.
    pin.moveTo(at(0, 0));
    pin.cubicTo(at(0.62, 0), at(0.66, 0.17), at(0.44, 0.30));   // head to neck
    pin.cubicTo(at(0.36, 0.38), at(1.0, 0.48), at(1.0, 0.68));  // neck to belly
    pin.cubicTo(at(1.0, 0.84), at(0.72, 0.94), at(0.6, 1.0));   // belly to base
    pin.lineTo(at(-0.6, 1.0));
    pin.cubicTo(at(-0.72, 0.94), at(-1.0, 0.84), at(-1.0, 0.68));
    pin.cubicTo(at(-1.0, 0.48), at(-0.36, 0.38), at(-0.44, 0.30));
    pin.cubicTo(at(-0.66, 0.17), at(-0.62, 0), at(0, 0));
    pin.closeSubpath();

    QLinearGradient body(x - w / 2, 0, x + w / 2, 0);
    body.setColorAt(0, QColor(190, 190, 196));
    body.setColorAt(0.35, Qt::white);
    body.setColorAt(1, QColor(150, 150, 160));
    // The outline grows with the pin but is never thinner than one pixel: 120 tall gives 2, while
    // 60 or less gives 1.
    p.setPen(QPen(QColor(90, 90, 100), std::max(1.0, height / 60)));
    p.setBrush(body);
    p.drawPath(pin);

    // Two red neck stripes, clipped to the pin.
    p.save();
    // The stripes are drawn twice as wide as the belly, and the clip trims their ends to the curve
    // of the neck. The restore afterwards matters: without it, later drawing would stay confined
    // to this pin.
    p.setClipPath(pin);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 20, 30));
    p.drawRect(QRectF(x - w, top + 0.255 * height, 2 * w, 0.035 * height));
    p.drawRect(QRectF(x - w, top + 0.315 * height, 2 * w, 0.035 * height));
    p.restore();
}

// A pin with a simpler outline and a hairline pen, for pins only a couple of
// dozen pixels tall: its foot at (x, baseY), `height` tall.
void SmallPin(QPainter& p, qreal x, qreal baseY, qreal height)
{
    const qreal r = height * 0.13;  // head radius
    QPainterPath pin;
    pin.moveTo(x - r * 0.55, baseY);
    pin.cubicTo(x - r * 2.3, baseY - height * 0.35, x - r * 0.2, baseY - height * 0.62, x - r * 0.45,
                baseY - height * 0.78);
    // The head arc starts at the lower left, 225 degrees, and turns 270 clockwise over the top to
    // the lower right, leaving the bottom open for the neck. The box is a tenth taller than it is
    // wide.
    pin.arcTo(QRectF(x - r, baseY - height, 2 * r, 2 * r * 1.1), 225, -270);
    pin.cubicTo(x + r * 0.2, baseY - height * 0.62, x + r * 2.3, baseY - height * 0.35, x + r * 0.55, baseY);
    pin.closeSubpath();
    QLinearGradient shade(x - r * 2, 0, x + r * 2, 0);
    shade.setColorAt(0, QColor(200, 200, 210));
    shade.setColorAt(0.4, Qt::white);
    shade.setColorAt(1, QColor(170, 170, 185));
    p.setPen(QPen(QColor(90, 90, 110), 0.6));
    p.setBrush(shade);
    p.drawPath(pin);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    // The stripes are sized from the head radius to match the neck, so no clip is needed here.
    p.drawRect(QRectF(x - r * 0.62, baseY - height * 0.70, r * 1.24, height * 0.035));
    p.drawRect(QRectF(x - r * 0.58, baseY - height * 0.65, r * 1.16, height * 0.035));
}

using PinDrawing = void (*)(QPainter&, qreal x, qreal baseY, qreal height);

// The ten pins in their triangle around centreX, back row first so that the
// nearer ones stand in front. The back row stands on baseY and each nearer
// row rowStep lower; row r is (1 + r * growth) * height tall, its pins
// `spacing` of their own height apart.
void PinTriangle(QPainter& p, PinDrawing pin, qreal centreX, qreal baseY, qreal rowStep, qreal height, qreal growth,
                 qreal spacing)
{
    for (int row = 0; row < 4; ++row) {
        // With a growth of 0.05 the front pin, row 3, is 1.15 times as tall as those at the back;
        // with 0 all are equal.
        const qreal rowHeight = height * (1.0 + row * growth);
        const qreal gap = rowHeight * spacing;
        const qreal base = baseY + row * rowStep;
        const int pins = 4 - row;
        // Centres the row: four pins stand at -1.5, -0.5, 0.5 and 1.5 gaps from centreX. Dividing
        // by 2.0 keeps the halves that integer division would lose.
        for (int k = 0; k < pins; ++k) pin(p, centreX + (k - (pins - 1) / 2.0) * gap, base, rowHeight);
    }
}

struct BallColours {
    QColor highlight;
    QColor body;
    qreal bodyAt;  // where the body colour stands between highlight (0) and rim (1)
    QColor rim;
    QColor holes;
};

const BallColours SplashBall{QColor(120, 150, 255), QColor(30, 50, 170), 0.25, QColor(5, 8, 40), QColor(0, 0, 10)};
const BallColours WizardBall{QColor(90, 120, 255), QColor(20, 40, 170), 0.5, QColor(5, 10, 60), QColor(5, 5, 25)};

void Ball(QPainter& p, QPointF centre, qreal radius, const BallColours& colours)
{
    // The light centre sits up and left of the ball's own. The far edge lies about 1.53 radii from
    // it, past the gradient's 1.3, so the lower right takes the full rim colour.
    QRadialGradient shade(centre + QPointF(-radius * 0.35, -radius * 0.4), radius * 1.3);
    shade.setColorAt(0, colours.highlight);
    // bodyAt must lie strictly between 0 and 1, or this stop would clash with the highlight or the
    // rim.
    shade.setColorAt(colours.bodyAt, colours.body);
    shade.setColorAt(1, colours.rim);
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(centre, radius, radius);
    // Finger holes.
    p.setBrush(colours.holes);
    const qreal hole = radius * 0.11;
    p.drawEllipse(centre + QPointF(radius * 0.05, -radius * 0.42), hole, hole);
    p.drawEllipse(centre + QPointF(radius * 0.34, -radius * 0.30), hole, hole);
    p.drawEllipse(centre + QPointF(radius * 0.22, -radius * 0.02), hole * 1.15, hole * 1.15);
}

// The night-blue backdrop filling w x h; its lightest band lies `middle` of
// the way down.
void NightSky(QPainter& p, qreal w, qreal h, qreal middle)
{
    QLinearGradient sky = Vertical(0, h, QColor(8, 20, 70), QColor(6, 14, 50));
    // Adds a third stop between the two that Vertical set at the top and bottom.
    sky.setColorAt(middle, QColor(20, 60, 140));
    p.fillRect(QRectF(0, 0, w, h), sky);
}

// A lane in perspective, narrow at the pin deck (far) and wide at the foul
// line (near).
struct Lane {
    QPointF farLeft, farRight, nearLeft, nearRight;

    // The point `across` of the way from the left edge to the right (0..1)
    // and `down` of the way from the pin deck to the foul line (0..1).
    QPointF At(qreal across, qreal down) const
    {
        // Finds the point on the far edge and on the near edge, then goes straight from one to the
        // other. At(0.5, 0) is the middle of the pin deck and At(0.5, 1) the middle of the foul
        // line. Equal steps of `down` are equal on the picture and do not shrink with distance.
        const QPointF far = farLeft + (farRight - farLeft) * across;
        const QPointF near = nearLeft + (nearRight - nearLeft) * across;
        return far + (near - far) * down;
    }
};

// The wooden lane bed with `boards` boards, the lines between them drawn in
// boardLines.
void LaneBed(QPainter& p, const Lane& lane, int boards, const QColor& boardLines)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Vertical(lane.farLeft.y(), lane.nearLeft.y(), QColor(170, 120, 60), QColor(235, 190, 120)));
    // The corners go round the edge; swapping the last two would make the sides cross.
    p.drawPolygon(QPolygonF({lane.farLeft, lane.farRight, lane.nearRight, lane.nearLeft}));
    p.setPen(QPen(boardLines, 1.0));
    // Thirteen boards need twelve lines, hence the start at 1. The cast to qreal matters, as i /
    // boards in integers would be 0 each time.
    for (int i = 1; i < boards; ++i) p.drawLine(lane.At(qreal(i) / boards, 0), lane.At(qreal(i) / boards, 1));
}

// The five target arrows a little way down the lane, each `size` pixels at
// its base.
void TargetArrows(QPainter& p, const Lane& lane, qreal size)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 60, 20));
    for (int i = 1; i <= 5; ++i) {
        // The middle arrow, i = 3, lies 0.55 of the way down and the outer two at 0.71, so the
        // five form a V with its point towards the pins.
        const QPointF tip = lane.At(i / 6.0, 0.55 + 0.08 * std::abs(i - 3));
        // The base lies below the tip on the picture, which turns each arrow towards the pin deck.
        p.drawPolygon(QPolygonF({tip, tip + QPointF(-size * 0.6, size * 1.8), tip + QPointF(size * 0.6, size * 1.8)}));
    }
}

void Gutters(QPainter& p, const Lane& lane, qreal width)
{
    // The lines are centred on the lane's edges, so half their width covers the bed; they have to
    // come after LaneBed.
    p.setPen(QPen(QColor(30, 30, 40), width));
    p.drawLine(lane.farLeft, lane.nearLeft);
    p.drawLine(lane.farRight, lane.nearRight);
}

// A thin bevel round w x h, so that a picture sits in its window like a
// classic panel.
void Bevel(QPainter& p, qreal w, qreal h)
{
    p.setBrush(Qt::NoBrush);
    // Light at the left and top and dark at the right and bottom make the raised look. Both
    // colours are translucent and tint what lies beneath, so the bevel is drawn last.
    p.setPen(QPen(QColor(255, 255, 255, 90), 1.0));
    p.drawLine(QPointF(0.5, h - 0.5), QPointF(0.5, 0.5));
    p.drawLine(QPointF(0.5, 0.5), QPointF(w - 0.5, 0.5));
    p.setPen(QPen(QColor(0, 0, 0, 160), 1.0));
    p.drawLine(QPointF(w - 0.5, 0.5), QPointF(w - 0.5, h - 0.5));
    p.drawLine(QPointF(w - 0.5, h - 0.5), QPointF(0.5, h - 0.5));
}

}  // namespace

QPixmap DrawToolbarImage(int n)
{
    if (n < 1 || n > ToolbarImageCount) return {};
    QPixmap pixmap(ToolbarImageSize, ToolbarImageSize);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        ToolbarDrawings[static_cast<std::size_t>(n - 1)](p);
    }
    return pixmap;
}

void PaintProgramIcon(QPainter& p, int size)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / qreal(ToolbarImageSize), size / qreal(ToolbarImageSize));
    DrawTrophy(p);
    p.restore();
}

QString ToolbarImageName(int n) { return QStringLiteral("toolbar-%1.img").arg(n); }

QString ProductPictureName(int width, int height) { return QStringLiteral("product-%1x%2.img").arg(width).arg(height); }

QByteArray ImageFileBytes(const QImage& image)
{
    const std::array<qint32, 4> head{image.width(), image.height(), static_cast<qint32>(image.format()),
                                     static_cast<qint32>(image.bytesPerLine())};
    QByteArray bytes(reinterpret_cast<const char*>(head.data()), sizeof head);
    bytes.append(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    return bytes;
}

namespace {

// The picture the build drew into the resources under `name`, or a null
// pixmap when there is none (the drawing tool itself, a size not drawn at
// build time). The pixels are those the build's painter left, unchanged.
QPixmap DrawnAtBuild(const QString& name)
{
    const QResource file(QStringLiteral(":/pictures/") + name);
    if (!file.isValid() || file.compressionAlgorithm() != QResource::NoCompression) return {};
    std::array<qint32, 4> head{};
    if (file.size() < static_cast<qint64>(sizeof head)) return {};
    std::memcpy(head.data(), file.data(), sizeof head);
    const auto [width, height, format, bytesPerLine] = head;
    if (width <= 0 || height <= 0 || format <= QImage::Format_Invalid || format >= QImage::NImageFormats ||
        file.size() != static_cast<qint64>(sizeof head) + qint64(bytesPerLine) * height)
        return {};
    // The image reads the resource's bytes in place; the pixmap takes its copy.
    const QImage image(file.data() + sizeof head, width, height, bytesPerLine, static_cast<QImage::Format>(format));
    return QPixmap::fromImage(image);
}

}  // namespace

QPixmap ToolbarImage(int n)
{
    if (n < 1 || n > ToolbarImageCount) return {};
    // Every main window asks for all fourteen, and for the trophy once more
    // as its window icon: each is taken from the build's drawing (or drawn)
    // at its first use and kept. The images are never destroyed, so none
    // outlives the application object.
    static auto* const kept = new std::array<QPixmap, ToolbarImageCount>;
    QPixmap& pixmap = (*kept)[static_cast<std::size_t>(n - 1)];
    if (!pixmap.isNull()) return pixmap;
    pixmap = DrawnAtBuild(ToolbarImageName(n));
    if (pixmap.isNull()) pixmap = DrawToolbarImage(n);
    return pixmap;
}

QPixmap DrawProductPicture(int width, int height)
{
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal w = width;
    const qreal h = height;

    // Covers the whole pixmap, so no fill is needed first; everything after it goes on top.
    NightSky(p, w, h, 0.55);
    const qreal deckY = h * 0.56;
    // The near right corner lies beyond the picture and is cut off by it. At 340 x 170 the pin
    // deck runs from x 197.2 to 292.4 at y 95.2.
    const Lane lane{QPointF(w * 0.58, deckY), QPointF(w * 0.86, deckY), QPointF(w * 0.30, h), QPointF(w * 1.14, h)};
    LaneBed(p, lane, 13, QColor(150, 100, 50, 120));
    TargetArrows(p, lane, h * 0.022);
    Gutters(p, lane, h * 0.012);
    PinTriangle(p, Pin, (lane.farLeft.x() + lane.farRight.x()) / 2, deckY + h * 0.005, h * 0.022, h * 0.17, 0.05, 0.40);

    // The ball rolling towards them.
    Ball(p, QPointF(w * 0.78, h * 0.84), h * 0.12, SplashBall);

    // A single pin standing large beside the name.
    Pin(p, w * 0.11, h * 0.93, h * 0.74);

    // The product name.
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setBold(true);
    title.setItalic(true);
    title.setPixelSize(int(h * 0.19));
    QFont subtitle(QStringLiteral("DejaVu Sans"));
    // A height of 170 gives 9.86, cut to 9; smaller pictures stay at 9 so that the line can still
    // be read.
    subtitle.setPixelSize(std::max(9, int(h * 0.058)));
    subtitle.setBold(true);

    const QRectF nameBox(w * 0.21, h * 0.05, w * 0.76, h * 0.25);
    QPainterPath name;
    name.addText(0, 0, title, QStringLiteral("Pinvale 95"));
    const QRectF nb = name.boundingRect();
    // Sets the left edge of the measured letters on the box and centres them on its height. The
    // width is not fitted, so a longer name could run past the box.
    name.translate(nameBox.left() - nb.left(), nameBox.center().y() - nb.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    // The shadow goes first, moved right and down by 0.012 of the height, about 2 pixels at 170,
    // and the letters then cover most of it.
    p.drawPath(name.translated(h * 0.012, h * 0.012));
    // The gradient spans the name box, not the letters, so their colours depend on where they sit
    // in it.
    QLinearGradient letters(0, nameBox.top(), 0, nameBox.bottom());
    letters.setColorAt(0, GoldLight);
    letters.setColorAt(0.5, Gold);
    letters.setColorAt(1, GoldDark);
    p.setPen(QPen(QColor(90, 50, 0), std::max(1.0, h * 0.004)));
    p.setBrush(letters);
    p.drawPath(name);

    p.setFont(subtitle);
    p.setPen(QColor(220, 230, 255));
    p.drawText(QRectF(nameBox.left(), nameBox.bottom() - h * 0.02, w * 0.5, h * 0.08), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("League Bowling Records"));

    Bevel(p, w, h);
    return pixmap;
}

QPixmap ProductPicture(int width, int height)
{
    // Some 30 million instructions to draw, and asked for at every start and
    // every About box: the sizes the program uses are drawn at build time,
    // any other is drawn here; each is kept once made. The cache is never
    // destroyed, so no pixmap outlives the application object at exit.
    static auto* const kept = new std::map<std::pair<int, int>, QPixmap>;
    const std::pair<int, int> size{width, height};
    const auto found = kept->find(size);
    if (found != kept->end()) return found->second;
    QPixmap pixmap = DrawnAtBuild(ProductPictureName(width, height));
    if (pixmap.isNull()) pixmap = DrawProductPicture(width, height);
    return kept->emplace(size, pixmap).first->second;
}

QPixmap LanePicture(int width, int height)
{
    // Nothing is kept here, so a caller that needs the picture often should hold on to it.
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width;
    const qreal h = height;

    NightSky(p, w, h, 0.5);
    const qreal deckY = h * 0.22;
    // The lane is symmetrical about the middle, and its near corners lie a tenth of the width
    // outside the picture on either side.
    const Lane lane{QPointF(w * 0.30, deckY), QPointF(w * 0.70, deckY), QPointF(w * -0.10, h), QPointF(w * 1.10, h)};
    LaneBed(p, lane, 11, QColor(150, 100, 50, 110));
    Gutters(p, lane, std::max(2.0, w * 0.03));
    // Pin size follows the width, not the height: 100 wide gives pins 20 tall and 8.4 apart. A
    // growth of 0 keeps the rows equal.
    PinTriangle(p, SmallPin, w / 2, deckY + h * 0.012, h * 0.016, w * 0.20, 0.0, 0.42);
    // Drawn after the lane and pins, so it covers whatever it overlaps.
    Ball(p, QPointF(w * 0.54, h * 0.74), w * 0.24, WizardBall);
    Bevel(p, w, h);
    return pixmap;
}

}  // namespace pv
