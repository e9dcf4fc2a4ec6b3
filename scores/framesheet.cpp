/*
 * Lets the user enter the balls of one bowled game in a modal sheet and stores them as frames in
 * the extra database, with their total as the score in the league file. EnterFramesCommand checks
 * the cell, loads stored frames, settles a disagreement with the score and opens the sheet. In the
 * sheet the entered balls are the one source of truth: each key or throw becomes a ball or a
 * refusal, and the whole display is then rebuilt from the list. Saving writes the frames before
 * the score and undoes the frames if the score cannot be written.
 */
#include "scores/framesheet.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/centreddialog.h"
#include "app/errors.h"
#include "app/leaguechange.h"
#include "app/mainwindow.h"
#include "app/prompter.h"
#include "app/recordtext.h"
#include "app/twips.h"
#include "core/extradb.h"
#include "core/formatting.h"
#include "core/frames.h"
#include "core/leaguerules.h"
#include "core/statistics.h"
#include "core/store.h"

namespace pv {
namespace {

// Layout in twips.
constexpr int MarkSize = 330;  // one ball's box
constexpr int TotalHeight = 330;
constexpr int PinSize = 420;  // one pin of the deck

constexpr int Frames = 10;
constexpr int Pins = 10;

constexpr char KeysText[] =
    "Frames: 0-9 pins down, X strike, / spare, - miss, F foul, Backspace takes back a ball, Enter OK.   "
    "Tab to the pin deck: 1-9 and 0 (pin 10) raise or drop the pins left standing, Enter throws.";

QString DatabaseName() { return QString::fromLatin1(ExtraDatabaseName); }
QString ReadFailure()
{
    return QStringLiteral("The frames of this game could not be read from %1.").arg(DatabaseName());
}
QString SaveFailure() { return QStringLiteral("The frames could not be saved in %1.").arg(DatabaseName()); }
QString RemoveFailure() { return QStringLiteral("The frames could not be removed from %1.").arg(DatabaseName()); }

void ReportDatabaseFailure(const Status& status, const QString& what)
{
    ReportFailure(status, QString::fromLatin1(ExtraDatabaseErrorTitle), what);
}

// The program's extra database, or nullptr after showing why it cannot be
// opened.
ExtraDatabase* OpenDatabase(const QString& what)
{
    // A null database with an ok status would give the user no reason, so a message is made up for
    // that case. Callers get nullptr only after the failure has been shown and just return.
    Status status;
    ExtraDatabase* db = TheExtraDatabase(&status);
    if (db == nullptr) {
        if (status.ok()) status = Status::failure(DatabaseName().toStdString() + " could not be opened.");
        ReportDatabaseFailure(status, what);
    }
    return db;
}

// Weeks count from 1, so row 0 is refused. A week must lie within both the fixed number of slots
// and the weeks bowled so far, because the row is later used to index the league's weeks.
bool IsBowledWeek(int row) { return row >= 1 && row <= WeekSlots && row <= WeeksBowled(CurrentLeague.league); }

QString SheetTitle(int week, int game) { return QStringLiteral("Frames - Week %1, Game %2").arg(week).arg(game); }

QString ScoreText(int score) { return IsBowled(score) ? QString::number(score) : QStringLiteral("no score"); }

void RepaintMainWindow()
{
    if (frmMain* w = MainWindow()) w->update();
}

// One ball's box in a frame: the mark, circled for a split, and shaded
// where the next ball goes.
class MarkBox final : public QLabel {
public:
    explicit MarkBox(const QString& name)
    {
        setObjectName(name);
        setAlignment(Qt::AlignCenter);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setFixedSize(TwipsToPixelsX(MarkSize), TwipsToPixelsY(MarkSize));
        QFont bold = font();
        bold.setBold(true);
        setFont(bold);
    }

