/*
 * Drives the Tip of the Day window against a Tips.txt and a settings file in a per-test fixture,
 * and checks what it shows and what it leaves stored. A test writes the files first, then
 * registers a callback for the modal window and calls ShowTipOfTheDay; the callback reads and
 * clicks widgets by object name while the window is open. Preferences/TipNum links one opening to
 * the next: it holds the line to show next, so showing a tip moves it on by one. Stored values are
 * read back through a new QSettings on the same file.
 */
#include <functional>

#include <QAction>

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "app/mainwindow.h"
#include "app/preferences.h"
#include "app/tipofday.h"
#include "support/programfixture.h"

using namespace pv;

namespace {

// Expected in place of a tip when Tips.txt exists but has no content; a missing file leads to the
// shipped tips instead.
const QString Empty = QStringLiteral("Tips file 'Tips.txt' is empty!");

QString TipText(QDialog& d)
{
    // A missing widget gives a marker text, so the caller's comparison fails with a readable value
    // instead of dereferencing null.
    auto* box = d.findChild<QPlainTextEdit*>(QStringLiteral("txtTip"));
    return box ? box->toPlainText() : QStringLiteral("<no txtTip>");
}

// QVERIFY2 returns from this helper alone: with the button missing the test is marked failed, but
// the caller runs on without a click.
void Click(QDialog& d, const char* name)
{
    QAbstractButton* b = d.findChild<QAbstractButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Line n (from 1) of the tips shipped inside the program.
QString ShippedTip(int n)
{
    QFile shipped(QStringLiteral(PINVALE_TEST_DATA "/../../resources/Tips.txt"));
    if (!shipped.open(QIODevice::ReadOnly)) return QStringLiteral("<no shipped Tips.txt>");
    const QList<QByteArray> lines = shipped.readAll().split('\n');
    // The CR is dropped because the window shows lines without it. Latin-1 and Windows-1252 differ
    // for bytes 0x80 to 0x9f, so a tip compared through this helper must not contain those.
    return n >= 1 && n <= lines.size() ? QString::fromLatin1(lines[n - 1]).remove(QLatin1Char('\r'))
                                       : QStringLiteral("<no line %1>").arg(n);
}

// Line n reads "Tip n", so the text shown tells which line was read. A count of 3 gives "Tip
// 1\nTip 2\nTip 3\n", with a break after the last line too.
QByteArray NumberedTips(int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i) text += "Tip " + QByteArray::number(i) + "\n";
    return text;
}

}  // namespace

class TestTipOfDay : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each data row as well, and the rows count on finding no
    // TipNum from the row before.
    void init() { m_fx = std::make_unique<pvtest::ProgramFixture>(); }
    void cleanup()
    {
        // Has to come before the reset, since the failures are asked of the fixture that the reset
        // destroys.
        QVERIFY2(m_fx->prompterClean(), qPrintable(m_fx->prompterFailures()));
        m_fx.reset();
    }

    void windowTexts();
    void openingShowsTip_data();
    void openingShowsTip();
    void cyclesBackToTheFirstLine();
    void nextTip();
    void showTipsWrittenOnlyWhenChanged_data();
    void showTipsWrittenOnlyWhenChanged();
    void firstTipNamesNoGreyedCommand();

