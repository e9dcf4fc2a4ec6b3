/*
 * Reads and writes window places in the settings and turns a stored place into one that a window
 * can open at. Reading takes the four parts separately, so an absent key gets its own default
 * without disturbing the others. It checks no ranges; that is left to UsablePosition, which
 * settles the size first and the corner second, against screens measured in twips.
 */
#include "app/windowpositions.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>

#include "app/settings.h"
#include "app/twips.h"

namespace pv {

namespace {

constexpr int MainDefaultWidth = 8250;
constexpr int MainDefaultHeight = 6750;

struct Corner {
    int left;
    int top;
};

// The main window's default corner on each class of screen.
Corner MainDefaultCorner(int screenClass)
{
    switch (screenClass) {
    case 1024:
        return {2310, 2385};
    case 800:
        return {630, 1125};
    default:
        return {0, 0};
    }
}

int ReadPart(const QString& prefix, const char* part, int defaultValue)
{
    return ReadSettingNumber(WindowPositionsSection, prefix + QLatin1String(part), defaultValue);
}

}  // namespace

TwipsRect ReadMainWindowPosition(int screenClass)
{
    const QString prefix = QLatin1String(MainWindowPrefix);
    const TwipsRect d = MainWindowDefaultPosition(screenClass);
    return {ReadPart(prefix, "Left", d.left), ReadPart(prefix, "Top", d.top), ReadPart(prefix, "Width", d.width),
            ReadPart(prefix, "Height", d.height)};
}

TwipsRect MainWindowDefaultPosition(int screenClass)
{
    const Corner corner = MainDefaultCorner(screenClass);
    return {corner.left, corner.top, MainDefaultWidth, MainDefaultHeight};
}

namespace {

// The length of the overlap of [a, a + aLength) and [b, b + bLength), in
// 64 bits because stored values may lie anywhere in the 32-bit range.
long long Overlap(long long a, long long aLength, long long b, long long bLength)
{
    // Ranges that do not meet give a negative difference, which becomes 0. A window at 15000, 8250
    // wide, on a screen from 0 to 15360 gives 15360 - 15000 = 360, enough for MinVisibleTwips.
    return std::max(0LL, std::min(a + aLength, b + bLength) - std::max(a, b));
}

bool ShowsOn(const TwipsRect& window, const TwipsRect& screen)
{
    // The need shrinks to the window's own size when that is below MinVisibleTwips; otherwise such
    // a small window could never count as shown, even when wholly on a screen.
    const long long needX = std::min<long long>(MinVisibleTwips, window.width);
    const long long needY = std::min<long long>(MinVisibleTwips, window.height);
    return Overlap(window.left, window.width, screen.left, screen.width) >= needX &&
           Overlap(window.top, window.height, screen.top, screen.height) >= needY;
}

}  // namespace

TwipsRect UsablePosition(const TwipsRect& stored, const TwipsRect& fallback, int minimumWidth, int minimumHeight,
                         const std::vector<TwipsRect>& screens)
{
    TwipsRect place = stored;
    // The size comes first because ShowsOn measures the place with its final width and height. One
    // short side replaces both, so a good height is dropped along with a bad width.
    if (place.width < minimumWidth || place.height < minimumHeight) {
        place.width = fallback.width;
        place.height = fallback.height;
    }
    // none_of is true for an empty list, so without the first test a run with no screens would
    // always lose its stored corner.
    if (!screens.empty() &&
        std::none_of(screens.begin(), screens.end(), [&](const TwipsRect& s) { return ShowsOn(place, s); })) {
        place.left = fallback.left;
        place.top = fallback.top;
    }
    return place;
}

TwipsRect UsablePosition(const TwipsRect& stored, const TwipsRect& fallback, int minimumWidth, int minimumHeight)
{
    std::vector<TwipsRect> screens;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        for (const QScreen* screen : QGuiApplication::screens()) {
            const QRect g = screen->geometry();
            // Origins are converted too, since a further screen need not start at 0: at 96 dpi one
            // at x = 1920 starts at 28800 twips.
            screens.push_back(
                {PixelsToTwipsX(g.x()), PixelsToTwipsY(g.y()), PixelsToTwipsX(g.width()), PixelsToTwipsY(g.height())});
        }
    }
    return UsablePosition(stored, fallback, minimumWidth, minimumHeight, screens);
}

TwipsRect ReadGraphWindowPosition(const QString& prefix)
{
    return {ReadPart(prefix, "Left", 0), ReadPart(prefix, "Top", 0), ReadPart(prefix, "Width", 0),
            ReadPart(prefix, "Height", 0)};
}

void StoreWindowPosition(const QString& prefix, const TwipsRect& rect)
{
    // These suffixes must match the ones the reading functions pass to ReadPart, or a stored place
    // would read back as defaults.
    WriteSettingNumber(WindowPositionsSection, prefix + QLatin1String("Left"), rect.left);
    WriteSettingNumber(WindowPositionsSection, prefix + QLatin1String("Top"), rect.top);
    WriteSettingNumber(WindowPositionsSection, prefix + QLatin1String("Width"), rect.width);
    WriteSettingNumber(WindowPositionsSection, prefix + QLatin1String("Height"), rect.height);
}

}  // namespace pv
