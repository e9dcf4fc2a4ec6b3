/*
 * Runs each text placement function against a recording surface and compares the prints it
 * recorded with positions worked out by hand. Each data row carries a surface width, a closure
 * that makes one placement call, and the expected prints; the test slot runs the closure and
 * passes the surface to the comparison. The closures share one font number, which the comparison
 * expects on each print. A separate test checks where the cursor is left.
 */
#include <functional>

#include <QTest>

#include "charts/textplacement.h"
#include "support/recordingsurface.h"

using namespace pv;
using pvtest::RecordingSurface;
using pvtest::SurfaceCall;

// The recording surface's fixed metrics: 100 twips a character, 200 a line,
// so the expected positions below are plain sums.

namespace {

struct Printed {
    int x;
    int y;
    QString text;
};

using Placement = std::function<void(DrawingSurface&)>;

// A failed QVERIFY2 or QCOMPARE returns from this helper only, not from its caller. The size check
// has to come first, as the loop indexes prints by the length of expected.
void ComparePrints(const RecordingSurface& s, const std::vector<Printed>& expected, int font)
{
    const std::vector<SurfaceCall> prints = s.prints();
    QVERIFY2(prints.size() == expected.size(), qPrintable(s.log().join(QLatin1Char('\n'))));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(prints[i].text, expected[i].text);
        QCOMPARE(prints[i].x, expected[i].x);
        QCOMPARE(prints[i].y, expected[i].y);
        QCOMPARE(prints[i].font, font);
    }
}

}  // namespace

// The macro specialises a Qt template, so it must stand outside the unnamed namespace that holds
// the types.
Q_DECLARE_METATYPE(Placement)
Q_DECLARE_METATYPE(std::vector<Printed>)

class TestTextPlacement : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with placement() by its _data suffix and runs placement() once for
    // each row.
    void placement_data();
    void placement();
    void printMovesToNextLine();
};

