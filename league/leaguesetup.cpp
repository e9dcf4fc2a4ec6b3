#include "league/leaguesetup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QPointer>

#include "app/mainwindow.h"
#include "app/prompter.h"
#include "app/views.h"
#include "core/formatting.h"
#include "core/leaguerules.h"
#include "core/numbers.h"
#include "league/editleague.h"
#include "league/wizleague.h"

namespace pv {

std::int16_t GoalOf(double number)
{
    return static_cast<std::int16_t>(std::clamp<int>(ToInt16(number), 0, MaxSeasonGoal));
}

float ToFloat32(double number)
{
    if (std::isnan(number)) return 0.0f;
    constexpr double Largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(number, -Largest, Largest));
}

std::optional<double> NumberInBox(const QString& text, bool blankIsZero)
{
    if (text.trimmed().isEmpty()) return blankIsZero ? std::optional<double>(0.0) : std::nullopt;
    return ParseNumber(text.toStdString());
}

bool RefuseNumber(const QString& text, const QString& box, double lowest, double highest, bool whole, bool blankIsZero,
                  const QString& note)
{
    const std::optional<double> number = NumberInBox(text, blankIsZero);
    if (number) {
        const double value = whole ? RoundHalfEven(*number) : *number;
        if (value >= lowest && value <= highest) return false;
    }
    Tell(QStringLiteral("%1 must be a number from %2 to %3%4.   ")
             .arg(box, QString::fromStdString(FormatGeneral(lowest)), QString::fromStdString(FormatGeneral(highest)),
                  note),
         box, Icon::Exclamation);
    return true;
}

void InstallLeagueSetup(frmMain& window)
{
    const QPointer<frmMain> w(&window);
    InstallView(View::NewSeasonWizard, [w] {
        if (w) RunNewSeasonWizard(*w);
    });
    InstallView(View::LeagueSetup, [w] {
        if (w) RunLeagueSetup(*w);
    });
}

}  // namespace pv
