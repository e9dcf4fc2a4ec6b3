/*
 * Tests DateLists on three bare combo boxes for month, day and year. The clock is fixed at 20
 * December 2026 around each test, so the year list ends at 2028 whatever the real date is.
 */
#include <QComboBox>
#include <QtTest>

#include "app/clock.h"
#include "app/datelists.h"
#include "core/dates.h"

// The three date lists of the wizards and editors.
class TestDateLists : public QObject {
    Q_OBJECT
private slots:
    void init() { pv::FixClock(pv::DateSerial(2026, 12, 20)); }
    void cleanup() { pv::UnfixClock(); }

    void yearListReachesTwoYearsPastToday()
    {
        QComboBox m, d, y;
        pv::DateLists lists(&m, &d, &y);
        QCOMPARE(y.itemText(0), QStringLiteral("1990"));
        QCOMPARE(y.itemText(y.count() - 1), QStringLiteral("2028"));
        QCOMPARE(m.count(), 12);
        QCOMPARE(m.itemText(8), QStringLiteral("September"));
    }

    void dayListHoldsOnlyTheDaysOfTheMonth_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("monthIndex");
        QTest::addColumn<int>("days");
        QTest::newRow("April") << 1996 << 3 << 30;
        QTest::newRow("February, leap year") << 1996 << 1 << 29;
        QTest::newRow("February") << 1997 << 1 << 28;
        QTest::newRow("December") << 1997 << 11 << 31;
    }
    void dayListHoldsOnlyTheDaysOfTheMonth()
    {
        QFETCH(int, year);
        QFETCH(int, monthIndex);
        QFETCH(int, days);
        QComboBox m, d, y;
        pv::DateLists lists(&m, &d, &y);
        // List indexes count months from 0 but DateSerial from 1: index 1 in 1996 must give 29
        // days and the date 29 February.
        lists.SetDate(pv::DateSerial(year, 1, 31));
        m.setCurrentIndex(monthIndex);
        QCOMPARE(d.count(), days);
        // The 31st of January moves to the last day of the shorter month.
        QCOMPARE(lists.Date(), pv::DateSerial(year, monthIndex + 1, days));
    }

    void untouchedDateOutsideTheListIsKept()
    {
        QComboBox m, d, y;
        pv::DateLists lists(&m, &d, &y);
        const double stored = pv::DateSerial(1985, 6, 15);
        lists.SetDate(stored);
        // The list begins at 1990, so 1985 shows as its first entry while Date still returns the
        // stored value.
        QCOMPARE(y.currentText(), QStringLiteral("1990"));
        QVERIFY(!lists.Touched());
        QCOMPARE(lists.Date(), stored);

        // Index 2 is 1992. The first change gives up the stored year, but 15 June stays selected.
        y.setCurrentIndex(2);
        QVERIFY(lists.Touched());
        QCOMPARE(lists.Date(), pv::DateSerial(1992, 6, 15));
    }
};

QTEST_MAIN(TestDateLists)
#include "test_datelists.moc"