void TestTextPlacement::placement_data()
{
    QTest::addColumn<int>("scaleWidth");
    QTest::addColumn<Placement>("place");
    QTest::addColumn<std::vector<Printed>>("expected");

    // The closures run after placement_data() has returned, so they capture by value; references
    // to these parameters would dangle.
    const auto at = [](int x, int y, QString t) {
        return Placement([=](DrawingSurface& s) { PrintAt(s, 5, x, y, t); });
    };
    const auto flowed = [](int x, int xmax, int y, QString t) {
        return Placement([=](DrawingSurface& s) { PrintFlowed(s, 5, x, xmax, y, t); });
    };

    QTest::newRow("right aligned ends at x")
        << 11520 << Placement([](DrawingSurface& s) { PrintRightAligned(s, 5, 3000, 100, "abcd"); })
        << std::vector<Printed>{{2600, 100, "abcd"}};
    QTest::newRow("centred on the surface")
        << 11520 << Placement([](DrawingSurface& s) { PrintCentred(s, 5, 280, "Title"); })
        << std::vector<Printed>{{(11520 - 500) / 2, 280, "Title"}};
    QTest::newRow("centred text wider than the surface starts left of it")
        << 400 << Placement([](DrawingSurface& s) { PrintCentred(s, 5, 0, "abcdefgh"); })
        << std::vector<Printed>{{-200, 0, "abcdefgh"}};
    // The four characters take 400 of the 1000 between the edges, so 300 is left on each side:
    // 1000 + 300 = 1300.
    QTest::newRow("centred between x1 and x2")
        << 11520 << Placement([](DrawingSurface& s) { PrintCentredBetween(s, 5, 1000, 2000, 50, "abcd"); })
        << std::vector<Printed>{{1300, 50, "abcd"}};
    // Plain centring would give 1000 + (300 - 400) / 2 = 950; x1 is the lower limit here, whereas
    // PrintCentred goes below 0.
    QTest::newRow("wider than its span starts at x1")
        << 11520 << Placement([](DrawingSurface& s) { PrintCentredBetween(s, 5, 1000, 1300, 50, "abcd"); })
        << std::vector<Printed>{{1000, 50, "abcd"}};
    QTest::newRow("exactly its span starts at x1")
        << 11520 << Placement([](DrawingSurface& s) { PrintCentredBetween(s, 5, 1000, 1400, 50, "abcd"); })
        << std::vector<Printed>{{1000, 50, "abcd"}};

    // Text that fits keeps its leading, doubled and trailing blanks. In the next row "aaaa bbbb"
    // is 900 wide and stays whole on a surface of 1000 although it starts at 300: the starting x
    // does not count towards the fit.
    QTest::newRow("at: fits, printed as given")
        << 11520 << at(300, 700, "  two   words ") << std::vector<Printed>{{300, 700, "  two   words "}};
    // Lines after the first start at x 0, line n at y + n * (200 + 30).
    QTest::newRow("at: broken into lines")
        << 1000 << at(300, 700, "aaaa bbbb cccc dddd eeee")
        << std::vector<Printed>{{300, 700, "aaaa bbbb"}, {0, 930, "cccc dddd"}, {0, 1160, "eeee"}};
    // A head exactly as wide as the surface does not fit.
    QTest::newRow("at: a head as wide as the surface is too wide")
        << 900 << at(0, 0, "aaaa bbbb cccc") << std::vector<Printed>{{0, 0, "aaaa"}, {0, 230, "bbbb cccc"}};
    QTest::newRow("at: first word wider than the surface, rest unbroken")
        << 1000 << at(200, 100, "abcdefghijkl mn op") << std::vector<Printed>{{200, 100, "abcdefghijkl mn op"}};
    QTest::newRow("at: later word wider than the surface, rest unbroken on the next line")
        << 1000 << at(200, 100, "aa bbbbbbbbbbbb cc")
        << std::vector<Printed>{{200, 100, "aa"}, {0, 330, "bbbbbbbbbbbb cc"}};

    // Fifteen characters end at 1000 + 1500 = 2500, exactly xmax, and go out as one print rather
    // than word by word.
    QTest::newRow("flowed: fits the column")
        << 11520 << flowed(1000, 2500, 400, "aaa bbb ccc ddd") << std::vector<Printed>{{1000, 400, "aaa bbb ccc ddd"}};
    QTest::newRow("flowed: one long word unbroken") << 11520 << flowed(1000, 1500, 400, "abcdefghijklmnop")
                                                    << std::vector<Printed>{{1000, 400, "abcdefghijklmnop"}};
    // Each word is followed by the width of one blank; a word that would end
    // past xmax starts the next line at x, one TextHeight down.
    QTest::newRow("flowed: words wrap in the column")
        << 11520 << flowed(1000, 2000, 400, "aaa bbb ccc  ddd")
        << std::vector<Printed>{{1000, 400, "aaa"}, {1400, 400, "bbb"}, {1000, 600, "ccc"}, {1400, 600, "ddd"}};
    // "bbb" runs from 400 to 700 and stays; "cc" would start at 800 and moves down to y 200.
    QTest::newRow("flowed: a word ending exactly at xmax stays on the line")
        << 11520 << flowed(0, 700, 0, "aaa bbb cc")
        << std::vector<Printed>{{0, 0, "aaa"}, {400, 0, "bbb"}, {0, 200, "cc"}};
}

void TestTextPlacement::placement()
{
    QFETCH(int, scaleWidth);
    QFETCH(Placement, place);
    QFETCH(std::vector<Printed>, expected);

    RecordingSurface s;
    s.scaleWidth = scaleWidth;
    // A font other than 5 is selected first, so the comparison fails if a placement does not
    // select its own.
    s.SetFont(1);
    place(s);
    ComparePrints(s, expected, 5);
}

// Print returns to the left edge of the next line, so text printed right
// after a placement starts at x 0 below it.
void TestTextPlacement::printMovesToNextLine()
{
    RecordingSurface s;
    PrintRightAligned(s, 3, 5000, 1000, "abc");
    QCOMPARE(s.CurrentX(), 0);
    // One line height of 200 below the y of 1000 that was asked for.
    QCOMPARE(s.CurrentY(), 1200);
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after
// it.
QTEST_MAIN(TestTextPlacement)
#include "test_textplacement.moc"
