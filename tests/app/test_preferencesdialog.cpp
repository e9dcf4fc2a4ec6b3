/*
 * Checks the preferences dialog from both ends: what it shows for given preferences, and what it
 * leaves in memory and in the settings file afterwards. The table of boxes ties each object name
 * to its caption, key and column, and the checks walk it in order. A test first scripts a handler
 * with the fixture's prompter and then opens the dialog; the handler inspects or changes the open
 * dialog, presses Save or Cancel and returns the result. Only after the dialog has returned does a
 * test compare the global Preferences or the stored keys.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "app/preferences.h"
#include "app/preferencesdialog.h"
#include "support/programfixture.h"

using namespace pv;

namespace {

// The object name finds the box in the dialog and the key finds its value in the Preferences group
// of the settings file. inFrame tells the boxes inside the group box from those in the general
// column.
struct BoxRow {
    const char* name;
    const char* caption;
    const char* key;
    bool inFrame;
};

// The dialog's boxes in their order, each with the key it is bound to.
const BoxRow Rows[] = {
    {"prefRemember", "Remember Window Positions", "Remember", false},
    {"PrefPlaySounds", "Play Sounds", "PlaySounds", false},
    {"PrefPrintColor", "Print in Color", "PrintColor", false},
    {"PrefPrintPreview", "Preview before printing", "PrintPreview", false},
    {"PrefConfirmExit", "Confirm on Exit?", "ConfirmExit", false},
    {"PrefConfirmClose", "Confirm on Close League?", "ConfirmClose", false},
    {"PrefShowTips", "Show Tips on Startup", "ShowTips", false},
    {"PrefLoadGrAvGoLa", "Average-Goal-Last", "LoadGrAvGoLa", true},
    {"PrefLoadGrGameNo", "Game number avg", "LoadGrGameNo", true},
    {"PrefLoadGrSeries", "Series scores", "LoadGrSeries", true},
    {"PrefLoadGrRunAvg", "Running average", "LoadGrRunAvg", true},
};

// Preference values with row `on` set to `onValue` and every other row to
// the opposite, so that a box wired to the wrong preference shows.
PreferenceValues OneDiffers(int on, int onValue)
{
    // The index into v is the position in Rows, so a box added to the table or moved in it needs
    // the same change in the assignments below. With on = 1 and onValue = 0, v[1] is 0 and the
    // other ten are 1: only PlaySounds is off.
    int v[std::size(Rows)];
    for (int i = 0; i < int(std::size(Rows)); ++i) v[i] = i == on ? onValue : 1 - onValue;
    PreferenceValues p;
    p.Remember = std::int16_t(v[0]);
    p.PlaySounds = std::int16_t(v[1]);
    p.PrintColor = std::uint8_t(v[2]);
    p.PrintPreview = std::int16_t(v[3]);
    p.ConfirmExit = std::int16_t(v[4]);
    p.ConfirmClose = std::int16_t(v[5]);
    p.ShowTips = std::int16_t(v[6]);
    p.LoadGrAvGoLa = std::int16_t(v[7]);
    p.LoadGrGameNo = std::int16_t(v[8]);
    p.LoadGrSeries = std::int16_t(v[9]);
    p.LoadGrRunAvg = std::int16_t(v[10]);
    return p;
}

// Gives null when there is no check box of that name. findChild searches nested children too, so
// the boxes inside the group box are found from the dialog as well.
QCheckBox* Box(QDialog& d, const char* name) { return d.findChild<QCheckBox*>(QString::fromLatin1(name)); }

// A failed QVERIFY2 returns from this helper only, so the calling handler still goes on to its
// next statement.
void Click(QDialog& d, const char* buttonName)
{
    QPushButton* b = d.findChild<QPushButton*>(QString::fromLatin1(buttonName));
    QVERIFY2(b, buttonName);
    QTest::mouseClick(b, Qt::LeftButton);
}

}  // namespace

class TestPreferencesDialog : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around every test function and, where there is a data
    // function, around every row of it.
    void init() { m_fx = std::make_unique<pvtest::ProgramFixture>(); }
    void cleanup()
    {
        // The prompter is reached through the fixture, so its failures must be collected before
        // the fixture is released.
        QVERIFY2(m_fx->prompterClean(), qPrintable(m_fx->prompterFailures()));
        m_fx.reset();
    }

    void boxesShowTheirPreference_data();
    void boxesShowTheirPreference();
    void layoutFollowsTheTableOrder();
    void saveWritesEveryKey();
    void cancelChangesNothing();
    void displaySizeShowsAndStoresItsSetting_data();
    void displaySizeShowsAndStoresItsSetting();

private:
    // childKeys gives the names without the group prefix, which makes them directly comparable
    // with the keys in Rows.
    QStringList StoredKeys() const
    {
        QSettings ini(m_fx->settingsFile(), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Preferences"));
        return ini.childKeys();
    }
    // An absent key gives an invalid QVariant and so an empty string, which cannot be told from a
    // key stored with empty text.
    QString Stored(const char* key) const
    {
        QSettings ini(m_fx->settingsFile(), QSettings::IniFormat);
        return ini.value(QStringLiteral("Preferences/") + QLatin1String(key)).toString();
    }

    std::unique_ptr<pvtest::ProgramFixture> m_fx;
};

void TestPreferencesDialog::boxesShowTheirPreference_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("value");
    // Two data rows for each of the 11 boxes, 22 in all. Testing a box both on and off also
    // catches one that is stuck in either state.
    for (int i = 0; i < int(std::size(Rows)); ++i) {
        QTest::addRow("%s on, others off", Rows[i].key) << i << 1;
        QTest::addRow("%s off, others on", Rows[i].key) << i << 0;
    }
}

void TestPreferencesDialog::boxesShowTheirPreference()
{
    QFETCH(int, row);
    QFETCH(int, value);
    // Set directly in memory rather than through the settings file, so a mismatch below points at
    // the dialog and not at the reading of the file.
    Preferences = OneDiffers(row, value);

    m_fx->prompter().expectModal(
        [&](QDialog& d) {
            // QVERIFY and QCOMPARE end in a plain return on failure, which a handler returning int
            // cannot contain. The inner void lambda takes that return, and the dialog is still
            // closed by the click that follows.
            [&] {
                QCOMPARE(d.windowTitle(), QStringLiteral("Preferences"));
                for (int i = 0; i < int(std::size(Rows)); ++i) {
                    QCheckBox* box = Box(d, Rows[i].name);
                    QVERIFY2(box, Rows[i].name);
                    QCOMPARE(box->text(), QString::fromLatin1(Rows[i].caption));
                    // For row = 2 and value = 0, box 2 must be unchecked and every other box
                    // checked, mirroring OneDiffers.
                    QCOMPARE(box->isChecked(), i == row ? value == 1 : value == 0);
                    // A box in the general column has another kind of parent, so the cast gives
                    // null and the left side is false, as inFrame demands there.
                    auto* frame = qobject_cast<QGroupBox*>(box->parentWidget());
                    QCOMPARE(frame != nullptr && frame->title() == QStringLiteral("Pre-open Graphs"), Rows[i].inFrame);
                }
            }();
            Click(d, "btnCancel");
            return d.result();
        },
        QStringLiteral("frmPreferences"));
    ShowPreferencesDialog();
}

void TestPreferencesDialog::layoutFollowsTheTableOrder()
{
    m_fx->prompter().expectModal([&](QDialog& d) {
        [&] {
            const QGroupBox* frame = d.findChild<QGroupBox*>();
            QVERIFY(frame);
            const QPushButton* save = d.findChild<QPushButton*>(QStringLiteral("btnSave"));
            const QPushButton* cancel = d.findChild<QPushButton*>(QStringLiteral("btnCancel"));
            QVERIFY(save && cancel);
            QCOMPARE(save->text(), QStringLiteral("&Save"));
            QCOMPARE(cancel->text(), QStringLiteral("&Cancel"));

            // Each box below the one before it in its column; the general
            // column left of the frame.
            QRect previous[2];
            for (const BoxRow& r : Rows) {
                const QCheckBox* box = Box(d, r.name);
                // Boxes in the frame have positions relative to the frame; mapTo brings both
                // columns into the dialog's coordinates.
                const QRect place(box->mapTo(&d, QPoint(0, 0)), box->size());
                // One slot per column, held by reference so that the assignment at the end of the
                // loop updates it. A default QRect is null, which lets the first box of a column
                // pass without a comparison.
                QRect& above = previous[r.inFrame ? 1 : 0];
                // bottom() is top + height - 1: a box at 10 with height 20 ends at 29, and the
                // next may start at 29 or lower.
                if (!above.isNull()) QVERIFY2(place.top() >= above.bottom(), r.name);
                if (!r.inFrame) QVERIFY2(place.right() < frame->geometry().left(), r.name);
                above = place;
            }
        }();
        Click(d, "btnCancel");
        return d.result();
    });
    ShowPreferencesDialog();
}

void TestPreferencesDialog::saveWritesEveryKey()
{
    // Defaults in force, nothing stored yet; the user flips two boxes.
    m_fx->prompter().expectModal([&](QDialog& d) {
        Box(d, "PrefPlaySounds")->click();    // 1 -> 0
        Box(d, "PrefLoadGrSeries")->click();  // 0 -> 1
        Click(d, "btnSave");
        return d.result();
    });
    ShowPreferencesDialog();

    // A default-constructed PreferenceValues holds the defaults, so only the two flipped boxes
    // need setting.
    PreferenceValues expected;
    expected.PlaySounds = 0;
    expected.LoadGrSeries = 1;
    QVERIFY(Preferences == expected);

    // Both lists are sorted because childKeys need not follow the table's order. Equality also
    // rules out extra keys, so an untouched display size must not be written here.
    QStringList keys = StoredKeys();
    keys.sort();
    QStringList all;
    for (const BoxRow& r : Rows) all << QString::fromLatin1(r.key);
    all.sort();
    QCOMPARE(keys, all);
    // In the order of Rows: the defaults, except for entries 1 and 9, which are the two boxes
    // flipped above.
    const char* expectedTexts[] = {"1", "0", "0", "1", "1", "0", "1", "1", "1", "1", "0"};
    for (int i = 0; i < int(std::size(Rows)); ++i) QCOMPARE(Stored(Rows[i].key), QString::fromLatin1(expectedTexts[i]));
}

void TestPreferencesDialog::cancelChangesNothing()
{
    {
        // The inner scope matters: the QSettings destructor writes pending changes out, so the
        // file is complete before it is read below. Both values differ from the defaults, so
        // falling back to defaults would show.
        QSettings ini(m_fx->settingsFile(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Preferences/PlaySounds"), QStringLiteral("0"));
        ini.setValue(QStringLiteral("Preferences/ConfirmClose"), QStringLiteral("1"));
    }
    ReadPreferences();
    const PreferenceValues before = Preferences;
    QFile file(m_fx->settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The raw bytes are kept, so even a rewrite with equal values but another layout would count
    // as a change.
    const QByteArray storedBefore = file.readAll();
    file.close();

    m_fx->prompter().expectModal([&](QDialog& d) {
        // Every box is flipped, so a single one that leaked into Preferences or the file would be
        // noticed.
        for (const BoxRow& r : Rows) Box(d, r.name)->click();
        Click(d, "btnCancel");
        return d.result();
    });
    ShowPreferencesDialog();

    QVERIFY(Preferences == before);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), storedBefore);
}

void TestPreferencesDialog::displaySizeShowsAndStoresItsSetting_data()
{
    QTest::addColumn<QString>("stored");  // "" for no DisplayScale key
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("chosen");  // "" to save as shown
    QTest::addColumn<QString>("storedAfter");
    QTest::addColumn<int>("readAfter");
    QTest::newRow("unset, kept") << ""
                                 << "Follow the desktop"
                                 << ""
                                 << "" << 0;
    QTest::newRow("unset, 150% chosen") << ""
                                        << "Follow the desktop"
                                        << "150%"
                                        << "150" << 150;
    QTest::newRow("175%, back to the desktop") << "175"
                                               << "175%"
                                               << "Follow the desktop"
                                               << "0" << 0;
    QTest::newRow("200%, kept") << "200"
                                << "200%"
                                << ""
                                << "200" << 200;
    // 130 is not among the sizes offered: it is shown and read as the desktop's, yet saving
    // without a new choice leaves the stored text 130 alone.
    QTest::newRow("no size of the list reads as the desktop's") << "130"
                                                                << "Follow the desktop"
                                                                << ""
                                                                << "130" << 0;
}

// The box shows the stored size; saving writes the key only when the choice
// changed, so a display size never chosen stays unset.
void TestPreferencesDialog::displaySizeShowsAndStoresItsSetting()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, chosen);
    QFETCH(QString, storedAfter);
    QFETCH(int, readAfter);
    // Without a stored text the key is not created at all, which is a different case from storing
    // 0.
    if (!stored.isEmpty()) {
        QSettings ini(m_fx->settingsFile(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Preferences/DisplayScale"), stored);
    }
    m_fx->prompter().expectModal([&](QDialog& d) {
        [&] {
            auto* size = d.findChild<QComboBox*>(QStringLiteral("cboDisplaySize"));
            QVERIFY(size);
            QCOMPARE(size->currentText(), shown);
            QStringList items;
            for (int i = 0; i < size->count(); ++i) items << size->itemText(i);
            QCOMPARE(items,
                     QStringList({QStringLiteral("Follow the desktop"), QStringLiteral("100%"), QStringLiteral("125%"),
                                  QStringLiteral("150%"), QStringLiteral("175%"), QStringLiteral("200%")}));
            auto* note = d.findChild<QLabel*>(QStringLiteral("lblDisplaySizeNote"));
            QVERIFY(note);
            QCOMPARE(note->text(), QStringLiteral("Takes effect at the next start."));
            // Must come after the check of the items: findText gives -1 for a missing text, and
            // setting that index would clear the selection.
            if (!chosen.isEmpty()) size->setCurrentIndex(size->findText(chosen));
        }();
        Click(d, "btnSave");
        return d.result();
    });
    ShowPreferencesDialog();
    // The stored text and the value read from it are checked separately because they can differ,
    // as with 130 stored and 0 read.
    QCOMPARE(Stored("DisplayScale"), storedAfter);
    QCOMPARE(ReadDisplayScale(), readAfter);
}

// QTEST_MAIN supplies main(). The class with Q_OBJECT is declared in a source file, so the
// generated moc code has to be included after it.
QTEST_MAIN(TestPreferencesDialog)
#include "test_preferencesdialog.moc"
