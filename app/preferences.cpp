#include "app/preferences.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <type_traits>

#include <QByteArray>
#include <QByteArrayList>

#include "app/settings.h"

namespace pv {

PreferenceValues Preferences;

namespace {

constexpr char ShowTipsKey[] = "ShowTips";
constexpr char TipNumKey[] = "TipNum";
constexpr char DisplayScaleKey[] = "DisplayScale";
// The screens the display size is given for, in Qt's order of screens.
constexpr int MostScreens = 8;
constexpr std::int16_t DefaultTipNum = 1;

// The one list of preference keys, in the order of the Preferences dialog.
template <typename Values, typename Visit>
void ForEachPreference(Values& v, Visit visit)
{
    visit("Remember", v.Remember);
    visit("PlaySounds", v.PlaySounds);
    visit("PrintColor", v.PrintColor);
    visit("PrintPreview", v.PrintPreview);
    visit("ConfirmExit", v.ConfirmExit);
    visit("ConfirmClose", v.ConfirmClose);
    visit(ShowTipsKey, v.ShowTips);
    visit("LoadGrAvGoLa", v.LoadGrAvGoLa);
    visit("LoadGrGameNo", v.LoadGrGameNo);
    visit("LoadGrSeries", v.LoadGrSeries);
    visit("LoadGrRunAvg", v.LoadGrRunAvg);
}

}  // namespace

void ReadPreferences()
{
    PreferenceValues values;  // the defaults, each replaced by its stored value
    ForEachPreference(values, [](const char* key, auto& member) {
        using T = std::remove_reference_t<decltype(member)>;
        // Chosen per member type at compile time. In the byte branch a stored 300 becomes 255,
        // where the cast alone would wrap it to 44.
        if constexpr (std::is_same_v<T, std::int16_t>) {
            member = ReadSettingInt16(PreferencesSection, key, member);
        } else {
            // PrintColor is a byte; out-of-range numbers saturate like the others.
            member =
                static_cast<T>(std::clamp<std::int32_t>(ReadSettingNumber(PreferencesSection, key, member), 0, 255));
        }
    });
    Preferences = values;
}

void WritePreferences(const PreferenceValues& values)
{
    Preferences = values;
    ForEachPreference(values,
                      [](const char* key, const auto& member) { WriteSettingNumber(PreferencesSection, key, member); });
}

void WriteShowTips(std::int16_t value)
{
    // The copy changes with the key because the Preferences dialog fills its boxes from it: a
    // stale value would be written back by the next Save.
    Preferences.ShowTips = value;
    WriteSettingNumber(PreferencesSection, ShowTipsKey, value);
}

void ResetPreferences() { Preferences = PreferenceValues{}; }

int ReadDisplayScale()
{
    const int percent = ReadSettingNumber(PreferencesSection, DisplayScaleKey, 0);
    const bool listed =
        std::find(std::begin(DisplayScales), std::end(DisplayScales), percent) != std::end(DisplayScales);
    return listed ? percent : 0;
}

void WriteDisplayScale(int percent) { WriteSettingNumber(PreferencesSection, DisplayScaleKey, percent); }

void ApplyDisplayScale()
{
    const int percent = ReadDisplayScale();
    if (percent == 0) return;
    // The chosen size stands in for the factor Qt takes from the desktop's
    // DPI, on every screen, rather than multiplying it; QT_SCALE_FACTOR from
    // the environment would multiply it, so it is dropped.
    const QByteArray factor = QByteArray::number(percent / 100.0);
    QByteArrayList screens;
    for (int screen = 0; screen < MostScreens; ++screen) screens.append(factor);
    qputenv("QT_SCREEN_SCALE_FACTORS", screens.join(';'));
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_ENABLE_HIGHDPI_SCALING");
}

std::int16_t ReadTipNum() { return ReadSettingInt16(PreferencesSection, TipNumKey, DefaultTipNum); }

void WriteTipNum(int tipNum) { WriteSettingNumber(PreferencesSection, TipNumKey, tipNum); }

}  // namespace pv
