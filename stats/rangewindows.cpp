/*
 * Builds two modal dialogs about the current league: one lists and charts the games whose scores
 * lie between two limits, the other works out what raising the average would take. Both
 * constructors lay out their widgets, connect the signals and end by running a calculation, so a
 * window opens with its results filled in. The figures and most result texts come ready-made from
 * core functions; the dialogs read the inputs, remember them in members and show what comes back.
 * In the range window the pie is drawn through a callback from the stored figures, so these have
 * to be replaced before a redraw is asked for.
 */
#include "stats/rangewindows.h"

#include <algorithm>

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "app/busynotice.h"
#include "app/centreddialog.h"
#include "app/mainwindow.h"
#include "app/preferences.h"
#include "app/prompter.h"
#include "app/twips.h"
#include "app/views.h"
#include "charts/chartprimitives.h"
#include "charts/charttables.h"
#include "core/rangefigures.h"
#include "core/store.h"
#include "reports/statisticspages.h"
#include "stats/gridstatswindows.h"
#include "stats/windowparts.h"

namespace pv {
namespace {

using parts::Text;

// The last number offered in the limit lists, not a bound on what may be typed, since the boxes
// are editable.
constexpr int HighestListedLimit = 300;
constexpr int LimitBoxWidth = 720;  // twips, the narrowest a limit box is
// Length of both What If lists, the weeks as well as the pins.
constexpr int MaxRaise = 50;
constexpr int ShootLength = 4;

// CustomizeWindowHint switches off the default title bar buttons and the title hint brings back
// the caption alone, so the user leaves through the Close button or Escape.
constexpr Qt::WindowFlags ToolDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;

// A modal window over the main window, named and captioned.
class RangeDialog : public CentredDialog {
public:
    // Being a child of the main window keeps the dialog above it.
    RangeDialog(const QString& name, const QString& caption) : CentredDialog(MainWindow(), ToolDialogFlags)
    {
        setObjectName(name);
        setWindowTitle(caption);
    }
};

// ---------------------------------------------------------------------------
// Scores Within Range

constexpr int RangeWidth = 7560, RangeHeight = 5340;

class frmRange : public RangeDialog {
public:
    frmRange() : RangeDialog(QStringLiteral("frmRange"), QStringLiteral("Scores Within Range"))
    {
        using namespace parts;
        // Made before the other widgets, as Qt stacks later siblings on top, and it spans the
        // whole window. The callback captures this and reads m_figures, which is already default
        // constructed here and gets its first real content from the Calculate call that ends the
        // constructor.
        picRange = SurfaceUnder(*this, QStringLiteral("picRange"), RangeWidth, RangeHeight);
        picRange->SetRedraw([this](WindowSurface& s) { DrawPie(s); });

        QLabel* intro = Label(this, QStringLiteral("lblIntro"),
                              QStringLiteral("Select a low and high score and Pinvale will display all games that "
                                             "you bowled within this range, along with statistics of this range "
                                             "vs. the rest your league."),
                              120, 90, RangeWidth - 240, 480);
        intro->setWordWrap(true);

        // Each limit under its caption, the boxes wide enough for any 16-bit
        // number, "Calculate!" at the right; the frame is as high as "Range
        // Statistics".
        QGroupBox* select =
            Frame(this, QStringLiteral("fraSelectRange"), QStringLiteral("Select Range"), 3480, 660, 3960, 1140);
        cboLowLimit = LimitBox(select, QStringLiteral("cboLowLimit"), InitialLowLimit);
        cboHighLimit = LimitBox(select, QStringLiteral("cboHighLimit"), InitialHighLimit);
        // Twips: the width the style needs for the longest 16-bit number, but not below 720. It is
        // measured on the low box and used for both, as they are built alike.
        const int boxWidth = std::max(LimitBoxWidth, PixelsToTwipsX(WidthFor(*cboLowLimit, QStringLiteral("-32768"))));
        // With the narrowest boxes, 720 wide, the high column starts at 120 + 720 + 240 = 1080.
        // The captions are 120 wider than their boxes, which still leaves 120 between the two.
        const int highLeft = 120 + boxWidth + 240;
        Label(select, QStringLiteral("lblLowLimit"), QStringLiteral("Low limit:"), 120, 270, boxWidth + 120);
        Place(cboLowLimit, 120, 540, boxWidth, 300);
        Label(select, QStringLiteral("lblHighLimit"), QStringLiteral("High limit:"), highLeft, 270, boxWidth + 120);
        Place(cboHighLimit, highLeft, 540, boxWidth, 300);
        // The button's right edge stays at 3840. Boxes 720 wide end at 1800, so the button starts
        // at 2520 and is 1320 wide; once the boxes pass 1020 its left edge moves right and it
        // narrows.
        const int calculateLeft = std::max(highLeft + boxWidth + 120, 3960 - 120 - 1320);
        QPushButton* calculate = Button(select, QStringLiteral("btnCalculate"), QStringLiteral("Calculate!"),
                                        calculateLeft, 510, 3960 - 120 - calculateLeft);
        // Keeps the caption whole when wide boxes have left the button less room than its text
        // needs.
        calculate->setMinimumWidth(calculate->sizeHint().width());
        // Lets Enter start the calculation after a limit is typed, unless a focused auto-default
        // button takes the key.
        calculate->setDefault(true);
        connect(calculate, &QPushButton::clicked, this, [this] { Calculate(); });

        QGroupBox* stats =
            Frame(this, QStringLiteral("fraRangeStats"), QStringLiteral("Range Statistics"), 120, 660, 3240, 1140);
        // Adds one row: the caption from 120 to 2100 and a bold value, right-aligned, from there
        // to 3120, which leaves a margin of 120 in the 3240 wide frame. The value starts empty and
        // is returned for Calculate to fill.
        const auto statRow = [stats](const QString& name, const QString& caption, int top) {
            Label(stats, name + QStringLiteral("Caption"), caption, 120, top, 1980);
            QLabel* value = Label(stats, name, QString(), 2100, top, 1020, 240, Qt::AlignRight | Qt::AlignVCenter);
            value->setFont(Bold(value->font()));
            return value;
        };
        lblGamesIn = statRow(QStringLiteral("lblGamesIn"), QStringLiteral("Games Within Range:"), 270);
        lblTotalGames = statRow(QStringLiteral("lblTotalGames"), QStringLiteral("Total Games Bowled:"), 540);
        lblPercent = statRow(QStringLiteral("lblPercent"), QStringLiteral("Percentage in Range:"), 810);

        QGroupBox* games =
            Frame(this, QStringLiteral("fraRangeScores"), QStringLiteral("Games Within Range"), 120, 1920, 2880, 3300);
        // The captions' left edges are the list's own left, 120, plus the delegate's column
        // offsets: 30 gives 150, 780 gives 900 and 1830 gives 1950. Moving a column means changing
        // both places.
        Label(games, QStringLiteral("lblScoreCaption"), QStringLiteral("Score"), 150, 270, 600);
        Label(games, QStringLiteral("lblDateCaption"), QStringLiteral("Date"), 900, 270, 900);
        Label(games, QStringLiteral("lblGameCaption"), QStringLiteral("Game #"), 1950, 270, 800);
        lstRangeScores = new QListWidget(games);
        lstRangeScores->setObjectName(QStringLiteral("lstRangeScores"));
        // Its columns fit: a horizontal scroll bar would only hide the last row.
        lstRangeScores->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Place(lstRangeScores, 120, 540, 2640, 2640);
        // Score, date, (an empty field), game number under their captions.
        lstRangeScores->setItemDelegate(new TabColumns({30, 780, 1830, 1830}, lstRangeScores));

        connect(Button(this, QStringLiteral("btnPrint"), QStringLiteral("&Print"), 4860, 4800), &QPushButton::clicked,
                this, [this] { Print(); });
        connect(Button(this, QStringLiteral("btnClose"), QStringLiteral("&Close"), 6225, 4800), &QPushButton::clicked,
                this, &QDialog::reject);

        // Has to come last, since it writes to the labels, the list and the picture through
        // pointers set above.
        Calculate();
    }

private:
    // Makes an editable box listing 0 to 300. NoInsert keeps Enter from adding typed text to the
    // list, so an entry's index stays equal to its number.
    static QComboBox* LimitBox(QWidget* parent, const QString& name, int initial)
    {
        auto* box = new QComboBox(parent);
        box->setObjectName(name);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        for (int i = 0; i <= HighestListedLimit; ++i) box->addItem(QString::number(i));
        ShowLimit(box, QString::number(initial));
        return box;
    }