    // The state is kept in dynamic properties instead of fields, and paintEvent reads it back by
    // the same names. A misspelt name would read as false and silently lose the circle or the
    // shading.
    void Show(const QString& mark, bool circled, bool next)
    {
        setText(mark);
        // The drawing reads these; they also say what the box shows.
        setProperty("circled", circled);
        setProperty("next", next);
        update();
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // The shading is painted before QLabel draws, so the mark stays readable on top of it. The
        // inner block ends this painter before the base class starts its own, since a widget can
        // have only one active painter at a time.
        if (property("next").toBool()) {
            QPainter shade(this);
            shade.fillRect(contentsRect(), palette().color(QPalette::Highlight).lighter(180));
        }
        QLabel::paintEvent(e);
        if (!property("circled").toBool()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().color(QPalette::WindowText), 1));
        // The circle takes the smaller side less 4 pixels and is centred. In a box of 22 by 22
        // pixels, d is 18 and the circle starts at 2,2.
        const int d = std::min(width(), height()) - 4;
        p.drawEllipse(QRect((width() - d) / 2, (height() - d) / 2, d, d));
    }
};

// A part of the sheet that takes the keyboard as a whole (the frame boxes,
// the pin deck): its keys go to the sheet, and it shows the focus with a
// rectangle inside its edge.
class KeyArea final : public QFrame {
public:
    using Keys = std::function<bool(const QKeyEvent&)>;

