#include "reports/scoresreport.h"

#include <QString>

#include "app/preferences.h"
#include "app/recordtext.h"
#include "app/views.h"
#include "charts/drawingsurface.h"
#include "charts/textplacement.h"
#include "core/handicap.h"
#include "core/numbers.h"
#include "core/scoresheet.h"
#include "core/store.h"

namespace pv {

namespace {

constexpr int GameWidth = 700;
constexpr int HeadingY = 2200;
constexpr int RowPitch = 200;

constexpr int HeadingFont = 17;
constexpr int RowFont = 16;
constexpr int AveragesFont = 13;
constexpr int ContinuedFont = 8;
// These two repeat the font and height that PageHeaderSteps uses for that line and have to change
// with it, or "continued" would be placed wrongly.
constexpr int PrintedFont = 11;  // the page header's "Printed" line
constexpr int PrintedY = 750;
constexpr int ContinuedGap = 30;

const QString ContinuedText = QStringLiteral("continued");

// A handicap sheet adds "Hdcp" and "Hdcp Series" between the series and the
// average, and narrows the game columns so that nine games still fit.
constexpr int HandicapGameWidth = 600;
constexpr int HandicapColumnsWidth = 1700;
constexpr int HandicapRuleY = 1800;

struct Columns {
    int games;
    int x0;
    int xs;
    int gameWidth;
    bool handicap;

