/*
 * Runs a modal dialog that collects one new week of scores and saves it to the open league. Three
 * panels sit in a stacked widget, and m_page decides which is shown; one game panel serves all
 * games in turn, with m_entries keeping their answers between visits. Move is the gate between
 * pages: it checks and takes the page being left, then calls ShowPage, or Finish from the last
 * page. Date, lanes, points and notes stay in their widgets until Finish reads them. A successful
 * Finish and a confirmed Cancel both end in Close.
 */
#include "scores/wizscores.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/busynotice.h"
#include "app/centreddialog.h"
#include "app/clock.h"
#include "app/datelists.h"
#include "app/errors.h"
#include "app/icons.h"
#include "app/leaguechange.h"
#include "app/mainwindow.h"
#include "app/prompter.h"
#include "app/recordtext.h"
#include "app/textentry.h"
#include "app/twips.h"
#include "app/views.h"
#include "core/finaltally.h"
#include "core/formatting.h"
#include "core/leaguerules.h"
#include "core/numbers.h"
#include "core/statistics.h"
#include "core/store.h"
#include "scores/optiongroups.h"
#include "scores/weeklists.h"

namespace pv {
namespace {

const QString WizardCaption = QStringLiteral("New Scores Wizard");
// The label of a ball without a name. BallClicked compares a button's label with this text to
// decide whether to ask for a name.
const QString Unassigned = QString::fromLatin1(UnassignedBallName);
const QString NextCaption = QStringLiteral("&Next >");
const QString FinishCaption = QStringLiteral("&Finish");
const QString DefaultNotes = QStringLiteral("No Comments");
const QString CancelQuestion = QStringLiteral("Are you sure you wish to cancel?");
const QString CancelTitle = QStringLiteral("Abort!");
const QString LeagueFullText =
    QStringLiteral("This league already holds 99 weeks, the most a league can hold. No more weeks can be added.   ");
const QString NotesBox = QStringLiteral("Weekly Notes");

constexpr int PictureWidth = 1800;  // twips, the decorative picture at the left
constexpr int ScoreBoxWidth = 700;  // twips
// Taken from the record's own field type, so the typing limit set in BuildWeekInfo follows the
// record if the field's width changes.
constexpr int MaxNotes = static_cast<int>(decltype(WeekSlot::WeekNotes)::width);

// The answers for one game, filled by TakeEntry when its page is left. With didNotBowl set,
// WeekScores and Finish use NotBowled in place of score, so the value in score is then not stored.
struct GameEntry {
    std::int16_t score = 0;
    int ball = 0;
    int laneCond = 0;
    bool didNotBowl = false;
};

// Qt draws "&&" in a button's text as one ampersand, so a button showing "Black & Blue" holds
// "Black && Blue". This gives back the plain name for comparing and for prompts.
QString NameOf(const QAbstractButton* b) { return b->text().replace(QStringLiteral("&&"), QStringLiteral("&")); }

// The score a score box holds: its text taken as a number, or nothing when
// it is not one.
std::optional<double> ScoreOf(const QLineEdit* box) { return ParseNumber(box->text().trimmed().toStdString()); }

class WizardPicture final : public QWidget {
public:
    WizardPicture()
    {
        setObjectName(QStringLiteral("imgWizard"));
        setFixedWidth(TwipsToPixelsX(PictureWidth));
    }

protected:
    // The picture is kept and drawn anew only when the widget's size differs from it. A new
    // widget's empty pixmap is 0 by 0, so the first paint builds it.
    void paintEvent(QPaintEvent*) override
    {
        if (m_picture.size() != size()) m_picture = LanePicture(width(), height());
        QPainter(this).drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
};

class WizScores final : public CentredDialog {
public:
    explicit WizScores(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QWidget* BuildWeekInfo();
    QWidget* BuildScores();
    QWidget* BuildFinalTally();
    QGroupBox* Frame(const char* name, const QString& caption);

    int Games() const { return CurrentLeague.league.games(); }
    // One page for the week, one for the tally and one per game. With 3 games that is 5 pages,
    // numbered 0 to 4 in m_page and shown to the user as 1 to 5.
    int Pages() const { return Games() + 2; }
    // Must hold wherever m_page is used as a game number to index m_entries: page 0 has no game,
    // and the tally's page lies just past the last one.
    bool OnGamePage() const { return m_page >= 1 && m_page <= Games(); }

    void ShowPage();
    void ShowGamePage();
    void ShowTally();
    void Move(int step);
    std::vector<std::int16_t> WeekScores() const;
    bool WeekInfoAccepted();
    bool TakeEntry();
    void DidNotBowlClicked(bool checked);
    void MarkNotBowled();
    void SetGameControlsEnabled(bool enabled);
    void Arrow(int step);
    void BallClicked(int i);
    void Deselect(QButtonGroup* group, QAbstractButton* option);
    void Finish();
    void Cancel();
    void Close(int result);

    int m_page = 0;
    // Indexed by game number, so element 0 is unused and the page number of a game page is also
    // its index. Games() must not exceed MaxGames.
    std::array<GameEntry, MaxGames + 1> m_entries{};  // games 1..9
    // Ball names given in this wizard, written again at Finish: a save that
    // failed reloaded the working copy without them, while the options still
    // show them.
    std::array<std::optional<QString>, BallCount> m_namedBalls;
    // Set by Close before it ends the dialog; tells closeEvent to let the close through instead of
    // asking the cancel question.
    bool m_closing = false;
    // The working copy as the wizard found it: a cancelled wizard leaves no
    // ball name behind for the next save to store.
    std::unique_ptr<League> m_before;

    QLabel* lblTitle = nullptr;
    QLabel* lblPage = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;
    QStackedWidget* m_panels = nullptr;

    QWidget* pnlWeekInfo = nullptr;
    QComboBox* cboMonth = nullptr;
    QComboBox* cboDay = nullptr;
    QComboBox* cboYear = nullptr;
    // The one source of the week's date: ShowTally and Finish both ask it, so the tally and the
    // stored week agree.
    DateLists* m_date = nullptr;
    QComboBox* cboLaneNum = nullptr;
    QComboBox* cboPointsWon = nullptr;
    QComboBox* cboPointsLost = nullptr;
    QPlainTextEdit* txtNotes = nullptr;

    QWidget* pnlScores = nullptr;
    QGroupBox* fraScore = nullptr;
    QLineEdit* txtGameScore = nullptr;
    QToolButton* tabGamesUp = nullptr;
    QToolButton* tabGamesDn = nullptr;
    QCheckBox* chkBowled = nullptr;
    QGroupBox* fraBallUsed = nullptr;
    QGroupBox* fraLaneCond = nullptr;
    std::array<QRadioButton*, BallCount> radBallUsed{};
    std::array<QRadioButton*, LaneConditions> radLaneCond{};
    // The button ids in both groups equal the indexes into radBallUsed and radLaneCond, and are
    // the numbers kept in GameEntry and written to the record.
    QButtonGroup* m_balls = nullptr;
    QButtonGroup* m_laneConds = nullptr;

    QWidget* pnlFinalTally = nullptr;
    QLabel* lblTallyDate = nullptr;
    QLabel* lblTallyLanes = nullptr;
    QLabel* lblTallyWeek = nullptr;
    QLabel* lblTallyGames = nullptr;
    QLabel* lblTallySeries = nullptr;
    QLabel* lblTallyAverage = nullptr;
    QLabel* lblTallyPrevAvg = nullptr;
    QLabel* lblTallyNewAvg = nullptr;
    QLabel* lblTallyGoal = nullptr;
    QLabel* lblTallyPins = nullptr;
    QLabel* lblTallyTotalGames = nullptr;
    QLabel* lblTallyTotalWeeks = nullptr;
    QLabel* lblTallyNotes = nullptr;
};

// These window flags give a title bar without a close button, so the ordinary ways out are the
// Cancel button and Escape.
WizScores::WizScores(QWidget* parent)
    : CentredDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    BusyPointer busy;
    // Must be taken before a ball can be named, since BallClicked writes names straight into the
    // working copy and Cancel puts this copy back.
    m_before = std::make_unique<League>(CurrentLeague.league);
    setObjectName(QStringLiteral("WizScores"));
    setWindowTitle(WizardCaption);

    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setItalic(true);
    QFont pageFont = titleFont;
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);