    KeyArea(const QString& name, Keys keys) : m_keys(std::move(keys))
    {
        setObjectName(name);
        setFocusPolicy(Qt::StrongFocus);
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // A key the sheet does not use goes on to the base class, which ignores it so that it
        // reaches the dialog. That is how Enter in the frame boxes presses the default OK button
        // and Escape cancels.
        if (m_keys(*e))
            e->accept();
        else
            QFrame::keyPressEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QFrame::focusInEvent(e);
        // paintEvent draws the rectangle from hasFocus, so both focus events must ask for a
        // repaint or the mark would stay on the area that was left.
        update();
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QFrame::focusOutEvent(e);
        update();
    }
    void paintEvent(QPaintEvent* e) override
    {
        QFrame::paintEvent(e);
        if (!hasFocus()) return;
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // The inset keeps the 2-pixel pen off the frame's own border. An area of 200 by 100 pixels
        // gets a rectangle at 2,2 that is 195 wide and 95 high.
        p.drawRect(rect().adjusted(2, 2, -3, -3));
    }

private:
    Keys m_keys;
};

// The sheet for one game. The caller must pass a bowled week and a game the league has, because
// both are used as indexes without a further check. `balls` is what the sheet starts with, while
// `stored` is what the database holds; they differ when the stored balls could not be edited and
// the sheet starts empty.
class frmFrameSheet final : public CentredDialog {
public:
    frmFrameSheet(int week, int game, FrameBalls balls, std::optional<GameFrames> stored)
        : CentredDialog(MainWindow(),
                        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
          m_week(week),
          m_game(game),
          m_balls(std::move(balls)),
          m_stored(std::move(stored))
    {
        setObjectName(QStringLiteral("frmFrameSheet"));
        setWindowTitle(SheetTitle(week, game));

        auto* lblTitle = new QLabel(QStringLiteral("Frames of Game %1 Week %2 (%3)")
                                        .arg(game)
                                        .arg(week)
                                        .arg(Text(FormatDate(Slot().WeekDate, DateFormat::MmDdYy))));
        lblTitle->setObjectName(QStringLiteral("lblTitle"));
        QFont titleFont = lblTitle->font();
        titleFont.setBold(true);
        titleFont.setItalic(true);
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
        lblTitle->setFont(titleFont);

        auto* picFrames =
            new KeyArea(QStringLiteral("picFrames"), [this](const QKeyEvent& e) { return Key(e, false); });
        auto* frames = new QHBoxLayout(picFrames);
        frames->setSpacing(0);
        for (int f = 1; f <= Frames; ++f) frames->addWidget(FrameBox(f));

        fraPinDeck = new KeyArea(QStringLiteral("fraPinDeck"), [this](const QKeyEvent& e) { return Key(e, true); });
        auto* rack = new QGridLayout(fraPinDeck);
        rack->setSpacing(TwipsToPixelsX(60));
        // The rack as the bowler sees it: 7 8 9 10 at the back, the head pin
        // in front; each pin spans two half-columns so the rows interleave.
        constexpr std::array<std::array<int, 3>, Pins> places{{{3, 3, 1},
                                                               {2, 2, 2},
                                                               {2, 4, 3},
                                                               {1, 1, 4},
                                                               {1, 3, 5},
                                                               {1, 5, 6},
                                                               {0, 0, 7},
                                                               {0, 2, 8},
                                                               {0, 4, 9},
                                                               {0, 6, 10}}};
        // Each pin is a button two columns wide. Pin 5 covers columns 3 and 4 of its row, and pins
        // 8 and 9 behind it cover 2-3 and 4-5, so it sits in the gap between them.
        for (const auto& [row, column, pin] : places) {
            auto* button = new QToolButton;
            button->setObjectName(QStringLiteral("cmdPin(%1)").arg(pin));
            button->setText(QString::number(pin));
            button->setCheckable(true);
            // Clicking a pin must not take the keyboard away from the deck, or the digit keys and
            // Enter would stop working there after a click.
            button->setFocusPolicy(Qt::NoFocus);
            button->setFixedSize(TwipsToPixelsX(PinSize), TwipsToPixelsY(PinSize));
            // Pins are numbered from 1 and the array from 0, so pin 10 is at index 9. The same
            // shift is used wherever m_pins is read.
            m_pins[static_cast<std::size_t>(pin - 1)] = button;
            rack->addWidget(button, row, column, 1, 2, Qt::AlignCenter);
        }

        cmdThrow = new QPushButton(QStringLiteral("&Throw Ball"));
        cmdThrow->setObjectName(QStringLiteral("cmdThrow"));
        // Without this, Enter would throw a ball whenever this button has the focus, instead of
        // pressing OK.
        cmdThrow->setAutoDefault(false);
        connect(cmdThrow, &QPushButton::clicked, this, [this] { Throw(); });

        lblScore = new QLabel;
        lblScore->setObjectName(QStringLiteral("lblScore"));
        lblScore->setFont(titleFont);
        // Room for the highest possible score is reserved at once, so the sheet does not change
        // its width as the score grows from one digit to three.
        lblScore->setMinimumWidth(lblScore->fontMetrics().horizontalAdvance(QStringLiteral("Score: 300")) + 4);

        auto* lblKeys = new QLabel(QString::fromLatin1(KeysText));
        lblKeys->setObjectName(QStringLiteral("lblKeys"));
        lblKeys->setWordWrap(true);

        auto* btnOK = new QPushButton(QStringLiteral("OK"));
        btnOK->setObjectName(QStringLiteral("btnOK"));
        btnOK->setDefault(true);
        connect(btnOK, &QPushButton::clicked, this, [this] { Save(); });
        auto* btnCancel = new QPushButton(QStringLiteral("&Cancel"));
        btnCancel->setObjectName(QStringLiteral("btnCancel"));
        connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

        auto* deckColumn = new QVBoxLayout;
        deckColumn->addWidget(fraPinDeck);
        deckColumn->addWidget(cmdThrow);
        auto* side = new QVBoxLayout;
        side->addWidget(lblScore);
        side->addStretch();
        side->addWidget(btnOK);
        side->addWidget(btnCancel);
        auto* lower = new QHBoxLayout;
        lower->addLayout(deckColumn);
        lower->addWidget(lblKeys, 1);
        lower->addLayout(side);

        // The widgets above are created without a parent. Placing them in this layout makes the
        // dialog their owner, so the pointers kept in the fields are never deleted by hand.
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(lblTitle);
        layout->addWidget(picFrames);
        layout->addLayout(lower);
        layout->setSizeConstraint(QLayout::SetFixedSize);

        setTabOrder(picFrames, fraPinDeck);
        setTabOrder(fraPinDeck, cmdThrow);
        setTabOrder(cmdThrow, btnOK);
        setTabOrder(btnOK, btnCancel);
        // Typing goes to the frame boxes from the start. Show comes last because it writes to the
        // boxes, totals, pins, score label and throw button, which must all exist by then.
        picFrames->setFocus();
        Show();
    }

private:
    // Read afresh from the open league on each call, so the caller sees the score as it is now and
    // not as it was when the sheet opened.
    const WeekSlot& Slot() const { return CurrentLeague.league.week(m_week); }

    QFrame* FrameBox(int f)
    {
        auto* box = new QFrame;
        box->setObjectName(QStringLiteral("fraFrame(%1)").arg(f));
        box->setFrameStyle(QFrame::Box | QFrame::Plain);
        auto* marks = new QHBoxLayout;
        marks->setSpacing(0);
        marks->addStretch();
        // The tenth frame has a third box for its bonus ball. In frames 1 to 9 the third entry of
        // m_marks stays null, and Show skips it.
        const int balls = f == Frames ? 3 : 2;
        for (int b = 1; b <= balls; ++b) {
            auto* mark = new MarkBox(QStringLiteral("lblMark(%1,%2)").arg(f).arg(b));
            m_marks[static_cast<std::size_t>(f - 1)][static_cast<std::size_t>(b - 1)] = mark;
            marks->addWidget(mark);
        }
        auto* total = new QLabel;
        total->setObjectName(QStringLiteral("lblTotal(%1)").arg(f));
        total->setAlignment(Qt::AlignCenter);
        total->setFixedHeight(TwipsToPixelsY(TotalHeight));
        m_totals[static_cast<std::size_t>(f - 1)] = total;
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addLayout(marks);
        column->addWidget(total);
        // The width is the mark boxes plus half a box: 825 twips for two boxes and 1155 for the
        // three of the tenth frame. The stretch in front of the boxes pushes them to the right
        // edge.
        box->setFixedWidth(TwipsToPixelsX(MarkSize * (balls == 3 ? 3 : 2) + MarkSize / 2));
        return box;
    }

    // The boxes, totals and deck as the balls entered so far give them; the
    // deck starts each ball with no pin standing (a strike or a spare).
    void Show()
    {
        const FrameScore score = ScoreOf(m_balls);
        const NextBall next = NextBallOf(m_balls);
        for (int f = 1; f <= Frames; ++f) {
            std::array<QString, 3> marks;
            std::array<bool, 3> circled{};
            for (std::size_t i = 0; i < m_balls.size(); ++i) {
                // Balls of other frames are passed over, and a ball number outside 1 to 3 is
                // dropped because it would index past the three marks. The search covers the whole
                // list because marks are worked out from a ball's place in it.
                if (m_balls[i].frame != f || m_balls[i].ball < 1 || m_balls[i].ball > 3) continue;
                const auto b = static_cast<std::size_t>(m_balls[i].ball - 1);
                marks[b] = QString::fromStdString(BallMark(m_balls, i));
                circled[b] = SplitMarkOf(m_balls, i);
            }
            for (std::size_t b = 0; b < 3; ++b)
                if (MarkBox* box = m_marks[static_cast<std::size_t>(f - 1)][b])
                    box->Show(marks[b], circled[b],
                              !next.gameOver && next.frame == f && next.ball == static_cast<int>(b) + 1);
            // Running totals are indexed by the frame number itself, unlike the label arrays,
            // which start at 0. A frame that has no total yet shows blank, not 0.
            const std::optional<int> total = score.runningTotal[static_cast<std::size_t>(f)];
            m_totals[static_cast<std::size_t>(f - 1)]->setText(total ? QString::number(*total) : QString());
        }
        lblScore->setText(QStringLiteral("Score: %1").arg(score.total));

        // The deck can be used only when it is known which pins are up. Without a rack, or after
        // the last ball, all pins and the throw button are disabled; otherwise just the pins still
        // standing can be raised.
        const bool deck = !next.gameOver && next.rack.has_value();
        for (int p = 1; p <= Pins; ++p) {
            QToolButton* pin = m_pins[static_cast<std::size_t>(p - 1)];
            pin->setChecked(false);
            pin->setEnabled(deck && (*next.rack & PinBit(p)) != 0);
        }
        cmdThrow->setEnabled(deck);
    }

    // The keys of the frame boxes (`deck` false) and of the pin deck.
    bool Key(const QKeyEvent& e, bool deck)
    {
        // Ctrl, Alt and Meta combinations are left alone so that shortcuts such as Alt+T for the
        // throw button keep working. Shift is let through, since some keyboards need it to type
        // the slash.
        if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        if (e.key() == Qt::Key_Backspace) {
            TakeBack();
            return true;
        }
        if (deck && (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter)) {
            Throw();
            return true;
        }
        const QString typed = e.text();
        // Arrows, function keys and the like give no single character and are handed back. Enter
        // in the frame boxes gives one, but it matches no case below and is handed back too.
        if (typed.size() != 1) return false;
        const char32_t c = typed[0].toUpper().unicode();
        if (c >= U'0' && c <= U'9') {
            const int digit = static_cast<int>(c - U'0');
            // The same digit means different things in the two areas. A 7 on the deck flips pin 7
            // and enters no ball, while in the frame boxes it enters a ball that knocked down
            // seven. On the deck 0 stands for pin 10.
            if (deck)
                TogglePin(digit == 0 ? 10 : digit);
            else
                Enter(CountBall(m_balls, digit));
            return true;
        }
        // These marks work in both areas, so a strike can be typed with X while the deck has the
        // focus. Small letters count as well, because the character was made upper case.
        switch (c) {
        case U'X':
            Enter(StrikeBall(m_balls));
            return true;
        case U'/':
            Enter(SpareBall(m_balls));
            return true;
        case U'-':
            Enter(CountBall(m_balls, 0));
            return true;
        case U'F':
            Enter(FoulBall(m_balls));
            return true;
        default:
            return false;
        }
    }

    void TogglePin(int pin)
    {
        QToolButton* button = m_pins[static_cast<std::size_t>(pin - 1)];
        // toggle() works on a disabled button too, so the check is needed to keep a pin that is
        // already down from being raised by its key.
        if (button->isEnabled()) button->toggle();
    }

    void Throw()
    {
        // A raised button is a pin left standing, not one knocked down. With 7 and 10 raised, the
        // set holds just those two; with none raised it is empty, and the ball took everything
        // that was up.
        PinSet standing = NoPins;
        for (int p = 1; p <= Pins; ++p)
            if (m_pins[static_cast<std::size_t>(p - 1)]->isChecked()) standing |= PinBit(p);
        Enter(LeaveBall(m_balls, standing));
    }

    void Enter(const BallEntry& entry)
    {
        // Every ball from keys or deck passes through here. A refused one leaves the list
        // unchanged, and the return also skips the redraw, so pins already raised on the deck stay
        // as they are for another try.
        if (!entry.ball) {
            Tell(QString::fromStdString(entry.refusal), windowTitle(), Icon::Exclamation);
            return;
        }
        m_balls.push_back(*entry.ball);
        Show();
    }

    void TakeBack()
    {
        // Backspace on an empty sheet does nothing. Otherwise the last ball goes and all marks,
        // totals and the rack are worked out again from those that remain.
        if (m_balls.empty()) return;
        m_balls.pop_back();
        Show();
    }

    void Save()
    {
        const FrameScore score = ScoreOf(m_balls);
        if (!score.complete) {
            Tell(QStringLiteral("Game %1 is not complete. Enter all ten frames, or Cancel to store nothing.")
                     .arg(m_game),
                 windowTitle(), Icon::Exclamation);
            return;
        }
        League& lg = CurrentLeague.league;
        const int stored = Slot().Score[static_cast<std::size_t>(m_game)];
        // The question comes only when a different score would be lost. With 180 stored and frames
        // giving 195 it is asked; with 195 stored, or no score yet, the save goes straight on.
        // Answering No leaves the sheet open with its balls.
        if (IsBowled(stored) && stored != score.total &&
            !AskYesNo(QStringLiteral("Game %1 of week %2 has a score of %3; these frames give %4.\n\nReplace the "
                                     "score with %4?")
                          .arg(m_game)
                          .arg(m_week)
                          .arg(stored)
                          .arg(score.total),
                      windowTitle()))
            return;
        ExtraDatabase* db = OpenDatabase(SaveFailure());
        if (db == nullptr) return;

        // The frames go first: should the datafile write then fail, they
        // are put back, and a stop between the two leaves frames whose total
        // the score does not hold, which show as out of step.
        const auto before = std::make_unique<League>(lg);
        // Frames are filed under the league's identity, so it must have one before they are saved.
        // This can change the league, which is why the copy in `before` is taken first.
        GiveLeagueIdentity(lg);
        const std::string id = LeagueIdentityOf(lg);
        GameFrames frames;
        frames.weekDate = Slot().WeekDate;
        frames.game = m_game;
        frames.balls = m_balls;
        frames.total = score.total;
        const Status saved = db->SaveFrames(id, frames);
        if (!saved.ok()) {
            // The score has not been touched yet at this point, so putting the identity text back
            // is enough to return the league to its earlier state.
            lg.ExtraText[IdentityText] = before->ExtraText[IdentityText];
            ReportDatabaseFailure(saved, SaveFailure());
            return;
        }
        lg.week(m_week).Score[static_cast<std::size_t>(m_game)] = static_cast<std::int16_t>(score.total);
        if (!SaveWorkingCopy(*before)) {
            // Undoes the frames saved above. If the game had frames under this same identity, the
            // old ones are written back; otherwise the new ones are removed. The result is ignored
            // because the save has already failed, and the sheet stays open.
            if (m_stored && id == LeagueIdentityOf(*before))
                (void)db->SaveFrames(id, *m_stored);
            else
                (void)db->RemoveGameFrames(id, frames.weekDate, frames.game);
            return;
        }
        accept();
    }

    int m_week;
    int m_game;
    // Changed only by Enter and TakeBack, each followed by Show. Changing it without Show would
    // leave the boxes, rack and score out of date.
    FrameBalls m_balls;
    std::optional<GameFrames> m_stored;  // what the database held for the game when the sheet opened
    std::array<std::array<MarkBox*, 3>, Frames> m_marks{};
    std::array<QLabel*, Frames> m_totals{};
    std::array<QToolButton*, Pins> m_pins{};
    KeyArea* fraPinDeck = nullptr;
    QPushButton* cmdThrow = nullptr;
    QLabel* lblScore = nullptr;
};

// The stored frames of game `game` of the week dated `date`, if any.
std::optional<GameFrames> FramesOfGame(const std::vector<GameFrames>& all, double date, int game)
{
    // Frames are found by the date of the week, not its number. The dates are compared exactly,
    // which works because Save copies the week's own date into the frames. The first match is
    // taken.
    for (const GameFrames& frames : all)
        if (frames.weekDate == date && frames.game == game) return frames;
    return std::nullopt;
}

// Writes the total of `frames` as the score of game `game` of week `week`.
bool WriteFramesTotal(int week, int game, const GameFrames& frames)
{
    League& lg = CurrentLeague.league;
    const auto before = std::make_unique<League>(lg);
    // Called only for frames that make a complete game, so the total is a final score and fits the
    // 16-bit field. The copy above must be made before this line, as it holds the league without
    // the new score.
    lg.week(week).Score[static_cast<std::size_t>(game)] = static_cast<std::int16_t>(ScoreOf(frames.balls).total);
    if (!SaveWorkingCopy(*before)) return false;
    LeagueChanged();
    return true;
}

// Offers to fix, discard or leave frames that are out of step; returns the
// frames the database holds for the game afterwards (none once discarded),
// or false in `go` when a failure was shown and the sheet should not open.
std::optional<GameFrames> SettleOutOfStep(int week, int game, ExtraDatabase& db, const std::string& id,
                                          const GameFrames& frames, bool& go)
{
    const QString title = SheetTitle(week, game);
    const int score = CurrentLeague.league.week(week).Score[static_cast<std::size_t>(game)];
    const FrameScore framesScore = ScoreOf(frames.balls);
    // A complete score alone is not enough: the balls must also pass the entry rules. Only then is
    // their total offered as the score; otherwise the sole choice is to discard or keep them.
    const bool whole = framesScore.complete && RefusalOfBalls(frames.balls).empty();
    const QString state =
        whole
            ? QStringLiteral("the datafile holds %1, the frames give %2.").arg(ScoreText(score)).arg(framesScore.total)
            : QStringLiteral("they do not make a complete game.");
    const QString opening = QStringLiteral("These frames are out of step with the score of this game: ") + state;
    if (whole && AskYesNo(opening + QStringLiteral("\n\nKeep the frames and write %1 as the score of Game %2?")
                                        .arg(framesScore.total)
                                        .arg(game),
                          title)) {
        // If the score cannot be written, `go` becomes false and the sheet does not open. The
        // frames are returned either way, since the database still holds them.
        go = WriteFramesTotal(week, game, frames);
        return frames;
    }
    // For a complete game the first question has already explained the disagreement, so this one
    // is short. For an incomplete game it is the first question and has to carry the explanation
    // itself.
    const QString discard = whole ? QStringLiteral("Discard these frames? The score stays %1.").arg(ScoreText(score))
                                  : opening + QStringLiteral("\n\nDiscard them?");
    // Declining is not a failure. `go` stays as the caller set it, and the sheet opens although
    // frames and score still disagree.
    if (!AskYesNo(discard, title)) return frames;
    if (const Status removed = db.RemoveGameFrames(id, frames.weekDate, frames.game); !removed.ok()) {
        ReportDatabaseFailure(removed, RemoveFailure());
        go = false;
        return frames;
    }
    // Only the frames are gone and the score is as before, so the graphs need no update.
    LeagueChanged(GraphsAffected::No);
    return std::nullopt;
}

}  // namespace

void EnterFramesCommand(int row, int column)
{
    // The row is the week and the column is the game. Any cell outside the bowled weeks or the
    // league's games is ignored without a message.
    if (!IsBowledWeek(row) || column < 1 || column > CurrentLeague.league.games()) return;
    const League& lg = CurrentLeague.league;
    const std::string id = LeagueIdentityOf(lg);
    std::optional<GameFrames> stored;
    FrameBalls balls;
    // A league without an identity has no frames filed under it, so the database is not opened
    // here. The sheet then starts empty, and the identity is given when the game is saved.
    if (!id.empty()) {
        ExtraDatabase* db = OpenDatabase(ReadFailure());
        if (db == nullptr) return;
        std::vector<GameFrames> all;
        if (const Status read = db->FramesOf(id, all); !read.ok()) {
            ReportDatabaseFailure(read, ReadFailure());
            return;
        }
        stored = FramesOfGame(all, lg.week(row).WeekDate, column);
        if (stored && !FramesAgree(lg, *stored)) {
            bool go = true;
            // The result replaces `stored`: it is empty after a discard, so the sheet starts blank
            // and a failed save later has no old frames to put back.
            stored = SettleOutOfStep(row, column, *db, id, *stored, go);
            if (!go) return;
        }
        // A sequence the entry would refuse cannot be edited; the sheet starts empty.
        if (stored && RefusalOfBalls(stored->balls).empty()) balls = stored->balls;
    }
    frmFrameSheet sheet(row, column, std::move(balls), std::move(stored));
    // An accepted sheet has written both frames and score, so the change is announced here once,
    // after it has closed. Otherwise the main window is just repainted.
    if (CurrentPrompter().showModal(sheet) == QDialog::Accepted)
        LeagueChanged();
    else
        RepaintMainWindow();
}

std::vector<GameCell> OpenLeagueFramesOutOfStep()
{
    const League& lg = CurrentLeague.league;
    std::vector<GameFrames> all;
    // An empty list can mean that everything agrees or that the stored frames could not be
    // obtained; the caller cannot tell the two apart.
    if (!StoredFramesOf(lg, all)) return {};
    return FramesOutOfStep(lg, all);
}

}  // namespace pv
