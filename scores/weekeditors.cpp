/*
 * Lets the user change or delete one week of CurrentLeague.league, the working copy that the
 * dialogs and commands here share. A command first checks the grid cell, then runs a modal dialog
 * or, for a deletion, asks for confirmation. An editor fills its boxes from the week's slot. On
 * Save it checks the entries first, copies the league, writes the slot and hands the copy to
 * SaveWorkingCopy; it closes as accepted when that succeeds. The command then announces the change
 * with LeagueChanged, or just repaints after a cancel.
 */
#include "scores/weekeditors.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/centreddialog.h"
#include "app/datelists.h"
#include "app/leaguechange.h"
#include "app/mainwindow.h"
#include "app/prompter.h"
#include "app/recordtext.h"
#include "app/safetycopy.h"
#include "app/textentry.h"
#include "app/twips.h"
#include "app/views.h"
#include "core/dates.h"
#include "core/extradb.h"
#include "core/formatting.h"
#include "core/frames.h"
#include "core/leaguerules.h"
#include "core/numbers.h"
#include "core/statistics.h"
#include "core/store.h"
#include "scores/optiongroups.h"
#include "scores/weeklists.h"

namespace pv {
namespace {

constexpr char UnknownLanes[] = "Unknown";
// Taken from the declared width of the record field at compile time, so the limit of the notes box
// follows the field if its size changes.
constexpr int NotesLength = int(decltype(WeekSlot::WeekNotes)::width);

QWidget* ParentWindow() { return MainWindow(); }

void RepaintMainWindow()
{
    // update() queues a repaint instead of painting at once. It is needed after a cancelled editor
    // too, because the working copy may have changed meanwhile: a lane text replaced on loading, a
    // ball named, or a record read back after a failed save.
    if (frmMain* w = MainWindow()) w->update();
}

// Rows count from 1, like the week slots. With 12 weeks bowled, rows 1 to 12 pass while 0 and 13
// are refused. The commands rely on this check before they use the row as an index into the
// league.
bool IsBowledWeek(int row) { return row >= 1 && row <= WeekSlots && row <= WeeksBowled(CurrentLeague.league); }

QFont TitleFont(const QWidget& w)
{
    QFont font = w.font();
    font.setBold(true);
    font.setItalic(true);
    // The size is relative to the widget's own font, so a 10 point font gives a 14 point title.
    font.setPointSizeF(font.pointSizeF() * 1.4);
    return font;
}

QGroupBox* Frame(const QString& name, const QString& caption)
{
    // Created without a parent: the box gets its owner when the layout that holds it is installed
    // on the dialog. One that is left out of the layouts would have no owner to delete it.
    auto* frame = new QGroupBox(caption);
    frame->setObjectName(name);
    return frame;
}

QPushButton* Button(const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    return button;
}

// The editors' window: fixed border, no minimise, maximise or close box,
// centred on the screen when shown.
class EditorDialog : public CentredDialog {
public:
    EditorDialog(const QString& name, const QString& caption)
        : CentredDialog(ParentWindow(),
                        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    {
        setObjectName(name);
        setWindowTitle(caption);
    }

protected:
    // Save and Cancel at the bottom right, Save the default button.
    QHBoxLayout* SaveCancelRow(QPushButton*& save)
    {
        // Save is handed back unconnected through the reference, because each editor has its own
        // checks to run first. Cancel goes straight to reject, which does not undo what an editor
        // has already put into the working copy.
        save = Button(QStringLiteral("btnSave"), QStringLiteral("&Save"));
        save->setDefault(true);
        auto* cancel = Button(QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        auto* row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(save);
        row->addWidget(cancel);
        return row;
    }
};

// ---------------------------------------------------------------------------
// The week editor

class frmEditWeek : public EditorDialog {
public:
    // The week must be a bowled slot, which EditWeekCommand checks before it builds the dialog.
    // The widgets are made and laid out first and filled last.
    explicit frmEditWeek(int week)
        : EditorDialog(QStringLiteral("frmEditWeek"), QStringLiteral("Week Editor")), m_week(week)
    {
        lblWeek = new QLabel(QStringLiteral("Editing Week %1").arg(week));
        lblWeek->setObjectName(QStringLiteral("lblWeek"));
        lblWeek->setFont(TitleFont(*this));

        cboMonth = List(QStringLiteral("cboMonth"));
        cboDay = List(QStringLiteral("cboDay"));
        cboYear = List(QStringLiteral("cboYear"));
        // The three boxes form one date. Load and Save go through m_date and do not read or set
        // the boxes one by one.
        m_date = new DateLists(cboMonth, cboDay, cboYear, this);
        auto* fraDate = Frame(QStringLiteral("fraDate"), QStringLiteral("Date"));
        auto* dateRow = new QHBoxLayout(fraDate);
        dateRow->addWidget(cboMonth, 3);
        dateRow->addWidget(cboDay, 1);
        dateRow->addWidget(cboYear, 2);

        cboLaneNum = List(QStringLiteral("cboLaneNum"));
        FillLanePairs(cboLaneNum);
        auto* fraLaneNum = Frame(QStringLiteral("fraLaneNum"), QStringLiteral("Lane #"));
        (new QVBoxLayout(fraLaneNum))->addWidget(cboLaneNum);

        cboPointsWon = PointsBox(QStringLiteral("cboPointsWon"));
        auto* fraPointsWon = Frame(QStringLiteral("fraPointsWon"), QStringLiteral("Points Won"));
        (new QVBoxLayout(fraPointsWon))->addWidget(cboPointsWon);
        cboPointsLost = PointsBox(QStringLiteral("cboPointsLost"));
        auto* fraPointsLost = Frame(QStringLiteral("fraPointsLost"), QStringLiteral("Points Lost"));
        (new QVBoxLayout(fraPointsLost))->addWidget(cboPointsLost);

        txtNotes = new QPlainTextEdit;
        txtNotes->setObjectName(QStringLiteral("txtNotes"));
        // Without this the Tab key would put a tab character into the notes instead of moving on
        // to the next control.
        txtNotes->setTabChangesFocus(true);
        txtNotes->setFixedHeight(TwipsToPixelsY(1200));
        // The signal also fires for text set by the program, so the limit applies to what Load
        // puts in as well as to typing and pasting.
        connect(txtNotes, &QPlainTextEdit::textChanged, this, [this] { KeepNotesWithinLimit(); });
        auto* fraNotes = Frame(QStringLiteral("fraNotes"), QStringLiteral("Weekly Notes"));
        (new QVBoxLayout(fraNotes))->addWidget(txtNotes);

        QPushButton* save = nullptr;
        QHBoxLayout* buttons = SaveCancelRow(save);
        connect(save, &QPushButton::clicked, this, [this] { Save(); });

        auto* grid = new QGridLayout;
        grid->addWidget(fraDate, 0, 0, 1, 2);
        grid->addWidget(fraLaneNum, 0, 2);
        grid->addWidget(fraPointsWon, 1, 0);
        grid->addWidget(fraPointsLost, 1, 1);
        grid->addWidget(fraNotes, 2, 0, 1, 3);
        grid->setColumnMinimumWidth(2, TwipsToPixelsX(1500));

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(lblWeek);
        layout->addLayout(grid);
        layout->addLayout(buttons);
        // The dialog takes the size its layout asks for and cannot be resized by the user.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        setMinimumWidth(TwipsToPixelsX(5400));

        // Has to come last, since it writes into boxes that must already exist and be filled with
        // their choices.
        Load();
    }

private:
    static QComboBox* List(const QString& name)
    {
        auto* box = new QComboBox;
        box->setObjectName(name);
        box->setEditable(false);
        return box;
    }

    // Unlike the other lists, this one accepts free text, so points that are not in the half-point
    // list can be typed. NoInsert keeps Enter from adding the typed text to the list. The starting
    // text "0.0" is replaced in Load.
    static QComboBox* PointsBox(const QString& name)
    {
        auto* box = new QComboBox;
        box->setObjectName(name);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        FillPointsList(box);
        return box;
    }

    void Load()
    {
        // A reference into the working copy and not a copy of the slot, so the lane replacement
        // below changes the league itself.
        WeekSlot& slot = CurrentLeague.league.week(m_week);
        m_date->SetDate(slot.WeekDate);

        // "Unknown" is what older entries hold; the working copy takes the
        // first pair at once, kept even when the editor is cancelled.
        if (slot.WeekLanes.trimmed() == UnknownLanes) slot.WeekLanes = "1-2";
        const QString lanes = Text(slot.WeekLanes);
        // findText gives the index of the matching pair or -1. The list starts with "1-2" at index
        // 0, so "7-8" is found at index 3.
        const int pair = cboLaneNum->findText(lanes);
        if (pair >= 0) {
            cboLaneNum->setCurrentIndex(pair);
        } else {
            // A lane text of no pair is shown as it stands and stays stored,
            // byte for byte, unless another pair is picked.
            cboLaneNum->insertItem(0, lanes);
            // The insertion moves the regular pairs down by one, "1-2" now being index 1, so index
            // 0 stands for the stored text alone. Save depends on that position together with
            // m_oddLanes.
            cboLaneNum->setCurrentIndex(0);
            m_oddLanes = true;
        }

        // The text is set directly instead of being looked up in the list, so stored points
        // between the half-point entries can be shown too.
        cboPointsWon->setEditText(Text(FormatGeneral(slot.WeekPointsWon)));
        cboPointsLost->setEditText(Text(FormatGeneral(slot.WeekPointsLost)));
        txtNotes->setPlainText(Text(slot.WeekNotes));
    }

    // A multi-line box has no length limit of its own: what goes beyond the
    // field's width is taken back where it was typed or pasted.
    void KeepNotesWithinLimit()
    {
        // Counts the characters beyond the limit; zero or less means that the text fits and
        // nothing is touched.
        const int over = int(txtNotes->toPlainText().size()) - NotesLength;
        if (over <= 0) return;
        QTextCursor cursor = txtNotes->textCursor();
        // After typing or pasting, the cursor stands behind the new text, so the surplus is cut
        // just before it. With 3 characters too many and the cursor at 10, positions 7 to 10 are
        // removed. If fewer characters than the surplus stand before the cursor, say 2, the cut is
        // made at the end of the text; otherwise the start position would be negative.
        const int end = cursor.position() >= over ? cursor.position() : int(txtNotes->toPlainText().size());
        cursor.setPosition(end - over);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        // Removing text fires textChanged again and re-enters this method. The nested call finds
        // the text within the limit and returns, so there is no endless loop.
        cursor.removeSelectedText();
        // textCursor() returns a copy, so the changed cursor has to be put back to place the
        // visible one at the cut.
        txtNotes->setTextCursor(cursor);
    }

    std::optional<float> PointsOf(QComboBox* box, const QString& what) { return PointsFromBox(box, what); }

    void Save()
    {
        // The entries are checked before the working copy is touched, so a refusal leaves the
        // league as it was and the dialog open. PointsFromBox has already shown the message and
        // set the focus by the time it returns nothing.
        const std::optional<float> won = PointsOf(cboPointsWon, QStringLiteral("Points Won"));
        // Tests for a refused entry, not for zero: a blank box gives 0.0, which is a valid result
        // and goes on.
        if (!won) return;
        const std::optional<float> lost = PointsOf(cboPointsLost, QStringLiteral("Points Lost"));
        if (!lost) return;
        if (RefuseUnstorableText(txtNotes->toPlainText(), QStringLiteral("Weekly Notes"))) {
            txtNotes->setFocus();
            return;
        }

        // Must be taken before the slot is written. SaveWorkingCopy receives it as the earlier
        // state, and the week's old date is read from it further down.
        const auto before = std::make_unique<League>(CurrentLeague.league);
        WeekSlot& slot = CurrentLeague.league.week(m_week);
        slot.WeekDate = m_date->Date();
        // While the inserted lane text is still selected, the field is left alone, because writing
        // it back from the trimmed caption could change its bytes. Picking a pair, or having
        // started with one, goes through StoreText.
        if (!(m_oddLanes && cboLaneNum->currentIndex() == 0))
            StoreText(slot.WeekLanes, cboLaneNum->currentText().trimmed());
        slot.WeekPointsWon = *won;
        slot.WeekPointsLost = *lost;
        StoreText(slot.WeekNotes, txtNotes->toPlainText().trimmed());
        // A failed save ends here with the dialog still open. The entries remain in the widgets,
        // so pressing Save again writes them into the slot afresh.
        if (!SaveWorkingCopy(*before)) return;
        // The week's frames follow its date.
        const double from = before->week(m_week).WeekDate;
        const std::string id = LeagueIdentityOf(CurrentLeague.league);
        // Done after the save, so the frames are not moved for a date that did not reach the
        // datafile. The week is stored by now, so the editor closes whether or not the frames
        // could follow.
        if (slot.WeekDate != from)
            ReportFailure(
                ChangeExtraDatabase(id, [&](ExtraDatabase& db) { return db.MoveWeekFrames(id, from, slot.WeekDate); }),
                QString::fromLatin1(ExtraDatabaseErrorTitle), QString::fromLatin1(ExtraDatabaseNotFollowedText));
        accept();
    }

    int m_week;
    bool m_oddLanes = false;  // item 0 of the lane list is the stored text of no pair
    DateLists* m_date = nullptr;
    QLabel* lblWeek = nullptr;
    QComboBox* cboMonth = nullptr;
    QComboBox* cboDay = nullptr;
    QComboBox* cboYear = nullptr;
    QComboBox* cboLaneNum = nullptr;
    QComboBox* cboPointsWon = nullptr;
    QComboBox* cboPointsLost = nullptr;
    QPlainTextEdit* txtNotes = nullptr;
};

// ---------------------------------------------------------------------------
// The game editor

class frmEditGame : public EditorDialog {
public:
    // The game number indexes the slot's arrays directly, so it must lie in 1 to the league's
    // number of games; EditGameCommand checks this. The stored score and options are loaded at the
    // end, when the boxes and button groups exist.
    frmEditGame(int week, int game)
        : EditorDialog(QStringLiteral("frmEditGame"), QStringLiteral("Game Editor")), m_week(week), m_game(game)
    {
        const League& lg = CurrentLeague.league;
        const WeekSlot& slot = lg.week(week);

        lblTitle = new QLabel(QStringLiteral("Editing Game %1 Week %2 (%3)")
                                  .arg(game)
                                  .arg(week)
                                  .arg(Text(FormatDate(slot.WeekDate, DateFormat::MmDdYy))));
        lblTitle->setObjectName(QStringLiteral("lblTitle"));
        lblTitle->setFont(TitleFont(*this));

        txtGameScore = new QLineEdit;
        txtGameScore->setObjectName(QStringLiteral("txtGameScore"));
        txtGameScore->setFixedWidth(TwipsToPixelsX(900));
        txtGameScore->setAlignment(Qt::AlignCenter);
        TakeTypedScores(txtGameScore);
        // textEdited fires for the user's changes but not for setText, so a text from the program
        // keeps its mark until the user edits it. TakeScore uses the mark to decide whether a
        // fraction is acceptable.
        connect(txtGameScore, &QLineEdit::textEdited, this, [this] { m_programScoreText.reset(); });
        auto* tabGamesUp = Arrow(QStringLiteral("tabGamesUp"), Qt::UpArrow);
        auto* tabGamesDn = Arrow(QStringLiteral("tabGamesDn"), Qt::DownArrow);
        connect(tabGamesUp, &QToolButton::clicked, this, [this] { Step(+1); });
        connect(tabGamesDn, &QToolButton::clicked, this, [this] { Step(-1); });
        fraScore = Frame(QStringLiteral("fraScore"), QStringLiteral("Score"));
        auto* arrows = new QVBoxLayout;
        arrows->setSpacing(0);
        arrows->addWidget(tabGamesUp);
        arrows->addWidget(tabGamesDn);
        auto* scoreRow = new QHBoxLayout(fraScore);
        scoreRow->addStretch();
        scoreRow->addWidget(txtGameScore);
        scoreRow->addLayout(arrows);
        scoreRow->addStretch();

        chkBowled = new QCheckBox(QStringLiteral("I did not bowl this game!"));
        chkBowled->setObjectName(QStringLiteral("chkBowled"));
        connect(chkBowled, &QCheckBox::clicked, this, [this](bool checked) { BowledClicked(checked); });
        auto* lblBowled = new QLabel(
            QStringLiteral("If you didn't bowl this game, check the above box and it will not be calculated into your "
                           "averages or stats."));
        lblBowled->setObjectName(QStringLiteral("lblBowled"));
        lblBowled->setWordWrap(true);

        fraBallUsed = Frame(QStringLiteral("fraBallUsed"), QStringLiteral("Ball Used"));
        auto* balls = new QVBoxLayout(fraBallUsed);
        m_ballGroup = new QButtonGroup(this);
        for (int i = 0; i < BallCount; ++i) {
            // The name is kept as stored, apart from the caption, because BallClicked compares it
            // with the unassigned name. A caption would not do for that: it may read "(no name)"
            // or have its '&' doubled.
            m_ballName[i] = Text(lg.BallName[i]);
            radBallUsed[i] = Option(QStringLiteral("radBallUsed(%1)").arg(i), ShownBallName(m_ballName[i]));
            // The button's id is the ball's index, the same number that BallUsed stores, so Select
            // and Save need no translation.
            m_ballGroup->addButton(radBallUsed[i], i);
            balls->addWidget(radBallUsed[i]);
            connect(radBallUsed[i], &QRadioButton::clicked, this, [this, i] { BallClicked(i); });
        }
        balls->addStretch();
        UseKeyboardSelection(m_ballGroup);

        fraLaneCond = Frame(QStringLiteral("fraLaneCond"), QStringLiteral("Lane Condition"));
        auto* conditions = new QVBoxLayout(fraLaneCond);
        m_condGroup = new QButtonGroup(this);
        for (int i = 0; i < LaneConditions; ++i) {
            radLaneCond[i] =
                Option(QStringLiteral("radLaneCond(%1)").arg(i), Text(lg.ExtraText[FirstLaneConditionText + i]));
            // The ids run from 0 like the ball ids, and Save stores the checked one in LaneCond.
            // The captions come from the league's own texts, so their order there gives the stored
            // numbers their meaning.
            m_condGroup->addButton(radLaneCond[i], i);
            conditions->addWidget(radLaneCond[i]);
        }
        conditions->addStretch();
        UseKeyboardSelection(m_condGroup);

        QPushButton* save = nullptr;
        QHBoxLayout* buttons = SaveCancelRow(save);
        connect(save, &QPushButton::clicked, this, [this] { Save(); });

        auto* left = new QVBoxLayout;
        left->addWidget(fraScore);
        left->addWidget(chkBowled);
        left->addWidget(lblBowled);
        left->addStretch();
        auto* leftBox = new QWidget;
        leftBox->setLayout(left);
        leftBox->setFixedWidth(TwipsToPixelsX(2600));
        left->setContentsMargins(0, 0, 0, 0);

        auto* columns = new QHBoxLayout;
        columns->addWidget(leftBox);
        columns->addWidget(fraBallUsed);
        columns->addWidget(fraLaneCond);

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(lblTitle);
        layout->addLayout(columns);
        layout->addLayout(buttons);
        layout->setSizeConstraint(QLayout::SetFixedSize);

        SetScoreText(QString::number(slot.Score[game]));
        SelectStoredOptions();
        if (!IsBowled(slot.Score[game])) {
            // The box is connected to clicked, which setChecked does not fire, so BowledClicked
            // has to be called by hand to disable the frames.
            chkBowled->setChecked(true);
            BowledClicked(true);
        }
    }

private:
    static QToolButton* Arrow(const QString& name, Qt::ArrowType type)
    {
        QToolButton* arrow = ScoreArrow(name, type);
        arrow->setFixedSize(TwipsToPixelsX(300), TwipsToPixelsY(180));
        return arrow;
    }

    static QRadioButton* Option(const QString& name, const QString& text)
    {
        auto* option = new QRadioButton(CaptionOf(text));
        option->setObjectName(name);
        return option;
    }

    // Looked up on each call, so unchecking the box shows what the working copy holds at that
    // moment, including after a failed save.
    const WeekSlot& Slot() const { return CurrentLeague.league.week(m_week); }

    // The box takes any text the program puts in (the average with its
    // fraction is longer than three characters); typing is limited by
    // TakeTypedScores.
    void SetScoreText(const QString& text)
    {
        SetScoreBoxText(txtGameScore, text);
        // Setting the text does not fire textEdited, so this mark stays until the user types. It
        // must equal the text in the box, because TakeScore compares the two.
        m_programScoreText = text;
    }

    // The number the box holds; a text that is not a number counts as 0.
    double ScoreValue() const { return ParseNumber(txtGameScore->text().trimmed().toStdString()).value_or(0.0); }

    void Step(int by)
    {
        const double value = ScoreValue();
        // From 150 the up arrow gives 151. At 300 up does nothing, and at 0 down does nothing, so
        // stepping down from a whole score does not reach the -1 of a game not bowled. A text that
        // is no number counts as 0, so up turns it into 1.
        if ((by > 0 && value < HighestScore) || (by < 0 && value > 0)) SetScoreText(Text(FormatGeneral(value + by)));
    }

    static void Select(QButtonGroup* group, int id)
    {
        // button() gives null for an id that is not in the group. setChecked does not fire
        // clicked, so selecting an unnamed ball here does not ask for its name.
        if (QAbstractButton* b = group->button(id))
            b->setChecked(true);
        else
            group->button(0)->setChecked(true);  // a damaged index names option 0
    }

    void SelectStoredOptions()
    {
        Select(m_condGroup, Slot().LaneCond[m_game]);
        Select(m_ballGroup, Slot().BallUsed[m_game]);
    }

    void BowledClicked(bool checked)
    {
        // The check box lies outside these frames and stays usable, so the choice can be taken
        // back.
        for (QWidget* w :
             {static_cast<QWidget*>(fraScore), static_cast<QWidget*>(fraBallUsed), static_cast<QWidget*>(fraLaneCond)})
            w->setEnabled(!checked);
        if (checked) {
            // TakeScore reads the box even while it is disabled, so this text is what marks the
            // game as not bowled on Save.
            SetScoreText(QString::number(NotBowled));
            Select(m_ballGroup, 0);
            Select(m_condGroup, 0);
            return;
        }
        // Unchecking goes back to the stored game, not to what was typed before the box was
        // checked. A stored 180 reappears as 180; a game stored as not bowled has no score to show
        // and gets the league average.
        const std::int16_t stored = Slot().Score[m_game];
        SetScoreText(IsBowled(stored) ? QString::number(stored) : LeagueAverageText());
        SelectStoredOptions();
    }

    // The league average as shown with its fraction: the exact quotient of
    // the league's pins and games, rounded once.
    static QString LeagueAverageText()
    {
        const LeagueTotals totals = WholeLeagueTotals(CurrentLeague.league);
        // A league without a bowled game would divide by zero, so it shows 0. With 1000 pins in 8
        // games the quotient is 125.
        return totals.games > 0 ? Text(FormatQuotientGeneral(totals.pins, totals.games)) : QStringLiteral("0");
    }

    static void Deselect(QButtonGroup* group, QAbstractButton* button)
    {
        // An exclusive group does not let its checked button be cleared, so the rule is lifted for
        // a moment. Afterwards no button may be checked, which makes checkedId() return -1; Save
        // allows for that.
        group->setExclusive(false);
        button->setChecked(false);
        group->setExclusive(true);
    }

    // An unnamed ball that is picked is named on the spot; the name goes into
    // the working copy at once (it reaches the datafile with the next save).
    void BallClicked(int i)
    {
        // A ball that already has a name needs no question; the click has simply picked it.
        if (m_ballName[i] != QLatin1String(UnassignedBallName)) return;
        QRadioButton* option = radBallUsed[i];
        if (!option->isChecked()) {
            Deselect(m_ballGroup, option);
            option->setText(QString::fromLatin1(UnassignedBallName));
            return;
        }
        const QString prompt = QStringLiteral("Enter a description for ball #%1").arg(i);
        const QString title = QStringLiteral("Ball #%1").arg(i);
        QString answer = CurrentPrompter().inputText(prompt, title, m_ballName[i].trimmed()).trimmed();
        // A name the record cannot hold is refused and asked again, with the
        // answer kept for correcting.
        while (RefuseUnstorableText(answer, title))
            answer = CurrentPrompter().inputText(prompt, title, answer).trimmed();
        // An empty answer takes the pick back. Ball 0 is chosen in its place if it has a name; if
        // it has none, nothing stays selected. setChecked does not fire clicked, so this does not
        // ask a second question.
        if (answer.isEmpty()) {
            Deselect(m_ballGroup, option);
            if (m_ballName[0] != QLatin1String(UnassignedBallName)) radBallUsed[0]->setChecked(true);
            return;
        }
        StoreText(CurrentLeague.league.BallName[i], answer);
        // Read back from the record instead of using the answer, so that the caption and a later
        // Save work with what the field really holds.
        m_ballName[i] = Text(CurrentLeague.league.BallName[i]);
        option->setText(CaptionOf(m_ballName[i]));
        m_named.insert(i);
    }

    // The score to store: a whole number from -1 to 300 as typed. The
    // league average that unchecking "did not bowl" puts in keeps its
    // fraction on screen and is stored rounded. Anything else is refused
    // with a message, and the box keeps the entry for correcting: a
    // mistyped score must not become a bowled 0.
    std::optional<std::int16_t> TakeScore()
    {
        const std::optional<double> value = ParseNumber(txtGameScore->text().trimmed().toStdString());
        // An empty mark compares unequal to every text, so once the user has edited the box this
        // is false, even if the same characters are typed again. An average of 166.7 put in by the
        // program is stored as 167, while 166.7 typed by hand is refused.
        const bool programs = m_programScoreText == txtGameScore->text();
        if (value && (IsScoreInRange(*value) || (programs && *value >= LowestScore && *value <= HighestScore)))
            return ToInt16(*value);
        Tell(QStringLiteral("The score of Game %1 must be a whole number from 0 to 300, or -1 for a game not "
                            "bowled.   ")
                 .arg(m_game),
             QStringLiteral("Game %1").arg(m_game), Icon::Exclamation);
        txtGameScore->setFocus();
        txtGameScore->selectAll();
        return std::nullopt;
    }

    void Save()
    {
        // The score is settled before anything is written, so a refused entry leaves the slot
        // unchanged.
        const std::optional<std::int16_t> taken = TakeScore();
        if (!taken) return;
        const std::int16_t score = *taken;
        const auto before = std::make_unique<League>(CurrentLeague.league);
        League& lg = CurrentLeague.league;
        WeekSlot& slot = lg.week(m_week);
        slot.Score[m_game] = score;
        // With no button checked, checkedId() is -1, which would become 255 in the unsigned byte.
        // max turns it into option 0.
        slot.LaneCond[m_game] = static_cast<std::uint8_t>(std::max(0, m_condGroup->checkedId()));
        slot.BallUsed[m_game] = static_cast<std::uint8_t>(std::max(0, m_ballGroup->checkedId()));
        // A failed save earlier in this editor read the names back from the
        // datafile; the balls named here are named again.
        for (int i : m_named) StoreText(lg.BallName[i], m_ballName[i]);
        // The dialog closes on success alone; after a failure the entries stay for another try.
        if (SaveWorkingCopy(*before)) accept();
    }

    int m_week;
    int m_game;
    std::array<QString, BallCount> m_ballName;  // the ball captions as texts, without '&' doubling
    std::set<int> m_named;                      // balls named in this editor
    std::optional<QString> m_programScoreText;  // the score text the editor put in, until the user types
    QButtonGroup* m_ballGroup = nullptr;
    QButtonGroup* m_condGroup = nullptr;
    QLabel* lblTitle = nullptr;
    QGroupBox* fraScore = nullptr;
    QLineEdit* txtGameScore = nullptr;
    QCheckBox* chkBowled = nullptr;
    QGroupBox* fraBallUsed = nullptr;
    QGroupBox* fraLaneCond = nullptr;
    std::array<QRadioButton*, BallCount> radBallUsed{};
    std::array<QRadioButton*, LaneConditions> radLaneCond{};
};

}  // namespace

// ---------------------------------------------------------------------------
// The commands

void EditGameCommand(int row, int column)
{
    // Both limits are checked before the dialog is built, because its constructor already reads
    // the slot and the game's score. With three games, columns 1 to 3 pass.
    if (!IsBowledWeek(row) || column < 1 || column > CurrentLeague.league.games()) return;
    frmEditGame editor(row, column);
    const bool saved = CurrentPrompter().showModal(editor) == QDialog::Accepted;
    if (saved)
        LeagueChanged();
    else
        RepaintMainWindow();
}

void EditWeekCommand(int row)
{
    if (!IsBowledWeek(row)) return;
    frmEditWeek editor(row);
    const bool saved = CurrentPrompter().showModal(editor) == QDialog::Accepted;
    // Date, lanes, points and notes do not go into the graphs, so they are left out of the
    // refresh, unlike after a score change.
    if (saved)
        LeagueChanged(GraphsAffected::No);
    else
        RepaintMainWindow();
}

void DeleteWeekCommand(int row)
{
    if (!IsBowledWeek(row)) return;
    League& lg = CurrentLeague.league;
    // Copied now because the slot is emptied below and may then take a later week. The date is
    // still needed afterwards to find the deleted week's frames.
    const double date = lg.week(row).WeekDate;
    const QString title = QStringLiteral("The week of %1 will be history!").arg(Text(ShortDateText(date)));
    // The title is easily overlooked (and some window managers do not show
    // it), so the question itself names the week as the grid shows it.
    const QString question = QStringLiteral("Are you sure you want to permanently delete this week?\n\nWeek %1 (%2)")
                                 .arg(row)
                                 .arg(Text(FormatDate(date, DateFormat::MmDdYy)));
    if (!AskYesNo(question, title, Icon::Question)) return;
    // Comes after the confirmation and before the first change, so if no safety copy is made the
    // league stays as it was.
    if (!TakeSafetyCopy()) return;

    const auto before = std::make_unique<League>(lg);
    // Empties the slot without moving the others. With weeks 1 to 5 and row 3 deleted, slot 3 is
    // blank until the reload brings the old week 4 into slot 3 and week 5 into slot 4.
    lg.week(row) = EmptyWeekSlot();
    // The save closes the gap in the stored record only; the working copy
    // then takes the moved weeks from it. Should that read fail, the record
    // just written is the same thing.
    if (!SaveWorkingCopy(*before)) return;
    // The fallback encodes the working copy as a record and decodes it again in place, which gives
    // the same closed-up weeks without reading the file.
    if (!ReloadWeeks()) DecodeRecordInto(StoredRecordOf(lg).data(), RecordSize, lg);
    // The week's frames go with it (unless another week keeps its date).
    const std::string id = LeagueIdentityOf(lg);
    // Frames are found by league and date, so two weeks of one date share them. The search must
    // follow the reload, when the deleted week is gone and the remaining ones are in place; 0
    // means that no week has this date.
    if (WeekSlotDated(lg, date) == 0)
        ReportFailure(ChangeExtraDatabase(id, [&](ExtraDatabase& db) { return db.RemoveWeekFrames(id, date); }),
                      QString::fromLatin1(ExtraDatabaseErrorTitle), QString::fromLatin1(ExtraDatabaseNotFollowedText));
    // Reached even if removing the frames failed, because the week itself is already deleted and
    // the views have to show that.
    LeagueChanged();
}

}  // namespace pv