    // The width, pixels, at which `box` shows `text` whole beside its arrow.
    static int WidthFor(QComboBox& box, const QString& text)
    {
        // The option is filled in by hand because the width is wanted for a given text, not for
        // the box's present content. Editable and frame are set so that the style reckons with the
        // look the box really has.
        QStyleOptionComboBox option;
        option.initFrom(&box);
        option.editable = true;
        option.frame = true;
        const QFontMetrics metrics(box.font());
        // Two spaces' width of slack keeps the text clear of the edges.
        const QSize inside(metrics.horizontalAdvance(text) + 2 * metrics.horizontalAdvance(QLatin1Char(' ')),
                           metrics.height());
        return box.style()->sizeFromContents(QStyle::CT_ComboBox, &option, inside, &box).width();
    }

    // Writes a limit back to its box; a listed one becomes the current
    // entry too, so that the list opens at it.
    static void ShowLimit(QComboBox* box, const QString& limit)
    {
        // findText gives -1 for a number outside the list, such as 450 or -5. The current entry
        // then stays where it was and the edit text alone changes.
        const int listed = box->findText(limit);
        if (listed >= 0) box->setCurrentIndex(listed);
        box->setEditText(limit);
    }

    // Reads the limits (written back as plain digits), lists the games within
    // them and draws the pie.
    void Calculate()
    {
        // A named object, so that it lasts to the end of the method; a temporary would be gone
        // after this statement.
        const BusyPointer busy;
        const std::int16_t low = BoxNumber(cboLowLimit->currentText().toStdString());
        const std::int16_t high = BoxNumber(cboHighLimit->currentText().toStdString());
        // Kept for Print, which must not depend on what is typed into the boxes later.
        m_low = low;
        m_high = high;
        m_figures = ScoresWithinRange(CurrentLeague.league, low, high);
        // The boxes are given the limits carried by the result, not the two numbers just read, so
        // what they show belongs to the figures displayed.
        ShowLimit(cboLowLimit, Text(m_figures.low));
        ShowLimit(cboHighLimit, Text(m_figures.high));
        lblGamesIn->setText(Text(m_figures.gamesWithinRange));
        lblTotalGames->setText(Text(m_figures.totalGamesBowled));
        lblPercent->setText(Text(m_figures.percentageInRange));
        // Without this a second calculation would append its games to those of the first.
        lstRangeScores->clear();
        for (const std::string& entry : m_figures.games) lstRangeScores->addItem(Text(entry));
        // Comes after m_figures is replaced, as DrawPie takes its slices from there.
        picRange->Redraw();
    }

