#pragma once

// The eleven preferences, read once at start-up into the program-wide
// Preferences and rewritten, value and setting together, by the Preferences
// dialog and the tip window. All live in the "Preferences" section.

#include <cstdint>

namespace pv {

// Each member is named after its settings key; the initialisers are the
// values used when a key is absent. Check box states: 1 = on, 0 = off.
struct PreferenceValues {
    std::int16_t Remember = 1;      // store window positions when windows close
    std::int16_t PlaySounds = 1;    // nonzero: play the start-up sound
    std::uint8_t PrintColor = 0;    // 1: print charts and reports in colour
    std::int16_t PrintPreview = 1;  // nonzero: show the pages before the print dialog
    std::int16_t ConfirmExit = 1;   // nonzero: ask before Exit ends the program
    std::int16_t ConfirmClose = 0;  // nonzero: ask before closing the open league
    std::int16_t ShowTips = 1;      // 1: tip of the day after start-up
    std::int16_t LoadGrAvGoLa = 1;  // 1: open these graphs when a league is opened
    std::int16_t LoadGrGameNo = 1;
    std::int16_t LoadGrSeries = 0;
    std::int16_t LoadGrRunAvg = 0;

    bool operator==(const PreferenceValues&) const = default;
};

extern PreferenceValues Preferences;

// Reads all eleven keys into Preferences; an absent key gives its default and a
// present one is read as a number (a text that is not one reads as 0).
void ReadPreferences();

// Makes values the program-wide preferences and writes all eleven keys as
// decimal texts, also those that did not change.
void WritePreferences(const PreferenceValues& values);

// Sets ShowTips and writes only that key, for the tip window's check box.
void WriteShowTips(std::int16_t value);

// Puts the defaults back into Preferences without touching the store.
void ResetPreferences();

// "DisplayScale": the display size in percent, one of DisplayScales, or 0
// (the default) to follow the desktop's own scale factor. A stored value
// that is none of these reads as 0. Not one of the eleven: it is read before
// the application object exists and takes effect at the next start.
inline constexpr int DisplayScales[] = {100, 125, 150, 175, 200};
int ReadDisplayScale();
void WriteDisplayScale(int percent);

// Sets Qt's high-DPI scaling to the stored display size, so that every
// window, chart, icon and the print preview grow together while their
// layout stays as it is in twips and pixels; printed pages do not change.
// Must run before the QApplication is made; with 0 stored it changes
// nothing and Qt follows the desktop.
void ApplyDisplayScale();

// "TipNum": the line of "Tips.txt" holding the next tip to show (default 1).
std::int16_t ReadTipNum();
void WriteTipNum(int tipNum);

}  // namespace pv
