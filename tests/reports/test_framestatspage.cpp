// The frame statistics drawing the window and the page share, recorded on
// a test surface, and the choices of the window's drop-down.

#include <QTest>

#include "core/framefigures.h"
#include "reports/framestatspage.h"
#include "support/recordingsurface.h"

using namespace pv;

namespace {

// Three lines, two leaves, pins 7 and 10 left.
FrameFigures SmallFigures()
{
    // The rack counts follow from the leaves: pin 7 stands in the first leave alone, so 10, and
    // pin 10 stands in both, so 10 + 11 = 21. pinLeft is indexed by pin number less one.
    FrameFigures f;
    f.lines = {{"Games:", "3"}, {"Strike %:", "41.67"}, {"Spares:", "10"}};
    // The percentage is made out of left, 10 of 11 being 90.909, and is handed over as finished
    // text.
    f.leaves = {{PinBit(7) | PinBit(10), "7 10", 10, 0, "0.00"}, {PinBit(10), "10", 11, 10, "90.91"}};
    f.counts.pinLeft[6] = 10;
    f.counts.pinLeft[9] = 21;
    return f;
}

// Text and position must match exactly. x is the left edge, so a right-aligned text is looked up
// at its right edge less its width.
bool Printed(const pvtest::RecordingSurface& s, const QString& text, int x, int y)
{
    for (const pvtest::SurfaceCall& c : s.prints())
        if (c.text == text && c.x == x && c.y == y) return true;
    return false;
}

// Goes into the failure message, so that a text missing from its place can be found where it was
// really drawn.
QString AllPrints(const pvtest::RecordingSurface& s)
{
    QStringList out;
    for (const pvtest::SurfaceCall& c : s.prints()) out << QStringLiteral("%1 (%2, %3)").arg(c.text).arg(c.x).arg(c.y);
    return out.join(QLatin1Char('\n'));
}

}  // namespace

// Qt Test runs the private slots. The _data slot fills the table for the slot sharing its name,
// which then draws the figures afresh for each row and checks one text.
class TestFrameStatsPage : public QObject {
    Q_OBJECT
private slots:
    void drawsLinesLeavesAndRack_data();
    void drawsLinesLeavesAndRack();
    void rackStandsAsTheBowlerSeesIt();
    void withoutLeavesSaysSo();
    void choicesListTheLeagueThenEachBreakdown();
};

void TestFrameStatsPage::drawsLinesLeavesAndRack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // Drawn at (100, 50), 100 twips a character and 200 a line: two rows of
    // lines (values ending 4500 right of their caption), the titles 240
    // under them, the leaves' headings and rows below.
    QTest::newRow("first line") << "Games:" << 100 << 50;
    // The column ends at 100 + 4500 = 4600, so one character starts at 4500 and the five of
    // "41.67" start at 4100.
    QTest::newRow("its value") << "3" << 4500 << 50;
    QTest::newRow("second line") << "Strike %:" << 100 << 290;
    QTest::newRow("its value ends at the column") << "41.67" << 4100 << 290;
    QTest::newRow("third line heads the right column") << "Spares:" << 4900 << 50;
    QTest::newRow("its value") << "10" << 9200 << 50;
    // Two rows of 240 from 50 end at 530, and 240 more gives 770.
    QTest::newRow("leaves title") << "Most Frequent Leaves" << 100 << 770;
    // Eighteen characters are 1800 wide, so the middle is 6400 + 900 = 7300, the x expected of the
    // head pin.
    QTest::newRow("rack title centred over the rack") << "Pins Left Standing" << 6400 << 770;
    QTest::newRow("leave heading") << "Leave" << 100 << 1070;
    QTest::newRow("% heading") << "%" << 4500 << 1070;
    QTest::newRow("first leave") << "7 10" << 100 << 1330;
    QTest::newRow("its made") << "0" << 3600 << 1330;
    QTest::newRow("its %") << "0.00" << 4200 << 1330;
    QTest::newRow("second leave's left") << "11" << 2600 << 1570;
    QTest::newRow("its % rounded once") << "90.91" << 4100 << 1570;
}

void TestFrameStatsPage::drawsLinesLeavesAndRack()
{
    QFETCH(QString, text);
    QFETCH(int, x);
    QFETCH(int, y);
    pvtest::RecordingSurface s;
    DrawFrameFigures(s, ChartDevice::Printer, SmallFigures(), 100, 50, false);
    QVERIFY2(Printed(s, text, x, y), qPrintable(AllPrints(s)));
}