    // The page of the last calculation's limits.
    void Print() const
    {
        // Starts from the league's opening inputs and replaces just the two limits. A limit edited
        // without pressing "Calculate!" afterwards has no effect on the page.
        StatisticsInputs inputs = OpeningInputs(CurrentLeague.league);
        inputs.lowLimit = m_low;
        inputs.highLimit = m_high;
        PrintStatisticsPage(StatisticsPage::ScoresWithinRange, CurrentLeague.league, inputs,
                            Preferences.PrintColor == 1);
    }

    // Copies the stored slices into PieTable and then draws. The chart call receives the number of
    // slices but not the slices themselves, so the table must be filled first, and it is refilled
    // on each redraw instead of being trusted to have kept its content.
    void DrawPie(WindowSurface& surface)
    {
        const int count = static_cast<int>(m_figures.pie.size());
        // The table is used from entry 1 while the vector starts at 0: pie[0] goes to PieTable[1],
        // pie[1] to PieTable[2]. With no slices the loop does nothing and the chart is called with
        // a count of 0.
        for (int g = 1; g <= count; ++g) {
            const RangePieSlice& slice = m_figures.pie[static_cast<std::size_t>(g - 1)];
            PieEntry& e = PieTable[static_cast<std::size_t>(g)];
            e.share = slice.share;
            e.fillColour = slice.fillColour;
            e.fillStyle = FillSolid;
            e.outlineColour = slice.outlineColour;
            e.line1 = Text(slice.label1);
            e.line2 = Text(slice.label2);
        }
        DrawPieChart(surface, static_cast<std::int16_t>(count), RangePieCentreX, RangePieCentreY, RangePieRadius,
                     RangePieLeader, RangeRestColour, RangeRestColour, FillSolid, QString::fromLatin1(RangeRestLabel));
    }