private:
    // Opens without text translation, so CRLF and bytes such as 0xe9 reach the disk unchanged.
    // Opening for writing truncates, so an empty text still leaves an empty file, which is a
    // different case from no file. The file is closed when f goes out of scope, before the window
    // reads it.
    void WriteTips(const QByteArray& text)
    {
        QFile f(m_fx->path(QStringLiteral("Tips.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The QSettings object writes its change out when it is destroyed at the end of this call, so
    // the number is in the file before the window is opened.
    void StoreTipNum(const QString& text)
    {
        QSettings ini(m_fx->settingsFile(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Preferences/TipNum"), text);
    }
    // The stored text of a key, or "absent".
    QString Stored(const QString& key) const
    {
        // The fallback text makes a key that was not written distinguishable from one stored as
        // "0" or as an empty text.
        QSettings ini(m_fx->settingsFile(), QSettings::IniFormat);
        return ini.value(QStringLiteral("Preferences/") + key, QStringLiteral("absent")).toString();
    }
    // Opens the tip window, runs `drive` on it and closes it with "&OK".
    void OpenTip(const std::function<void(QDialog&)>& drive)
    {
        // The callback must be registered before ShowTipOfTheDay opens the window. Capturing drive
        // by reference works because the callback runs while that call is still in progress; for
        // the same reason callers can read what drive collected as soon as OpenTip returns.
        m_fx->prompter().expectModal(
            [&](QDialog& d) {
                drive(d);
                Click(d, "btnOK");
                return d.result();
            },
            QStringLiteral("frmTipOfDay"));
        ShowTipOfTheDay();
    }
    // Not a plain query: the opening also moves TipNum on, so two calls in a row show two
    // successive tips.
    QString ShownAtOpening()
    {
        QString shown;
        OpenTip([&](QDialog& d) { shown = TipText(d); });
        return shown;
    }

    std::unique_ptr<pvtest::ProgramFixture> m_fx;
};

// The checks sit in a lambda, so a failed one leaves only the lambda; OpenTip still clicks btnOK
// and the modal window closes.
void TestTipOfDay::windowTexts()
{
    WriteTips(NumberedTips(1));
    OpenTip([](QDialog& d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Tip of the Day"));
        QStringList labels;
        for (const QLabel* l : d.findChildren<QLabel*>()) labels << l->text();
        QVERIFY(labels.contains(QStringLiteral("Did you know...")));
        auto* tip = d.findChild<QPlainTextEdit*>(QStringLiteral("txtTip"));
        QVERIFY(tip && tip->isReadOnly() && tip->frameShape() == QFrame::NoFrame);
        QCOMPARE(d.findChild<QCheckBox*>(QStringLiteral("chkShowTips"))->text(),
                 QStringLiteral("Show Tips at Startup"));
        QCOMPARE(d.findChild<QPushButton*>(QStringLiteral("btnOK"))->text(), QStringLiteral("&OK"));
        QCOMPARE(d.findChild<QPushButton*>(QStringLiteral("btnNextTip"))->text(), QStringLiteral("&Next Tip"));
    });
}

void TestTipOfDay::openingShowsTip_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("storedTipNum");  // "" = no key
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("storedAfter");

    const QByteArray ten = NumberedTips(10);
    QTest::newRow("no TipNum yet: line 1") << true << ten << ""
                                           << "Tip 1"
                                           << "2";
    QTest::newRow("last line") << true << ten << "10"
                               << "Tip 10"
                               << "11";
    QTest::newRow("past the end: line 1") << true << ten << "11"
                                          << "Tip 1"
                                          << "2";
    QTest::newRow("zero: line 1") << true << ten << "0"
                                  << "Tip 1"
                                  << "2";
    QTest::newRow("CRLF lines") << true << QByteArray("first\r\nsecond\r\n") << "2"
                                << "second"
                                << "3";
    QTest::newRow("last line without a break") << true << QByteArray("first\nsecond") << "2"
                                               << "second"
                                               << "3";
    QTest::newRow("break at the end adds no line") << true << QByteArray("first\nsecond\n") << "3"
                                                   << "first"
                                                   << "2";
    QTest::newRow("empty lines count") << true << QByteArray("a\n\nc\n") << "3"
                                       << "c"
                                       << "4";
    QTest::newRow("long line shown whole")
        << true << QByteArray(QByteArray(300, 'x') + "\n") << "" << QString(300, QLatin1Char('x')) << "2";
    // In Windows-1252 byte 0x96 is an en dash, while in Latin-1 it is a control character, so this
    // row tells the two decodings apart; 0xe9 alone would not.
    QTest::newRow("Windows-1252 text") << true << QByteArray("caf\xe9 \x96 300\n") << ""
                                       << "caf\u00e9 \u2013 300"
                                       << "2";
    // Only the start of an over-long line is read and shown.
    const QByteArray huge = QByteArray(3'000'000, 'x') + "\nsecond\n";
    QTest::newRow("over-long line: its first 4096 bytes")
        << true << huge << "" << QString(4096, QLatin1Char('x')) << "2";
    QTest::newRow("the line after an over-long one") << true << huge << "2"
                                                     << "second"
                                                     << "3";
    // The CR is byte 4097 here, just past the limit, and neither it nor a cut-off remainder may
    // show up as text or as a line.
    QTest::newRow("CRLF line of exactly 4096 bytes")
        << true << QByteArray(QByteArray(4096, 'y') + "\r\nz\r\n") << "" << QString(4096, QLatin1Char('y')) << "2";
    // Without a Tips.txt of its own the working folder has the shipped tips.
    QTest::newRow("no file here: shipped tip 5") << false << QByteArray() << "5" << ShippedTip(5) << "6";
    QTest::newRow("no file here: shipped tip 1") << false << QByteArray() << "" << ShippedTip(1) << "2";
    // No line was shown, so TipNum stays at 4 instead of moving on or going back to 1.
    QTest::newRow("empty file: TipNum kept") << true << QByteArray() << "4" << Empty << "4";
}

void TestTipOfDay::openingShowsTip()
{
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, content);
    QFETCH(QString, storedTipNum);
    QFETCH(QString, shown);
    QFETCH(QString, storedAfter);

    // fileExists decides, not the content: an empty content with true writes an empty file, and
    // false leaves the folder without one.
    if (fileExists) WriteTips(content);
    if (!storedTipNum.isEmpty()) StoreTipNum(storedTipNum);

    QCOMPARE(ShownAtOpening(), shown);
    QCOMPARE(Stored(QStringLiteral("TipNum")), storedAfter);
}

void TestTipOfDay::cyclesBackToTheFirstLine()
{
    WriteTips(NumberedTips(10));
    StoreTipNum(QStringLiteral("10"));
    QCOMPARE(ShownAtOpening(), QStringLiteral("Tip 10"));
    QCOMPARE(Stored(QStringLiteral("TipNum")), QStringLiteral("11"));
    QCOMPARE(ShownAtOpening(), QStringLiteral("Tip 1"));
    QCOMPARE(Stored(QStringLiteral("TipNum")), QStringLiteral("2"));
}

void TestTipOfDay::nextTip()
{
    WriteTips(NumberedTips(3));
    StoreTipNum(QStringLiteral("2"));
    QStringList seen;
    QStringList stored;
    OpenTip([&](QDialog& d) {
        seen << TipText(d);
        for (int i = 0; i < 2; ++i) {
            Click(d, "btnNextTip");
            seen << TipText(d);
            stored << Stored(QStringLiteral("TipNum"));
        }
        // The file goes away while the window is open: the shipped tips stand in.
        QFile::remove(m_fx->path(QStringLiteral("Tips.txt")));
        Click(d, "btnNextTip");
        seen << TipText(d);
        stored << Stored(QStringLiteral("TipNum"));
    });
    QCOMPARE(seen, (QStringList{"Tip 2", "Tip 3", "Tip 1", ShippedTip(2)}));
    QCOMPARE(stored, (QStringList{"4", "2", "3"}));
}

// A changed tick is expected to be stored whichever way the window closes, so Escape does not
// discard it. "absent" means the key was not written; after is the value left in memory.
void TestTipOfDay::showTipsWrittenOnlyWhenChanged_data()
{
    QTest::addColumn<int>("showTips");
    QTest::addColumn<bool>("toggle");
    QTest::addColumn<bool>("closeWithOk");  // else Escape
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("after");

    QTest::newRow("cleared, OK") << 1 << true << true << "0" << 0;
    QTest::newRow("cleared, Escape") << 1 << true << false << "0" << 0;
    QTest::newRow("ticked, OK") << 0 << true << true << "1" << 1;
    QTest::newRow("unchanged on, OK") << 1 << false << true << "absent" << 1;
    QTest::newRow("unchanged off, Escape") << 0 << false << false << "absent" << 0;
}

void TestTipOfDay::showTipsWrittenOnlyWhenChanged()
{
    QFETCH(int, showTips);
    QFETCH(bool, toggle);
    QFETCH(bool, closeWithOk);
    QFETCH(QString, stored);
    QFETCH(int, after);

    WriteTips(NumberedTips(2));
    // Sets the value in memory alone, so a ShowTips key found later was written by the window.
    Preferences.ShowTips = std::int16_t(showTips);
    m_fx->prompter().expectModal([&](QDialog& d) {
        auto* box = d.findChild<QCheckBox*>(QStringLiteral("chkShowTips"));
        // QCOMPARE contains a bare return, which would not compile in a callback that returns
        // d.result(); the inner lambda returns void and takes it.
        [&] { QCOMPARE(box->isChecked(), showTips == 1); }();
        if (toggle) box->click();
        if (closeWithOk)
            Click(d, "btnOK");
        else
            QTest::keyClick(&d, Qt::Key_Escape);
        return d.result();
    });
    ShowTipOfTheDay();

    QCOMPARE(Stored(QStringLiteral("ShowTips")), stored);
    QCOMPARE(int(Preferences.ShowTips), after);
}

// The first tip is the one a first start shows, over an empty datafile: it
// must not send the user to a command that is greyed then.
void TestTipOfDay::firstTipNamesNoGreyedCommand()
{
    frmMain& w = m_fx->createMainWindow();
    const QString tip = ShippedTip(1);
    int greyed = 0;
    for (const QAction* a : w.findChildren<QAction*>()) {
        // Reduces a caption to the words a tip would use: the mnemonic mark goes, and so do the
        // three dots at the end.
        QString caption = a->text().remove(QLatin1Char('&'));
        if (caption.endsWith(QLatin1String("..."))) caption.chop(3);
        // Separators and other actions without a text are skipped, because an empty caption is
        // contained in every tip and would fail the check.
        if (a->isEnabled() || caption.trimmed().isEmpty()) continue;
        ++greyed;
        QVERIFY2(!tip.contains(caption, Qt::CaseInsensitive), qPrintable(caption));
    }
    // Without a greyed action the loop would have compared nothing and the test would pass without
    // meaning.
    QVERIFY(greyed > 0);  // the no-league state greys the league's commands
}

QTEST_MAIN(TestTipOfDay)
#include "test_tipofday.moc"
