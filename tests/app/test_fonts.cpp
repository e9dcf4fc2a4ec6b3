/*
 * Checks the numbered font tables for screen and printer, and that the face names in them resolve
 * to installed faces of matching widths. Both tests are data-driven: each _data method supplies
 * the rows on which its namesake runs once apiece.
 */
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

#include "app/fonts.h"

using namespace pv;

class TestFonts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void font_data();
    void font();
    void facesResolveToMetricCompatibleFaces_data();
    void facesResolveToMetricCompatibleFaces();
};

// Qt Test runs this once before the first test, so the tables are filled before any row reads
// them.
void TestFonts::initTestCase() { BuildFontSets(); }

void TestFonts::font_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    // The row name repeats the font number, so a failure tells which entry differs. The summary
    // panel uses numbers 7, 11 and 14 for its nameplate, values and captions.
    QTest::newRow("1") << 1 << "Arial" << 20 << true << false;
    QTest::newRow("2") << 2 << "Arial" << 16 << true << false;
    QTest::newRow("3") << 3 << "Arial" << 14 << true << false;
    QTest::newRow("4") << 4 << "Arial" << 14 << false << false;
    QTest::newRow("5") << 5 << "Arial" << 12 << true << false;
    QTest::newRow("6") << 6 << "Arial" << 12 << false << false;
    QTest::newRow("7") << 7 << "Arial" << 10 << true << false;
    QTest::newRow("8") << 8 << "Arial" << 10 << false << true;
    QTest::newRow("9") << 9 << "Arial" << 10 << false << false;
    QTest::newRow("10") << 10 << "Arial" << 9 << false << true;
    QTest::newRow("11") << 11 << "Arial" << 8 << true << false;
    QTest::newRow("12") << 12 << "Arial" << 8 << false << true;
    QTest::newRow("13") << 13 << "Arial" << 8 << true << true;
    QTest::newRow("14") << 14 << "Arial" << 8 << false << false;
    QTest::newRow("15") << 15 << "Arial" << 7 << false << false;
    QTest::newRow("16") << 16 << "MS Sans Serif" << 8 << false << false;
    QTest::newRow("17") << 17 << "MS Sans Serif" << 8 << true << false;
}

void TestFonts::font()
{
    QFETCH(int, number);
    QFETCH(QString, face);
    QFETCH(int, points);
    QFETCH(bool, bold);
    QFETCH(bool, italic);

    const QFont& f = ScreenFonts[number];
    // QFont returns the family asked for, not the one found, so this passes even where Arial
    // itself is not installed.
    QCOMPARE(f.family(), face);
    QCOMPARE(f.pointSize(), points);
    QCOMPARE(f.bold(), bold);
    QCOMPARE(f.italic(), italic);
    QVERIFY(!f.underline());
    QCOMPARE(PrinterFonts[number], f);

    // The face resolves to some installed font that can measure text.
    QVERIFY(QFontMetrics(f).horizontalAdvance("Week Number") > 0);
}

void TestFonts::facesResolveToMetricCompatibleFaces_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("installed");

    QTest::newRow("Arial") << "Arial"
                           << "Liberation Sans";
    QTest::newRow("MS Sans Serif") << "MS Sans Serif"
                                   << "Liberation Sans";
    // The rows of font_data name neither this face nor Courier New; for these two the check on a
    // plain QFont matters most.
    QTest::newRow("Times New Roman") << "Times New Roman"
                                     << "Liberation Serif";
    QTest::newRow("Courier New") << "Courier New"
                                 << "Liberation Mono";
}

// Every face the program names is drawn in a face of the same widths, in
// the font sets and in any other QFont that names it.
void TestFonts::facesResolveToMetricCompatibleFaces()
{
    QFETCH(QString, face);
    QFETCH(QString, installed);

    // Without the package the expected face cannot be found, so the row is skipped rather than
    // failed.
    if (!QFontDatabase::hasFamily(installed)) QSKIP("fonts-liberation is not installed");
    // QFontInfo reports the face really used, which makes the substitution visible.
    QCOMPARE(QFontInfo(QFont(face, 8)).family(), installed);
    // Font numbers start at 1, so FontCount itself is a valid index.
    for (int n = 1; n <= FontCount; ++n)
        if (ScreenFonts[n].family() == face) {
            QCOMPARE(QFontInfo(ScreenFonts[n]).family(), installed);
            QCOMPARE(QFontInfo(PrinterFonts[n]).family(), installed);
        }
}

QTEST_MAIN(TestFonts)
#include "test_fonts.moc"
