#include "app/views.h"

#include <array>
#include <cstddef>

namespace pv {
namespace {

std::array<std::function<void()>, static_cast<std::size_t>(View::Count)>& Routines()
{
    static std::array<std::function<void()>, static_cast<std::size_t>(View::Count)> r;
    return r;
}

}  // namespace

void Run(View view)
{
    // Copied so that a routine may replace itself while it runs.
    const auto routine = Routines()[static_cast<std::size_t>(view)];
    if (routine) routine();
}

void InstallView(View view, std::function<void()> routine)
{
    Routines()[static_cast<std::size_t>(view)] = std::move(routine);
}

void ResetViews()
{
    for (auto& r : Routines()) r = nullptr;
}

}  // namespace pv
