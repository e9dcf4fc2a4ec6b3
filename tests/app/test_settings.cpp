/*
 * Checks reading and writing of preferences, window positions and the tip number in an INI file,
 * and the conversions between twips and pixels. init gives each test function and data row an
 * empty temporary directory, points the settings code at a file in it and resets the global
 * Preferences; cleanup undoes the file setup. Tests plant texts with Store before calling the
 * readers, or call the writers and look at the file through Ini, a QSettings object of the test's
 * own.
 */
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/preferences.h"
#include "app/settings.h"
#include "app/twips.h"
#include "app/windowpositions.h"

using namespace pv;

// Lets QTest keep TwipsRect values in data columns and fetch them back.
Q_DECLARE_METATYPE(pv::TwipsRect)

namespace {

// The order is shared: values in PreferenceByKey, defaults and the texts in the write test are
// matched to these keys by index.
const QStringList PreferenceKeys = {"Remember",     "PlaySounds",   "PrintColor",  "PrintPreview",
                                    "ConfirmExit",  "ConfirmClose", "ShowTips",    "LoadGrAvGoLa",
                                    "LoadGrGameNo", "LoadGrSeries", "LoadGrRunAvg"};

// The program-wide value of one preference, by its settings key.
int PreferenceByKey(const QString& key)
{
    const PreferenceValues& p = Preferences;
    const int values[] = {p.Remember, p.PlaySounds,   p.PrintColor,   p.PrintPreview, p.ConfirmExit, p.ConfirmClose,
                          p.ShowTips, p.LoadGrAvGoLa, p.LoadGrGameNo, p.LoadGrSeries, p.LoadGrRunAvg};
    // "PrintColor" is at index 2 and gives p.PrintColor. The key must be in the list: indexOf
    // returns -1 for others such as TipNum, which the array can't take.
    return values[PreferenceKeys.indexOf(key)];
}

}  // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readPreference_data();
    void readPreference();
    void writePreferencesWritesAllAsDecimalTexts();
    void singleKeyWriters();

    void screenClassForWidth_data();
    void screenClassForWidth();
    void twipsConversion_data();
    void twipsConversion();

    void mainWindowPosition_data();
    void mainWindowPosition();
    void graphWindowPosition_data();
    void graphWindowPosition();
    void storeWindowPositionRoundTrip_data();
    void storeWindowPositionRoundTrip();

private:
    // The test's own INI file, opened a second way to see exactly what was written.
    QSettings& Ini();
    void Store(const QString& section, const QString& key, const QString& text);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QSettings> m_ini;
    QString m_path;
};

void TestSettings::initTestCase()
{
    // A second guard: were a test ever to reach the platform store, it would
    // land in Qt's test location, not in the user's settings.
    QStandardPaths::setTestModeEnabled(true);
}

void TestSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath("settings.ini");
    // Must come before any read or write in the test, so that these go to the temporary file.
    UseSettingsFile(m_path);
    // Preferences is global and would otherwise carry values over from the row before.
    ResetPreferences();
}

void TestSettings::cleanup()
{
    // Order matters: the test's own QSettings goes first, as destroying it may still write to the
    // file; then the settings code leaves the file, and the directory is deleted last.
    m_ini.reset();
    UseSettingsFile(QString());
    m_dir.reset();
}

QSettings& TestSettings::Ini()
{
    // A new object each time, so the returned reference is valid until the next Ini call or
    // cleanup.
    m_ini = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    return *m_ini;
}

void TestSettings::Store(const QString& section, const QString& key, const QString& text)
{
    QSettings ini(m_path, QSettings::IniFormat);
    ini.setValue(section + "/" + key, text);
}

void TestSettings::readPreference_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");

    // In PreferenceKeys order. The stored rows use 1 - default, so a reader that ignored the file
    // and returned the default would fail.
    const int defaults[] = {1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0};
    for (int i = 0; i < PreferenceKeys.size(); ++i) {
        const QString& key = PreferenceKeys[i];
        const int flipped = 1 - defaults[i];
        QTest::addRow("%s absent", qPrintable(key)) << key << false << QString() << defaults[i];
        QTest::addRow("%s stored", qPrintable(key)) << key << true << QString::number(flipped) << flipped;
    }
    QTest::newRow("TipNum absent") << "TipNum" << false << QString() << 1;
    QTest::newRow("TipNum stored") << "TipNum" << true << "12" << 12;

    // Present but not plain numbers: read as the number at the front.
    QTest::newRow("number then text") << "ShowTips" << true << "7x" << 7;
    // No leading digits give 0, not the default 1: the default is for absent keys.
    QTest::newRow("text") << "ConfirmExit" << true << "abc" << 0;
    QTest::newRow("empty text is present") << "Remember" << true << "" << 0;
    // 2.5 lies halfway between 2 and 3 and goes to the even one; rounding half up would give 3.
    QTest::newRow("half rounds to even") << "PlaySounds" << true << "2.5" << 2;
    QTest::newRow("beyond int16 saturates") << "TipNum" << true << "40000" << 32767;
    QTest::newRow("beyond a byte saturates") << "PrintColor" << true << "300" << 255;
    QTest::newRow("negative byte saturates") << "PrintColor" << true << "-1" << 0;
}

