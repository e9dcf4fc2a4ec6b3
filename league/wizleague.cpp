#include "league/wizleague.h"

#include <array>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/busynotice.h"
#include "app/centreddialog.h"
#include "app/clock.h"
#include "app/datelists.h"
#include "app/errors.h"
#include "app/leaguechange.h"
#include "app/mainwindow.h"
#include "app/prompter.h"
#include "app/recordtext.h"
#include "app/textentry.h"
#include "app/twips.h"
#include "core/frames.h"
#include "core/leaguerules.h"
#include "core/numbers.h"
#include "core/store.h"
#include "league/leaguesetup.h"

namespace pv {
namespace {

// Page numbers run from 1 to this. ShowPage(), TextRefused(), NumbersRefused() and Finish() name
// pages by literal numbers, so inserting a page means renumbering them there as well as in Pages
// and the constructor.
constexpr int PageCount = 11;
constexpr int MinGames = 1;
constexpr int DefaultGames = 3;

// Sizes in twips.
constexpr int PicturePanelWidth = 2100;
constexpr int PageWidth = 6000;
constexpr int PageHeight = 4000;
constexpr int NameBoxWidth = 4200;
constexpr int MemberBoxWidth = 2700;
constexpr int NumberBoxWidth = 1100;

// The panel text becomes the page widget's object name; title and explanation are shown at its
// top. All three are read as Latin-1, so a character outside it would come out wrong.
struct PageText {
    const char* panel;
    const char* title;
    const char* explanation;
};

// Entry n - 1 belongs to page n, so the order here must match the order of the AddPage() calls.
const std::array<PageText, PageCount> Pages{{
    {"pnlWelcome", "Welcome!",
     "You are about to begin a new League. This wizard will guide you throughout the process, and when "
     "completed, it will create the database record for you. Use the Next > button to advance to the next "
     "screen, use the < Back button if you need to back up and change anything. Pressing Cancel at any time "
     "will abort this new League set-up."},
    {"pnlSeasonName", "Name this season",
     "Enter a descriptive name for this season. It can be anything up to a length of 45 characters. Name it "
     "something like this: Winter League 1996-97."},
    {"pnlBowlerName", "Bowler Name",
     "Enter the name of the bowler that these records are for. This will probably be your own name and has a "
     "maximum of 40 characters."},
    {"pnlHouseName", "Bowling Center",
     "Enter the name of the bowling establishment here. If this is a travelling league where you may bowl in "
     "different places, you can name it something like \"Various houses\". Maximum 40 characters."},
    {"pnlLeagueName", "League Data",
     "Enter the name of the league you are bowling in and the day and time here. Max 40 characters each."},
    {"pnlTeamName", "Team Name and Members",
     "Enter the name of your team and it's members here. Maximum 40 chars for Team and 20 for members."},
    {"pnlNumGames", "Weekly Games",
     "Select the number of games you will bowl in this league each week. If this is a practice season, select "
     "up to 9 games, you will have the option to specify if you didn't bowl all of the games later when you "
     "enter your scores. Range: 1 - 9"},
    {"pnlBalls", "Ball set-Up",
     "Enter a short description for your bowling balls below. Pinvale will track stats for up to 5 balls used "
     "during this season. Do not include dedicated spare balls, this is for first throw balls only. Add/edit "
     "later through 'Options' if necessary. Max 15 characters."},
    {"pnlDates", "Start/End Dates",
     "Enter the starting and ending dates of this league. If you don't know either of these, just guess, you "
     "can come back and edit them later through 'Options'."},
    {"pnlGoal", "Season Goal",
     "Set an average goal for the end of the season. This will be used as a reference on some of the graphs "
     "and stats. You can change this throughout the year if you find you've set it too low or too high."},
    {"pnlAdjustments", "Mid-Season Adjustment",
     "If you are beginning this season after your league has already started, and you do not have records of "
     "your previous scores, you can adjust the totals here so Pinvale will accurately track your average. This "
     "information can be obtained from your weekly league sheet.  NOTE: Statistics and graphs will not reflect "
     "unentered scores."},
}};

// The page after the last one, shown only when the bowler asks for handicap
// on the last page; the wizard then has PageCount + 1 pages.
constexpr int HandicapPage = PageCount + 1;
const PageText HandicapPageText{
    "pnlHandicap", "Handicap",
    "If your league bowls with handicap, enter how the league figures it: the basis and the percentage of the "
    "difference between the basis and your average, the most one game may get, and the average week 1 is "
    "judged against (last season's, for example). Leave the entering average empty when week 1 has no handicap."};

const char* const WelcomeFootnote =
    "If you do not know all of the information, just guess at it, you can always add or change it later by "
    "selecting 'View/Edit League Setup' from the 'League' menu.";

// The caption of an unticked ball box, which Finish() also stores as the ball's name.
const QString Unassigned = QString::fromLatin1(UnassignedBallName);
const QString NextCaption = QStringLiteral("&Next >");
const QString FinishCaption = QStringLiteral("&Finish");
const QString CancelQuestion = QStringLiteral("Are you sure you wish to cancel?");
const QString CancelTitle = QStringLiteral("Abort!");

// With points left at 0 the size of the base font is kept, as for the page counter; the page
// titles ask for 14.
QFont BoldItalic(const QFont& base, int points = 0)
{
    QFont f(base);
    if (points > 0) f.setPointSize(points);
    f.setBold(true);
    f.setItalic(true);
    return f;
}

QFont LargeSerif(int points)
{
    QFont f(QStringLiteral("Times New Roman"), points);
    f.setStyleHint(QFont::Serif);
    f.setBold(true);
    return f;
}

// The three pictures of the panel on the left, each drawn to fit `size`
// pixels: a score sheet, a bowling ball and three pins.
QPixmap ScoreSheetPicture(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Sizes are fractions of the picture so that it scales: margins of 8% at left and right and
    // 12% above and below leave a sheet of 84% by 76%.
    const QRectF sheet(size.width() * 0.08, size.height() * 0.12, size.width() * 0.84, size.height() * 0.76);
    p.setPen(QPen(QColor(60, 60, 70), 1.0));
    p.setBrush(QColor(255, 253, 235));
    p.drawRect(sheet);
    // Three frames, each with its small box for the second ball.
    constexpr int Frames = 3;
    const qreal frame = sheet.width() / Frames;
    const qreal top = sheet.top() + sheet.height() * 0.3;
    p.setPen(QPen(QColor(40, 90, 160), 1.0));
    p.drawLine(QPointF(sheet.left(), top), QPointF(sheet.right(), top));
    for (int f = 0; f < Frames; ++f) {
        const qreal x = sheet.left() + f * frame;
        if (f > 0) p.drawLine(QPointF(x, top), QPointF(x, sheet.bottom()));
        // The small box starts at 55% of the frame and is 45% wide, so it ends flush with the
        // frame's right edge.
        p.drawRect(QRectF(x + frame * 0.55, top, frame * 0.45, sheet.height() * 0.22));
        p.drawText(QRectF(x + frame * 0.55, top, frame * 0.45, sheet.height() * 0.22), Qt::AlignCenter,
                   QStringLiteral("X"));
        // Gives 30, 60 and 90, the running totals of a game of strikes.
        p.drawText(QRectF(x, top + sheet.height() * 0.3, frame, sheet.height() * 0.4), Qt::AlignCenter,
                   QString::number(30 * (f + 1)));
    }
    QFont heading = p.font();
    heading.setBold(true);
    p.setFont(heading);
    p.setPen(QColor(160, 20, 30));
    p.drawText(QRectF(sheet.left(), sheet.top(), sheet.width(), sheet.height() * 0.3), Qt::AlignCenter,
               QStringLiteral("300"));
    return pixmap;
}

QPixmap BallPicture(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal d = std::min(size.width(), size.height()) * 0.9;
    const QRectF ball((size.width() - d) / 2, (size.height() - d) / 2, d, d);
    // The light sits up and to the left of the centre, by a fifth of the diameter each way. The
    // lower right edge is about 0.78 d away from it, beyond the radius of 0.7 d, and so takes the
    // darkest colour.
    QRadialGradient shine(ball.center() - QPointF(d * 0.2, d * 0.2), d * 0.7);
    shine.setColorAt(0, QColor(120, 150, 255));
    shine.setColorAt(0.5, QColor(30, 50, 170));
    shine.setColorAt(1, QColor(10, 16, 70));
    p.setPen(QPen(QColor(10, 10, 30), 1.0));
    p.setBrush(shine);
    p.drawEllipse(ball);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(5, 5, 20));
    const qreal hole = d * 0.1;
    // Hole centres as fractions of the ball's square, two side by side and one below; multiplying
    // by d keeps them in place at each size.
    for (const QPointF& at : {QPointF(0.40, 0.30), QPointF(0.56, 0.30), QPointF(0.48, 0.50)})
        p.drawEllipse(QPointF(ball.left() + at.x() * d, ball.top() + at.y() * d), hole / 2, hole / 2);
    return pixmap;
}

QPainterPath PinOutline(qreal x, qreal y, qreal w, qreal h)
{
    // Neck at 35% of the height, belly at 70%.
    QPainterPath path;
    // Runs clockwise from the top: head and neck, belly, base, then the mirrored left side. Each
    // left fraction is one minus its right partner (0.64 and 0.36, 1.02 and -0.02), so changing
    // one side calls for changing the other.
    path.moveTo(x + w * 0.5, y);
    path.cubicTo(x + w * 0.78, y, x + w * 0.80, y + h * 0.22, x + w * 0.64, y + h * 0.35);
    path.cubicTo(x + w * 1.02, y + h * 0.52, x + w * 1.02, y + h * 0.82, x + w * 0.72, y + h);
    path.lineTo(x + w * 0.28, y + h);
    path.cubicTo(x - w * 0.02, y + h * 0.82, x - w * 0.02, y + h * 0.52, x + w * 0.36, y + h * 0.35);
    path.cubicTo(x + w * 0.20, y + h * 0.22, x + w * 0.22, y, x + w * 0.5, y);
    return path;
}

QPixmap PinsPicture(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The height sets the scale and the width follows from it. The outer pins reach 1.05 w either
    // side of the centre, together 2.1 * 0.38 * 0.9 or about 0.72 of the picture's height, which
    // fits the 3:2 pictures BuildPictures() asks for.
    const qreal h = size.height() * 0.9;
    const qreal w = h * 0.38;
    const qreal top = (size.height() - h) / 2;
    const qreal centre = size.width() / 2.0;
    // Back pins first, so the front one covers them.
    const std::array<QPointF, 3> at{QPointF(centre - w * 1.05, top), QPointF(centre + w * 0.05, top),
                                    QPointF(centre - w * 0.5, top + h * 0.08)};
    // The front pin starts 0.08 h lower and is 0.92 h tall like the others, so its foot is at top
    // + h and theirs at top + 0.92 h.
    for (const QPointF& pin : at) {
        const QPainterPath outline = PinOutline(pin.x(), pin.y(), w, h * 0.92);
        p.setPen(QPen(QColor(60, 60, 70), 1.0));
        p.setBrush(QColor(250, 250, 245));
        p.drawPath(outline);
        // The clip cuts the two stripes to the pin's outline. Without the restore below it would
        // stay in force and cut off the next pin.
        p.save();
        p.setClipPath(outline);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 20, 30));
        p.drawRect(QRectF(pin.x(), pin.y() + h * 0.92 * 0.25, w, h * 0.03));
        p.drawRect(QRectF(pin.x(), pin.y() + h * 0.92 * 0.30, w, h * 0.03));
        p.restore();
    }
    return pixmap;
}