    lblTitle = new QLabel;
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(titleFont);
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    m_panels = new QStackedWidget;
    // The builders create m_date and the ball and lane buttons, which the end of this constructor
    // fills, so they have to run before that.
    m_panels->addWidget(BuildWeekInfo());
    m_panels->addWidget(BuildScores());
    m_panels->addWidget(BuildFinalTally());

    lblPage = new QLabel;
    lblPage->setObjectName(QStringLiteral("lblPage"));
    lblPage->setFont(pageFont);
    btnBack = new QPushButton(QStringLiteral("< &Back"));
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnBack->setAutoDefault(false);
    btnNext = new QPushButton(NextCaption);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    // Enter presses Next from most places in the dialog. Back and Cancel have autoDefault off,
    // because an autoDefault button takes over as the default while it has the focus.
    btnNext->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblPage);
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addSpacing(8);
    buttons->addWidget(btnCancel);

    auto* content = new QVBoxLayout;
    content->addWidget(lblTitle);
    content->addWidget(rule);
    content->addWidget(m_panels, 1);
    content->addLayout(buttons);

    // Widgets above were created without a parent. Once their layouts are joined to this one, the
    // dialog becomes their ancestor and deletes them with itself.
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(new WizardPicture);
    layout->addSpacing(6);
    layout->addLayout(content, 1);
    // The window takes the size its contents ask for and cannot be resized. The stacked widget
    // asks for the room of its largest panel, so changing panels does not by itself change the
    // size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnNext, &QPushButton::clicked, this, [this] { Move(+1); });
    connect(btnBack, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { Cancel(); });

