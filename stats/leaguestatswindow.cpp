/*
 * Builds a modal dialog of league figures, fills it once as it opens, and registers the view
 * actions that open it and the four breakdown windows. The constructor lays out the frames and
 * then calls Fill, which computes the figures from CurrentLeague and writes them into labels
 * looked up by object name. After that only the two threshold counts change, each through its own
 * recompute method. Those methods also store the threshold they counted with, and Print passes the
 * stored pair to the statistics page. The page therefore follows the last counts shown, not text
 * still being typed.
 */
#include "stats/leaguestatswindow.h"

#include <string>
#include <utility>

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/busynotice.h"
#include "app/centreddialog.h"
#include "app/fonts.h"
#include "app/mainwindow.h"
#include "app/preferences.h"
#include "app/prompter.h"
#include "app/recordtext.h"
#include "app/twips.h"
#include "app/views.h"
#include "charts/drawingsurface.h"
#include "core/leaguestatsfigures.h"
#include "core/store.h"
#include "reports/statisticspages.h"
#include "stats/breakdownwindows.h"

namespace pv {
namespace {

// The threshold boxes' lists: games 0..300 by 1, series 0..900 by 10.
constexpr int HighestGamesChoice = 300;
constexpr int HighestSeriesChoice = 900;
// Both ends are included, so the series box gets 91 entries: 0, 10, 20 and so on up to 900. Values
// in between can still be typed.
constexpr int SeriesChoiceStep = 10;

constexpr int NoteFont = 15;  // ScreenFonts: the small type of the two notes
constexpr int NoteColour = 9;
constexpr int ListWidth = 2700, ListHeight = 2400;  // twips
constexpr int ValueWidth = 2100;

// Lives for one showing: the figures are computed during construction, so a new object is needed
// to show a changed league.
class frmStatsLeague final : public CentredDialog {
public:
    explicit frmStatsLeague(QWidget* parent);

private:
    // Makes a value label that Fill or a recompute method writes later. The label has no parent
    // until a frame's layout takes it.
    QLabel* Value(const char* name);
    QComboBox* ThresholdBox(const char* name, int highest, int step);
    void Fill();
    void RecomputeGames();
    void RecomputeSeries();
    void Print() const;

