/*
 * Fills the main window's tabs with captions, value displays and the dial picture, and later
 * writes the current league's figures into them. The builders run once, from InstallSummaryPanel,
 * which also registers the refresh as a view. Builders and RefreshSummary share no pointers: they
 * meet through object names alone, so a name changed on one side must be changed on the other. A
 * refresh before the installation finds no picture and does nothing.
 */
#include "stats/summarypanel.h"

#include <array>
#include <cstddef>

#include <QLabel>
#include <QPointer>
#include <QTabWidget>

#include "app/clock.h"
#include "app/fittedlabel.h"
#include "app/fonts.h"
#include "app/mainwindow.h"
#include "app/recordtext.h"
#include "app/twips.h"
#include "app/views.h"
#include "charts/drawingsurface.h"
#include "core/numbers.h"
#include "core/statistics.h"
#include "core/store.h"
#include "core/summaryfigures.h"

namespace pv {

namespace {

// Besides finding the picture, this name serves as the sign that the panel has been installed.
const QString PictureName = QStringLiteral("picPinOMeter");

// The dial's fixed values: label font, centre and radius (twips), the seven
// colours, the scale, the marks and the counter captions.
constexpr int DialLabelFont = 14;
// Across the picture's 2295 twips the arc reaches from 1080 - 795 = 285 to 1875. Its top is at
// 1800 - 795 = 1005, below the two displays, which end at 735.
constexpr int DialCentreX = 1080;
constexpr int DialCentreY = 1800;
constexpr int DialRadius = 795;
// In the order of PinOMeter::colours. The third and fourth, 14 and 10, are also the colours of the
// "Average" and "Goal" displays, which ties each pointer to its number.
constexpr std::array<int, 7> DialColours{15, 12, 14, 10, 7, 7, 15};
constexpr int DialLowest = 0;
constexpr int DialHighest = 300;
// Seven marks make six steps of 300 / 6 = 50, labelled 0, 50 and so on to 300. The dial divides in
// whole numbers, so the range should be a multiple of the steps or the labels drift from their
// marks.
constexpr int DialNumberedMarks = 7;
// Thirty steps of 10, so that every fifth small mark falls on a numbered one.
constexpr int DialSmallMarks = 31;

// Palette colours of the panel's texts.
constexpr int Yellow = 14;
constexpr int LightGreen = 10;

// Fonts of the panel's labels (ScreenFonts numbers).
constexpr int CaptionFont = 14;  // Arial 8
constexpr int ValueFont = 11;    // Arial 8 bold
constexpr int NameFont = 7;      // Arial 10 bold

// Geometry in twips, within each tab page.
constexpr int PictureLeft = 90, PictureTop = 45;
constexpr int PictureWidth = 2295, PictureHeight = 2520;
constexpr int ValueHeight = 240;
constexpr int CaptionHeight = 195;

// In twips, with a width and a height rather than a right and bottom edge.
struct Rect {
    int left, top, width, height;
};

void Place(QWidget* widget, const Rect& r)
{
    widget->setGeometry(TwipsToPixelsX(r.left), TwipsToPixelsY(r.top), TwipsToPixelsX(r.width),
                        TwipsToPixelsY(r.height));
}

// The page becomes the label's parent and owns it. The name is what SetCaption later looks for.
QLabel* Caption(QWidget* page, const QString& name, const QString& text, const Rect& r,
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(text, page);
    label->setObjectName(name);
    label->setFont(ScreenFonts[CaptionFont]);
    label->setAlignment(align);
    Place(label, r);
    return label;
}

// A lit display: black, bold coloured text in a thin border, centred. A long
// text is shrunk or elided rather than cut at both ends.
QLabel* Value(QWidget* page, const QString& name, const Rect& r, int colour = LightGreen, int font = ValueFont)
{
    auto* label = new FittedLabel(ScreenFonts[font], page);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    // Coloured through the palette rather than a style sheet: two dozen
    // sheets, each parsed and polished on its own, were a sizeable share of
    // start-up.
    QPalette lit = label->palette();
    lit.setColor(QPalette::Window, Qt::black);
    lit.setColor(QPalette::WindowText, PaletteColor(colour));
    label->setPalette(lit);
    // A label is transparent by default; without this the black of the palette would not be
    // painted.
    label->setAutoFillBackground(true);
    label->SetBorderColour(PaletteColor(8));
    Place(label, r);
    return label;
}

// A caption above its value label across the page.
void CaptionedValue(QWidget* page, const QString& name, const QString& caption, int top, int left = 90,
                    int width = 2280)
{
    // The caption takes the suffix and the value the bare name, so a refresh can address the value
    // alone. The pair is 195 + 240 = 435 high, which leaves 120 between rows set 555 apart.
    Caption(page, name + QStringLiteral("Caption"), caption, {left, top, width, CaptionHeight});
    Value(page, name, {left, top + CaptionHeight, width, ValueHeight});
}

// The nameplate and the displays are children of the picture and lie above it, so clearing and
// redrawing the dial does not wipe them out.
void BuildPinOMeterTab(QWidget* page)
{
    auto* picture = new WindowSurface(page);
    picture->setObjectName(PictureName);
    picture->SetBackColor(PaletteColor(0));
    Place(picture, {PictureLeft, PictureTop, PictureWidth, PictureHeight});

    // The bowler's nameplate, raised above the black face.
    auto* name = new FittedLabel(ScreenFonts[NameFont], picture);
    name->setObjectName(QStringLiteral("PnlMainName"));
    name->setAlignment(Qt::AlignCenter);
    name->setFrameStyle(QFrame::Panel | QFrame::Raised);
    name->setLineWidth(2);
    // Needed for the plate's own colour to cover the black picture behind it.
    name->setAutoFillBackground(true);
    QPalette plate = name->palette();
    plate.setColor(QPalette::Window, PaletteColor(7));
    plate.setColor(QPalette::WindowText, PaletteColor(0));
    name->setPalette(plate);
    Place(name, {60, 30, PictureWidth - 120, 255});

    // "Average" and "Goal", each over its display, either side of the dial's
    // centre line so that the "150" label fits between them.
    const auto captioned = [picture](const QString& base, const QString& caption, int left, int colour) {
        // The caption is coloured like its display, through a copy of its palette as in Value.
        QLabel* c = Caption(picture, base + QStringLiteral("Caption"), caption, {left, 300, 840, CaptionHeight},
                            Qt::AlignCenter);
        QPalette text = c->palette();
        text.setColor(QPalette::WindowText, PaletteColor(colour));
        c->setPalette(text);
        Value(picture, base, {left, 300 + CaptionHeight, 840, 240}, colour, NameFont);
    };
    // The displays run from 90 to 930 and from 1230 to 2070, which leaves a gap of 300 centred on
    // the dial's middle at 1080.
    captioned(QStringLiteral("lblMainAverage"), QStringLiteral("Average"), DialCentreX - 990, Yellow);
    captioned(QStringLiteral("lblMainGoal"), QStringLiteral("Goal"), DialCentreX + 150, LightGreen);
}

void BuildLeagueTab(QWidget* page)
{
    CaptionedValue(page, QStringLiteral("lblMainHouse"), QStringLiteral("Bowling Center"), 90);
    CaptionedValue(page, QStringLiteral("lblMainLeagueName"), QStringLiteral("League Name"), 645);
    CaptionedValue(page, QStringLiteral("lblMainLeagueDay"), QStringLiteral("League Day/Time"), 1200);
    const std::array<std::pair<const char*, const char*>, 2> dates{
        {{"lblMainStartDate", "Start Date:"}, {"lblMainEndDate", "End Date:"}}};
    int top = 1860;
    // The rows fall at 1860 and 2220, each with its caption left of the value instead of above it.
    for (const auto& [name, caption] : dates) {
        const QString base = QLatin1String(name);
        Caption(page, base + QStringLiteral("Caption"), QLatin1String(caption), {90, top, 870, ValueHeight});
        Value(page, base, {960, top, 1410, ValueHeight});
        top += 360;
    }
}

void BuildTeamTab(QWidget* page)
{
    CaptionedValue(page, QStringLiteral("lblMainTeam"), QStringLiteral("Team Name"), 60);
    Caption(page, QStringLiteral("lblMainMemberCaption"), QStringLiteral("Team Members"),
            {90, 555, 2280, CaptionHeight});
    // Names and positions count from 1. The rows are 255 apart from 750 on, so a fifth ends at
    // 2010, clear of the record's captions at 2070; a sixth would run into them.
    for (int i = 1; i <= MemberCount; ++i)
        Value(page, QStringLiteral("lblMainMember(%1)").arg(i), {90, 750 + (i - 1) * 255, 2280, ValueHeight});
    const std::array<std::pair<const char*, const char*>, 3> record{
        {{"lblMainPointsWon", "Won"}, {"lblMainPointsLost", "Lost"}, {"lblMainWinPercent", "Win %"}}};
    int left = 90;
    // Three columns of 720 start at 90, 870 and 1650, so the last ends at 2370, level with the
    // wide displays above.
    for (const auto& [name, caption] : record) {
        const QString base = QLatin1String(name);
        Caption(page, base + QStringLiteral("Caption"), QLatin1String(caption), {left, 2070, 720, CaptionHeight},
                Qt::AlignCenter);
        Value(page, base, {left, 2070 + CaptionHeight, 720, ValueHeight});
        left += 780;
    }
}

// One tab of highs or lows: "Game", "Series", "Average", each a value and
// the date it was bowled.
void BuildHighLowTab(QWidget* page, const QString& kind)
{
    const std::array<std::pair<const char*, const char*>, 3> rows{
        {{"Game", "Game"}, {"Series", "Series"}, {"Average", "Average"}}};
    int top = 150;
    for (const auto& [role, caption] : rows) {
        // "High" and "Game" give lblMainHighGame. RefreshSummary spells these names out in full,
        // so kind and role must keep yielding the same ones.
        const QString base = QStringLiteral("lblMain") + kind + QLatin1String(role);
        Caption(page, base + QStringLiteral("Caption"), QLatin1String(caption), {90, top, 660, ValueHeight});
        Value(page, base, {750, top, 600, ValueHeight});
        Caption(page, base + QStringLiteral("Date"), QString(), {1440, top, 975, ValueHeight});
        top += 390;
    }
}

// A handicap league's high handicap game and series under the highs, hidden
// for every other league.
void BuildHandicapHighs(QWidget* page)
{
    const std::array<std::pair<const char*, const char*>, 2> rows{
        {{"lblMainHighHdcpGame", "Hdcp Game"}, {"lblMainHighHdcpSeries", "Hdcp Series"}}};
    // The first row below the three highs: 150 + 3 * 390 = 1320. The dates still end at 2415, like
    // those above.
    int top = 150 + 3 * 390;
    for (const auto& [name, caption] : rows) {
        const QString base = QLatin1String(name);
        // The captions are longer than the highs' own, so the value is narrower.
        Caption(page, base + QStringLiteral("Caption"), QLatin1String(caption), {90, top, 900, ValueHeight})->hide();
        // Hidden explicitly, so that showing the tab does not bring the row up; it appears when a
        // refresh calls setVisible(true).
        Value(page, base, {1000, top, 480, ValueHeight})->hide();
        Caption(page, base + QStringLiteral("Date"), QString(), {1500, top, 915, ValueHeight})->hide();
        top += 390;
    }
}

// The name has to be that of an existing page, since findChild gives null otherwise and the
// builders use the result unchecked.
QWidget* Page(const QTabWidget* tabs, const char* name) { return tabs->findChild<QWidget*>(QLatin1String(name)); }

void SetCaption(frmMain& w, const QString& name, const QString& text)
{
    auto* label = w.findChild<QLabel*>(name);
    // A fitted label must receive the full text through its own setter to shrink or elide it,
    // while captions and dates are plain labels. A name that is not found gives null, which fails
    // both tests, and nothing happens.
    if (auto* fitted = dynamic_cast<FittedLabel*>(label))
        fitted->SetFullText(text);
    else if (label)
        label->setText(text);
}

}  // namespace

// Combines the fixed layout with the league's totals and goal. It draws nothing, so the dial's
// content can be had without a window.
PinOMeter SummaryPinOMeter(const League& league)
{
    const LeagueSummary sum = Summarize(league);
    PinOMeter dial;
    dial.labelFont = DialLabelFont;
    dial.centreX = DialCentreX;
    dial.centreY = DialCentreY;
    dial.radius = DialRadius;
    dial.colours = DialColours;
    dial.lowest = DialLowest;
    dial.highest = DialHighest;
    dial.numberedMarks = DialNumberedMarks;
    dial.smallMarks = DialSmallMarks;
    dial.average = ToInt16(sum.leagueAverage);
    dial.goal = league.SeasonGoal;
    dial.pins = sum.totalPins;
    dial.games = sum.gamesBowled;
    dial.pinsCaption = QStringLiteral("Pins");
    dial.gamesCaption = QStringLiteral("Games");
    return dial;
}

void InstallSummaryPanel(frmMain& w)
{
    // Once per window: the panel and its view are already there.
    if (w.findChild<WindowSurface*>(PictureName)) return;
    // The pages come from two tab widgets. The handicap rows share the page of the highs and are
    // placed beneath them.
    BuildPinOMeterTab(Page(w.SSTab1, "tabPinOMeter"));
    BuildLeagueTab(Page(w.SSTab1, "tabLeague"));
    BuildTeamTab(Page(w.SSTab1, "tabTeam"));
    BuildHighLowTab(Page(w.HighLowTab, "tabHighs"), QStringLiteral("High"));
    BuildHandicapHighs(Page(w.HighLowTab, "tabHighs"));
    BuildHighLowTab(Page(w.HighLowTab, "tabLows"), QStringLiteral("Low"));
    // The installed view may outlive the window. The QPointer turns null when the window is
    // destroyed, and the refresh is then skipped.
    InstallView(View::RefreshSummary, [window = QPointer<frmMain>(&w)] {
        if (window) RefreshSummary(*window);
    });
}

void RefreshSummary(frmMain& w)
{
    auto* picture = w.findChild<WindowSurface*>(PictureName);
    if (!picture) return;
    const League& lg = CurrentLeague.league;
    // Worked out once, so that the texts below all come from the same state of the league and the
    // same day.
    const SummaryFigures f = SummaryFiguresOf(lg, Today(), HandicapOfLeague(lg));

    SetCaption(w, QStringLiteral("PnlMainName"), Text(f.bowlerName));
    SetCaption(w, QStringLiteral("lblMainAverage"), Text(f.average));
    SetCaption(w, QStringLiteral("lblMainGoal"), Text(f.goal));

    // The dial is drawn over what is there, so without clearing, the old pointers and labels would
    // remain visible.
    picture->Cls();
    DrawPinOMeter(*picture, SummaryPinOMeter(lg));

    SetCaption(w, QStringLiteral("lblMainHouse"), Text(f.houseName));
    SetCaption(w, QStringLiteral("lblMainLeagueName"), Text(f.leagueName));
    SetCaption(w, QStringLiteral("lblMainLeagueDay"), Text(f.leagueDayTime));
    SetCaption(w, QStringLiteral("lblMainStartDate"), Text(f.startDate));
    SetCaption(w, QStringLiteral("lblMainEndDate"), Text(f.endDate));

    SetCaption(w, QStringLiteral("lblMainTeam"), Text(f.teamName));
    for (int i = 1; i <= MemberCount; ++i)
        SetCaption(w, QStringLiteral("lblMainMember(%1)").arg(i), Text(f.members[static_cast<std::size_t>(i - 1)]));

    SetCaption(w, QStringLiteral("lblMainPointsWon"), Text(f.pointsWon));
    SetCaption(w, QStringLiteral("lblMainPointsLost"), Text(f.pointsLost));
    SetCaption(w, QStringLiteral("lblMainWinPercent"), Text(f.winPercent));

    // The order must be that of highsAndLows, as the two are paired by index: entry 0 is the high
    // game, entry 3 the low game.
    const std::array<const char*, 6> names{"lblMainHighGame", "lblMainHighSeries", "lblMainHighAverage",
                                           "lblMainLowGame",  "lblMainLowSeries",  "lblMainLowAverage"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const QString base = QLatin1String(names[i]);
        SetCaption(w, base, Text(f.highsAndLows[i].value));
        SetCaption(w, base + QStringLiteral("Date"), Text(f.highsAndLows[i].date));
    }

    const std::array<const char*, 2> handicapNames{"lblMainHighHdcpGame", "lblMainHighHdcpSeries"};
    for (std::size_t i = 0; i < handicapNames.size(); ++i) {
        const QString base = QLatin1String(handicapNames[i]);
        // The texts are written whether or not the rows are shown, so hidden ones do not keep a
        // former league's values.
        SetCaption(w, base, Text(f.handicapHighs[i].value));
        SetCaption(w, base + QStringLiteral("Date"), Text(f.handicapHighs[i].date));
        // Caption, value and date are switched together, and in both directions: a change to a
        // league without handicap hides them again.
        for (const QString& name : {base + QStringLiteral("Caption"), base, base + QStringLiteral("Date")})
            if (auto* label = w.findChild<QLabel*>(name)) label->setVisible(f.handicap);
    }

    w.SetStatusText(1, Text(f.leagueDescription));
    w.SetStatusText(2, Text(f.bowlerName));
    w.SetStatusText(3, Text(f.today));

    w.update();
}

}  // namespace pv
