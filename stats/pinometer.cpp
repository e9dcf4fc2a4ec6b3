#include "stats/pinometer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QColor>

#include "app/twips.h"
#include "charts/drawingsurface.h"
#include "charts/textplacement.h"
#include "core/numbers.h"

namespace pv {

namespace {

constexpr double Pi = std::numbers::pi;
// The scale spans 1.2 pi, from 1.9 pi (lower right) over the top to 1.1 pi.
constexpr double ScaleStart = 1.9 * Pi;
constexpr double ScaleEnd = 1.1 * Pi;
constexpr double ScaleSpan = 1.2 * Pi;

// Lengths as fractions of the radius.
constexpr double NumberedMarkInner = 0.8;
constexpr double SmallMarkInner = 0.9;
constexpr double AveragePointerLength = 0.95;
constexpr double GoalPointerLength = 0.8;
constexpr double GameCounterRaise = 0.45;  // the game counter's top above the centre
constexpr int LabelGap = 90;               // mark labels lie this far outside the arc
constexpr double NearTheTop = 0.2;         // |cos| of a mark whose label is centred over it

// The counter windows, twips from the centre.
constexpr int GameBoxLeft = -240, GameBoxRight = 195, GameBoxHeight = 165;
constexpr int GameCaptionAbove = 165, GameTotalBelow = 15;
constexpr int PinBoxLeft = -330, PinBoxRight = 285, PinBoxTop = 255, PinBoxBottom = 420;
constexpr int PinCaptionTop = 90, PinTotalTop = 270;
// Room for 891 games and 267300 pins, the most 99 weeks of 9 games can hold.
constexpr int GameDigits = 4;
constexpr int PinDigits = 6;
const QColor CounterRim(230, 230, 230);

// The instrument around the scale: a face a shade lighter than the picture,
// so that the counters' edge strokes show, and a grey bezel.
const QColor FaceColour(28, 30, 38);
const QColor BezelColour(96, 98, 108);
constexpr int BezelGap = 30;  // the bezel's top rim outside the scale arc
constexpr int ScaleWidthPixels = 2;
constexpr int PlateMargin = 30;  // the counter plates beyond their caption and window

// Pointer outline: from a short tail behind the hub out to two shoulders
// either side of the axis and in to the tip.
constexpr double PointerTail = 0.10;      // of the pointer's length, behind the centre
constexpr double PointerShoulder = 0.22;  // of the length, where it is widest
constexpr int PointerHalfWidth = 20;      // twips
constexpr int HubRadius = 60;

int Round(double v) { return static_cast<int>(RoundHalfEven(v)); }

struct Point {
    int x;
    int y;
};

// The point at angle a and distance d from the dial's centre.
Point At(const PinOMeter& dial, double a, double d)
{
    return {Round(dial.centreX + d * std::cos(a)), Round(dial.centreY - d * std::sin(a))};
}

// A radial stroke from `inner` of the radius out to the arc.
void Mark(DrawingSurface& s, const PinOMeter& dial, double a, double inner, const QColor& colour)
{
    const Point from = At(dial, a, inner * dial.radius);
    const Point to = At(dial, a, dial.radius);
    s.Line(from.x, from.y, to.x, to.y, colour);
}

// The label of a numbered mark, just outside the arc, placed so that the
// corner or edge of its box nearest the centre is the point 90 twips beyond
// the mark: a label right of the top starts there, one left of the top ends
// there, and the one near the top is centred over it. So no label touches
// the arc, whatever its width.
void MarkLabel(DrawingSurface& s, const PinOMeter& dial, double a, const QString& text)
{
    s.SetFont(dial.labelFont);
    const int w = s.TextWidth(text);
    const int h = s.TextHeight(text);
    const Point p = At(dial, a, dial.radius + LabelGap);
    const double across = std::cos(a);
    const int x = std::fabs(across) < NearTheTop ? p.x - w / 2 : across > 0 ? p.x : p.x - w;
    const int y = std::sin(a) > 0 ? p.y - h : p.y;
    PrintAt(s, dial.labelFont, x, y, text);
}

// A pointer of `length` twips towards angle a: four strokes about its axis.
void Pointer(DrawingSurface& s, const PinOMeter& dial, double a, double length, const QColor& colour)
{
    const double ux = std::cos(a), uy = -std::sin(a);  // along the axis, screen y down
    const double nx = -uy, ny = ux;                    // across it
    auto point = [&](double along, double across) {
        return Point{Round(dial.centreX + along * ux + across * nx), Round(dial.centreY + along * uy + across * ny)};
    };
    const Point tail = point(-PointerTail * length, 0);
    const Point left = point(PointerShoulder * length, -PointerHalfWidth);
    const Point right = point(PointerShoulder * length, PointerHalfWidth);
    const Point tip = point(length, 0);
    s.Line(tail.x, tail.y, left.x, left.y, colour);
    s.Line(left.x, left.y, tip.x, tip.y, colour);
    s.Line(tip.x, tip.y, right.x, right.y, colour);
    s.Line(right.x, right.y, tail.x, tail.y, colour);
}

// A counter window: black inside a light rim, framed by a black stroke along
// its top and left and a white one along its bottom and right, so that it
// looks set into the face.
void CounterBox(DrawingSurface& s, int left, int top, int right, int bottom)
{
    s.SetFillStyle(FillSolid);
    s.SetFillColor(PaletteColor(0));
    s.Line(left, top, right, bottom, CounterRim, LineMode::Box);
    s.SetFillStyle(FillTransparent);
    // One screen pixel outside the rim.
    const int ox = Round(TwipsPerPixelX()), oy = Round(TwipsPerPixelY());
    s.Line(left - ox, top - oy, right + ox, top - oy, PaletteColor(0));
    s.Line(left - ox, top - oy, left - ox, bottom + oy, PaletteColor(0));
    s.Line(left - ox, bottom + oy, right + ox, bottom + oy, PaletteColor(15));
    s.Line(right + ox, top - oy, right + ox, bottom + oy, PaletteColor(15));
}

void Centred(DrawingSurface& s, const PinOMeter& dial, int y, const QString& text, int colour)
{
    s.SetForeColor(PaletteColor(colour));
    PrintCentredBetween(s, CounterFont, dial.centreX - dial.radius, dial.centreX + dial.radius, y, text);
}

struct Box {
    int left, top, right, bottom;
};

// A counter on an opaque plate of the face that covers its caption and its
// window, so nothing drawn before shows through: the plate, the window, the
// total and the caption.
void Counter(DrawingSurface& s, const PinOMeter& dial, const Box& window, int captionTop, int totalTop,
             const QString& caption, const QString& total)
{
    s.SetFont(CounterFont);
    const int half = (std::max(s.TextWidth(caption), s.TextWidth(total)) + 1) / 2;
    const int plateLeft = std::min(window.left, dial.centreX - half) - PlateMargin;
    const int plateRight = std::max(window.right, dial.centreX + half) + PlateMargin;
    const int plateTop = std::min(window.top, captionTop) - PlateMargin;
    const int plateBottom = std::max(window.bottom, captionTop + s.TextHeight(caption)) + PlateMargin;
    s.Line(plateLeft, plateTop, plateRight, plateBottom, FaceColour, LineMode::FilledBox);

    CounterBox(s, window.left, window.top, window.right, window.bottom);
    Centred(s, dial, totalTop, total, dial.colours[6]);
    Centred(s, dial, captionTop, caption, dial.colours[5]);
}

}  // namespace

double DialAngle(const PinOMeter& dial, double value)
{
    const double range = dial.highest - dial.lowest;
    if (range <= 0) return ScaleEnd;
    const double v = std::clamp(value, double(dial.lowest), double(dial.highest));
    return Pi * (1.1 - 1.2 * (v - dial.lowest) / range);
}

QString CounterText(std::int32_t total, int digits)
{
    return QStringLiteral("%1").arg(std::max<std::int32_t>(total, 0), digits, 10, QLatin1Char('0'));
}

void DrawPinOMeter(DrawingSurface& s, const PinOMeter& dial)
{
    if (dial.highest <= dial.lowest || dial.numberedMarks < 2 || dial.smallMarks < 2) return;
    const auto colour = [&](int role) { return PaletteColor(dial.colours[static_cast<std::size_t>(role)]); };
    const int cx = dial.centreX, cy = dial.centreY, r = dial.radius;

    // The face, under everything else: the scale's sector down to the
    // centre and, below it, a narrower one that holds the pin counter, rimmed
    // by a grey bezel along its bottom and along the outside of the scale.
    s.SetFillStyle(FillSolid);
    s.SetFillColor(FaceColour);
    s.Wedge(cx, cy, r, ScaleStart, ScaleEnd, FaceColour);
    s.Wedge(cx, cy, Round(NumberedMarkInner * r), ScaleEnd, ScaleStart, FaceColour);
    s.SetFillStyle(FillTransparent);
    s.SetDrawWidth(ScaleWidthPixels);
    s.Arc(cx, cy, Round(NumberedMarkInner * r), ScaleEnd, ScaleStart, BezelColour);
    s.SetDrawWidth(1);
    s.Arc(cx, cy, r + BezelGap, ScaleStart, ScaleEnd, BezelColour);

    // The scale arc over the top.
    s.SetDrawWidth(ScaleWidthPixels);
    s.Arc(cx, cy, r, ScaleStart, ScaleEnd, colour(1));

    // Numbered marks from the right end (the highest value) leftwards.
    const double markStep = ScaleSpan / (dial.numberedMarks - 1);
    const int labelStep = (dial.highest - dial.lowest) / (dial.numberedMarks - 1);
    for (int i = 1; i <= dial.numberedMarks; ++i) {
        const double a = ScaleStart + (i - 1) * markStep;
        Mark(s, dial, a, NumberedMarkInner, colour(1));
        s.SetForeColor(colour(0));
        MarkLabel(s, dial, a, QString::number(dial.lowest + (dial.numberedMarks - i) * labelStep));
    }
    s.SetDrawWidth(1);
    const double smallStep = ScaleSpan / (dial.smallMarks - 1);
    for (int i = 1; i <= dial.smallMarks; ++i)
        Mark(s, dial, ScaleStart + (i - 1) * smallStep, SmallMarkInner, colour(1));

    Pointer(s, dial, DialAngle(dial, dial.average), AveragePointerLength * r, colour(2));
    Pointer(s, dial, DialAngle(dial, dial.goal), GoalPointerLength * r, colour(3));

    s.SetFillStyle(FillSolid);
    s.SetFillColor(colour(4));
    s.Circle(cx, cy, HubRadius, colour(4));
    s.SetFillStyle(FillTransparent);

    // The counters come last, each on its own plate of the face: an average
    // or goal of about 96 to 213 points through the game counter, whose
    // digits would be unreadable under the pointers.
    const int y0 = Round(cy - GameCounterRaise * r);
    Counter(s, dial, {cx + GameBoxLeft, y0, cx + GameBoxRight, y0 + GameBoxHeight}, y0 - GameCaptionAbove,
            y0 + GameTotalBelow, dial.gamesCaption, CounterText(dial.games, GameDigits));
    Counter(s, dial, {cx + PinBoxLeft, cy + PinBoxTop, cx + PinBoxRight, cy + PinBoxBottom}, cy + PinCaptionTop,
            cy + PinTotalTop, dial.pinsCaption, CounterText(dial.pins, PinDigits));
}

}  // namespace pv
