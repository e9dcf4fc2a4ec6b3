/*
 * Brings bowling scores into the datafile from text files through one dialog with two uses. The
 * season import checks the names, finds and reads both files into m_summary and m_scores, then
 * swaps to an accept panel; Accept appends them as a new league and Decline goes back. The raw
 * scores import reads one file, asks about its average and writes the scores into the open league.
 * Both take a safety copy before they change CurrentLeague, and a failed save brings its old
 * contents back. Since Pause lets events through in the middle of a step, m_working guards against
 * a second start or a close.
 */
#include "utils/importwindow.h"

#include <filesystem>
#include <optional>
#include <string>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/busynotice.h"
#include "app/centreddialog.h"
#include "app/errors.h"
#include "app/help.h"
#include "app/leaguechange.h"
#include "app/mainwindow.h"
#include "app/prompter.h"
#include "app/recordtext.h"
#include "app/safetycopy.h"
#include "app/textentry.h"
#include "app/twips.h"
#include "app/views.h"
#include "core/dates.h"
#include "core/importfiles.h"
#include "core/store.h"

namespace pv {
namespace {

// The pacing is built at first use and shared by every dialog. Pause is handed a fresh value at
// each step, so a change made during an import counts from the next step on.
ImportPacing& Pacing()
{
    static ImportPacing pacing;
    return pacing;
}

constexpr int HelpContext = 90;
// The field takes no more characters than this; the preset "myseason" has exactly 8.
constexpr int OldSeasonLength = 8;
constexpr int PanelWidthTwips = 6600;

const QString ProgramTitle = QStringLiteral("Pinvale 95");
const QString ImportTitle = QStringLiteral("Import");
const QString RescueTitle = QStringLiteral("Rescue complete");

QString ShortDate(double serial) { return Text(ShortDateText(serial)); }

// A summary text (Windows-1252) shown through the record text conversion.
QString Shown(const std::string& cp1252) { return Text(FixedText<40>(cp1252)); }

QLabel* WrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QPushButton* Button(const QString& caption, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Builds all three panels whichever import it was opened for, and shows one at a time. The widget
// pointers below are not owned here: each widget has a Qt parent that deletes it. The season
// members are used only by the season import; raw scores stay local to their method.
class frmImport final : public CentredDialog {
public:
    enum class Panel { Normal, Rescue };

    frmImport(frmMain& window, Panel panel);

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    QWidget* MakeNormalPanel();
    QWidget* MakeAcceptPanel();
    QWidget* MakeRescuePanel();

    void ImportVersion4();
    void Accept();
    void Decline();
    void ImportRawScores();

    // The progress line of the panel shown, painted at once.
    void Progress(QLabel* line, const QString& text);
    void Pause(int ms);
    void SetWorking(bool working, QPushButton* cancel, QPushButton* help);
    void OldSeasonFocus();

    frmMain& m_window;
    // True while files are looked for and read, and for raw scores until they are saved. A path
    // that leaves the window open has to lower it again, or the window could no longer be closed.
    bool m_working = false;

    QWidget* pnlNormal = nullptr;
    QWidget* pnlNormalAccept = nullptr;
    QWidget* pnlRescue = nullptr;
    QLineEdit* txtOldSeason = nullptr;
    QLineEdit* txtNewSeason = nullptr;
    QLabel* lblUpdate = nullptr;
    QLabel* lblUpdate2 = nullptr;
    QPushButton* buttHelp = nullptr;
    QPushButton* buttImport = nullptr;
    QPushButton* buttCancel = nullptr;
    QPushButton* buttRescueHelp = nullptr;
    QPushButton* buttRescueImport = nullptr;
    QPushButton* buttRescueCancel = nullptr;
    QLabel* lblSeasonName = nullptr;
    QLabel* lblBowlerName = nullptr;
    QLabel* lblBowlingCenter = nullptr;
    QLabel* lblLeagueName = nullptr;
    QLabel* lblTeamName = nullptr;
    QLabel* lblAverage = nullptr;
    QLabel* lblWeeks = nullptr;
    QLabel* lblStartDate = nullptr;
    QLabel* lblEndDate = nullptr;

    // The season read, held between reading and accepting.
    QString m_description;
    SeasonSummary m_summary;
    ImportedScores m_scores;
};

frmImport::frmImport(frmMain& window, Panel panel)
    : CentredDialog(&window, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                                 Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_window(window)
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(ImportTitle);
    auto* layout = new QVBoxLayout(this);
    // The window follows its layout, so it grows or shrinks by itself when one panel is hidden and
    // another shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    pnlNormal = MakeNormalPanel();
    pnlNormalAccept = MakeAcceptPanel();
    pnlRescue = MakeRescuePanel();
    // The common width keeps the window from changing its breadth between panels. All start
    // hidden, so that just the one chosen below takes up room.
    for (QWidget* p : {pnlNormal, pnlNormalAccept, pnlRescue}) {
        p->setFixedWidth(TwipsToPixelsX(PanelWidthTwips));
        layout->addWidget(p);
        p->hide();
    }
    if (panel == Panel::Normal) {
        pnlNormal->show();
        buttImport->setDefault(true);
        txtOldSeason->setFocus();
    } else {
        pnlRescue->show();
        buttRescueImport->setDefault(true);
    }
}

QWidget* frmImport::MakeNormalPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlNormal"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* instructions = new QGroupBox(QStringLiteral("Instructions"), panel);
    instructions->setObjectName(QStringLiteral("fraInstructions"));
    auto* steps = new QVBoxLayout(instructions);
    const QString texts[] = {
        QStringLiteral("1. Start the older DOS version of Pinvale, open the season you want to bring over and "
                       "choose 'Print/Export' from its 'Utility' menu."),
        QStringLiteral("2. Export both the season summary and the game scores. The files are named like the "
                       "season file, with the extensions '.sum' and '.gms'."),
        QStringLiteral("3. Move both files into the Pinvale 95 directory, the folder of your datafile, then "
                       "type the old season name below and click Import."),
    };
    for (int i = 0; i < 3; ++i) {
        QLabel* step = WrappedLabel(texts[i], instructions);
        step->setObjectName(QStringLiteral("lblInstructions%1").arg(i + 1));
        steps->addWidget(step);
    }
    layout->addWidget(instructions);

    auto* oldSeason = new QGroupBox(QStringLiteral("Old season name"), panel);
    oldSeason->setObjectName(QStringLiteral("fraOldSeason"));
    auto* oldLayout = new QVBoxLayout(oldSeason);
    txtOldSeason = new QLineEdit(QStringLiteral("myseason"), oldSeason);
    txtOldSeason->setObjectName(QStringLiteral("txtOldSeason"));
    txtOldSeason->setMaxLength(OldSeasonLength);
    oldLayout->addWidget(txtOldSeason);
    oldLayout->addWidget(WrappedLabel(
        QStringLiteral("The old season name is the filename that your old records were kept in."), oldSeason));
    oldLayout->addWidget(WrappedLabel(QStringLiteral("Do not include any extension!"), oldSeason));
    layout->addWidget(oldSeason);

    auto* newSeason = new QGroupBox(QStringLiteral("New season name"), panel);
    newSeason->setObjectName(QStringLiteral("fraNewSeason"));
    auto* newLayout = new QVBoxLayout(newSeason);
    txtNewSeason = new QLineEdit(QStringLiteral("Imported season"), newSeason);
    txtNewSeason->setObjectName(QStringLiteral("txtNewSeason"));
    txtNewSeason->setMaxLength(NewSeasonNameLength);
    newLayout->addWidget(txtNewSeason);
    layout->addWidget(newSeason);

    lblUpdate = new QLabel(panel);
    lblUpdate->setObjectName(QStringLiteral("lblUpdate"));
    layout->addWidget(lblUpdate);

    auto* buttons = new QHBoxLayout;
    buttHelp = Button(QStringLiteral("More &Help"), "buttHelp", panel);
    buttImport = Button(QStringLiteral("&Import"), "buttImport", panel);
    buttCancel = Button(QStringLiteral("&Cancel"), "buttCancel", panel);
    buttons->addWidget(buttHelp);
    buttons->addStretch();
    buttons->addWidget(buttImport);
    buttons->addWidget(buttCancel);
    layout->addLayout(buttons);

    connect(buttHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(HelpContext); });
    connect(buttImport, &QPushButton::clicked, this, [this] { ImportVersion4(); });
    connect(buttCancel, &QPushButton::clicked, this, [this] { reject(); });
    return panel;
}

QWidget* frmImport::MakeAcceptPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlNormalAccept"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* title = new QLabel(QStringLiteral("Save this season?"), panel);
    title->setObjectName(QStringLiteral("lblAcceptTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(WrappedLabel(
        QStringLiteral("Please verify that the information below is correct before you save it. When you accept "
                       "this season, a season goal will be calculated for you at the rate of your current "
                       "average + 10."),
        panel));

