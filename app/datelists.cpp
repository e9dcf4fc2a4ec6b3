/*
 * Keeps three combo boxes in step as one date. Setting a date or picking an entry refills the day
 * list to suit the month and year, and a flag tells the code's own changes from the user's. Until
 * the user picks, the stored serial is returned as it came, time of day included.
 */
#include "app/datelists.h"

#include <algorithm>

#include <QComboBox>
#include <QSignalBlocker>

#include "app/clock.h"
#include "core/dates.h"

namespace pv {
namespace {

int LastListYear()
{
    const auto today = CivilFromSerial(Today());
    // A today in 2024 ends the list at 2026; a today that cannot be converted ends it at 2012.
    return std::max(2010, (today ? today->year : 2010) + 2);
}

}  // namespace

DateLists::DateLists(QComboBox* month, QComboBox* day, QComboBox* year, QObject* parent)
    : QObject(parent), month_(month), day_(day), year_(year)
{
    filling_ = true;
    month_->clear();
    for (int m = 1; m <= 12; ++m) {
        const std::string_view name = MonthName(m);
        month_->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
    year_->clear();
    for (int y = FirstListYear; y <= LastListYear(); ++y) year_->addItem(QString::number(y));
    FillDays(1, FirstListYear, 1);
    filling_ = false;

    for (QComboBox* box : {month_, day_, year_}) {
        box->setEditable(false);
        connect(box, &QComboBox::currentIndexChanged, this, [this] { Picked(); });
    }
}

void DateLists::SetDate(double serial)
{
    // A serial without a calendar date shows 1 January 1990, yet Date still returns the serial
    // itself.
    const CivilDate d = CivilFromSerial(serial).value_or(CivilDate{FirstListYear, 1, 1});
    filling_ = true;
    month_->setCurrentIndex(d.month - 1);
    // A year before the list shows its first entry; one beyond it its last.
    year_->setCurrentIndex(std::clamp(d.year - FirstListYear, 0, year_->count() - 1));
    FillDays(d.month, FirstListYear + year_->currentIndex(), d.day);
    filling_ = false;
    shown_ = serial;
    touched_ = false;
}

double DateLists::Date() const
{
    if (!touched_) return shown_;
    // List indexes start at 0: year index 34 is 2024, month index 1 is February.
    return DateSerial(FirstListYear + year_->currentIndex(), month_->currentIndex() + 1, day_->currentIndex() + 1);
}

void DateLists::FillDays(int month, int year, int selectDay)
{
    const QSignalBlocker block(day_);
    const int days = DaysInMonth(year, month);
    if (day_->count() != days) {
        day_->clear();
        for (int n = 1; n <= days; ++n) day_->addItem(QString::number(n));
    }
    // Going from 31 January to April asks for day 31 of 30, which selects index 29.
    day_->setCurrentIndex(std::clamp(selectDay, 1, days) - 1);
}

void DateLists::Picked()
{
    // SetDate's index changes arrive here too and must not count as a pick.
    if (filling_) return;
    filling_ = true;
    // A month or year with fewer days keeps the day within the month.
    FillDays(month_->currentIndex() + 1, FirstListYear + year_->currentIndex(), day_->currentIndex() + 1);
    filling_ = false;
    touched_ = true;
}

}  // namespace pv
