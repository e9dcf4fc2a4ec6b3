// The checks applied to a stored window place before a window opens there.

#include <vector>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "app/twips.h"
#include "app/windowpositions.h"

using namespace pv;

// Checks UsablePosition, which takes a stored window rectangle in twips and returns the one to
// open with. A table pairs stored rectangles with the expected results on a fixed pair of screens,
// and usablePosition runs each row. Place and size are judged apart: a place off the screens takes
// the fallback's x and y, a size below either minimum takes the fallback's width and height. The
// last case passes no screen list and so depends on the screens attached.
Q_DECLARE_METATYPE(pv::TwipsRect)

namespace {

// Two screens side by side, the second one higher, in twips.
const std::vector<TwipsRect> Screens = {{0, 0, 15360, 11520}, {15360, -2000, 19200, 10800}};
const TwipsRect Fallback{2310, 2385, 8250, 6750};
constexpr int MinWidth = 6450;
constexpr int MinHeight = 6000;

}  // namespace

class TestWindowPositions : public QObject {
    Q_OBJECT

private slots:
    void usablePosition_data();
    void usablePosition();
    void checksTheAttachedScreens();
};

void TestWindowPositions::usablePosition_data()
{
    QTest::addColumn<TwipsRect>("stored");
    QTest::addColumn<TwipsRect>("expected");

    QTest::newRow("on the first screen") << TwipsRect{1500, 900, 9000, 7200} << TwipsRect{1500, 900, 9000, 7200};
    QTest::newRow("on the second screen") << TwipsRect{20000, -1500, 9000, 7200} << TwipsRect{20000, -1500, 9000, 7200};
    QTest::newRow("across both screens") << TwipsRect{12000, 100, 9000, 7200} << TwipsRect{12000, 100, 9000, 7200};
    // The right and bottom edges lie at 300 (-8700 + 9000 and -6900 + 7200), so a corner of 300 by
    // 300 is on the first screen, which is enough.
    QTest::newRow("mostly off, a corner to grab")
        << TwipsRect{-8700, -6900, 9000, 7200} << TwipsRect{-8700, -6900, 9000, 7200};
    // Here the right edge lies at 200, and a strip that narrow is rejected however high it is.
    QTest::newRow("a sliver is not enough") << TwipsRect{-8800, 100, 9000, 7200} << TwipsRect{2310, 2385, 9000, 7200};
    QTest::newRow("right of every screen") << TwipsRect{40000, 100, 9000, 7200} << TwipsRect{2310, 2385, 9000, 7200};
    QTest::newRow("above the first, beside the second's top")
        << TwipsRect{100, -9000, 9000, 7200} << TwipsRect{2310, 2385, 9000, 7200};
    QTest::newRow("far outside the 16-bit range")
        << TwipsRect{2000000000, 2000000000, 9000, 7200} << TwipsRect{2310, 2385, 9000, 7200};
    QTest::newRow("zero size") << TwipsRect{1500, 900, 0, 0} << TwipsRect{1500, 900, 8250, 6750};
    QTest::newRow("everything zero, as from texts") << TwipsRect{} << TwipsRect{0, 0, 8250, 6750};
    // One twip under a single minimum replaces both width and height, while the place is kept.
    QTest::newRow("narrower than the minimum") << TwipsRect{1500, 900, 6449, 7200} << TwipsRect{1500, 900, 8250, 6750};
    QTest::newRow("lower than the minimum") << TwipsRect{1500, 900, 9000, 5999} << TwipsRect{1500, 900, 8250, 6750};
    QTest::newRow("negative size") << TwipsRect{1500, 900, -9000, -7200} << TwipsRect{1500, 900, 8250, 6750};
    QTest::newRow("the minimum itself") << TwipsRect{1500, 900, 6450, 6000} << TwipsRect{1500, 900, 6450, 6000};
    QTest::newRow("off screen and too small") << TwipsRect{-50000, 100, 10, 10} << Fallback;
}

void TestWindowPositions::usablePosition()
{
    QFETCH(TwipsRect, stored);
    QFETCH(TwipsRect, expected);
    QCOMPARE(UsablePosition(stored, Fallback, MinWidth, MinHeight, Screens), expected);
}

void TestWindowPositions::checksTheAttachedScreens()
{
    const QRect g = QGuiApplication::primaryScreen()->geometry();
    const TwipsRect onScreen{PixelsToTwipsX(g.x() + 10), PixelsToTwipsY(g.y() + 10), 6450, 6000};
    QCOMPARE(UsablePosition(onScreen, Fallback, MinWidth, MinHeight), onScreen);
    // 5000 pixels past the primary screen's right edge; the case presumes that no attached screen
    // reaches there.
    const TwipsRect beyond{PixelsToTwipsX(g.right() + 5000), PixelsToTwipsY(g.y()), 6450, 6000};
    // The outer parentheses keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE(UsablePosition(beyond, Fallback, MinWidth, MinHeight), (TwipsRect{2310, 2385, 6450, 6000}));
}

QTEST_MAIN(TestWindowPositions)
#include "test_windowpositions.moc"