    auto* info = new QGroupBox(QStringLiteral("Season info"), panel);
    info->setObjectName(QStringLiteral("fraSeasonInfo"));
    auto* grid = new QGridLayout(info);
    // Each entry holds the address of a label member, so that one loop can create the nine labels
    // and fill the members. `names` is read with the same index and must keep this order: an entry
    // moved in one list alone would give a label another's object name.
    const std::pair<const char*, QLabel**> rows[] = {
        {"Season name:", &lblSeasonName}, {"Bowler name:", &lblBowlerName}, {"Bowling center:", &lblBowlingCenter},
        {"League name:", &lblLeagueName}, {"Team name:", &lblTeamName},     {"Average:", &lblAverage},
        {"# weeks:", &lblWeeks},          {"Start date:", &lblStartDate},   {"End date:", &lblEndDate},
    };
    const char* names[] = {"lblSeasonName", "lblBowlerName", "lblBowlingCenter", "lblLeagueName", "lblTeamName",
                           "lblAverage",    "lblWeeks",      "lblStartDate",     "lblEndDate"};
    int row = 0;
    // The values come from the imported files, so the labels take them as plain text: a name
    // holding an angle bracket is shown as it is and not read as markup.
    for (const auto& [caption, value] : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), info), row, 0);
        *value = new QLabel(info);
        (*value)->setObjectName(QLatin1String(names[row]));
        (*value)->setTextFormat(Qt::PlainText);
        grid->addWidget(*value, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(info);

    auto* buttons = new QHBoxLayout;
    QPushButton* accept = Button(QStringLiteral("&Accept"), "buttAccept", panel);
    QPushButton* decline = Button(QStringLiteral("&Decline"), "buttDecline", panel);
    buttons->addStretch();
    buttons->addWidget(accept);
    buttons->addWidget(decline);
    layout->addLayout(buttons);
    connect(accept, &QPushButton::clicked, this, [this] { Accept(); });
    connect(decline, &QPushButton::clicked, this, [this] { Decline(); });
    return panel;
}