    WindowSurface* picRange = nullptr;
    // These pointers own nothing: the boxes and the list are children of the window's frames, and
    // Qt deletes them along with it.
    QComboBox* cboLowLimit = nullptr;
    QComboBox* cboHighLimit = nullptr;
    QLabel* lblGamesIn = nullptr;
    QLabel* lblTotalGames = nullptr;
    QLabel* lblPercent = nullptr;
    QListWidget* lstRangeScores = nullptr;
    // The last result, kept because a redraw can come long after the calculation.
    RangeFigures m_figures;
    // The limits as read at the last calculation.
    std::int16_t m_low = InitialLowLimit;
    std::int16_t m_high = InitialHighLimit;
};

// ---------------------------------------------------------------------------
// What If

class frmWhatIf : public RangeDialog {
public:
    frmWhatIf() : RangeDialog(QStringLiteral("frmWhatIf"), QStringLiteral("What If...?"))
    {
        auto* title = new QLabel(QStringLiteral("What If I Want To Raise My Average?"));
        title->setObjectName(QStringLiteral("lblRaiseTitle"));
        title->setFont(parts::Bold(title->font()));

        LstRaisePins = Choices(QStringLiteral("LstRaisePins"));
        LstOverWeeks = Choices(QStringLiteral("LstOverWeeks"));
        LblCurAvg = Value(QStringLiteral("LblCurAvg"));
        LblNewAvg = Value(QStringLiteral("LblNewAvg"));

        auto* calculate = new QPushButton(QStringLiteral("C&alculate"));
        calculate->setObjectName(QStringLiteral("btnCalculate"));
        // Auto-default is off here and on "Close", so Enter in the score field neither
        // recalculates nor closes the window.
        calculate->setAutoDefault(false);
        connect(calculate, &QPushButton::clicked, this, [this] { Calculate(); });

        LblResult = new QLabel;
        LblResult->setObjectName(QStringLiteral("LblResult"));
        // Plain text stops Qt from taking characters in the result for markup.
        LblResult->setTextFormat(Qt::PlainText);
        LblResult->setWordWrap(true);
        LblResult->setAlignment(Qt::AlignCenter);
        LblResult->setFrameStyle(QFrame::Panel | QFrame::Raised);
        LblResult->setLineWidth(2);
        // The minimum size keeps the panel, and with it the window, from shrinking around a short
        // result.
        LblResult->setMinimumHeight(TwipsToPixelsY(720));
        LblResult->setMinimumWidth(TwipsToPixelsX(4800));

        auto* rule = new QFrame;
        rule->setObjectName(QStringLiteral("linRule"));
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Sunken);

        TxtShootNext = new QLineEdit;
        TxtShootNext->setObjectName(QStringLiteral("TxtShootNext"));
        // The limit also cuts text set by the program, so the suggested score below is held to
        // four characters too.
        TxtShootNext->setMaxLength(ShootLength);
        TxtShootNext->setFixedWidth(TwipsToPixelsX(600));
        LblShootResult = Value(QStringLiteral("LblShootResult"));

        auto* close = new QPushButton(QStringLiteral("&Close"));
        close->setObjectName(QStringLiteral("btnClose"));
        close->setAutoDefault(false);
        connect(close, &QPushButton::clicked, this, &QDialog::reject);

        // The widgets above were made without a parent. Placing them in the dialog's layout makes
        // them its children, which is what shows and later deletes them.
        auto* grid = new QGridLayout(this);
        grid->addWidget(title, 0, 0, 1, 4, Qt::AlignHCenter);
        grid->addWidget(new QLabel(QStringLiteral("Raise by how many pins?")), 1, 0);
        grid->addWidget(LstRaisePins, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("Current Average:")), 1, 2);
        grid->addWidget(LblCurAvg, 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("Over how many weeks?")), 2, 0);
        grid->addWidget(LstOverWeeks, 2, 1);
        grid->addWidget(new QLabel(QStringLiteral("New Average:")), 2, 2);
        grid->addWidget(LblNewAvg, 2, 3);
        grid->addWidget(calculate, 3, 0, 1, 4, Qt::AlignHCenter);
        grid->addWidget(LblResult, 4, 0, 1, 4);
        grid->addWidget(rule, 5, 0, 1, 4);
        auto* shoot = new QHBoxLayout;
        shoot->addWidget(new QLabel(QStringLiteral("What If I shoot")));
        shoot->addWidget(TxtShootNext);
        shoot->addWidget(new QLabel(QStringLiteral("next week?")));
        shoot->addSpacing(TwipsToPixelsX(240));
        shoot->addWidget(new QLabel(QStringLiteral("Your average will be ")));
        shoot->addWidget(LblShootResult);
        shoot->addStretch();
        grid->addLayout(shoot, 6, 0, 1, 4);
        // A handicap league also shows the handicap it bowls with next week.
        const std::string nextHandicap =
            WhatIfNextWeekHandicap(CurrentLeague.league, HandicapOfLeague(CurrentLeague.league));
        // An empty text means there is no handicap row: LblNextHdcp stays null and "Close" moves
        // up from row 8 to row 7.
        if (!nextHandicap.empty()) {
            auto* handicap = new QHBoxLayout;
            auto* caption = new QLabel(QStringLiteral("Next Week's Handicap:"));
            caption->setObjectName(QStringLiteral("LblNextHdcpCaption"));
            handicap->addWidget(caption);
            LblNextHdcp = Value(QStringLiteral("LblNextHdcp"));
            LblNextHdcp->setText(Text(nextHandicap));
            handicap->addWidget(LblNextHdcp);
            handicap->addStretch();
            grid->addLayout(handicap, 7, 0, 1, 4);
        }
        grid->addWidget(close, nextHandicap.empty() ? 7 : 8, 0, 1, 4, Qt::AlignRight);
        // Ties the window to its size hint: the user cannot resize it, but it follows the layout
        // when a text needs more room.
        layout()->setSizeConstraint(QLayout::SetFixedSize);