class WizLeague final : public CentredDialog {
public:
    explicit WizLeague(frmMain& window);

protected:
    // Escape asks as "&Cancel" does.
    void reject() override { CancelClicked(); }

private:
    QWidget* AddPage(int n, QGridLayout*& controls);
    QWidget* AddPage(const PageText& text, QGridLayout*& controls);
    // The last page: the handicap page when the bowler asked for it.
    int LastPage() const { return chkWizHandicap->isChecked() ? HandicapPage : PageCount; }
    QLineEdit* AddTextBox(QGridLayout* grid, int row, const QString& label, const char* name, int maxLength,
                          int widthTwips);
    void BuildPictures(QVBoxLayout* panel);
    void ShowPage(int n);
    void NextClicked();
    void BackClicked();
    void CancelClicked();
    void StepGames(int by);
    void BallClicked(int i);
    QLineEdit* TextRefused(int page);
    bool NumbersRefused();
    void Finish();

    frmMain& m_window;
    // Counted from 1. ShowPage() does not set it, so whoever changes the page has to change this
    // as well.
    int m_page = 1;

    QStackedWidget* m_pages = nullptr;
    QLabel* lblPage = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;
    QLineEdit* txtSeason = nullptr;
    QLineEdit* txtBowler = nullptr;
    QLineEdit* txtHouse = nullptr;
    QLineEdit* txtLeagueName = nullptr;
    QLineEdit* txtLeagueDay = nullptr;
    QLineEdit* txtTeamName = nullptr;
    std::array<QLineEdit*, MemberCount + 1> txtTeamMember{};  // 1..5
    QLabel* wizNumGames = nullptr;
    std::array<QCheckBox*, BallCount> chkBall{};  // 1..5
    QComboBox* cboStartMonth = nullptr;
    DateLists* m_start = nullptr;
    DateLists* m_end = nullptr;
    QLineEdit* txtGoal = nullptr;
    QLineEdit* txtAdjPins = nullptr;
    QLineEdit* txtAdjGames = nullptr;
    QLineEdit* txtAdjWeeks = nullptr;
    QLineEdit* txtAdjPointsWon = nullptr;
    QLineEdit* txtAdjPointsLost = nullptr;
    QCheckBox* chkWizHandicap = nullptr;
    HandicapFrame* fraHandicap = nullptr;
};

