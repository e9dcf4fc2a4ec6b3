#include "league/leaguesetup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QPointer>

#include "app/mainwindow.h"
#include "app/views.h"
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