    // The entries start as the league average (rounded down), ball 0 and
    // lane condition 0; games beyond GamesPerWeek keep ball and condition 0.
    const League& lg = CurrentLeague.league;
    const auto average = static_cast<std::int16_t>(WholePart(LeagueAverage(lg)));
    // Entries past the last game keep score 0, which is not stored: Finish writes scores up to
    // Games() but balls and lane conditions up to MaxGames.
    for (int g = 1; g <= Games(); ++g) m_entries[static_cast<std::size_t>(g)].score = average;

    m_date->SetDate(Today());
    for (int i = 0; i < BallCount; ++i)
        radBallUsed[static_cast<std::size_t>(i)]->setText(
            CaptionOf(ShownBallName(Text(lg.BallName[static_cast<std::size_t>(i)]))));
    for (int c = 0; c < LaneConditions; ++c)
        radLaneCond[static_cast<std::size_t>(c)]->setText(CaptionOf(Text(LaneConditionName(lg, std::uint8_t(c)))));

    m_page = 0;
    ShowPage();
}

// The new box has no parent yet; the caller must put it into a layout, which then gives it one.
QGroupBox* WizScores::Frame(const char* name, const QString& caption)
{
    auto* frame = new QGroupBox(caption);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

// Page 0. Its answers have no entry of their own: they live in these widgets, which keep them
// while other pages are shown.
QWidget* WizScores::BuildWeekInfo()
{
    pnlWeekInfo = new QWidget;
    pnlWeekInfo->setObjectName(QStringLiteral("pnlWeekInfo"));

    QGroupBox* date = Frame("fraDate", QStringLiteral("Date Bowled"));
    cboMonth = new QComboBox;
    cboMonth->setObjectName(QStringLiteral("cboMonth"));
    cboDay = new QComboBox;
    cboDay->setObjectName(QStringLiteral("cboDay"));
    cboYear = new QComboBox;
    cboYear->setObjectName(QStringLiteral("cboYear"));
    m_date = new DateLists(cboMonth, cboDay, cboYear, this);
    auto* dateRow = new QHBoxLayout(date);
    dateRow->addWidget(cboMonth, 1);
    dateRow->addWidget(cboDay);
    dateRow->addWidget(cboYear);

    QGroupBox* lanes = Frame("fraLanes", QStringLiteral("Lane Numbers"));
    cboLaneNum = new QComboBox;
    cboLaneNum->setObjectName(QStringLiteral("cboLaneNum"));
    FillLanePairs(cboLaneNum);
    cboLaneNum->setCurrentIndex(0);
    (new QHBoxLayout(lanes))->addWidget(cboLaneNum);

    // Returns the box and hands its frame back through the reference, since the grid needs the
    // frame and the members need the box. The box is editable so that points missing from the list
    // can be typed, and NoInsert keeps such text out of the list. Free text is why
    // WeekInfoAccepted has to check it.
    auto pointsBox = [this](const char* frameName, const QString& caption, const char* name, QGroupBox*& frame) {
        frame = Frame(frameName, caption);
        auto* box = new QComboBox;
        box->setObjectName(QLatin1String(name));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        FillPointsList(box);
        box->setFixedWidth(TwipsToPixelsX(PointsBoxWidth));
        (new QHBoxLayout(frame))->addWidget(box);
        return box;
    };
    QGroupBox* won = nullptr;
    QGroupBox* lost = nullptr;
    cboPointsWon = pointsBox("fraPointsWon", QStringLiteral("Points Won"), "cboPointsWon", won);
    cboPointsLost = pointsBox("fraPointsLost", QStringLiteral("Points Lost"), "cboPointsLost", lost);

    QGroupBox* notes = Frame("fraNotes", QStringLiteral("Weekly Notes"));
    txtNotes = new QPlainTextEdit(DefaultNotes);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    // Tab moves on to the next control instead of putting a tab character into the notes.
    txtNotes->setTabChangesFocus(true);
    txtNotes->setFixedHeight(TwipsToPixelsY(900));
    (new QVBoxLayout(notes))->addWidget(txtNotes);
    // At most 150 characters, as the record holds: what goes beyond is the
    // text just typed or pasted, before the cursor, and is refused.
    connect(txtNotes, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = txtNotes->toPlainText();
        const int excess = int(text.size()) - MaxNotes;
        if (excess <= 0) return;
        // Example with a limit of 150: five characters pasted at position 10 of a 148-character
        // text give 153, with the cursor at 15. The excess is 3, so the cut starts at 12 and drops
        // the last three pasted characters. If the cursor stands nearer the start than the excess,
        // the cut starts at 0.
        const int cursor = txtNotes->textCursor().position();
        const int cut = std::max(0, cursor - excess);
        QString kept = text.left(cut) + text.mid(cut + excess);
        // This fires textChanged again, but the nested call finds no excess and returns at once.
        // It also sends the cursor to the start, so the lines below put it back where the cut was
        // made.
        txtNotes->setPlainText(kept);
        QTextCursor c = txtNotes->textCursor();
        c.setPosition(cut);
        txtNotes->setTextCursor(c);
    });

    auto* grid = new QGridLayout(pnlWeekInfo);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(date, 0, 0);
    grid->addWidget(lanes, 0, 1);
    // The two points frames side by side, each as wide as its box.
    auto* points = new QHBoxLayout;
    points->addWidget(won);
    points->addWidget(lost);
    points->addStretch();
    grid->addLayout(points, 1, 0, 1, 2);
    grid->addWidget(notes, 2, 0, 1, 2);
    // Row 3 is empty and takes the spare height, which keeps the frames together at the top.
    grid->setRowStretch(3, 1);
    return pnlWeekInfo;
}

// Built once and used for all games: ShowGamePage fills it from an entry and TakeEntry reads it
// back. The constructor sets the option labels afterwards.
QWidget* WizScores::BuildScores()
{
    pnlScores = new QWidget;
    pnlScores->setObjectName(QStringLiteral("pnlScores"));

    fraScore = Frame("fraScore", QStringLiteral("Score"));
    txtGameScore = new QLineEdit;
    txtGameScore->setObjectName(QStringLiteral("txtGameScore"));
    TakeTypedScores(txtGameScore);
    txtGameScore->setFixedWidth(TwipsToPixelsX(ScoreBoxWidth));
    txtGameScore->setAlignment(Qt::AlignCenter);
    tabGamesUp = ScoreArrow(QStringLiteral("tabGamesUp"), Qt::UpArrow);
    // Holding the arrow down sends clicked repeatedly, so the score runs on until Arrow stops it
    // at its limit.
    tabGamesUp->setAutoRepeat(true);
    tabGamesDn = ScoreArrow(QStringLiteral("tabGamesDn"), Qt::DownArrow);
    tabGamesDn->setAutoRepeat(true);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->addWidget(tabGamesUp);
    arrows->addWidget(tabGamesDn);
    auto* scoreRow = new QHBoxLayout(fraScore);
    scoreRow->addWidget(txtGameScore);
    scoreRow->addLayout(arrows);
    scoreRow->addStretch();
    connect(tabGamesUp, &QToolButton::clicked, this, [this] { Arrow(+1); });
    connect(tabGamesDn, &QToolButton::clicked, this, [this] { Arrow(-1); });

    chkBowled = new QCheckBox(QStringLiteral("I did not bowl this game!"));
    chkBowled->setObjectName(QStringLiteral("chkBowled"));
    auto* explanation = new QLabel(
        QStringLiteral("If you did not bowl this game, check this box and it will not be used in your stats."));
    explanation->setObjectName(QStringLiteral("lblDidNotBowl"));
    explanation->setWordWrap(true);
    // Connected to clicked, not toggled: clicked comes from the user, so setChecked in
    // ShowGamePage does not run this handler.
    connect(chkBowled, &QCheckBox::clicked, this, [this](bool checked) { DidNotBowlClicked(checked); });

    fraBallUsed = Frame("fraBallUsed", QStringLiteral("Ball Used"));
    m_balls = new QButtonGroup(this);
    auto* ballColumn = new QVBoxLayout(fraBallUsed);
    for (int i = 0; i < BallCount; ++i) {
        auto* option = new QRadioButton;
        option->setObjectName(QStringLiteral("radBallUsed(%1)").arg(i));
        m_balls->addButton(option, i);
        ballColumn->addWidget(option);
        radBallUsed[static_cast<std::size_t>(i)] = option;
        // With clicked, the setChecked calls in ShowGamePage and MarkNotBowled cannot open the
        // name prompt for an unnamed ball. The index is captured by value because the loop
        // variable is gone when the click comes.
        connect(option, &QRadioButton::clicked, this, [this, i] { BallClicked(i); });
    }
    ballColumn->addStretch();
    UseKeyboardSelection(m_balls);

    fraLaneCond = Frame("fraLaneCond", QStringLiteral("Lane Condition"));
    m_laneConds = new QButtonGroup(this);
    auto* laneColumn = new QVBoxLayout(fraLaneCond);
    for (int c = 0; c < LaneConditions; ++c) {
        auto* option = new QRadioButton;
        option->setObjectName(QStringLiteral("radLaneCond(%1)").arg(c));
        // No click handler is needed here: TakeEntry reads the checked id when the page is left.
        m_laneConds->addButton(option, c);
        laneColumn->addWidget(option);
        radLaneCond[static_cast<std::size_t>(c)] = option;
    }
    laneColumn->addStretch();
    UseKeyboardSelection(m_laneConds);

    auto* left = new QVBoxLayout;
    left->addWidget(fraScore);
    left->addSpacing(8);
    left->addWidget(chkBowled);
    left->addWidget(explanation);
    left->addStretch();

    auto* row = new QHBoxLayout(pnlScores);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(left, 1);
    row->addWidget(fraBallUsed, 1);
    row->addWidget(fraLaneCond, 1);
    return pnlScores;
}

QWidget* WizScores::BuildFinalTally()
{
    pnlFinalTally = new QWidget;
    pnlFinalTally->setObjectName(QStringLiteral("pnlFinalTally"));

    // Lays out one frame of captions and value labels, and stores each new label in the member
    // whose address the row carries. The names must match the rows in number and order, because
    // the name iterator moves on with each row without a check against its end.
    auto facts = [](QGroupBox* frame, std::initializer_list<std::pair<const char*, QLabel**>> rows,
                    std::initializer_list<const char*> names) {
        auto* grid = new QGridLayout(frame);
        int r = 0;
        auto name = names.begin();
        for (const auto& [caption, value] : rows) {
            grid->addWidget(new QLabel(QString::fromLatin1(caption)), r, 0);
            *value = new QLabel;
            (*value)->setObjectName(QLatin1String(*name++));
            grid->addWidget(*value, r, 1);
            ++r;
        }
        grid->setColumnStretch(1, 1);
        // After the loop r is the row below the last one. Six facts fill rows 0 to 5, and the
        // empty row 6 takes the spare height.
        grid->setRowStretch(r, 1);
    };

    QGroupBox* week = Frame("fraWeekFacts", QStringLiteral("Week Facts"));
    facts(week,
          {{"Date:", &lblTallyDate},
           {"Lane #", &lblTallyLanes},
           {"Week #", &lblTallyWeek},
           {"Games:", &lblTallyGames},
           {"Series:", &lblTallySeries},
           {"Average:", &lblTallyAverage}},
          {"lblTallyDate", "lblTallyLanes", "lblTallyWeek", "lblTallyGames", "lblTallySeries", "lblTallyAverage"});
    QGroupBox* season = Frame("fraSeasonFacts", QStringLiteral("Season Facts"));
    facts(season,
          {{"Prev Avg:", &lblTallyPrevAvg},
           {"New Avg:", &lblTallyNewAvg},
           {"Goal:", &lblTallyGoal},
           {"Total Pins:", &lblTallyPins},
           {"Total Games:", &lblTallyTotalGames},
           {"Total Weeks:", &lblTallyTotalWeeks}},
          {"lblTallyPrevAvg", "lblTallyNewAvg", "lblTallyGoal", "lblTallyPins", "lblTallyTotalGames",
           "lblTallyTotalWeeks"});

    QGroupBox* notes = Frame("fraTallyNotes", QStringLiteral("Weekly Notes"));
    lblTallyNotes = new QLabel;
    lblTallyNotes->setObjectName(QStringLiteral("lblTallyNotes"));
    lblTallyNotes->setWordWrap(true);
    lblTallyNotes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Notes are the user's own text; as plain text, characters such as "<" are shown as typed and
    // not read as markup.
    lblTallyNotes->setTextFormat(Qt::PlainText);
    (new QVBoxLayout(notes))->addWidget(lblTallyNotes, 1);

    auto* grid = new QGridLayout(pnlFinalTally);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(week, 0, 0);
    grid->addWidget(season, 0, 1);
    grid->addWidget(notes, 1, 0, 1, 2);
    grid->setRowStretch(1, 1);
    return pnlFinalTally;
}

void WizScores::keyPressEvent(QKeyEvent* e)
{
    // Escape is the Cancel button, with its question, not a silent close.
    if (e->key() == Qt::Key_Escape) {
        Cancel();
        return;
    }
    // Other keys go to QDialog, which among other things makes Enter press the default button,
    // Next.
    QDialog::keyPressEvent(e);
}

// A close that did not come from Close, for instance from the window system, is refused and
// becomes a request to cancel. If the user confirms, Cancel calls Close, which sets m_closing.
void WizScores::closeEvent(QCloseEvent* e)
{
    if (m_closing) {
        QDialog::closeEvent(e);
        return;
    }
    e->ignore();
    Cancel();
}

void WizScores::ShowPage()
{
    if (m_page == 0) {
        m_panels->setCurrentWidget(pnlWeekInfo);
        lblTitle->setText(QStringLiteral("Week Info"));
        lblPage->setText(QStringLiteral("1 of %1").arg(Pages()));
        btnBack->setEnabled(false);
        btnNext->setText(NextCaption);
    } else if (OnGamePage()) {
        ShowGamePage();
    } else {
        ShowTally();
    }
}

// Loads the entry of game m_page into the shared game panel. The page must be a game page, as
// ShowPage makes sure.
void WizScores::ShowGamePage()
{
    const GameEntry& e = m_entries[static_cast<std::size_t>(m_page)];
    m_panels->setCurrentWidget(pnlScores);
    lblTitle->setText(QStringLiteral("Game %1").arg(m_page));
    lblPage->setText(QStringLiteral("%1 of %2").arg(m_page + 1).arg(Pages()));
    txtGameScore->setText(QString::number(e.score));
    // The clamp keeps the index inside the array whatever the entry holds. Checking one button
    // unchecks the others in its exclusive group.
    radLaneCond[static_cast<std::size_t>(std::clamp(e.laneCond, 0, LaneConditions - 1))]->setChecked(true);
    radBallUsed[static_cast<std::size_t>(std::clamp(e.ball, 0, BallCount - 1))]->setChecked(true);
    // The score and options are set before this point because MarkNotBowled overwrites them on the
    // page when the game was not bowled.
    chkBowled->setChecked(e.didNotBowl);
    if (e.didNotBowl)
        MarkNotBowled();
    else
        SetGameControlsEnabled(true);
    btnNext->setText(NextCaption);
    btnBack->setEnabled(true);
    // The box counts as disabled when its frame is, which is the case for a game not bowled.
    // Otherwise the whole score is selected, so typing replaces the proposed average.
    if (txtGameScore->isEnabled()) {
        txtGameScore->setFocus();
        txtGameScore->selectAll();
    }
}

// Works the figures out anew on each visit, so a score changed after going Back shows up here. The
// league is passed as const and the week is not written yet.
void WizScores::ShowTally()
{
    BusyPointer busy;
    const League& lg = CurrentLeague.league;
    m_panels->setCurrentWidget(pnlFinalTally);
    lblTitle->setText(QStringLiteral("Final Tally"));
    // arg() replaces both markers with the same number, so a 3-game league shows "5 of 5".
    lblPage->setText(QStringLiteral("%1 of %1").arg(Pages()));

    const FinalTally t = ComputeFinalTally(lg, WeekScores(), m_date->Date());
    lblTallyDate->setText(Text(t.date));
    lblTallyLanes->setText(cboLaneNum->currentText());
    lblTallyWeek->setText(QString::number(t.week));
    lblTallyGames->setText(QString::number(t.games));
    lblTallySeries->setText(QString::number(t.series));
    lblTallyAverage->setText(Text(t.average));
    lblTallyPrevAvg->setText(Text(t.previousAverage));
    lblTallyNewAvg->setText(Text(t.newAverage));
    lblTallyGoal->setText(QString::number(t.goal));
    lblTallyPins->setText(QString::number(t.totalPins));
    lblTallyTotalGames->setText(QString::number(t.totalGames));
    lblTallyTotalWeeks->setText(QString::number(t.totalWeeks));
    lblTallyNotes->setText(txtNotes->toPlainText());

    btnNext->setText(FinishCaption);
    btnBack->setEnabled(true);
}

// The scores of games 1..G as they will be stored: -1 for a game marked
// "did not bowl".
std::vector<std::int16_t> WizScores::WeekScores() const
{
    // The list starts with game 1 at index 0, unlike m_entries, where game 1 is at index 1.
    std::vector<std::int16_t> scores;
    for (int g = 1; g <= Games(); ++g) {
        const GameEntry& e = m_entries[static_cast<std::size_t>(g)];
        scores.push_back(e.didNotBowl ? NotBowled : e.score);
    }
    return scores;
}

// Handles Back (-1) and Next (+1). With 3 games the pages run from 0 to 4, and Next on page 4
// gives 5, equal to Pages(), which means finish rather than show a page.
void WizScores::Move(int step)
{
    const int to = m_page + step;
    if (to < 0 || to > Pages()) return;
    if (m_page == 0 && step > 0 && !WeekInfoAccepted()) return;
    // The entry is taken in both directions, so Back keeps what was typed, and a score that is not
    // a number holds the page either way.
    if (OnGamePage() && !TakeEntry()) return;
    if (to == Pages()) {
        Finish();  // stays on the Final Tally when the save fails
        return;
    }
    m_page = to;
    ShowPage();
}

bool WizScores::WeekInfoAccepted()
{
    // Points Lost is looked at once Points Won has passed. The values themselves are not kept;
    // Finish reads them from the boxes again.
    if (!PointsFromBox(cboPointsWon, QStringLiteral("Points Won")) ||
        !PointsFromBox(cboPointsLost, QStringLiteral("Points Lost")))
        return false;
    if (RefuseUnstorableText(txtNotes->toPlainText(), NotesBox)) {
        txtNotes->setFocus();
        return false;
    }
    return true;
}

// Copies the game page into its entry. When it returns false the entry is untouched, since nothing
// is written before the score has been read as a number. A game marked as not bowled passes that
// check too, because MarkNotBowled puts a number in the box.
bool WizScores::TakeEntry()
{
    GameEntry& e = m_entries[static_cast<std::size_t>(m_page)];
    const std::optional<double> score = ScoreOf(txtGameScore);
    if (!score) {
        // A mistyped or empty score must not become a bowled 0 that counts
        // in every average: the page stays with the entry for correcting.
        Tell(QStringLiteral("The score of Game %1 is not a number. Type a score from 0 to 300, or check "
                            "\"I did not bowl this game!\".   ")
                 .arg(m_page),
             QStringLiteral("Game %1").arg(m_page), Icon::Exclamation);
        txtGameScore->setFocus();
        txtGameScore->selectAll();
        return false;
    }
    if (*score >= LowestScore && *score <= HighestScore) {
        e.score = ToInt16(*score);
    } else {
        e.score = 0;
        txtGameScore->setText(QStringLiteral("0"));
    }
    // checkedId() is -1 when no option is selected; max turns that into 0, so the later cast to an
    // unsigned byte cannot make 255 of it.
    e.laneCond = std::max(0, m_laneConds->checkedId());
    e.ball = std::max(0, m_balls->checkedId());  // an unnamed ball left unselected is ball 0
    e.didNotBowl = chkBowled->isChecked();
    return true;
}

// Unticking brings back the score from the entry, not the text in the box before the tick: with
// 150 in the entry and 180 typed, ticking and unticking shows 150.
void WizScores::DidNotBowlClicked(bool checked)
{
    if (checked) {
        MarkNotBowled();
        return;
    }
    SetGameControlsEnabled(true);
    txtGameScore->setText(QString::number(m_entries[static_cast<std::size_t>(m_page)].score));
}

// Changes the page and not the entry, which TakeEntry updates when the page is left.
void WizScores::MarkNotBowled()
{
    SetGameControlsEnabled(false);
    txtGameScore->setText(QString::number(NotBowled));
    radBallUsed[0]->setChecked(true);
    radLaneCond[0]->setChecked(true);
}

// Disabling a frame disables all controls in it. The check box stands outside the three frames, so
// it can still be unticked.
void WizScores::SetGameControlsEnabled(bool enabled)
{
    fraScore->setEnabled(enabled);
    fraBallUsed->setEnabled(enabled);
    fraLaneCond->setEnabled(enabled);
}

// Moves the score by one, within 0 and HighestScore. A box without a number counts as 0, so the up
// arrow gives 1 and the down arrow leaves the text alone.
void WizScores::Arrow(int step)
{
    const std::optional<double> score = ScoreOf(txtGameScore);
    const int n = score ? ToInt16(*score) : 0;
    if (step > 0 && n < HighestScore)
        txtGameScore->setText(QString::number(n + 1));
    else if (step < 0 && n > 0)
        txtGameScore->setText(QString::number(n - 1));
}

// An exclusive group does not let its checked button be unchecked, so exclusiveness is lifted for
// that one step.
void WizScores::Deselect(QButtonGroup* group, QAbstractButton* option)
{
    group->setExclusive(false);
    option->setChecked(false);
    group->setExclusive(true);
}

// Selecting a ball that has no name asks for one. A named ball returns at once and is simply
// selected, with TakeEntry reading the choice later.
void WizScores::BallClicked(int i)
{
    QRadioButton* option = radBallUsed[static_cast<std::size_t>(i)];
    if (NameOf(option) != Unassigned || !OnGamePage()) return;
    if (!option->isChecked()) {
        Deselect(m_balls, option);
        option->setText(Unassigned);
        return;
    }
    const QString number = QStringLiteral(" %1").arg(i);
    const QString prompt = QStringLiteral("Enter a description for ball #") + number;
    const QString title = QStringLiteral("Ball #") + number;
    QString answer = CurrentPrompter().inputText(prompt, title, NameOf(option).trimmed());
    // A name the record cannot hold is refused and asked again, with the
    // answer kept for correcting.
    while (RefuseUnstorableText(answer, title)) answer = CurrentPrompter().inputText(prompt, title, answer);
    // A name of blanks only would leave a ball with no name and no way to
    // name it here again; it counts as no answer.
    if (!answer.trimmed().isEmpty()) {
        option->setText(CaptionOf(answer));
        // The name enters the working copy at once, before Finish, which is why Cancel has to
        // restore m_before.
        StoreText(CurrentLeague.league.BallName[static_cast<std::size_t>(i)], answer);
        m_namedBalls[static_cast<std::size_t>(i)] = answer;
        return;
    }
    // Without a name the ball cannot stay selected. The choice falls back to ball 0 if that one
    // has a name; otherwise nothing is selected.
    Deselect(m_balls, option);
    if (NameOf(radBallUsed[0]) != Unassigned) radBallUsed[0]->setChecked(true);
}

void WizScores::Finish()
{
    League& lg = CurrentLeague.league;
    // The state just before the week is written, for SaveWorkingCopy. Unlike m_before it can hold
    // ball names given in this wizard.
    const auto before = std::make_unique<League>(lg);
    {
        // The block ends the busy pointer before SaveWorkingCopy runs, which may have a failure to
        // show.
        BusyPointer busy;
        for (int i = 0; i < BallCount; ++i)
            if (const auto& name = m_namedBalls[static_cast<std::size_t>(i)])
                StoreText(lg.BallName[static_cast<std::size_t>(i)], *name);
        // Has to come before the slot is chosen: the count of weeks plus one is the first free
        // slot only when the filled slots run on from 1 without a gap. With 7 weeks bowled the new
        // week goes into slot 8.
        CloseWeekGaps(lg);

        // A reference into the working copy, so the assignments below change the league itself.
        WeekSlot& slot = lg.week(WeeksBowled(lg) + 1);
        slot.WeekDate = m_date->Date();
        for (int g = 1; g <= Games(); ++g) {
            const GameEntry& e = m_entries[static_cast<std::size_t>(g)];
            slot.Score[static_cast<std::size_t>(g)] = e.didNotBowl ? NotBowled : e.score;
        }
        StoreText(slot.WeekLanes, cboLaneNum->currentText().trimmed());
        slot.WeekPointsWon = PointsFromText(cboPointsWon->currentText()).value_or(0.0f);
        slot.WeekPointsLost = PointsFromText(cboPointsLost->currentText()).value_or(0.0f);
        // Runs to MaxGames rather than Games(), so the slot's remaining games get ball 0 and
        // condition 0 and keep nothing from earlier contents.
        for (int g = 1; g <= MaxGames; ++g) {
            const GameEntry& e = m_entries[static_cast<std::size_t>(g)];
            slot.LaneCond[static_cast<std::size_t>(g)] = static_cast<std::uint8_t>(e.laneCond);
            slot.BallUsed[static_cast<std::size_t>(g)] = static_cast<std::uint8_t>(e.ball);
        }
        StoreText(slot.WeekNotes, txtNotes->toPlainText());
    }

    // A failed save leaves the entries in the wizard for another Finish or
    // a Cancel.
    if (!SaveWorkingCopy(*before)) return;
    // Closing comes first, so the wizard is hidden by the time LeagueChanged announces the new
    // week.
    Close(QDialog::Accepted);
    LeagueChanged();
}

// A "no" leaves the page and the entries as they are. On "yes" the working copy is restored before
// Close asks the main window to repaint.
void WizScores::Cancel()
{
    if (!AskYesNo(CancelQuestion, CancelTitle, Icon::Exclamation)) return;
    CurrentLeague.league = *m_before;
    Close(QDialog::Rejected);
}

void WizScores::Close(int result)
{
    // Must be set before done(), so that a close event arriving on the way out is not answered
    // with the cancel question.
    m_closing = true;
    done(result);
    if (frmMain* main = MainWindow()) main->update();
}

}  // namespace

void InstallNewScoresWizard(frmMain& main)
{
    // Registers the command; the wizard is created when the view is run. The QPointer becomes null
    // if the main window is destroyed, so the stored function cannot hold a dangling parent.
    InstallView(View::NewScoresWizard, [parent = QPointer<frmMain>(&main)] {
        if (CurrentLeague.recordNumber <= 0) return;
        // Finish writes to the slot after the last week, so one must be free: with 98 weeks it
        // uses slot 99, and with 99 there is none left.
        if (WeeksBowled(CurrentLeague.league) >= WeekSlots) {
            Tell(LeagueFullText, WizardCaption, Icon::Information);
            return;
        }
        // A new wizard for each run, living until showModal returns, so entries from an earlier
        // run are not carried over.
        WizScores wizard(parent.data());
        CurrentPrompter().showModal(wizard);
    });
}

}  // namespace pv
