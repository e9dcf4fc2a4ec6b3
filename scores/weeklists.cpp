#include "scores/weeklists.h"

#include <QComboBox>
#include <QLineEdit>

#include "app/prompter.h"
#include "core/formatting.h"
#include "core/leaguerules.h"
#include "core/numbers.h"

namespace pv {

QString ShownBallName(const QString& name) { return name.trimmed().isEmpty() ? QStringLiteral("(no name)") : name; }

void FillLanePairs(QComboBox* box)
{
    box->clear();
    for (int odd = 1; odd < 100; odd += 2) box->addItem(QStringLiteral("%1-%2").arg(odd).arg(odd + 1));
}

void FillPointsList(QComboBox* box)
{
    box->clear();
    for (int halves = 0; halves <= 200; ++halves)
        box->addItem(QString::fromStdString(FormatNumber(halves / 2.0, "#0.0")));
    box->setCurrentText(QStringLiteral("0.0"));
}

namespace {

// The number a points text holds, blank being 0; nothing when it is no number.
std::optional<double> NumberOf(const QString& text)
{
    if (text.trimmed().isEmpty()) return 0.0;
    return ParseNumber(text.toStdString());
}

}  // namespace

std::optional<float> PointsFromText(const QString& text)
{
    const std::optional<double> value = NumberOf(text);
    if (!value || !(*value >= 0.0 && *value <= MaxWeekPoints)) return std::nullopt;
    return static_cast<float>(*value);
}

std::optional<float> PointsFromBox(QComboBox* box, const QString& what)
{
    const std::optional<float> points = PointsFromText(box->currentText());
    if (!points) {
        const QString message =
            NumberOf(box->currentText())
                ? QStringLiteral("%1 must be from 0 to %2.   ").arg(what, QString::number(MaxWeekPoints))
                : QStringLiteral("%1 must be a number, such as 2.5.   ").arg(what);
        Tell(message, what, Icon::Exclamation);
        box->setFocus();
        if (box->lineEdit()) box->lineEdit()->selectAll();
    }
    return points;
}

}  // namespace pv
