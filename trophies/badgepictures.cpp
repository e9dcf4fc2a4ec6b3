/*
 * Paints one badge into a transparent pixmap: plate first, then the medal at its left, then the
 * label in the space to the right. BadgePicture sets up the painter, and its scale lets the
 * helpers work in grid units whatever size is asked for. The helpers keep nothing between calls
 * and hand nothing back; each sets the pen and brush it needs, so only the order of drawing
 * matters, later shapes covering earlier ones.
 */
#include "trophies/badgepictures.h"

#include <cmath>
#include <numbers>

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

namespace pv {
namespace {

// Every picture is drawn on a 70 x 35 grid (1050 x 525 twips at 15 twips a
// pixel) and scaled to the size asked for.
constexpr qreal GridWidth = 70;
constexpr qreal GridHeight = 35;

const QColor Outline(64, 64, 72);
const QColor Words(40, 40, 48);
const QColor Gold(232, 182, 40);
const QColor GoldLight(255, 238, 150);
const QColor GoldDark(150, 104, 10);

// Draws `text` centred in `box` in bold sans serif, at `pixelSize` or as much
// smaller as it takes to fit the box's width.
void FittedText(QPainter& p, const QRectF& box, qreal pixelSize, const QColor& colour, const QString& text)
{
    // Sizes are in grid units, since the painter is already scaled. The font takes whole pixel
    // sizes, so half steps are cut down: 16 tries 16, 15, 15, 14 and so on. If even 4 is too wide,
    // the loop ends with the font at 4 and the text is drawn all the same.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    for (qreal size = pixelSize; size >= 4; size -= 0.5) {
        font.setPixelSize(int(size));
        if (QFontMetricsF(font).horizontalAdvance(text) <= box.width()) break;
    }
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

void Plate(QPainter& p)
{
    QLinearGradient face(0, 0, 0, GridHeight);
    face.setColorAt(0, QColor(252, 250, 240));
    face.setColorAt(1, QColor(224, 218, 196));
    p.setPen(QPen(Outline, 1.0));
    p.setBrush(face);
    // Half a unit of inset keeps the 1-unit outline wholly inside the grid; on the edge itself,
    // half its width would be cut off.
    p.drawRoundedRect(QRectF(0.5, 0.5, GridWidth - 1, GridHeight - 1), 3, 3);
}

// A gold medal hanging from a two-coloured ribbon, at the left of the plate.
void Medal(QPainter& p)
{
    // The strips cross, and the red one, drawn second, lies over the blue. Both end at y 15, just
    // below the medal's upper rim (22 - 8 = 14), so the medal has to be drawn after them to cover
    // their ends.
    p.setPen(QPen(Outline, 0.6));
    QPainterPath left;
    left.moveTo(5, 2);
    left.lineTo(10, 2);
    left.lineTo(13, 15);
    left.lineTo(9, 15);
    left.closeSubpath();
    p.setBrush(QColor(30, 70, 190));
    p.drawPath(left);
    QPainterPath right;
    right.moveTo(16, 2);
    right.lineTo(11, 2);
    right.lineTo(8, 15);
    right.lineTo(12, 15);
    right.closeSubpath();
    p.setBrush(QColor(200, 30, 30));
    p.drawPath(right);

    const QPointF centre(10.5, 22);
    // The highlight sits up and to the left of the centre. Its radius of 9 falls short of the far
    // rim, about 10.8 away, so the lower right edge stays plain GoldDark.
    QRadialGradient shine(centre + QPointF(-2, -2), 9);
    shine.setColorAt(0, GoldLight);
    shine.setColorAt(0.6, Gold);
    shine.setColorAt(1, GoldDark);
    p.setPen(QPen(GoldDark.darker(130), 0.8));
    p.setBrush(shine);
    p.drawEllipse(centre, 8, 8);
    // A five-pointed star struck into the medal.
    QPainterPath star;
    // Even k gives a tip at radius 5, odd k a notch at 2.1, each 36 degrees on. Starting at -90
    // degrees points the star upwards, as y grows downwards: k = 0 lies at (10.5, 17), k = 5 at
    // (10.5, 24.1).
    for (int k = 0; k < 10; ++k) {
        const qreal r = k % 2 == 0 ? 5.0 : 2.1;
        const qreal a = -std::numbers::pi / 2 + k * std::numbers::pi / 5;
        const QPointF pt = centre + QPointF(r * std::cos(a), r * std::sin(a));
        if (k == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(QPen(GoldDark, 0.5));
    p.setBrush(GoldLight);
    p.drawPath(star);
}

// A bowling ball with its finger holes.
void Ball(QPainter& p, QPointF centre, qreal radius, const QColor& colour)
{
    QRadialGradient shine(centre + QPointF(-radius / 3, -radius / 3), radius * 1.3);
    shine.setColorAt(0, colour.lighter(190));
    shine.setColorAt(1, colour.darker(140));
    p.setPen(QPen(colour.darker(200), 0.6));
    p.setBrush(shine);
    p.drawEllipse(centre, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 10, 20));
    // The holes have fixed offsets and sizes that do not follow `radius`; they are placed for the
    // 5.5 that BadgePicture passes.
    p.drawEllipse(centre + QPointF(-1.4, -1.6), 0.8, 0.8);
    p.drawEllipse(centre + QPointF(1.0, -1.9), 0.8, 0.8);
    p.drawEllipse(centre + QPointF(0.2, 1.0), 0.9, 0.9);
}

}  // namespace

QColor BadgeColour(AwardTest test)
{
    // The margin tests and the triplicate leave the switch for the shared purple. Without a
    // default label, a compiler can warn when a new test is not listed here.
    switch (test) {
    case AwardTest::GameAtLeast:
        return QColor(0, 128, 0);
    case AwardTest::SeriesAtLeast:
        return QColor(128, 0, 0);
    case AwardTest::GameOverAverage:
    case AwardTest::SeriesOverAverage:
    case AwardTest::Triplicate:
        break;
    }
    return QColor(128, 0, 128);
}

QPixmap BadgePicture(const AwardRule& award, QSize pixels, qreal devicePixelRatio)
{
    // At least 1 x 1, because a painter cannot draw on an empty pixmap.
    const QSize size = pixels.expandedTo(QSize(1, 1));
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QPixmap picture(size * ratio);
    // The ratio is set before the painter opens, so painting is in device-independent units: 70 x
    // 35 at ratio 2 holds 140 x 70 device pixels, yet the scale below stays 1. Width and height
    // scale separately, so a shape other than 2:1 stretches the picture.
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size.width() / GridWidth, size.height() / GridHeight);

    Plate(p);
    Medal(p);
    const QColor colour = BadgeColour(award.test);
    const QRectF upper(20, 2, 48, 18);
    const QRectF lower(20, 20, 48, 13);
    const QString label = QString::fromLatin1(award.label);
    if (award.test == AwardTest::Triplicate) {
        // Centres at x 30, 44 and 58 put the middle ball at the centre of the upper box, with 3
        // units between neighbours.
        for (int k = 0; k < 3; ++k) Ball(p, QPointF(30 + 14 * k, 11), 5.5, colour);
        FittedText(p, lower, 10, colour, label);
        return picture;
    }
    // "150 Game": the number large in the award's colour, the words below.
    const qsizetype blank = label.indexOf(QLatin1Char(' '));
    // Only the first blank splits the label, so later words stay together on the lower line.
    // Without a blank the index is -1, and both calls return the whole label.
    FittedText(p, upper, 16, colour, label.left(blank));
    FittedText(p, lower, 10, Words, label.mid(blank + 1));
    return picture;
}

}  // namespace pv