        const League& lg = CurrentLeague.league;
        LblCurAvg->setText(Text(WhatIfCurrentAverage(lg)));
        // Choosing a raise shows its new average at once; the result waits
        // for "C&alculate".
        connect(LstRaisePins, &QComboBox::currentIndexChanged, this, [this](int index) {
            // The lists start at 1, so index 0 means 1 pin and index 49 means 50.
            m_raise = index + 1;
            LblNewAvg->setText(Text(WhatIfNewAverage(CurrentLeague.league, m_raise)));
        });
        // Stored without touching any label, since the weeks matter to the result text alone.
        connect(LstOverWeeks, &QComboBox::currentIndexChanged, this, [this](int index) { m_weeks = index + 1; });
        connect(TxtShootNext, &QLineEdit::textChanged, this, [this](const QString& text) {
            LblShootResult->setText(Text(WhatIfShootResult(CurrentLeague.league, text.toStdString())));
        });
        // A non-editable box already made its first entry current when that was added, so this
        // sends no signal. The new average is therefore written directly on the next line.
        LstRaisePins->setCurrentIndex(0);
        LblNewAvg->setText(Text(WhatIfNewAverage(lg, m_raise)));
        LstOverWeeks->setCurrentIndex(0);
        TxtShootNext->setText(Text(WhatIfShootNext(lg)));
        Calculate();
        // An empty suggestion would not change the field, and textChanged would stay silent; this
        // fills the label in that case too.
        LblShootResult->setText(Text(WhatIfShootResult(lg, TxtShootNext->text().toStdString())));
    }

private:
    // The entries run upwards from 1 without gaps, which the index + 1 in the signal handlers
    // relies on.
    static QComboBox* Choices(const QString& name)
    {
        auto* box = new QComboBox;
        box->setObjectName(name);
        for (int i = 1; i <= MaxRaise; ++i) box->addItem(QString::number(i));
        return box;
    }

    static QLabel* Value(const QString& name)
    {
        auto* label = new QLabel;
        label->setObjectName(name);
        label->setTextFormat(Qt::PlainText);
        label->setFont(parts::Bold(label->font()));
        label->setMinimumWidth(TwipsToPixelsX(600));
        return label;
    }

    void Calculate()
    {
        // An index of -1, meaning no choice, would give 0 weeks; the previous result then stays on
        // show.
        if (m_weeks <= 0) return;
        const BusyPointer busy;
        LblResult->setText(Text(WhatIfResult(CurrentLeague.league, m_raise, m_weeks)));
    }

    QComboBox* LstRaisePins = nullptr;
    QComboBox* LstOverWeeks = nullptr;
    QLabel* LblCurAvg = nullptr;
    QLabel* LblNewAvg = nullptr;
    QLabel* LblResult = nullptr;
    QLineEdit* TxtShootNext = nullptr;
    QLabel* LblShootResult = nullptr;
    QLabel* LblNextHdcp = nullptr;
    // Both start at 1 to match the first entries, whose selection in the constructor sends no
    // signal.
    int m_raise = 1;
    int m_weeks = 1;
};

}  // namespace

void ShowScoresWithinRange()
{
    // A local window lives just as long as the modal call, so limits and choices start afresh at
    // the next opening.
    frmRange window;
    CurrentPrompter().showModal(window);
}

void ShowWhatIf()
{
    frmWhatIf window;
    CurrentPrompter().showModal(window);
}

void InstallRangeAndCellWindows(frmMain& w)
{
    // The views are registered as plain functions without captures, so they hold no reference to
    // the main window.
    InstallView(View::ScoresWithinRange, [] { ShowScoresWithinRange(); });
    InstallView(View::WhatIf, [] { ShowWhatIf(); });
    InstallGridStatsWindows(w);
}

}  // namespace pv
