#include "charts/chartprimitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <QRect>

#include "charts/charttables.h"
#include "charts/drawingsurface.h"
#include "charts/textplacement.h"
#include "core/formatting.h"
#include "core/numbers.h"

namespace pv {

namespace {

constexpr int LabelFont = 16;  // scale, bar and value labels
constexpr int SmallFont = 15;  // pie labels and week numbers

// The single-precision limits the pie compares its angles with.
constexpr float HalfPi = 1.5707963705062866f;
constexpr float ThreeHalvesPi = 4.71238899230957f;
constexpr float TwoPi = 6.2831854820251465f;
// The smallest share of the circle, percent, shown as a rest.
constexpr double MinimumRestShare = 0.01;
// Radians per percent of the full circle.
constexpr float RadiansPerPercent = 0.062831852f;

std::int16_t Round(double v) { return ToInt16(v); }

// How a number reads with the sign place kept for a plus sign.
QString WithLeadingBlank(int v) { return QLatin1Char(' ') + QString::number(v); }

int Clamp(int count, int size) { return std::clamp(count, 0, size); }

// A colour on which black text is hard to read: blue, red, magenta and the
// dark palette colours, by their luminance.
bool IsDark(const QColor& c) { return 0.2126 * c.red() + 0.7152 * c.green() + 0.0722 * c.blue() < 110; }

// A tick at height y on both sides of the frame.
void Ticks(DrawingSurface& s, int left, int right, int y, int length, const QColor& colour)
{
    s.Line(left, y, left + length, y, colour);
    s.Line(right - length, y, right, y, colour);
}

// Labels closer than this (a screen pixel) would run together.
constexpr int LabelGap = 15;

// How the labels under the bars or weeks are drawn: in `font`, and only
// every `every`th one, starting with the first.
struct LabelPlan {
    int font;
    int every;
};

int WidestLabel(DrawingSurface& s, int font, int count, const auto& labelOf)
{
    s.SetFont(font);
    int widest = 0;
    for (int i = 1; i <= count; ++i) widest = std::max(widest, s.TextWidth(labelOf(i)));
    return widest;
}

// The smallest step of labels that keeps neighbours `widest` wide and
// `spacing` apart from running together.
int Every(int widest, int spacing, int count)
{
    if (spacing <= 0) return std::max(count, 1);
    int every = 1;
    while (every < count && widest + LabelGap > every * spacing) ++every;
    return every;
}

// Bar labels that would overlap in font 16 take font 15; still crowded,
// only every other (or every third, ...) bar is labelled.
LabelPlan PlanBarLabels(DrawingSurface& s, int bars, int barWidth)
{
    const auto labelOf = [](int i) -> const QString& { return BarTable[i].label; };
    if (WidestLabel(s, LabelFont, bars, labelOf) + LabelGap <= barWidth) return {LabelFont, 1};
    const int widest = WidestLabel(s, SmallFont, bars, labelOf);
    return {SmallFont, Every(widest, barWidth, bars)};
}

// A bar's value label: its text and where it goes.
struct ValueLabel {
    bool shown = false;  // the bar is drawn (its value is at least scaleMin)
    bool inside = false;
    int hatch = 0;
    int barTop = 0;
    int top = 0;
    QString text;
};

// Values in the label face that would not stay within their bars.
bool ValuesCrowded(DrawingSurface& s, const std::vector<ValueLabel>& values, int barWidth)
{
    s.SetFont(LabelFont);
    for (const ValueLabel& v : values)
        if (v.shown && s.TextWidth(v.text) + LabelGap > barWidth) return true;
    return false;
}

}  // namespace

void DrawBarChart(DrawingSurface& surface, ChartDevice device, std::int16_t count, std::int16_t left, std::int16_t top,
                  std::int16_t right, std::int16_t bottom, std::int16_t scaleMin, std::int16_t scaleMax,
                  std::int16_t step, std::uint8_t axisColour, std::int16_t backColour, std::uint8_t printColour)
{
    const bool printer = device == ChartDevice::Printer;
    const bool hatched = printer && printColour != 1;
    if (hatched) {
        axisColour = 0;
        backColour = -1;
    }
    const int bars = Clamp(count, BarTableSize);
    const int barWidth = bars < 1 ? 0 : Round(double(right - left - 315) / bars);
    const int range = scaleMax - scaleMin;
    const float unit = float(double(bottom - top) / range);
    const QColor axis = PaletteColor(axisColour);

    // Frame and ticks.
    if (printer) surface.SetDrawWidth(3);
    if (backColour != -1) surface.Line(left, top, right, bottom, PaletteColor(backColour), LineMode::FilledBox);
    surface.Line(left, top, right, bottom, axis, LineMode::Box);
    if (step > 0) {
        for (int h = step; h <= range - step; h += step)
            Ticks(surface, left, right, bottom - Round(float(h) * unit), 150, axis);
        const int minorLast = Round(range - step / 2.0);
        for (int h = Round(step / 2.0); h <= minorLast; h += step)
            Ticks(surface, left, right, bottom - Round(float(h) * unit), 75, axis);
    }
    if (printer) surface.SetDrawWidth(1);

    if (step > 0) {
        for (int u = 0; u <= range; u += step)
            PrintRightAligned(surface, LabelFont, left - 60, Round(bottom - float(u) * unit) - 90,
                              WithLeadingBlank(u + scaleMin));
    }

    const auto barX = [&](int i) { return left + (i - 1) * barWidth + 150; };
    const LabelPlan plan = PlanBarLabels(surface, bars, barWidth);
    // A page names every bar (a reader cannot hover over it): crowded labels
    // go on `every` rows, one below the other, rather than being left out.
    const bool rows = printer && plan.every > 1;
    surface.SetFont(plan.font);
    const int rowPitch = surface.TextHeight(QString()) + LabelGap;
    for (int i = 1; i <= bars; i += rows ? 1 : plan.every) {
        const QString& label = BarTable[i].label;
        const int y = bottom + 45 + (rows ? (i - 1) % plan.every : 0) * rowPitch;
        if (plan.every == 1 && plan.font == LabelFont) {
            PrintCentredBetween(surface, LabelFont, barX(i) + 15, barX(i) + barWidth, y, label);
        } else {
            // Centred on the bar even where it is wider than the bar.
            surface.SetFont(plan.font);
            const int centre = barX(i) + (15 + barWidth) / 2;
            PrintAt(surface, plan.font, centre - surface.TextWidth(label) / 2, y, label);
        }
    }

    // Printed in black, neighbouring bars are told apart by their hatching:
    // patterns 4, 5, 6, 7, 2, 3, 4, ... by position, drawn or not.
    std::vector<ValueLabel> values(std::size_t(bars) + 1);
    int hatch = 3;
    for (int j = 1; j <= bars; ++j) {
        if (++hatch > 7) hatch = 2;
        const BarEntry& bar = BarTable[j];
        if (!(bar.value >= scaleMin)) continue;
        const float whole = float(WholePart(bar.value));
        const int barTop = Round(float(bottom) + float(scaleMin) * unit - whole * unit);
        ValueLabel& v = values[std::size_t(j)];
        v.shown = true;
        v.hatch = hatch;
        v.barTop = barTop;
        v.text = QString::fromStdString(FormatGeneral(whole));
        v.inside = bar.value - float(scaleMin) >= float(range) / 10.0f;
        v.top = v.inside ? barTop + 30 : barTop - 210;
    }
    const auto drawBar = [&](int j) {
        const ValueLabel& v = values[std::size_t(j)];
        const int x = barX(j);
        const QColor colour = PaletteColor(BarTable[j].colour);
        if (!printer) {
            // Kept inside the frame's bottom line so the frame stays visible.
            surface.Line(x + 15, bottom - 15, x + barWidth, v.barTop, colour, LineMode::FilledBox);
        } else if (!hatched) {
            surface.Line(x, bottom, x + barWidth, v.barTop, colour, LineMode::FilledBox);
        } else {
            surface.SetFillStyle(v.hatch);
            surface.Line(x, bottom, x + barWidth, v.barTop, std::nullopt, LineMode::Box);
            surface.SetFillStyle(FillTransparent);
        }
    };

    if (!ValuesCrowded(surface, values, barWidth)) {
        for (int j = 1; j <= bars; ++j) {
            const ValueLabel& v = values[std::size_t(j)];
            if (!v.shown) continue;
            drawBar(j);
            const int x = barX(j);
            bool whiteText = false;
            if (v.inside) {
                whiteText = !printer && IsDark(PaletteColor(BarTable[j].colour));
                if (printer) {
                    // A white patch keeps the number readable on a hatched or
                    // dark bar.
                    surface.SetFont(LabelFont);
                    const int w = surface.TextWidth(v.text);
                    const double margin = (barWidth - w) / 2.0;
                    surface.Line(Round(x + margin - 15), v.top, Round(x + barWidth - margin + 15), v.top + 170,
                                 PaletteColor(15), LineMode::FilledBox);
                }
            }
            if (whiteText) {
                // Black would hardly show on a blue or red bar.
                const QColor fore = surface.ForeColor();
                surface.SetForeColor(PaletteColor(15));
                PrintCentredBetween(surface, LabelFont, x, x + barWidth, v.top, v.text);
                surface.SetForeColor(fore);
            } else {
                PrintCentredBetween(surface, LabelFont, x, x + barWidth, v.top, v.text);
            }
        }
        return;
    }

    // Values wider than their bars would run into each other: they are drawn
    // in the smaller face, each centred on its bar and moved a line down
    // (inside the bar) or up (above it) until it clears those already placed,
    // on a patch of the frame's ground so that they read over any bar. The
    // bars go first, so that no bar covers a neighbour's value.
    for (int j = 1; j <= bars; ++j)
        if (values[std::size_t(j)].shown) drawBar(j);
    surface.SetFont(SmallFont);
    const int height = surface.TextHeight(QString());
    const int pitch = height + LabelGap;
    const QColor patch = PaletteColor(printer || backColour == -1 ? 15 : backColour);
    std::vector<QRect> placed;
    for (int j = 1; j <= bars; ++j) {
        const ValueLabel& v = values[std::size_t(j)];
        if (!v.shown) continue;
        const int w = surface.TextWidth(v.text);
        const int x = barX(j) + (barWidth - w) / 2;
        const auto clear = [&](int y) {
            const QRect r(x - LabelGap, y, w + 2 * LabelGap, pitch);
            return std::none_of(placed.begin(), placed.end(), [&](const QRect& o) { return o.intersects(r); });
        };
        int y = v.top;
        bool found = clear(y);
        // Down inside the bar while it holds the label, then above the bar.
        for (int k = 1; !found && v.inside && v.top + k * pitch + height <= bottom - 15; ++k)
            if (clear(v.top + k * pitch)) y = v.top + k * pitch, found = true;
        const int above = v.inside ? v.barTop - 210 : v.top;
        for (int k = 0; !found && k <= bars; ++k)
            if (clear(above - k * pitch)) y = above - k * pitch, found = true;
        placed.emplace_back(x - LabelGap, y, w + 2 * LabelGap, pitch);
        surface.Line(x - 15, y, x + w + 15, y + height, patch, LineMode::FilledBox);
        PrintAt(surface, SmallFont, x, y, v.text);
    }
}

void DrawPieChart(DrawingSurface& surface, std::int16_t count, std::int16_t centreX, std::int16_t centreY,
                  std::int16_t radius, std::int16_t leader, std::uint8_t restFillColour, std::uint8_t restOutlineColour,
                  std::uint8_t restFillStyle, const QString& restLabel)
{
    const int slices = Clamp(count, PieTableSize);
    float angles[PieTableSize + 1] = {};
    float total = 0;
    double shares = 0;
    for (int j = 1; j <= slices; ++j) {
        angles[j] = PieTable[j].share * RadiansPerPercent;
        total += angles[j];
        shares += double(PieTable[j].share);
    }
    // Shares that add up to 100 in 32-bit floats (10 and 90, or thirds)
    // fall short of the full circle by a rounding error: that is no rest.
    const bool rest = 100.0 - shares >= MinimumRestShare;

    // The slices as a whole are centred on 9 o'clock.
    const float firstStart = float(std::numbers::pi - double(total) / 2);

    // Where each slice's label goes. Narrow neighbouring slices would put
    // their two-line labels on top of each other: on each side the labels
    // are moved down, in order of height, until each clears the one above;
    // the leader then leads down to its label.
    struct Label {
        bool shown = false;
        bool right = false;
        int innerX = 0, innerY = 0, outerX = 0, outerY = 0;
        int y = 0;  // the height the label's two lines are placed around
    };
    Label labels[PieTableSize + 1];
    {
        float start = firstStart;
        for (int j = 1; j <= slices; ++j) {
            if (!(angles[j] > 0)) continue;
            const float end = start + angles[j];
            const float mid = start + (end - start) / 2;
            if (leader > 0 && mid > 0 && mid <= TwoPi) {
                const double c = std::cos(double(mid));
                const double s = std::sin(double(mid));
                Label& l = labels[j];
                l.shown = true;
                l.right = mid <= HalfPi || mid > ThreeHalvesPi;
                l.innerX = Round(centreX + radius * c);
                l.innerY = Round(centreY - radius * s);
                l.outerX = Round(centreX + (radius + leader) * c);
                l.outerY = Round(centreY - (radius + leader) * s);
                l.y = l.outerY;
            }
            start = end;
        }
        // A label's two lines are 135 twips apart; labels keep half a line
        // between them, so that each label's lines read as a pair.
        surface.SetFont(SmallFont);
        const int lineHeight = surface.TextHeight(QString());
        const int pitch = 135 + lineHeight + lineHeight / 2;
        for (const bool right : {false, true}) {
            std::vector<Label*> side;
            for (int j = 1; j <= slices; ++j)
                if (labels[j].shown && labels[j].right == right) side.push_back(&labels[j]);
            std::stable_sort(side.begin(), side.end(), [](const Label* a, const Label* b) { return a->y < b->y; });
            for (std::size_t i = 1; i < side.size(); ++i) side[i]->y = std::max(side[i]->y, side[i - 1]->y + pitch);
            // A stack pushed below the pie's foot would run into what lies
            // under the chart: it is moved up instead.
            const int lowest = centreY + radius + leader;
            if (!side.empty() && side.back()->y > lowest) {
                side.back()->y = lowest;
                for (std::size_t i = side.size() - 1; i > 0; --i)
                    side[i - 1]->y = std::min(side[i - 1]->y, side[i]->y - pitch);
            }
        }
    }

    float start = firstStart;
    // With no slice drawn the rest begins where the slices would have.
    float end = start;
    for (int j = 1; j <= slices; ++j) {
        if (!(angles[j] > 0)) continue;
        const PieEntry& slice = PieTable[j];
        end = start + angles[j];
        surface.SetFillColor(PaletteColor(slice.fillColour));
        surface.SetFillStyle(slice.fillStyle);
        surface.Wedge(centreX, centreY, radius, start, end, PaletteColor(slice.outlineColour));

        const Label& l = labels[j];
        if (l.shown) {
            surface.Line(l.innerX, l.innerY, l.outerX, l.y);
            if (l.right) {
                PrintAt(surface, SmallFont, l.outerX + 30, l.y - 75, slice.line1);
                PrintAt(surface, SmallFont, l.outerX + 30, l.y + 60, slice.line2);
            } else {
                PrintRightAligned(surface, SmallFont, l.outerX - 15, l.y - 75, slice.line1);
                PrintRightAligned(surface, SmallFont, l.outerX - 15, l.y + 60, slice.line2);
            }
        }
        start = end;
    }

    // The rest of the circle, centred on 3 o'clock.
    if (rest) {
        surface.SetFillStyle(restFillStyle);
        surface.SetFillColor(PaletteColor(restFillColour));
        surface.Wedge(centreX, centreY, radius, end, firstStart, PaletteColor(restOutlineColour));
    }
    // Back to transparent, so that a box drawn next on the same surface (the
    // frame of another chart) stays an outline.
    surface.SetFillStyle(FillTransparent);
    if (rest && leader > 0 && !restLabel.trimmed().isEmpty()) {
        surface.Line(centreX + radius, centreY, centreX + radius + leader, centreY);
        PrintAt(surface, SmallFont, centreX + radius + leader + 30, centreY - 75, restLabel);
    }
}

void DrawLineGraph(DrawingSurface& surface, ChartDevice device, std::int16_t count, std::int16_t left, std::int16_t top,
                   std::int16_t right, std::int16_t bottom, std::int16_t axisMin, std::int16_t axisMax,
                   std::int16_t roundTo, std::int16_t gridStep, std::uint8_t frameColour, std::uint8_t lineColour,
                   std::int16_t backColour, std::int16_t reference1, std::int16_t reference2, std::uint8_t printColour,
                   std::int16_t widestSpacing)
{
    const bool printer = device == ChartDevice::Printer;
    const bool black = printer && printColour != 1;
    if (black) {
        frameColour = 0;
        lineColour = 0;
        backColour = -1;
    }
    const int points = Clamp(count, PointTableSize);
    const int dx = std::min<int>(Round(double(right - left) / (points + 1)), widestSpacing);
    const auto pointX = [&](int k) { return left + k * dx; };

    int lo = PointTable[1];
    int hi = PointTable[1];
    for (int k = 2; k <= points; ++k) {
        lo = std::min<int>(lo, PointTable[k]);
        hi = std::max<int>(hi, PointTable[k]);
    }
    // One step of roundTo of room below the lowest and above the highest
    // point.
    if (axisMin == 1) axisMin = Round((WholePart(double(lo) / roundTo) - 1) * roundTo);
    if (axisMax == 1) axisMax = Round((WholePart(double(hi + roundTo) / roundTo) + 1) * roundTo);
    const float unit = float(double(bottom - top) / (axisMax - axisMin));
    const auto pointY = [&](int k) { return float(bottom) - float(PointTable[k] - axisMin) * unit; };
    const QColor frame = PaletteColor(frameColour);
    const QColor line = PaletteColor(lineColour);

    if (printer) surface.SetDrawWidth(3);
    if (backColour != -1) surface.Line(left, top, right, bottom, PaletteColor(backColour), LineMode::FilledBox);
    surface.Line(left, top, right, bottom, frame, LineMode::Box);
    for (int k = 1; k <= points; ++k) {
        surface.Line(pointX(k), top, pointX(k), top + 120, frame);
        surface.Line(pointX(k), bottom, pointX(k), bottom - 120, frame);
    }

    if (gridStep > 0) {
        const int g = Round(float(gridStep) * unit);
        const int last = Round(float(bottom) - float(gridStep - 1) * unit);
        if (g > 0) {
            for (int y = Round(float(top) + float(gridStep) * unit); y <= last; y += g)
                surface.Line(left + 15, y, right, y, frame);
        }
        int y = top;
        for (int v = axisMax; v >= axisMin; v -= gridStep) {
            PrintRightAligned(surface, LabelFont, left - 40, y - 100, WithLeadingBlank(v));
            y = Round(float(y) + float(gridStep) * unit);
        }
    }

    // Week numbers stay on one line above the caller's axis title; when
    // they would run together (already in the smallest face) only every
    // other week, or every third, ..., is numbered.
    const auto weekLabel = [printer](int k) { return printer ? WithLeadingBlank(k) : QString::number(k); };
    const int every = Every(WidestLabel(surface, SmallFont, points, weekLabel), dx, points);
    for (int k = 1; k <= points; k += every) {
        const int x = pointX(k);
        if (printer)
            PrintAt(surface, SmallFont, x - 90, bottom + 50, weekLabel(k));
        else
            PrintCentredBetween(surface, SmallFont, x - 100, x + 100, bottom + 45, weekLabel(k));
    }

    struct Reference {
        int value;
        int colour;
        int style;  // on the black printer
    };
    for (const Reference& ref : {Reference{reference1, 13, DrawDash}, Reference{reference2, 11, DrawDot}}) {
        if (ref.value < axisMin || ref.value > axisMax) continue;
        const int y = Round(float(bottom) - float(ref.value - axisMin) * unit);
        if (!printer) {
            surface.Line(left + 15, y, right, y, PaletteColor(ref.colour));
            continue;
        }
        if (black) {
            surface.SetDrawWidth(1);
            surface.SetDrawStyle(ref.style);
            surface.Line(left + 15, y, right, y, PaletteColor(0));
        } else {
            surface.SetDrawWidth(3);
            surface.SetDrawStyle(DrawSolid);
            surface.Line(left + 15, y, right, y, PaletteColor(ref.colour));
        }
        surface.SetDrawStyle(DrawSolid);
        surface.SetDrawWidth(1);
    }

    if (printer) surface.SetDrawWidth(1);
    for (int k = 1; k <= points; ++k) surface.Circle(pointX(k), Round(pointY(k)), 15, line);
    if (printer) surface.SetDrawWidth(3);
    for (int k = 1; k < points; ++k)
        surface.Line(pointX(k), Round(pointY(k)), pointX(k + 1), Round(pointY(k + 1)), line);
}

}  // namespace pv
