#include "app/preferences.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <type_traits>

#include <QByteArray>

#include "app/settings.h"

namespace pv {

PreferenceValues Preferences;

namespace {

constexpr char ShowTipsKey[] = "ShowTips";
constexpr char TipNumKey[] = "TipNum";
constexpr char DisplayScaleKey[] = "DisplayScale";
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
    Preferences.ShowTips = value;
    WriteSettingNumber(PreferencesSection, ShowTipsKey, value);
}

void ResetPreferences() { Preferences = PreferenceValues{}; }

int ReadDisplayScale()
{
    const int percent = ReadSettingNumber(PreferencesSection, DisplayScaleKey, 0);
    return std::find(std::begin(DisplayScales), std::end(DisplayScales), percent) != std::end(DisplayScales) ? percent
                                                                                                          : 0;
}

void WriteDisplayScale(int percent) { WriteSettingNumber(PreferencesSection, DisplayScaleKey, percent); }

void ApplyDisplayScale()
{
    const int percent = ReadDisplayScale();
    if (percent == 0) return;
    // The chosen size replaces the desktop's factor rather than multiplying
    // it: the platform's own factors are turned off and one factor scales
    // every screen.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(percent / 100.0));
}

std::int16_t ReadTipNum() { return ReadSettingInt16(PreferencesSection, TipNumKey, DefaultTipNum); }

void WriteTipNum(int tipNum) { WriteSettingNumber(PreferencesSection, TipNumKey, tipNum); }

}  // namespace pv
