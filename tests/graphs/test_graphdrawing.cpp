#include <QTest>

#include "charts/charttables.h"
#include "charts/drawingsurface.h"
#include "core/leaguerecord.h"
#include "graphs/graphdrawing.h"
#include "graphs/graphprinting.h"
#include "support/recordingsurface.h"

using namespace pv;
using pvtest::RecordingSurface;
using pvtest::SurfaceCall;

// The window pictures on a recording surface of the window's size. Its fixed
// metrics (100 twips a character) make text positions plain sums.

namespace {

using DrawGraph = void (*)(DrawingSurface&, const League&, std::uint8_t);

// Two weeks of three games, goal 190: 540 and 570, an average of 185.
League TwoWeeks()
{
    League lg;
    lg.GamesPerWeek = 3;
    lg.SeasonGoal = 190;
    const int scores[2][3] = {{190, 180, 170}, {200, 190, 180}};
    for (int w = 1; w <= 2; ++w) {
        lg.week(w).WeekDate = 35000.0 + 7 * w;
        for (int g = 1; g <= 3; ++g) lg.week(w).Score[std::size_t(g)] = std::int16_t(scores[w - 1][g - 1]);
    }
    return lg;
}

RecordingSurface WindowOf(int width, int height)
{
    RecordingSurface s;
    s.width = width;
    s.height = height;
    return s;
}

bool HasCall(const RecordingSurface& s, const QString& op, int x, int y, int x2, int y2, const QColor& colour)
{
    for (const SurfaceCall& c : s.callsOf(op))
        if (c.x == x && c.y == y && c.x2 == x2 && c.y2 == y2 && c.colour == colour) return true;
    return false;
}

bool HasPrint(const RecordingSurface& s, int x, int y, int font, const QString& text)
{
    for (const SurfaceCall& c : s.prints())
        if (c.x == x && c.y == y && c.font == font && c.text == text) return true;
    return false;
}

}  // namespace

class TestGraphDrawing : public QObject {
    Q_OBJECT
private slots:
    void lineGraphKeysAndTitles_data();
    void lineGraphKeysAndTitles();
    void emptyLineGraphTakesItsScaleFromTheGoal();
    void barGraphFrameAndFlatZeroBars();
    void nineGameSeriesScaleKeepsApart_data();
    void nineGameSeriesScaleKeepsApart();
};

void TestGraphDrawing::lineGraphKeysAndTitles_data()
{
    QTest::addColumn<DrawGraph>("draw");
    QTest::addColumn<int>("plotLeft");
    QTest::addColumn<QString>("averageKey");
    QTest::addColumn<QString>("goalKey");
    QTest::addColumn<QString>("title");
    QTest::newRow("series") << DrawGraph(DrawSeriesGraph) << 480 << QStringLiteral("League Average (555.00)")
                            << QStringLiteral("League Goal (570)") << QStringLiteral("Series");
    QTest::newRow("running average") << DrawGraph(DrawRunningAverageGraph) << 550
                                     << QStringLiteral("League Average (185.00)") << QStringLiteral("League Goal (190)")
                                     << QStringLiteral("Average");
}

void TestGraphDrawing::lineGraphKeysAndTitles()
{
    QFETCH(DrawGraph, draw);
    QFETCH(int, plotLeft);
    QFETCH(QString, averageKey);
    QFETCH(QString, goalKey);
    QFETCH(QString, title);
    RecordingSurface s = WindowOf(6810, 4500);
    draw(s, TwoWeeks(), 0);

    // Keys: a box in the key's colour outlined in the foreground colour,
    // the text beside it, the average's over the goal's.
    QVERIFY(HasCall(s, QStringLiteral("FilledBox"), 120, 3600, 450, 3795, PaletteColor(13)));
    QVERIFY(HasCall(s, QStringLiteral("Box"), 120, 3600, 450, 3795, PaletteColor(0)));
    QVERIFY(HasCall(s, QStringLiteral("FilledBox"), 120, 3840, 450, 4035, PaletteColor(11)));
    QVERIFY(HasCall(s, QStringLiteral("Box"), 120, 3840, 450, 4035, PaletteColor(0)));
    QVERIFY2(HasPrint(s, 525, 3615, 16, averageKey), qPrintable(s.log().join(QLatin1Char('\n'))));
    QVERIFY(HasPrint(s, 525, 3855, 16, goalKey));

    // The plot's grey frame from (left, 375) to (width - 270, height - 1355).
    QVERIFY(HasCall(s, QStringLiteral("FilledBox"), plotLeft, 375, 6540, 3145, PaletteColor(8)));
    // Axis titles: the vertical one at the top left, "Week Number" centred
    // under the plot, 300 twips below it.
    QVERIFY(HasPrint(s, 50, 75, 17, title));
    QVERIFY(HasPrint(s, plotLeft + (6540 - plotLeft - 1100) / 2, 3445, 17, QStringLiteral("Week Number")));
    // One point a week.
    QCOMPARE(int(s.callsOf(QStringLiteral("Circle")).size()), 2);
}