QWidget* frmImport::MakeRescuePanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlRescue"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* title = new QLabel(QStringLiteral("Raw Scores Import"), panel);
    title->setObjectName(QStringLiteral("lblRescueTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(WrappedLabel(
        QStringLiteral("Scores and dates can be imported from a text file in Pinvale's raw scores format: "
                       "'import.txt' in the Pinvale 95 directory, one week per line, the date followed by the "
                       "scores of that week's games. They are written into the open league from week 1 on."),
        panel));
    QLabel* warning = WrappedLabel(QStringLiteral("Please see online help for very important instructions!"), panel);
    warning->setObjectName(QStringLiteral("lblRescueWarning"));
    warning->setFont(bold);
    layout->addWidget(warning);

    lblUpdate2 = new QLabel(panel);
    lblUpdate2->setObjectName(QStringLiteral("lblUpdate2"));
    layout->addWidget(lblUpdate2);

    auto* buttons = new QHBoxLayout;
    buttRescueHelp = Button(QStringLiteral("Required &Help"), "buttRescueHelp", panel);
    buttRescueImport = Button(QStringLiteral("&Import"), "buttRescueImport", panel);
    buttRescueCancel = Button(QStringLiteral("&Cancel"), "buttRescueCancel", panel);
    buttons->addWidget(buttRescueHelp);
    buttons->addStretch();
    buttons->addWidget(buttRescueImport);
    buttons->addWidget(buttRescueCancel);
    layout->addLayout(buttons);

    connect(buttRescueHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(HelpContext); });
    connect(buttRescueImport, &QPushButton::clicked, this, [this] { ImportRawScores(); });
    connect(buttRescueCancel, &QPushButton::clicked, this, [this] { reject(); });
    return panel;
}