// Ten circles, back row (7 to 10) on top from the left, the head pin in
// front in the middle; each holds its pin-left count, its number under it.
void TestFrameStatsPage::rackStandsAsTheBowlerSeesIt()
{
    pvtest::RecordingSurface s;
    const FrameFigures f = SmallFigures();
    DrawFrameFigures(s, ChartDevice::Printer, f, 100, 50, false);
    const std::vector<pvtest::SurfaceCall> circles = s.callsOf(QStringLiteral("Circle"));
    // QCOMPARE leaves the function on a mismatch, so the loop cannot read past the ten entries of
    // pins.
    QCOMPARE(circles.size(), std::size_t(10));
    const int pins[10] = {7, 8, 9, 10, 4, 5, 6, 2, 3, 1};
    const int backRow = 770 + 780;
    for (std::size_t i = 0; i < circles.size(); ++i) {
        const pvtest::SurfaceCall& c = circles[i];
        const int pin = pins[i];
        QCOMPARE(c.x2, 280);
        // Neighbours in a row are 900 apart; circles 4, 7 and 9 open a new row and have no
        // neighbour on their left.
        if (i > 0 && i != 4 && i != 7 && i != 9) QCOMPARE(c.x - circles[i - 1].x, 900);
        const QString count = QString::number(f.counts.pinLeft[std::size_t(pin - 1)]);
        // Centred on the circle: 50 is half a character and 100 half a line. Pin 7 at (5950, 1550)
        // has its "10" at (5850, 1450).
        QVERIFY2(Printed(s, count, c.x - count.size() * 50, c.y - 100), qPrintable(QString::number(pin)));
        const QString number = QString::number(pin);
        QVERIFY2(Printed(s, number, c.x - number.size() * 50, c.y + 300), qPrintable(number));
    }
    QCOMPARE(circles[0].y, backRow);
    QCOMPARE(circles[0].x, 100 + 7200 - 1350);
    QCOMPARE(circles[9].x, 100 + 7200);
    QCOMPARE(circles[9].y, backRow + 3 * 650);
    // The fill it used for the pins is put back.
    QCOMPARE(s.FillStyle(), int(FillTransparent));
}

void TestFrameStatsPage::withoutLeavesSaysSo()
{
    FrameFigures f = SmallFigures();
    f.leaves.clear();
    pvtest::RecordingSurface s;
    DrawFrameFigures(s, ChartDevice::Window, f, 0, 0, false);
    // The message takes the place of the first leave's row, 560 under the title: 720 + 560 here,
    // as 770 + 560 = 1330 in the table above.
    QVERIFY2(Printed(s, QStringLiteral("No leaves entered pin by pin"), 0, 1280), qPrintable(AllPrints(s)));
}

void TestFrameStatsPage::choicesListTheLeagueThenEachBreakdown()
{
    FrameStatistics st;
    st.league.lines = {{"Games:", "3"}};
    st.byWeek = {{1, "Week 1 (09/07/26)", {}}, {2, "Week 2 (09/14/26)", {}}};
    st.byBall = {{0, "Unassigned", {}}};
    st.byLaneCondition = {{0, "Unassigned", {}}};
    st.byGameNumber = {{2, "Game 2", {}}};
    const std::vector<FrameChoice> choices = FrameChoicesOf(st);
    QStringList labels;
    for (const FrameChoice& c : choices) labels << QString::fromStdString(c.label);
    QCOMPARE(labels, (QStringList{"League", "Week 1 (09/07/26)", "Week 2 (09/14/26)", "Ball: Unassigned",
                                  "Lane Condition: Unassigned", "Game 2"}));
    // The choices point into st and hold no copy of the figures, so st has to outlive them.
    QCOMPARE(choices.front().figures, &st.league);
    QCOMPARE(choices[2].figures, &st.byWeek[1].figures);

    const FrameChoice* week2 = FindFrameChoice(choices, FrameSelection::Week, 2);
    QVERIFY(week2 != nullptr);
    QCOMPARE(week2->label, std::string("Week 2 (09/14/26)"));
    QVERIFY(FindFrameChoice(choices, FrameSelection::Week, 3) == nullptr);
    QVERIFY(FindFrameChoice(choices, FrameSelection::GameNumber, 1) == nullptr);
    // There is one league choice, so its number is ignored, while an unknown week or game number
    // gives null.
    QCOMPARE(FindFrameChoice(choices, FrameSelection::League, 7), &choices.front());
}

QTEST_MAIN(TestFrameStatsPage)
#include "test_framestatspage.moc"