void TestSettings::readPreference()
{
    QFETCH(QString, key);
    QFETCH(bool, present);
    QFETCH(QString, stored);
    QFETCH(int, expected);

    if (present) Store("Preferences", key, stored);
    // PreferenceByKey has no entry for TipNum, so it is checked by its own reader's return value.
    if (key == "TipNum") {
        QCOMPARE(ReadTipNum(), expected);
        return;
    }
    ReadPreferences();
    QCOMPARE(PreferenceByKey(key), expected);
}

void TestSettings::writePreferencesWritesAllAsDecimalTexts()
{
    // Every value the opposite of its default, so a key written under the
    // wrong name or from the wrong member shows.
    PreferenceValues values;
    values.Remember = 0;
    values.PlaySounds = 0;
    values.PrintColor = 1;
    values.PrintPreview = 0;
    values.ConfirmExit = 0;
    values.ConfirmClose = 1;
    values.ShowTips = 0;
    values.LoadGrAvGoLa = 0;
    values.LoadGrGameNo = 0;
    values.LoadGrSeries = 1;
    values.LoadGrRunAvg = 1;
    WritePreferences(values);
    QCOMPARE(Preferences, values);

    QSettings& ini = Ini();
    QCOMPARE(ini.childGroups(), QStringList{"Preferences"});
    ini.beginGroup("Preferences");
    QStringList keys = ini.childKeys();
    QStringList expectedKeys = PreferenceKeys;
    keys.sort();
    expectedKeys.sort();
    QCOMPARE(keys, expectedKeys);
    const QString texts[] = {"0", "0", "1", "0", "0", "1", "0", "0", "0", "1", "1"};
    for (int i = 0; i < PreferenceKeys.size(); ++i) QCOMPARE(ini.value(PreferenceKeys[i]).toString(), texts[i]);
    ini.endGroup();

    // Without this reset the last comparison would pass on the values still in memory, even if
    // nothing was read.
    ResetPreferences();
    ReadPreferences();
    QCOMPARE(Preferences, values);
}

void TestSettings::singleKeyWriters()
{
    WriteShowTips(0);
    WriteTipNum(11);
    QCOMPARE(Preferences.ShowTips, 0);

    QSettings& ini = Ini();
    ini.beginGroup("Preferences");
    QStringList keys = ini.childKeys();
    keys.sort();
    // Exactly two keys: a single-key writer must not store the other preferences. The extra
    // parentheses keep the macro from splitting the braced list at its comma.
    QCOMPARE(keys, (QStringList{"ShowTips", "TipNum"}));
    QCOMPARE(ini.value("ShowTips").toString(), QString("0"));
    QCOMPARE(ini.value("TipNum").toString(), QString("11"));
}

void TestSettings::screenClassForWidth_data()
{
    QTest::addColumn<int>("widthTwips");
    QTest::addColumn<int>("screenClass");
    // Each limit is tested with the value one twip below it: 13680 is the lowest width for class
    // 1024, 10800 the lowest for 800.
    QTest::newRow("13680") << 13680 << 1024;
    QTest::newRow("13679") << 13679 << 800;
    QTest::newRow("10800") << 10800 << 800;
    QTest::newRow("10799") << 10799 << 640;
}

void TestSettings::screenClassForWidth()
{
    QFETCH(int, widthTwips);
    QFETCH(int, screenClass);
    QCOMPARE(ScreenClassForWidth(widthTwips), screenClass);
}

void TestSettings::twipsConversion_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    // At 96 dpi a pixel is 1440 / 96 = 15 twips: 8250 / 15 = 550, 7 / 15 = 0.47 rounds to 0, 8 /
    // 15 = 0.53 to 1.
    QTest::newRow("main window width") << 8250 << 550;
    QTest::newRow("just under half a pixel") << 7 << 0;
    QTest::newRow("just over half a pixel") << 8 << 1;
    QTest::newRow("negative") << -2310 << -154;
}

void TestSettings::twipsConversion()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // The factors are checked at whatever dpi the screen has; only the fixed pixel cases below
    // need 96.
    QCOMPARE(TwipsPerPixelX(), 1440.0 / screen->logicalDotsPerInchX());
    QCOMPARE(TwipsPerPixelY(), 1440.0 / screen->logicalDotsPerInchY());
    if (screen->logicalDotsPerInchX() != 96 || screen->logicalDotsPerInchY() != 96)
        QSKIP("the pixel cases assume 96 dpi");

    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(TwipsToPixelsX(twips), pixels);
    QCOMPARE(TwipsToPixelsY(twips), pixels);
    // Compared with pixels * 15 and not with twips, since rounding loses the remainder: 8 twips
    // become 1 pixel, which goes back as 15.
    QCOMPARE(PixelsToTwipsX(pixels), pixels * 15);
    QCOMPARE(PixelsToTwipsY(pixels), pixels * 15);
}

