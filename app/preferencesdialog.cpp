/*
 * Builds the modal window in which the user edits the preferences, the two drive folders and the
 * display size. A table ties each check box to a member of PreferenceValues, and both filling the
 * boxes and saving them walk that table by index. The constructor loads the widgets from
 * Preferences and the settings store, and from then on edits live only in the widgets. Save
 * carries them back to both places and closes the window, while Cancel closes it without storing.
 */
#include "app/preferencesdialog.h"

#include <cstdint>
#include <type_traits>
#include <variant>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/busynotice.h"
#include "app/centreddialog.h"
#include "app/preferences.h"
#include "app/prompter.h"
#include "app/settings.h"
#include "app/twips.h"

namespace pv {
namespace {

// PrintColor is a byte, the others 16-bit; the box reaches either.
using PreferenceMember = std::variant<std::int16_t PreferenceValues::*, std::uint8_t PreferenceValues::*>;

// One row of the table. The name becomes the widget's object name, inGraphFrame chooses the
// column, and member says which field the box loads and stores.
struct PreferenceBox {
    const char* name;
    const char* caption;
    bool inGraphFrame;
    PreferenceMember member;
};

// In dialog order: the general column first, then the "Pre-open Graphs" frame.
const PreferenceBox Boxes[] = {
    {"prefRemember", "Remember Window Positions", false, &PreferenceValues::Remember},
    {"PrefPlaySounds", "Play Sounds", false, &PreferenceValues::PlaySounds},
    {"PrefPrintColor", "Print in Color", false, &PreferenceValues::PrintColor},
    {"PrefPrintPreview", "Preview before printing", false, &PreferenceValues::PrintPreview},
    {"PrefConfirmExit", "Confirm on Exit?", false, &PreferenceValues::ConfirmExit},
    {"PrefConfirmClose", "Confirm on Close League?", false, &PreferenceValues::ConfirmClose},
    {"PrefShowTips", "Show Tips on Startup", false, &PreferenceValues::ShowTips},
    {"PrefLoadGrAvGoLa", "Average-Goal-Last", true, &PreferenceValues::LoadGrAvGoLa},
    {"PrefLoadGrGameNo", "Game number avg", true, &PreferenceValues::LoadGrGameNo},
    {"PrefLoadGrSeries", "Series scores", true, &PreferenceValues::LoadGrSeries},
    {"PrefLoadGrRunAvg", "Running average", true, &PreferenceValues::LoadGrRunAvg},
};

// The visitor is compiled once for each pointer type in the variant, so the byte and the 16-bit
// members both come back widened to int.
int Value(const PreferenceValues& values, const PreferenceBox& box)
{
    return std::visit([&](auto member) { return static_cast<int>(values.*member); }, box.member);
}

// The cast narrows to the type of the member itself. Save passes only 0 or 1, which fits both
// types; a larger value could be cut.
void SetValue(PreferenceValues& values, const PreferenceBox& box, int value)
{
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(values.*member)>;
            values.*member = static_cast<T>(value);
        },
        box.member);
}

class frmPreferences : public CentredDialog {
public:
    // With CustomizeWindowHint, Qt adds only the title bar parts that are asked for, here the
    // title alone, so there is no close button.
    explicit frmPreferences(QWidget* parent)
        : CentredDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setObjectName(QStringLiteral("frmPreferences"));
        setWindowTitle(QStringLiteral("Preferences"));

        auto* general = new QVBoxLayout;
        auto* graphFrame = new QGroupBox(QStringLiteral("Pre-open Graphs"));
        graphFrame->setObjectName(QStringLiteral("fraPreOpenGraphs"));
        auto* graphs = new QVBoxLayout(graphFrame);
        // m_checks must grow by one box per table row, in table order, because Save pairs the two
        // by index.
        for (const PreferenceBox& box : Boxes) {
            auto* check = new QCheckBox(QString::fromLatin1(box.caption));
            check->setObjectName(QString::fromLatin1(box.name));
            // Any nonzero value shows as ticked, and Save turns it into 1: a stored 5 appears
            // ticked and is written back as 1.
            check->setChecked(Value(Preferences, box) != 0);
            (box.inGraphFrame ? graphs : general)->addWidget(check);
            m_checks.push_back(check);
        }
        general->addStretch();
        graphs->addStretch();

        auto* columns = new QHBoxLayout;
        columns->addLayout(general);
        columns->addSpacing(12);
        columns->addWidget(graphFrame);

