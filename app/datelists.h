#pragma once

// Three drop-down lists (month, day, year) that together stand for one date,
// as the wizards and editors show them. The year list starts at 1990 (the
// list index is year - 1990) and reaches two years past today's year. The day
// list holds only the days of the chosen month, so no impossible date such
// as 31 April can be picked. A date whose year lies outside the list is shown
// on the nearest year, but DateFromLists hands the stored date back unchanged
// as long as the user has not picked anything.

#include <QObject>

class QComboBox;

namespace pv {

inline constexpr int FirstListYear = 1990;

class DateLists : public QObject {
    Q_OBJECT
public:
    // The lists are filled here; they stay owned by their dialog.
    DateLists(QComboBox* month, QComboBox* day, QComboBox* year, QObject* parent = nullptr);

    // Shows the day of `serial` and remembers it as the untouched date.
    void SetDate(double serial);

    // The date the lists show: the remembered date while the user has picked
    // nothing since SetDate, else the date made of the three lists.
    double Date() const;

    // True once the user picked a month, day or year since SetDate.
    bool Touched() const { return touched_; }

private:
    void FillDays(int month, int year, int selectDay);
    void Picked();

    QComboBox* month_;
    QComboBox* day_;
    QComboBox* year_;
    double shown_ = 0.0;
    bool touched_ = false;
    bool filling_ = false;
};

}  // namespace pv