    int game(int i) const { return x0 + i * gameWidth; }
    // The average's column, after the handicap columns when there are any.
    int xa() const { return xs + (handicap ? HandicapColumnsWidth : 0); }
};

Columns ColumnsFor(const DrawingSurface& s, int games, bool handicap)
{
    const int gameWidth = handicap ? HandicapGameWidth : GameWidth;
    const int tableWidth = games * gameWidth + 4200 + (handicap ? HandicapColumnsWidth : 0);
    const int x0 = static_cast<int>(RoundHalfEven((s.ScaleWidth() - tableWidth) / 2.0));
    return {games, x0, x0 + games * gameWidth + 2700, gameWidth, handicap};
}

void Headings(DrawingSurface& s, const Columns& c)
{
    PrintAt(s, HeadingFont, c.x0, HeadingY, QStringLiteral("Wk"));
    PrintAt(s, HeadingFont, c.x0 + 550, HeadingY, QStringLiteral("Date"));
    PrintAt(s, HeadingFont, c.x0 + 1850, HeadingY, QStringLiteral("Lanes"));
    for (int i = 1; i <= c.games; ++i)
        PrintAt(s, HeadingFont, c.game(i) + 1900, HeadingY, QStringLiteral("Gm") + QString::number(i));
    PrintAt(s, HeadingFont, c.xs, HeadingY, QStringLiteral("Series"));
    if (c.handicap) {
        PrintAt(s, HeadingFont, c.xs + 750, HeadingY, QStringLiteral("Hdcp"));
        PrintAt(s, HeadingFont, c.xs + 1350, HeadingY, QStringLiteral("Hdcp Series"));
    }
    PrintAt(s, HeadingFont, c.xa() + 800, HeadingY, QStringLiteral("Average"));
}

// The second page: its header, "continued" right-aligned below the header's
// "Printed" line (which ends at the same right edge) and the headings.
void SecondPage(DrawingSurface& s, const Columns& c, bool colour)
{
    s.NewPage();
    PageHeader(s, QStringLiteral("Season Scores"), colour);
    s.SetFont(PrintedFont);
    const int y = PrintedY + s.TextHeight(QString()) + ContinuedGap;
    PrintRightAligned(s, ContinuedFont, s.ScaleWidth(), y, ContinuedText);
    Headings(s, c);
}

void Row(DrawingSurface& s, const Columns& c, const ScoreSheetRow& row, int y, const QColor& outline,
         const QColor& underline)
{
    PrintAt(s, RowFont, c.x0, y, Text(row.week));
    PrintAt(s, RowFont, c.x0 + 550, y, Text(row.date));
    PrintAt(s, RowFont, c.x0 + 1880, y, Text(row.lanes));
    for (int i = 1; i <= c.games && i <= int(row.games.size()); ++i) {
        const ScoreSheetGame& g = row.games[static_cast<std::size_t>(i - 1)];
        const int x = c.game(i);
        if (!g.text.empty()) PrintAt(s, RowFont, x + 1930, y, Text(g.text));
        if (g.underline) s.Line(x + 1910, y + 160, x + 2210, y + 160, underline);
        if (g.outline) s.Line(x + 1890, y, x + 2230, y + 180, outline, LineMode::Box);
    }
    PrintCentredBetween(s, RowFont, c.xs, c.xs + 480, y, Text(row.series));
    if (c.handicap) {
        PrintCentredBetween(s, RowFont, c.xs + 750, c.xs + 1150, y, Text(row.handicap));
        PrintCentredBetween(s, RowFont, c.xs + 1350, c.xs + 2250, y, Text(row.handicapSeries));
    }
    PrintAt(s, RowFont, c.xa() + 850, y, Text(row.average));
    if (row.seriesOutline) s.Line(c.xs + 45, y, c.xs + 450, y + 180, outline, LineMode::Box);
    if (row.averageOutline) s.Line(c.xa() + 795, y, c.xa() + 1395, y + 180, outline, LineMode::Box);
    if (row.seriesUnderline) s.Line(c.xs + 90, y + 160, c.xs + 405, y + 160, underline);
}

}  // namespace

PrintJob ScoresReportJob(const ScoreSheet& sheet)
{
    PrintJob job = PrintJobFor(PrintJobId::ScoreSheet);
    job.confirmText = ConfirmPagesText(sheet.pages);
    return job;
}

void ScoresReportBody(DrawingSurface& s, const ScoreSheet& sheet, bool colour)
{
    const Columns c = ColumnsFor(s, sheet.gamesPerWeek, sheet.handicap);
    const QColor outline = colour ? PaletteColor(13) : PaletteColor(0);
    const QColor underline = colour ? PaletteColor(10) : PaletteColor(0);

    if (sheet.handicap) PrintCentred(s, RowFont, HandicapRuleY, Text(sheet.handicapRule));
    Headings(s, c);
    s.SetDrawWidth(2);
    // The outline boxes frame their figures and must not paint over them.
    s.SetFillStyle(FillTransparent);
    int onPage = 0;
    for (std::size_t j = 0; j < sheet.rows.size(); ++j) {
        ++onPage;
        Row(s, c, sheet.rows[j], HeadingY + onPage * RowPitch, outline, underline);
        if (j + 1 == std::size_t(ScoreSheetFirstPageRows)) {
            SecondPage(s, c, colour);
            onPage = 0;
        }
    }

    const int ya = HeadingY + onPage * RowPitch + 250;
    PrintAt(s, AveragesFont, c.x0 + 1600, ya, QStringLiteral("Averages"));
    for (int i = 1; i <= c.games && i <= int(sheet.gameAverages.size()); ++i)
        PrintAt(s, AveragesFont, c.game(i) + 1820, ya, Text(sheet.gameAverages[static_cast<std::size_t>(i - 1)]));

    const int yl = ya + 1000;
    s.Line(c.x0, yl, c.x0 + 300, yl + 165, outline, LineMode::Box);
    PrintAt(s, RowFont, c.x0 + 400, yl, QStringLiteral("League highs are outlined"));
    s.Line(c.x0, yl + 435, c.x0 + 300, yl + 435, underline);
    PrintAt(s, RowFont, c.x0 + 400, yl + 300, QStringLiteral("Average or better scores are underlined"));
    s.SetDrawWidth(1);
}

void ScoresReport()
{
    const ScoreSheet sheet = ScoreSheetOf(CurrentLeague.league, HandicapOfLeague(CurrentLeague.league));
    const bool colour = Preferences.PrintColor == 1;
    RunPrintJob(ScoresReportJob(sheet), [&](DrawingSurface& s) { ScoresReportBody(s, sheet, colour); });
}

void InstallScoresReport(frmMain&) { InstallView(View::PrintScoresGrid, ScoresReport); }

}  // namespace pv