// While a step runs the window stays: a close from the window frame would
// otherwise end the import half way.
void frmImport::closeEvent(QCloseEvent* e)
{
    if (m_working) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Cancel, Escape and, through QDialog::closeEvent, the window frame all come here, so this test
// also covers the ways out that closeEvent does not see.
void frmImport::reject()
{
    if (!m_working) QDialog::reject();
}

void frmImport::Progress(QLabel* line, const QString& text)
{
    line->setText(text);
    // repaint draws the label now; setText alone would wait for the event loop, which does not run
    // while a file is being read.
    line->repaint();
}

void frmImport::Pause(int ms)
{
    // Every event is handled while the window waits, clicks and keys too:
    // held back, a click would land after the wait on whatever button the
    // next panel has there. The working flag makes Import, Cancel and
    // closing do nothing meanwhile.
    if (ms <= 0) {
        // One pass over the waiting events stands in for the wait, so a pace of 0 still delivers
        // clicks while the flag is up.
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The Import button is not disabled here; its handler returns when m_working is set. Cancel and
// Help are passed in because each panel has its own pair.
void frmImport::SetWorking(bool working, QPushButton* cancel, QPushButton* help)
{
    m_working = working;
    cancel->setEnabled(!working);
    help->setEnabled(!working);
}

// Selects the text as well, so the next key typed replaces the refused name.
void frmImport::OldSeasonFocus()
{
    txtOldSeason->setFocus();
    txtOldSeason->selectAll();
}

// Reads a season in three stages: check the typed names, find both files, then read and show them.
// Nothing is written to the datafile here; the result waits in the members for Accept.
void frmImport::ImportVersion4()
{
    // A click or Enter that arrives during a Pause lands here again and must not start a second
    // import.
    if (m_working) return;
    const QString description = TrimmedText(txtNewSeason->text());
    const QString stem = TrimmedText(txtOldSeason->text());
    if (const Status name = CheckOldSeasonName(stem.toStdString()); !name) {
        Tell(QString::fromStdString(name.reason), ProgramTitle, Icon::Exclamation);
        OldSeasonFocus();
        return;
    }
    if (RefuseUnstorableText(description, QStringLiteral("New season name"))) {
        txtNewSeason->setFocus();
        return;
    }
    const QString summaryName = stem + QString::fromLatin1(SummaryExtension);
    const QString scoresName = stem + QString::fromLatin1(ScoresExtension);

    // The window must not close under a wait; the buttons stay as they are
    // until the files are found.
    m_working = true;
    Progress(lblUpdate, QStringLiteral("Checking for ") + summaryName);
    Pause(Pacing().fileStepMs);
    const std::optional<std::filesystem::path> summaryFile = FindImportFile({}, summaryName.toStdString());
    if (!summaryFile) {
        // Lowered before the message, so the window is usable again as soon as that is answered.
        // Cancel and Help were not disabled yet, which is why SetWorking is not needed.
        m_working = false;
        Tell(Text(SummaryMissingText(stem.toStdString())), ProgramTitle, Icon::None);
        OldSeasonFocus();
        return;
    }
    Progress(lblUpdate, QStringLiteral("Checking for ") + scoresName);
    Pause(Pacing().fileStepMs);
    const std::optional<std::filesystem::path> scoresFile = FindImportFile({}, scoresName.toStdString());
    if (!scoresFile) {
        m_working = false;
        Tell(Text(ScoresMissingText(stem.toStdString())), ProgramTitle, Icon::None);
        OldSeasonFocus();
        return;
    }

    SetWorking(true, buttCancel, buttHelp);
    Status read;
    {
        const BusyPointer busy;
        Progress(lblUpdate, QStringLiteral("Reading ") + summaryName);
        Pause(Pacing().fileStepMs);
        read = ReadSeasonSummaryFile(*summaryFile, m_summary);
        if (read) {
            Progress(lblUpdate, QStringLiteral("Bowler: ") + Shown(m_summary.bowler));
            Progress(lblUpdate, QStringLiteral("House: ") + Shown(m_summary.house));
            Progress(lblUpdate, QStringLiteral("League: ") + Shown(m_summary.league));
            Progress(lblUpdate, QStringLiteral("Team: ") + Shown(m_summary.team));
            Progress(lblUpdate, QStringLiteral("Start: ") + ShortDate(m_summary.startDate));
            Progress(lblUpdate, QStringLiteral("End: ") + ShortDate(m_summary.endDate));
            Progress(lblUpdate, QStringLiteral("Reading ") + scoresName);
            read = ReadGameScoresFile(*scoresFile, m_scores);
        }
        if (read) {
            for (std::size_t w = 0; w < m_scores.weeks.size(); ++w) {
                // Weeks are stored from index 0 and shown from 1, so w = 0 is announced as week 1.
                // The wait is per week: 30 weeks at 50 ms would take 1.5 seconds.
                Progress(lblUpdate, Text(WeekProgressText(int(w) + 1, m_scores.weeks[w], m_scores.games)));
                Pause(Pacing().weekStepMs);
            }
        }
    }
    if (!read) {
        SetWorking(false, buttCancel, buttHelp);
        lblUpdate->clear();
        ReportFailure(read, ImportTitle, QString::fromLatin1(ImportRefusedText));
        OldSeasonFocus();
        return;
    }

    // Accept takes the name from here and not from the text field, so what is stored is the
    // trimmed, checked name shown on the panel.
    m_description = description;
    lblSeasonName->setText(description);
    lblBowlerName->setText(Shown(m_summary.bowler));
    lblBowlingCenter->setText(Shown(m_summary.house));
    lblLeagueName->setText(Shown(m_summary.league));
    lblTeamName->setText(Shown(m_summary.team));
    lblAverage->setText(Text(ImportedAverageText(m_scores)));
    lblWeeks->setText(QString::number(m_scores.weeks.size()));
    lblStartDate->setText(ShortDate(m_summary.startDate));
    lblEndDate->setText(ShortDate(m_summary.endDate));
    pnlNormal->hide();
    pnlNormalAccept->show();
    // Looked up by object name because no member holds the button. The name must match the one
    // given in MakeAcceptPanel, as the result is used at once and would otherwise be null.
    findChild<QPushButton*>(QStringLiteral("buttAccept"))->setDefault(true);
    // The window stays in the working state: the accept panel has no Cancel,
    // and closing it from the frame declines.
    m_working = false;
}

// The steps depend on each other: safety copy, snapshot of the open league, append, and only then
// the news to the tree. AppendLeague works on CurrentLeague, so the imported season has to replace
// the open league there before it is called.
void frmImport::Accept()
{
    const BusyPointer busy;
    // A copy that cannot be made stops the import with nothing written; the
    // window stays so the user may try again or decline.
    if (!TakeSafetyCopy()) return;
    FixedText<45> description;
    StoreText(description, m_description);
    // The whole state is kept and not just the league, so that its record number comes back with
    // it.
    const CurrentLeagueState before = CurrentLeague;
    CurrentLeague.league = ImportedLeague(description.trimmed(), m_summary, m_scores);
    const Status appended = AppendLeague();
    if (!appended) {
        // Nothing was written: the league that was open stays as it was and
        // the user may try again or decline.
        CurrentLeague = before;
        ReportFailure(appended, QString::fromLatin1(SaveFailureTitle), QString::fromLatin1(SaveFailureText));
        return;
    }
    // Read before ClearLeague, which closes the league this number belongs to; LeaguesChanged
    // needs it to show the new one.
    const int added = CurrentLeague.recordNumber;

    // The league open until now is closed, the folder list derived again
    // (which files the new league under "Sample Season #1") and the new
    // league announced; then it is opened as the tree opens a league.
    ClearLeague();
    const Status derived = DeriveSeasonFolders();
    LeaguesChanged(added);
    // Opens what the tree has selected, so LeaguesChanged must have put the new league there
    // first. The graphs are redrawn after that, from the league now open.
    m_window.OpenSelectedLeague();
    Run(View::RedrawGraphs);
    done(QDialog::Accepted);
    // Told after the window is closed. The league is already in the datafile by then, so a failure
    // to derive the folders does not undo the import.
    ReportFailure(derived, QString::fromLatin1(DatafileErrorTitle),
                  QStringLiteral("The season folders could not be read again."));
}

// Returns to the first panel with both typed names still in their fields. What was read stays in
// the members until the next Import reads over it.
void frmImport::Decline()
{
    lblUpdate->clear();
    pnlNormalAccept->hide();
    pnlNormal->show();
    SetWorking(false, buttCancel, buttHelp);
    buttImport->setDefault(true);
}

// Does in one run what the season import spreads over two panels: find, read, ask, save. A refusal
// or failure at any point before the save leaves the open league as it was.
void frmImport::ImportRawScores()
{
    if (m_working) return;
    const std::optional<std::filesystem::path> file = FindImportFile({}, RawScoresFileName);
    if (!file) {
        Tell(QString::fromLatin1(RawScoresMissingText), ProgramTitle, Icon::None);
        return;
    }

    SetWorking(true, buttRescueCancel, buttRescueHelp);
    ImportedScores scores;
    Status read;
    {
        const BusyPointer busy;
        read = ReadRawScoresFile(*file, scores);
        if (read) {
            for (std::size_t w = 0; w < scores.weeks.size(); ++w) {
                Progress(lblUpdate2, Text(WeekProgressText(int(w) + 1, scores.weeks[w], scores.games)));
                Pause(Pacing().weekStepMs);
            }
        }
    }
    // Used on the ways out that keep the window open; leaving one without it would keep Cancel
    // disabled and closing refused.
    auto ready = [this] {
        lblUpdate2->clear();
        SetWorking(false, buttRescueCancel, buttRescueHelp);
    };
    if (!read) {
        ready();
        ReportFailure(read, ImportTitle, QString::fromLatin1(ImportRefusedText));
        return;
    }

    const QString question = QStringLiteral("Your average for these scores is ") + Text(ImportedAverageText(scores)) +
                             QStringLiteral(". Save these scores?");
    // No is the default and only an explicit Yes goes on, because saving writes into the weeks of
    // the open league from week 1.
    if (CurrentPrompter().message(question, RescueTitle, Buttons::YesNo, Icon::Question, Answer::No) != Answer::Yes) {
        ready();
        return;
    }

    // Begins after the question, so the user answers it without the busy pointer.
    const BusyPointer busy;
    if (!TakeSafetyCopy()) {
        ready();
        return;
    }
    // The league as it was before the scores go in. SaveWorkingCopy needs it, so the copy must be
    // taken before ApplyRawScores changes the league in place.
    const League before = CurrentLeague.league;
    ApplyRawScores(CurrentLeague.league, scores);
    if (!SaveWorkingCopy(before)) {
        // The failure was shown and the league put back as stored; the
        // window stays so the user can try again.
        ready();
        return;
    }
    // One league changed its contents and none was added, so the list is not announced anew with
    // LeaguesChanged.
    LeagueChanged();
    m_working = false;
    done(QDialog::Accepted);
}

}  // namespace

void SetImportPacing(const ImportPacing& pacing) { Pacing() = pacing; }

ImportPacing CurrentImportPacing() { return Pacing(); }

// Needs no open league, since the season becomes a new one. The dialog lives on the stack, so
// showModal has to run until it is closed.
void RunVersion4Import(frmMain& window)
{
    frmImport dialog(window, frmImport::Panel::Normal);
    CurrentPrompter().showModal(dialog);
}

void RunRawScoresImport(frmMain& window)
{
    // The scores go into the working copy, which holds a league only while
    // one is open; a league merely selected in the tree is not loaded.
    if (CurrentLeague.recordNumber <= 0 || !window.Action(QLatin1String(mnuFileImportRaw))->isEnabled()) return;
    frmImport dialog(window, frmImport::Panel::Rescue);
    CurrentPrompter().showModal(dialog);
}

void InstallImport(frmMain& window)
{
    // The routines are handed to the views and may outlive the window. A QPointer turns null when
    // the window is destroyed, where a plain reference would dangle.
    const QPointer<frmMain> w(&window);
    InstallView(View::ImportVersion4, [w] {
        if (w) RunVersion4Import(*w);
    });
    InstallView(View::ImportRawScores, [w] {
        if (w) RunRawScoresImport(*w);
    });
}

}  // namespace pv
