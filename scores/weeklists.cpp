#include "scores/weeklists.h"

#include <QComboBox>

#include "core/formatting.h"
#include "core/numbers.h"

namespace pv {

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

std::optional<float> PointsFromText(const QString& text)
{
    if (text.trimmed().isEmpty()) return 0.0f;
    const auto value = ParseNumber(text.toStdString());
    if (!value) return std::nullopt;
    return static_cast<float>(*value);
}

}  // namespace pv