void TestSettings::mainWindowPosition_data()
{
    QTest::addColumn<int>("screenClass");
    QTest::addColumn<QStringList>("stored");  // key, text, key, text, ...
    QTest::addColumn<TwipsRect>("expected");

    // Without stored keys the screen class decides left and top, while width 8250 and height 6750
    // stay the same.
    QTest::newRow("1024 nothing stored") << 1024 << QStringList{} << TwipsRect{2310, 2385, 8250, 6750};
    QTest::newRow("800 nothing stored") << 800 << QStringList{} << TwipsRect{630, 1125, 8250, 6750};
    QTest::newRow("640 nothing stored") << 640 << QStringList{} << TwipsRect{0, 0, 8250, 6750};
    // A stored 0 must win over the defaults 2310 and 6750; keys not stored keep theirs, one by
    // one.
    QTest::newRow("stored 0 is 0") << 1024 << QStringList{"MainLeft", "0", "MainHeight", "0"}
                                   << TwipsRect{0, 2385, 8250, 0};
    QTest::newRow("all stored") << 800 << QStringList{"MainLeft",  "15",   "MainTop",    "30",
                                                      "MainWidth", "9000", "MainHeight", "7000"}
                                << TwipsRect{15, 30, 9000, 7000};
    // Twips on a wide screen exceed the 16-bit range.
    QTest::newRow("beyond int16") << 640 << QStringList{"MainLeft", "40000"} << TwipsRect{40000, 0, 8250, 6750};
    QTest::newRow("number then text") << 640 << QStringList{"MainWidth", "9000x"} << TwipsRect{0, 0, 9000, 6750};
}

void TestSettings::mainWindowPosition()
{
    QFETCH(int, screenClass);
    QFETCH(QStringList, stored);
    QFETCH(TwipsRect, expected);

    for (int i = 0; i + 1 < stored.size(); i += 2) Store("Window Positions", stored[i], stored[i + 1]);
    QCOMPARE(ReadMainWindowPosition(screenClass), expected);
}

void TestSettings::graphWindowPosition_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<TwipsRect>("expected");

    for (const char* prefix : {"GrAGL", "GrGameNo", "GrSeries", "GrRunAvg"})
        QTest::addRow("%s nothing stored", prefix) << prefix << QStringList{} << TwipsRect{};
    // Graph windows take no screen class: a number that is not stored, here width and height,
    // reads as 0.
    QTest::newRow("stored 0 is 0") << "GrAGL" << QStringList{"GrAGLLeft", "0", "GrAGLTop", "450"}
                                   << TwipsRect{0, 450, 0, 0};
    QTest::newRow("another window's keys") << "GrSeries" << QStringList{"GrRunAvgLeft", "600"} << TwipsRect{};
}

void TestSettings::graphWindowPosition()
{
    QFETCH(QString, prefix);
    QFETCH(QStringList, stored);
    QFETCH(TwipsRect, expected);

    for (int i = 0; i + 1 < stored.size(); i += 2) Store("Window Positions", stored[i], stored[i + 1]);
    QCOMPARE(ReadGraphWindowPosition(prefix), expected);
}

void TestSettings::storeWindowPositionRoundTrip_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::newRow("main") << "Main";
    QTest::newRow("graph") << "GrGameNo";
}

void TestSettings::storeWindowPositionRoundTrip()
{
    QFETCH(QString, prefix);
    // Left, top, width, height. The 0 shows that a zero is written out and not skipped.
    const TwipsRect rect{2325, 0, 2490, 3000};
    StoreWindowPosition(prefix, rect);

    QSettings& ini = Ini();
    QCOMPARE(ini.childGroups(), QStringList{"Window Positions"});
    ini.beginGroup("Window Positions");
    QStringList keys = ini.childKeys();
    keys.sort();
    QCOMPARE(keys, (QStringList{prefix + "Height", prefix + "Left", prefix + "Top", prefix + "Width"}));
    QCOMPARE(ini.value(prefix + "Left").toString(), QString("2325"));
    QCOMPARE(ini.value(prefix + "Top").toString(), QString("0"));
    QCOMPARE(ini.value(prefix + "Width").toString(), QString("2490"));
    QCOMPARE(ini.value(prefix + "Height").toString(), QString("3000"));
    ini.endGroup();

    // All four numbers differ from the 1024 defaults 2310, 2385, 8250 and 6750, so for Main a
    // fallback to a default would show.
    const TwipsRect back = prefix == "Main" ? ReadMainWindowPosition(1024) : ReadGraphWindowPosition(prefix);
    QCOMPARE(back, rect);
}

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