WizLeague::WizLeague(frmMain& window)
    : CentredDialog(&window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_window(window)
{
    const BusyPointer busy;
    setObjectName(QStringLiteral("WizLeague"));
    setWindowTitle(QStringLiteral("New Season Wizard"));

    auto* pictures = new QFrame;
    pictures->setObjectName(QStringLiteral("pnlPictures"));
    pictures->setFrameShape(QFrame::StyledPanel);
    pictures->setFrameShadow(QFrame::Sunken);
    pictures->setFixedWidth(TwipsToPixelsX(PicturePanelWidth));
    auto* pictureColumn = new QVBoxLayout(pictures);
    BuildPictures(pictureColumn);

    m_pages = new QStackedWidget;
    m_pages->setFixedSize(TwipsToPixelsX(PageWidth), TwipsToPixelsY(PageHeight));
    QGridLayout* grid = nullptr;

    // 1: welcome, with its footnote lower down.
    AddPage(1, grid);
    auto* footnote = new QLabel(QString::fromLatin1(WelcomeFootnote));
    footnote->setWordWrap(true);
    grid->addWidget(footnote, 0, 0, 1, 6);

    AddPage(2, grid);
    // The description field holds 45 characters, as the page says; a name
    // given in the Finish prompt must not be cut to fewer.
    txtSeason = AddTextBox(grid, 0, QStringLiteral("Season Name"), "txtSeason", 45, NameBoxWidth);
    AddPage(3, grid);
    txtBowler = AddTextBox(grid, 0, QStringLiteral("Bowler Name"), "txtBowler", 40, NameBoxWidth);
    AddPage(4, grid);
    txtHouse = AddTextBox(grid, 0, QStringLiteral("House Name"), "txtHouse", 40, NameBoxWidth);
    AddPage(5, grid);
    txtLeagueName = AddTextBox(grid, 0, QStringLiteral("League Name"), "txtLeagueName", 40, NameBoxWidth);
    txtLeagueDay = AddTextBox(grid, 2, QStringLiteral("League Day/Time"), "txtLeagueDay", 40, NameBoxWidth);

    AddPage(6, grid);
    txtTeamName = AddTextBox(grid, 0, QStringLiteral("Team Name"), "txtTeamName", 40, NameBoxWidth);
    grid->addWidget(new QLabel(QStringLiteral("Team Members")), 2, 0);
    for (int m = 1; m <= MemberCount; ++m) {
        auto* box = new QLineEdit;
        box->setObjectName(QStringLiteral("txtTeamMember(%1)").arg(m));
        box->setMaxLength(20);
        box->setFixedWidth(TwipsToPixelsX(MemberBoxWidth));
        grid->addWidget(box, 2 + m, 0);
        txtTeamMember[m] = box;
    }

    AddPage(7, grid);
    {
        grid->addWidget(new QLabel(QStringLiteral("Number of Games")), 0, 0, 1, 2);
        wizNumGames = new QLabel(QString::number(DefaultGames));
        wizNumGames->setObjectName(QStringLiteral("wizNumGames"));
        wizNumGames->setFont(LargeSerif(20));
        wizNumGames->setAlignment(Qt::AlignCenter);
        wizNumGames->setFrameShape(QFrame::Panel);
        wizNumGames->setFrameShadow(QFrame::Sunken);
        wizNumGames->setFixedSize(TwipsToPixelsX(700), TwipsToPixelsY(600));
        auto* up = new QToolButton;
        up->setObjectName(QStringLiteral("wizGamesUp"));
        up->setArrowType(Qt::UpArrow);
        auto* down = new QToolButton;
        down->setObjectName(QStringLiteral("wizGamesDn"));
        down->setArrowType(Qt::DownArrow);
        for (QToolButton* b : {up, down}) b->setFixedSize(TwipsToPixelsX(300), TwipsToPixelsY(300));
        auto* arrows = new QVBoxLayout;
        arrows->setSpacing(0);
        arrows->addWidget(up);
        arrows->addWidget(down);
        grid->addWidget(wizNumGames, 1, 0);
        grid->addLayout(arrows, 1, 1, Qt::AlignLeft);
        connect(up, &QToolButton::clicked, this, [this] { StepGames(+1); });
        connect(down, &QToolButton::clicked, this, [this] { StepGames(-1); });
    }

    AddPage(8, grid);
    grid->addWidget(new QLabel(QStringLiteral("Bowling Ball Names")), 0, 0);
    for (int i = 1; i < BallCount; ++i) {
        auto* box = new QCheckBox(Unassigned);
        box->setObjectName(QStringLiteral("chkBall(%1)").arg(i));
        grid->addWidget(box, i, 0);
        chkBall[i] = box;
        connect(box, &QCheckBox::clicked, this, [this, i] { BallClicked(i); });
    }

    AddPage(9, grid);
    {
        auto lists = [&](int row, const QString& label, const char* prefix) {
            grid->addWidget(new QLabel(label), row, 0, 1, 3);
            std::array<QComboBox*, 3> boxes{};
            const char* parts[3] = {"Month", "Day", "Year"};
            for (int k = 0; k < 3; ++k) {
                boxes[k] = new QComboBox;
                boxes[k]->setObjectName(QStringLiteral("cbo%1%2").arg(QLatin1String(prefix), QLatin1String(parts[k])));
                grid->addWidget(boxes[k], row + 1, k);
            }
            boxes[0]->setMinimumWidth(TwipsToPixelsX(1500));
            auto* dates = new DateLists(boxes[0], boxes[1], boxes[2], this);
            dates->SetDate(Today());
            return std::pair{dates, boxes[0]};
        };
        auto [start, startMonth] = lists(0, QStringLiteral("Start Date"), "Start");
        m_start = start;
        cboStartMonth = startMonth;
        grid->setRowMinimumHeight(2, TwipsToPixelsY(240));
        m_end = lists(3, QStringLiteral("End Date"), "End").first;
    }

    AddPage(10, grid);
    {
        auto* label = new QLabel(QStringLiteral("Enter a Goal"));
        label->setAlignment(Qt::AlignCenter);
        grid->addWidget(label, 0, 0, 1, 6);
        txtGoal = new QLineEdit(QStringLiteral("175"));
        txtGoal->setObjectName(QStringLiteral("txtGoal"));
        txtGoal->setMaxLength(3);
        txtGoal->setAlignment(Qt::AlignCenter);
        txtGoal->setFont(LargeSerif(20));
        txtGoal->setFixedWidth(TwipsToPixelsX(1200));
        grid->addWidget(txtGoal, 1, 0, 1, 6, Qt::AlignHCenter);
    }

    AddPage(11, grid);
    {
        auto number = [&](int row, int column, const QString& label, const char* name) {
            grid->addWidget(new QLabel(label), row, column);
            auto* box = new QLineEdit(QStringLiteral("0"));
            box->setObjectName(QString::fromLatin1(name));
            box->setMaxLength(8);
            box->setFixedWidth(TwipsToPixelsX(NumberBoxWidth));
            grid->addWidget(box, row + 1, column);
            return box;
        };
        txtAdjPins = number(0, 0, QStringLiteral("Total Pins"), "txtAdjPins");
        txtAdjGames = number(0, 1, QStringLiteral("Total Games"), "txtAdjGames");
        txtAdjWeeks = number(0, 2, QStringLiteral("Total Weeks"), "txtAdjWeeks");
        txtAdjPointsWon = number(2, 0, QStringLiteral("Points Won"), "txtAdjPointsWon");
        txtAdjPointsLost = number(2, 1, QStringLiteral("Points Lost"), "txtAdjPointsLost");
        // Asking for handicap adds its page after this one.
        chkWizHandicap = new QCheckBox(QStringLiteral("My league bowls with &handicap"));
        chkWizHandicap->setObjectName(QStringLiteral("chkWizHandicap"));
        grid->setRowMinimumHeight(4, TwipsToPixelsY(240));
        grid->addWidget(chkWizHandicap, 5, 0, 1, 3);
        connect(chkWizHandicap, &QCheckBox::toggled, this, [this](bool on) {
            fraHandicap->chkHandicap->setChecked(on);
            ShowPage(m_page);
        });
    }

    AddPage(HandicapPageText, grid);
    {
        HandicapSettings on;
        on.on = true;
        fraHandicap = new HandicapFrame(on);
        grid->addWidget(fraHandicap, 0, 0, 1, 5);
    }

    lblPage = new QLabel;
    lblPage->setObjectName(QStringLiteral("lblPage"));
    lblPage->setFont(BoldItalic(font()));
    lblPage->setMinimumWidth(QFontMetrics(lblPage->font()).horizontalAdvance(QStringLiteral("11 of 11")) + 4);
    btnBack = new QPushButton(QStringLiteral("< &Back"));
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnNext = new QPushButton(NextCaption);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnBack, &QPushButton::clicked, this, [this] { BackClicked(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { NextClicked(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClicked(); });

    auto* body = new QHBoxLayout;
    body->addWidget(pictures);
    body->addSpacing(TwipsToPixelsX(120));
    body->addWidget(m_pages);
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblPage);
    bottom->addStretch();
    bottom->addWidget(btnBack);
    bottom->addWidget(btnNext);
    bottom->addSpacing(TwipsToPixelsX(120));
    bottom->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(rule);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ShowPage(1);
}

QWidget* WizLeague::AddPage(int n, QGridLayout*& controls)
{
    return AddPage(Pages[static_cast<std::size_t>(n - 1)], controls);
}

QWidget* WizLeague::AddPage(const PageText& text, QGridLayout*& controls)
{
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(text.panel));
    auto* title = new QLabel(QString::fromLatin1(text.title));
    title->setFont(BoldItalic(font(), 14));
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto* explanation = new QLabel(QString::fromLatin1(text.explanation));
    explanation->setWordWrap(true);
    controls = new QGridLayout;
    // Controls keep their own widths at the left; the welcome text fills the page.
    controls->setColumnStretch(5, 1);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(title);
    column->addWidget(rule);
    column->addWidget(explanation);
    column->addSpacing(TwipsToPixelsY(240));
    column->addLayout(controls);
    column->addStretch();
    m_pages->addWidget(page);
    return page;
}

// Label and box take two grid rows, the given one and the next, so a second box on the page starts
// at row 2, as League Day/Time does.
QLineEdit* WizLeague::AddTextBox(QGridLayout* grid, int row, const QString& label, const char* name, int maxLength,
                                 int widthTwips)
{
    grid->addWidget(new QLabel(label), row, 0);
    auto* box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(maxLength);
    box->setFixedWidth(TwipsToPixelsX(widthTwips));
    grid->addWidget(box, row + 1, 0);
    return box;
}

void WizLeague::BuildPictures(QVBoxLayout* panel)
{
    // What is left of the panel after the layout's margins, taken as equal on both sides, and 4
    // more pixels. Each picture is two thirds as high as it is wide: 120 pixels wide gives 80
    // high.
    const int width = TwipsToPixelsX(PicturePanelWidth) - 2 * panel->contentsMargins().left() - 4;
    auto picture = [&](const QPixmap& pixmap) {
        auto* label = new QLabel;
        label->setPixmap(pixmap);
        label->setAlignment(Qt::AlignCenter);
        panel->addWidget(label);
    };
    picture(ScoreSheetPicture(QSize(width, width * 2 / 3)));
    panel->addStretch();
    picture(BallPicture(QSize(width, width * 2 / 3)));
    panel->addStretch();
    picture(PinsPicture(QSize(width, width * 2 / 3)));
}

void WizLeague::ShowPage(int n)
{
    m_pages->setCurrentIndex(n - 1);
    lblPage->setText(QStringLiteral("%1 of %2").arg(n).arg(LastPage()));
    if (n == 1) btnBack->setEnabled(false);
    if (n == 2) btnBack->setEnabled(true);
    if (n == 10) btnNext->setText(NextCaption);
    if (n >= PageCount) btnNext->setText(n == LastPage() ? FinishCaption : NextCaption);

    QWidget* focus = nullptr;
    switch (n) {
    case 2:
        focus = txtSeason;
        break;
    case 3:
        focus = txtBowler;
        break;
    case 4:
        focus = txtHouse;
        break;
    case 5:
        focus = txtLeagueName;
        break;
    case 6:
        focus = txtTeamName;
        break;
    case 8:
        focus = chkBall[1];
        break;
    case 9:
        focus = cboStartMonth;
        break;
    case 10:
        focus = txtGoal;
        break;
    case 11:
        // A page shown again for the handicap choice keeps its focus.
        if (!chkWizHandicap->hasFocus()) focus = txtAdjPins;
        break;
    case HandicapPage:
        focus = fraHandicap->chkHandicap;
        break;
    default:
        break;
    }
    if (focus != nullptr) focus->setFocus();
}

void WizLeague::NextClicked()
{
    if (m_page >= LastPage()) {
        Finish();
        return;
    }
    if (QLineEdit* box = TextRefused(m_page)) {
        box->setFocus();
        return;
    }
    ShowPage(++m_page);
}

// Refuses a text of page `page` that the record cannot hold, naming the box,
// and returns that box (which keeps its entry); nullptr when every text of
// the page can be stored.
QLineEdit* WizLeague::TextRefused(int page)
{
    // Ball names are not among these, since BallClicked() checks each answer as it is given. For a
    // page without texts the list stays empty and the result is nullptr.
    std::vector<std::pair<QLineEdit*, QString>> boxes;
    switch (page) {
    case 2:
        boxes = {{txtSeason, QStringLiteral("Season Name")}};
        break;
    case 3:
        boxes = {{txtBowler, QStringLiteral("Bowler Name")}};
        break;
    case 4:
        boxes = {{txtHouse, QStringLiteral("House Name")}};
        break;
    case 5:
        boxes = {{txtLeagueName, QStringLiteral("League Name")}, {txtLeagueDay, QStringLiteral("League Day/Time")}};
        break;
    case 6:
        boxes = {{txtTeamName, QStringLiteral("Team Name")}};
        for (int m = 1; m <= MemberCount; ++m)
            boxes.emplace_back(txtTeamMember[static_cast<std::size_t>(m)], QStringLiteral("Team Member %1").arg(m));
        break;
    default:
        break;
    }
    for (const auto& [box, name] : boxes)
        if (RefuseUnstorableText(box->text(), name)) return box;
    return nullptr;
}

// Refuses a goal or adjustment that is not a number or lies outside its
// field's range, naming the box; the wizard shows its page with every entry
// kept and the box focused.
bool WizLeague::NumbersRefused()
{
    // The pins limit follows from the games entry, rounded as it will be stored: 12 games allow
    // 3600 pins, and 10.5 rounds to 10 and allows 3000. A text that is no number counts as 0 here,
    // but Total Games is checked before Total Pins and is refused first.
    const double games = NumberInBox(txtAdjGames->text(), true).value_or(0.0);
    struct Check {
        int page;
        QLineEdit* box;
        QString name;
        double highest;
        bool whole;
        bool blankIsZero;
        QString note;
    };
    // A blank goal is refused while a blank adjustment counts as 0, which is what blankIsZero
    // decides. Where whole is true the limits are tested against the rounded value.
    const Check checks[] = {
        {10, txtGoal, QStringLiteral("Goal"), MaxSeasonGoal, true, false, {}},
        {11, txtAdjGames, QStringLiteral("Total Games"), MaxAdjustmentCount, true, true, {}},
        {11, txtAdjWeeks, QStringLiteral("Total Weeks"), MaxAdjustmentCount, true, true, {}},
        {11, txtAdjPins, QStringLiteral("Total Pins"), MaxAdjustmentPins(RoundHalfEven(games)), true, true,
         QStringLiteral(" (300 for each of the Total Games)")},
        {11, txtAdjPointsWon, QStringLiteral("Points Won"), MaxAdjustmentPoints, false, true, {}},
        {11, txtAdjPointsLost, QStringLiteral("Points Lost"), MaxAdjustmentPoints, false, true, {}},
    };
    for (const Check& c : checks) {
        if (!RefuseNumber(c.box->text(), c.name, 0, c.highest, c.whole, c.blankIsZero, c.note)) continue;
        // The counter moves along with the page shown, so that Back and Next go on from there.
        m_page = c.page;
        ShowPage(m_page);
        c.box->setFocus();
        c.box->selectAll();
        return true;
    }
    return false;
}

// Going back checks nothing, so a page left this way can hold a text the record cannot take;
// Finish() goes through the text pages again and catches it.
void WizLeague::BackClicked()
{
    if (m_page > 1) ShowPage(--m_page);
}

// Serves Cancel and, through reject(), Escape. QDialog::reject() has to be named in full: a plain
// reject() would come back here and ask again.
void WizLeague::CancelClicked()
{
    if (!AskYesNo(CancelQuestion, CancelTitle, Icon::Exclamation)) return;
    QDialog::reject();
    m_window.update();
}

// A step that would leave MinGames..MaxGames is ignored: at 1 the down arrow changes nothing.
void WizLeague::StepGames(int by)
{
    const int games = wizNumGames->text().toInt() + by;
    if (games >= MinGames && games <= MaxGames) wizNumGames->setText(QString::number(games));
}

// Runs after the click has already changed the tick. A box just ticked asks for a name, which
// becomes its caption; an empty answer unticks it. A box left unticked, by the click or by an
// empty answer, goes back to the Unassigned caption, so its old name is gone.
void WizLeague::BallClicked(int i)
{
    QCheckBox* box = chkBall[static_cast<std::size_t>(i)];
    if (box->isChecked()) {
        const QString number = QStringLiteral(" %1").arg(i);
        const QString prompt = QStringLiteral("Enter a description for ball #") + number;
        const QString title = QStringLiteral("Ball #") + number;
        // The prompt opens with the current caption, which for a box just ticked is Unassigned.
        QString name = CurrentPrompter().inputText(prompt, title, TrimmedText(box->text()));
        // A name the record cannot hold is refused and asked again, with the
        // answer kept for correcting.
        while (RefuseUnstorableText(name, title)) name = CurrentPrompter().inputText(prompt, title, name);
        if (name.isEmpty())
            box->setChecked(false);
        else
            box->setText(name);
    }
    if (!box->isChecked()) box->setText(Unassigned);
}

void WizLeague::Finish()
{
    struct Required {
        QLineEdit* box;
        const char* prompt;
        const char* title;
    };
    const std::array<Required, 5> required{{
        {txtSeason, "You must enter a Season name!", "Season Name"},
        {txtBowler, "You must enter a Bowler name!", "Bowler Name"},
        {txtHouse, "You must enter a Bowling Center!", "House Name"},
        {txtLeagueName, "You must enter a League Name!", "League Name"},
        {txtTeamName, "You must enter a Team Name!", "Team Name"},
    }};
    // Each box holds as many characters as its field, so an answer put into
    // its box is stored as the box shows it.
    for (const Required& r : required) {
        if (!TrimmedText(r.box->text()).isEmpty()) continue;
        r.box->setText(
            CurrentPrompter().inputText(QString::fromLatin1(r.prompt), QString::fromLatin1(r.title), QString()));
        if (TrimmedText(r.box->text()).isEmpty()) return;
    }
    // The texts of every page, prompt answers included, and the numbers.
    for (int page = 2; page <= 6; ++page) {
        QLineEdit* refused = TextRefused(page);
        if (refused == nullptr) continue;
        m_page = page;
        ShowPage(m_page);
        refused->setFocus();
        return;
    }
    if (NumbersRefused()) return;
    HandicapSettings handicap;
    if (chkWizHandicap->isChecked() && !fraHandicap->Read(handicap)) {
        m_page = HandicapPage;
        ShowPage(m_page);
        fraHandicap->RefusedBox()->setFocus();
        return;
    }

    const QString folderName = m_window.SelectedFolderName();
    if (folderName.isEmpty()) return;

    const BusyPointer busy;
    const League before = CurrentLeague.league;
    // The cleared league already holds every other field as a new league
    // starts: ball 0 "Unknown", every week slot empty with lanes "1-2", no
    // points, and blank lane condition names (opening fills their defaults).
    ClearLeagueData();
    League& lg = CurrentLeague.league;
    auto store = [](auto& field, const QString& text) { StoreText(field, text); };
    store(lg.LeagueDescription, txtSeason->text());
    store(lg.BowlerName, txtBowler->text());
    store(lg.HouseName, txtHouse->text());
    store(lg.LeagueName, txtLeagueName->text());
    store(lg.LeagueDayTime, txtLeagueDay->text());
    store(lg.TeamName, txtTeamName->text());
    for (int m = 1; m <= MemberCount; ++m) store(lg.TeamMember[m], txtTeamMember[m]->text());
    lg.GamesPerWeek = static_cast<std::uint8_t>(wizNumGames->text().toInt());
    for (int i = 1; i < BallCount; ++i) store(lg.BallName[i], chkBall[i]->text());
    lg.StartDate = m_start->Date();
    lg.EndDate = m_end->Date();
    // Every number was checked above: it is one, and in its field's range.
    auto number = [](const QLineEdit* box) { return NumberInBox(box->text(), true).value_or(0.0); };
    lg.SeasonGoal = GoalOf(number(txtGoal));
    lg.AdjPins = ToInt32(number(txtAdjPins));
    lg.AdjGames = ToInt16(number(txtAdjGames));
    lg.AdjWeeks = ToInt16(number(txtAdjWeeks));
    lg.AdjPointsWon = ToFloat32(number(txtAdjPointsWon));
    lg.AdjPointsLost = ToFloat32(number(txtAdjPointsLost));
    store(lg.ExtraText[FolderText], folderName);
    // A handicap league is appended with the identity its settings are
    // stored by.
    if (handicap.on) GiveLeagueIdentity(lg);

    const Status appended = AppendLeague();
    if (!appended) {
        // Nothing was appended: the working copy goes back to what it held
        // and the wizard stays open, so the user can try again or cancel.
        ReportFailure(appended, QString::fromLatin1(SaveFailureTitle), QString::fromLatin1(SaveFailureText));
        CurrentLeague.league = before;
        return;
    }

    // The league is there either way; a failure to store its settings is
    // shown, and the setup editor can store them again.
    if (handicap.on) StoreHandicapOfOpenLeague(handicap);

    QDialog::accept();
    m_window.update();
    const int added = CurrentLeague.recordNumber;
    ClearLeague();
    // The tree shows the new league in its folder, selected.
    LeaguesChanged(added);
}

}  // namespace

void RunNewSeasonWizard(frmMain& window)
{
    if (CurrentLeague.recordNumber != 0 || window.SelectedFolderName().isEmpty()) return;
    WizLeague wizard(window);
    CurrentPrompter().showModal(wizard);
}

}  // namespace pv