void TestGraphDrawing::emptyLineGraphTakesItsScaleFromTheGoal()
{
    // Whatever another graph left in the table does not reach the scale.
    PointTable[1] = 999;
    League lg;
    lg.GamesPerWeek = 3;
    lg.SeasonGoal = 180;
    RecordingSurface s = WindowOf(6810, 4500);
    DrawRunningAverageGraph(s, lg, 0);
    QVERIFY(s.callsOf(QStringLiteral("Circle")).empty());
    const QStringList texts = s.texts();
    for (const char* label : {" 200", " 190", " 180", " 170"})
        QVERIFY2(texts.contains(QLatin1String(label)), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY(!texts.contains(QStringLiteral(" 1000")));
    QVERIFY(texts.contains(QStringLiteral("League Average (.00)")));
}

void TestGraphDrawing::barGraphFrameAndFlatZeroBars()
{
    // Avg-Goal-Last of a league without weeks, and a game-number column never
    // bowled: a bar of 0 is a flat bar on the axis, labelled "0" above it.
    League none;
    none.GamesPerWeek = 3;
    none.SeasonGoal = 200;
    League column = TwoWeeks();
    column.GamesPerWeek = 4;
    const struct {
        DrawGraph draw;
        const League& lg;
        QStringList labels;
        int zeroBars;
    } cases[] = {
        {DrawAverageGoalLastGraph, none, {"Avg", "Goal", "Last"}, 2},
        {DrawGameNumberGraph, column, {"Gm1", "Gm2", "Gm3", "Gm4"}, 1},
    };
    for (const auto& c : cases) {
        RecordingSurface s = WindowOf(2490, 3000);
        c.draw(s, c.lg, 0);
        const QString log = s.log().join(QLatin1Char('\n'));
        // The frame from (400, 225) to (width - 350, height - 750) in grey.
        QVERIFY2(HasCall(s, QStringLiteral("FilledBox"), 400, 225, 2140, 2250, PaletteColor(8)), qPrintable(log));
        for (const QString& label : c.labels) QVERIFY2(s.texts().contains(label), qPrintable(label));
        int flat = 0;
        for (const SurfaceCall& p : s.prints())
            if (p.text == QLatin1String("0") && p.y == 2250 - 210) ++flat;
        QCOMPARE(flat, c.zeroBars);
    }
}

// A nine-game league's series spread over some 600 pins: at 25 pins a step
// the scale had about 30 labels, printed on top of each other, and as many
// grid lines. In the window and on the page the grid keeps to a dozen lines
// and the scale labels stand a line apart.
void TestGraphDrawing::nineGameSeriesScaleKeepsApart_data()
{
    QTest::addColumn<bool>("page");
    QTest::newRow("window") << false;
    QTest::newRow("page") << true;
}

void TestGraphDrawing::nineGameSeriesScaleKeepsApart()
{
    QFETCH(bool, page);
    League lg;
    lg.GamesPerWeek = 9;
    lg.SeasonGoal = 180;
    for (int w = 1; w <= 12; ++w) {
        lg.week(w).WeekDate = 35000.0 + 7 * w;
        // Series from 1350 to 1955, up and down.
        for (int g = 1; g <= 9; ++g) lg.week(w).Score[std::size_t(g)] = std::int16_t(150 + (w % 2) * 5 * w + g % 2);
    }
    RecordingSurface s = WindowOf(6810, 4500);
    if (page)
        SeriesGraphPage(s, lg, 1);
    else
        DrawSeriesGraph(s, lg, 1);
    const std::vector<SurfaceCall> boxes = s.callsOf(QStringLiteral("Box"));
    QVERIFY(!boxes.empty());
    const SurfaceCall& plot = boxes.back();
    int grid = 0;
    for (const SurfaceCall& c : s.callsOf(QStringLiteral("Line")))
        grid += c.y == c.y2 && c.x == plot.x + 15 && c.x2 == plot.x2 && c.colour == PaletteColor(0);
    QVERIFY2(grid >= 3 && grid <= 12, qPrintable(QString::number(grid)));
    // The scale labels, right-aligned left of the plot, top to bottom.
    std::vector<int> tops;
    for (const SurfaceCall& p : s.prints())
        if (p.font == 16 && p.x + s.charWidth * int(p.text.size()) <= plot.x && p.y > plot.y - 200 && p.y < plot.y2)
            tops.push_back(p.y);
    QVERIFY(tops.size() >= 4);
    for (std::size_t i = 1; i < tops.size(); ++i)
        QVERIFY2(tops[i] - tops[i - 1] >= s.lineHeight,
                 qPrintable(QStringLiteral("%1 then %2").arg(tops[i - 1]).arg(tops[i])));
}

QTEST_MAIN(TestGraphDrawing)
#include "test_graphdrawing.moc"
