#include "app/views.h"

#include <array>
#include <bitset>
#include <cstddef>

#include <QtGlobal>

namespace pv {
namespace {

constexpr std::size_t ViewCount = static_cast<std::size_t>(View::Count);

struct Registry {
    std::array<std::function<void()>, ViewCount> routines;
    std::bitset<ViewCount> installed;  // installed at some time since the last reset
};

Registry& Views()
{
    static Registry r;
    return r;
}

// A fault of the program's wiring: an error in the log, and in a debug build
// the program stops here.
void WiringFault(const char* what, View view)
{
    qCritical("pinvale: view %d %s", static_cast<int>(view), what);
    Q_ASSERT_X(false, "pv::views", what);
}

}  // namespace

void Run(View view)
{
    const std::size_t i = static_cast<std::size_t>(view);
    // Copied so that a routine may replace itself while it runs.
    const auto routine = Views().routines[i];
    if (routine)
        routine();
    else if (!Views().installed[i])
        WiringFault("was run but never installed", view);
}

void InstallView(View view, std::function<void()> routine)
{
    const std::size_t i = static_cast<std::size_t>(view);
    auto& slot = Views().routines[i];
    if (routine && slot) return WiringFault("was installed a second time", view);
    if (routine) Views().installed[i] = true;
    slot = std::move(routine);
}

void ResetViews()
{
    for (auto& r : Views().routines) r = nullptr;
    Views().installed.reset();
}

}  // namespace pv
