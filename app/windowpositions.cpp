#include "app/windowpositions.h"

#include "app/settings.h"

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
    case 1024: return {2310, 2385};
    case 800: return {630, 1125};
    default: return {0, 0};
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
    const Corner corner = MainDefaultCorner(screenClass);
    return {ReadPart(prefix, "Left", corner.left), ReadPart(prefix, "Top", corner.top),
            ReadPart(prefix, "Width", MainDefaultWidth), ReadPart(prefix, "Height", MainDefaultHeight)};
}

TwipsRect ReadGraphWindowPosition(const QString& prefix)
{
    return {ReadPart(prefix, "Left", 0), ReadPart(prefix, "Top", 0), ReadPart(prefix, "Width", 0),
            ReadPart(prefix, "Height", 0)};
}

void StoreWindowPosition(const QString& prefix, const TwipsRect& rect)
{
    WriteSettingNumber(WindowPositionsSection, prefix + QLatin1String("Left"), rect.left);
    WriteSettingNumber(WindowPositionsSection, prefix + QLatin1String("Top"), rect.top);
    WriteSettingNumber(WindowPositionsSection, prefix + QLatin1String("Width"), rect.width);
    WriteSettingNumber(WindowPositionsSection, prefix + QLatin1String("Height"), rect.height);
}

}  // namespace pv