        // The folders that stand for the backup drives.
        auto* drives = new QGridLayout;
        // The letter gives the grid row, 'A' to 0 and 'B' to 1, and the same order fills m_drives,
        // where Save looks the folders up.
        for (const char drive : {'A', 'B'}) {
            const int row = drive - 'A';
            auto* label = new QLabel(QStringLiteral("Drive %1:").arg(QLatin1Char(drive)));
            auto* folder = new QLineEdit(ReadDriveFolder(drive));
            folder->setObjectName(QStringLiteral("txtDrive%1").arg(QLatin1Char(drive)));
            folder->setMinimumWidth(TwipsToPixelsX(3600));
            label->setBuddy(folder);
            auto* browse = new QPushButton(QStringLiteral("Browse..."));
            browse->setObjectName(QStringLiteral("btnBrowse%1").arg(QLatin1Char(drive)));
            // The choice goes only into the line edit, so it is not stored until Save. A cancelled
            // chooser returns an empty text, which leaves the folder as it was.
            connect(browse, &QPushButton::clicked, this, [folder, label] {
                const QString chosen = CurrentPrompter().chooseFolder(label->text(), folder->text());
                if (!chosen.isEmpty()) folder->setText(chosen);
            });
            drives->addWidget(label, row, 0);
            drives->addWidget(folder, row, 1);
            drives->addWidget(browse, row, 2);
            m_drives.push_back(folder);
        }

        // The display size, which Qt's scaling applies as the program starts.
        auto* sizeLabel = new QLabel(QStringLiteral("Display size:"));
        m_displaySize = new QComboBox;
        m_displaySize->setObjectName(QStringLiteral("cboDisplaySize"));
        m_displaySize->addItem(QStringLiteral("Follow the desktop"), 0);
        for (const int percent : DisplayScales) m_displaySize->addItem(QStringLiteral("%1%").arg(percent), percent);
        // ReadDisplayScale gives 0 or a listed percentage, and each of these was added as item
        // data, so findData always finds a match. A stored 150 selects index 3, and a stored 130
        // reads as 0 and selects index 0.
        m_displaySize->setCurrentIndex(m_displaySize->findData(ReadDisplayScale()));
        sizeLabel->setBuddy(m_displaySize);
        auto* sizeNote = new QLabel(QStringLiteral("Takes effect at the next start."));
        sizeNote->setObjectName(QStringLiteral("lblDisplaySizeNote"));
        auto* displaySize = new QHBoxLayout;
        displaySize->addWidget(sizeLabel);
        displaySize->addWidget(m_displaySize);
        displaySize->addWidget(sizeNote);
        displaySize->addStretch();

        auto* save = new QPushButton(QStringLiteral("&Save"));
        save->setObjectName(QStringLiteral("btnSave"));
        save->setDefault(true);
        auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
        cancel->setObjectName(QStringLiteral("btnCancel"));
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(save);
        buttons->addWidget(cancel);

        // The widgets above were made without a parent. They become children of the dialog as
        // their layouts are added to this one, and are deleted with it.
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(columns);
        layout->addSpacing(6);
        layout->addLayout(drives);
        layout->addSpacing(6);
        layout->addLayout(displaySize);
        layout->addSpacing(6);
        layout->addLayout(buttons);
        // Keeps the window at the size its contents ask for, so the user cannot resize it.
        layout->setSizeConstraint(QLayout::SetFixedSize);

        connect(save, &QPushButton::clicked, this, [this] { Save(); });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }

private:
    void Save()
    {
        {
            BusyPointer busy;
            // Starting from a copy of the current values means a member without a box would keep
            // its value.
            PreferenceValues values = Preferences;
            for (std::size_t i = 0; i < m_checks.size(); ++i)
                SetValue(values, Boxes[i], m_checks[i]->isChecked() ? 1 : 0);
            WritePreferences(values);
            // Only a changed folder is written: a drive never chosen stays
            // unset, so its first command still asks for it.
            for (const char drive : {'A', 'B'}) {
                // Blanks around the path are dropped before comparing. Emptying a box that had a
                // folder counts as a change and stores an empty text.
                const QString folder = m_drives[static_cast<std::size_t>(drive - 'A')]->text().trimmed();
                if (folder != ReadDriveFolder(drive)) WriteDriveFolder(drive, folder);
            }
            // Likewise the display size: left unset, it follows the desktop.
            const int percent = m_displaySize->currentData().toInt();
            if (percent != ReadDisplayScale()) WriteDisplayScale(percent);
        }
        // Runs after the inner block has ended, so the BusyPointer is already destroyed when the
        // dialog closes.
        accept();
    }

    std::vector<QCheckBox*> m_checks;  // in the order of Boxes
    std::vector<QLineEdit*> m_drives;  // Drive A:, Drive B:
    // The percentage is held as each item's data, so Save reads currentData and not the index or
    // the caption.
    QComboBox* m_displaySize = nullptr;
};

}  // namespace

// The dialog lives on the stack for the length of the modal call. Its result code is not needed,
// because Save has already stored everything before accepting.
void ShowPreferencesDialog()
{
    frmPreferences dialog(QApplication::activeWindow());
    CurrentPrompter().showModal(dialog);
}

}  // namespace pv