    // These pointers do not own their widgets; the Qt parents do. Only widgets used after
    // construction by more than a name lookup are kept here, and Fill finds the labels by name.
    QComboBox* CboGamesOverThis = nullptr;
    QComboBox* CboSeriesOverThis = nullptr;
    QLabel* LblGamesOverThis = nullptr;
    QLabel* LblSeriesOverThis = nullptr;
    QListWidget* LstGames = nullptr;
    QListWidget* LstSeries = nullptr;
    // The thresholds of the boxes' last counts, which the page prints.
    std::int16_t m_gamesThreshold = DefaultGamesThreshold;
    // A starting value only. Fill replaces it with the league's own default before the window is
    // shown.
    std::int16_t m_seriesThreshold = 2 * DefaultGamesThreshold;
};

QLabel* frmStatsLeague::Value(const char* name)
{
    // Value labels read "?" until they are filled.
    auto* label = new QLabel(QStringLiteral("?"));
    // The object name is also the key Fill searches by, so it must match the entry in Fill's table
    // exactly.
    label->setObjectName(QLatin1String(name));
    // The dialog's size follows its layout, so the width reserved here lets the text grow from "?"
    // to a real figure without resizing the window, as long as it fits.
    label->setMinimumWidth(TwipsToPixelsX(ValueWidth));
    return label;
}

QComboBox* frmStatsLeague::ThresholdBox(const char* name, int highest, int step)
{
    auto* box = new QComboBox;
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    // A typed threshold is read, never added to the list, and never
    // completed into a longer number from the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    for (int v = 0; v <= highest; v += step) box->addItem(QString::number(v));
    // A fixed width: a box sized to its contents would change the window's
    // size after it was centred.
    box->setFixedWidth(TwipsToPixelsX(900));
    return box;
}

// The window flags ask for a title bar but no close, minimise or maximise button, so the dialog is
// normally left by its Close button. The widgets are created without parents and gain them when
// their frame's layout is added to the dialog's layout.
frmStatsLeague::frmStatsLeague(QWidget* parent)
    : CentredDialog(parent,
                    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmStatsLeague"));
    setWindowTitle(QStringLiteral("League Statistics"));

    auto note = [](const QString& text) {
        auto* label = new QLabel(text);
        label->setFont(ScreenFonts[NoteFont]);
        label->setStyleSheet(QStringLiteral("color: %1").arg(PaletteColor(NoteColour).name()));
        return label;
    };
    auto frame = [](const char* name, const QString& caption) {
        auto* box = new QGroupBox(caption);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    // A frame of captioned figures; a row's caption may carry a threshold box.
    auto figures = [](QGroupBox* box) {
        auto* grid = new QGridLayout(box);
        grid->setColumnStretch(1, 1);
        return grid;
    };
    auto row = [](QGridLayout* grid, const QString& caption, QLabel* value) {
        // rowCount gives the next free row. It is read once, before anything is added, because
        // adding the caption raises the count and the value would then land one row lower.
        const int r = grid->rowCount();
        grid->addWidget(new QLabel(caption), r, 0);
        grid->addWidget(value, r, 1);
    };
    auto thresholdRow = [](QGridLayout* grid, const QString& caption, QComboBox* box, QLabel* value) {
        const int r = grid->rowCount();
        auto* both = new QHBoxLayout;
        both->addWidget(new QLabel(caption));
        both->addWidget(box);
        both->addStretch();
        grid->addLayout(both, r, 0);
        grid->addWidget(value, r, 1);
    };

    QGroupBox* games = frame("fraGames", QStringLiteral("Game Statistics"));
    QGridLayout* g = figures(games);
    row(g, QStringLiteral("Total Games:"), Value("LblTotalGames"));
    row(g, QStringLiteral("Game Average:"), Value("LblGameAvg"));
    row(g, QStringLiteral("Games at/over Average:"), Value("LblGameOverAvg"));
    // The note spans both columns, so its length does not widen the caption column alone.
    g->addWidget(note(QStringLiteral("(Based on avg when each game was bowled)")), g->rowCount(), 0, 1, 2);
    row(g, QStringLiteral("Games at/over Goal:"), Value("LblGameOverGoal"));
    CboGamesOverThis = ThresholdBox("CboGamesOverThis", HighestGamesChoice, 1);
    LblGamesOverThis = Value("LblGamesOverThis");
    thresholdRow(g, QStringLiteral("Games at/over"), CboGamesOverThis, LblGamesOverThis);

    QGroupBox* series = frame("fraSeries", QStringLiteral("Series Statistics"));
    QGridLayout* s = figures(series);
    row(s, QStringLiteral("Total Weeks:"), Value("LblTotalWeeks"));
    row(s, QStringLiteral("Series Average:"), Value("LblSeriesAvg"));
    row(s, QStringLiteral("Series at/over Average:"), Value("LblSeriesOverAvg"));
    s->addWidget(note(QStringLiteral("(Based on avg when each series was bowled)")), s->rowCount(), 0, 1, 2);
    row(s, QStringLiteral("Series at/over Goal:"), Value("LblSeriesOverGoal"));
    CboSeriesOverThis = ThresholdBox("CboSeriesOverThis", HighestSeriesChoice, SeriesChoiceStep);
    LblSeriesOverThis = Value("LblSeriesOverThis");
    thresholdRow(s, QStringLiteral("Series at/over"), CboSeriesOverThis, LblSeriesOverThis);

    auto list = [&](const char* frameName, const QString& caption, const char* name) {
        QGroupBox* box = frame(frameName, caption);
        auto* l = new QListWidget;
        l->setObjectName(QLatin1String(name));
        l->setFixedSize(TwipsToPixelsX(ListWidth), TwipsToPixelsY(ListHeight));
        (new QVBoxLayout(box))->addWidget(l);
        // Both pointers are needed: the frame goes into the dialog's layout, the list is kept as a
        // member for Fill.
        return std::pair{box, l};
    };
    auto [allGames, gameList] = list("fraAllGames", QStringLiteral("All Games"), "LstGames");
    auto [allSeries, seriesList] = list("fraAllSeries", QStringLiteral("All Series"), "LstSeries");
    LstGames = gameList;
    LstSeries = seriesList;

    QGroupBox* team = frame("fraTeam", QStringLiteral("Team Records"));
    QGridLayout* t = figures(team);
    row(t, QStringLiteral("Won/Lost when you bowled over series average:"), Value("LblOverTeamRecord"));
    row(t, QStringLiteral("Won/Lost when you bowled under series average:"), Value("LblUnderTeamRecord"));

    auto* print = new QPushButton(QStringLiteral("&Print"));
    print->setObjectName(QStringLiteral("buttPrint"));
    auto* close = new QPushButton(QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("buttClose"));
    // Enter belongs to the threshold boxes; no button takes it.
    for (QPushButton* b : {print, close}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, so without this Enter
        // in a threshold box could also press Print or Close.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(print, &QPushButton::clicked, this, [this] { Print(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);

    auto* layout = new QGridLayout(this);
    layout->addWidget(games, 0, 0);
    layout->addWidget(allGames, 0, 1);
    layout->addWidget(series, 1, 0);
    layout->addWidget(allSeries, 1, 1);
    layout->addWidget(team, 2, 0, 1, 2);
    layout->addLayout(buttons, 3, 0, 1, 2);
    // Ties the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Choosing from a list, or pressing Enter in a box, counts again.
    connect(CboGamesOverThis, &QComboBox::activated, this, [this] { RecomputeGames(); });
    // Typing alone triggers nothing. With 215 typed but Enter not pressed, the label, the stored
    // threshold and the printed page all keep the previous count.
    connect(CboGamesOverThis->lineEdit(), &QLineEdit::returnPressed, this, [this] { RecomputeGames(); });
    connect(CboSeriesOverThis, &QComboBox::activated, this, [this] { RecomputeSeries(); });
    connect(CboSeriesOverThis->lineEdit(), &QLineEdit::returnPressed, this, [this] { RecomputeSeries(); });

    // Must come last: findChild sees only widgets already parented under the dialog, and the boxes
    // and lists must exist.
    Fill();
}

// Sets every figure, both thresholds and both lists from a single LeagueStatistics result, so they
// all describe the same state of the league.
void frmStatsLeague::Fill()
{
    const BusyPointer busy;
    const LeagueStatisticsFigures f = LeagueStatistics(CurrentLeague.league);
    // Pairs each label's object name with the address of its text in f. The pointers stay valid
    // because f outlives the loop below.
    const std::pair<const char*, const std::string*> values[] = {
        {"LblTotalGames", &f.totalGames},
        {"LblGameAvg", &f.gameAverage},
        {"LblGameOverAvg", &f.gamesAtOverAverage},
        {"LblGameOverGoal", &f.gamesAtOverGoal},
        {"LblGamesOverThis", &f.gamesAtOverThreshold},
        {"LblTotalWeeks", &f.totalWeeks},
        {"LblSeriesAvg", &f.seriesAverage},
        {"LblSeriesOverAvg", &f.seriesAtOverAverage},
        {"LblSeriesOverGoal", &f.seriesAtOverGoal},
        {"LblSeriesOverThis", &f.seriesAtOverThreshold},
        {"LblOverTeamRecord", &f.overAverageTeamRecord},
        {"LblUnderTeamRecord", &f.underAverageTeamRecord},
    };
    // The result of findChild is used unchecked, so each name in the table needs a label created
    // by Value in the constructor.
    for (const auto& [name, text] : values) findChild<QLabel*>(QLatin1String(name))->setText(Text(*text));
    // The stored thresholds are reset together with the box texts, so printing before any recount
    // uses the defaults.
    m_gamesThreshold = DefaultGamesThreshold;
    m_seriesThreshold = DefaultSeriesThreshold(CurrentLeague.league);
    // setEditText does not emit activated, so filling the boxes does not start a recount.
    CboGamesOverThis->setEditText(Text(f.gamesThreshold));
    CboSeriesOverThis->setEditText(Text(f.seriesThreshold));
    LstGames->clear();
    for (const std::string& entry : f.allGames) LstGames->addItem(Text(entry));
    LstSeries->clear();
    for (const std::string& entry : f.allSeries) LstSeries->addItem(Text(entry));
}

// Reads the box text, whether picked or typed, and uses one converted value for both the stored
// threshold and the count, so label and page agree.
void frmStatsLeague::RecomputeGames()
{
    const std::int16_t threshold = ThresholdOf(CboGamesOverThis->currentText().toStdString());
    m_gamesThreshold = threshold;
    LblGamesOverThis->setText(Text(GamesAtOverThreshold(CurrentLeague.league, threshold)));
}

// The series counterpart of RecomputeGames; it leaves the games count and threshold untouched.
void frmStatsLeague::RecomputeSeries()
{
    const std::int16_t threshold = ThresholdOf(CboSeriesOverThis->currentText().toStdString());
    m_seriesThreshold = threshold;
    LblSeriesOverThis->setText(Text(SeriesAtOverThreshold(CurrentLeague.league, threshold)));
}

// Starts from the league's opening inputs and overrides only the two thresholds; the other inputs
// stay as OpeningInputs set them. The last argument is true only when PrintColor is exactly 1.
void frmStatsLeague::Print() const
{
    StatisticsInputs inputs = OpeningInputs(CurrentLeague.league);
    inputs.gamesThreshold = m_gamesThreshold;
    inputs.seriesThreshold = m_seriesThreshold;
    PrintStatisticsPage(StatisticsPage::LeagueStatistics, CurrentLeague.league, inputs, Preferences.PrintColor == 1);
}

}  // namespace

void RunLeagueStatistics(frmMain& window)
{
    // A record number of zero or below counts as no open league, and no dialog is built.
    if (CurrentLeague.recordNumber <= 0) return;
    // The dialog is a local object, so its widgets and chosen thresholds go when this function
    // returns, and the next opening starts from the defaults again.
    frmStatsLeague dialog(&window);
    CurrentPrompter().showModal(dialog);
}

void InstallLeagueStatistics(frmMain& window)
{
    // QPointer turns null when the window is destroyed. The installed actions hold copies of it
    // and test it on each run, which a plain pointer would not allow.
    const QPointer<frmMain> w(&window);
    InstallView(View::LeagueStatistics, [w] {
        if (w) RunLeagueStatistics(*w);
    });
    const std::pair<View, BreakdownKind> breakdowns[] = {
        {View::StatsByBall, BreakdownKind::Ball},
        {View::StatsByLaneCondition, BreakdownKind::LaneCondition},
        {View::StatsByLaneNumbers, BreakdownKind::LaneNumbers},
        {View::StatsByMonth, BreakdownKind::Month},
    };
    // Each action copies its kind, because the table is local and gone by the time a view is run.
    for (const auto& [view, kind] : breakdowns)
        InstallView(view, [w, kind] {
            if (w) RunBreakdown(*w, kind);
        });
}

}  // namespace pv
