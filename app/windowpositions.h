#pragma once

// Window places and sizes kept in the "Window Positions" section, in twips
// (1/1440 inch). Each window has four keys: a prefix followed by "Left",
// "Top", "Width" and "Height". Prefixes: "Main" for the main window, "GrAGL",
// "GrGameNo", "GrSeries" and "GrRunAvg" for the graph windows.

#include <vector>

#include <QString>

namespace pv {

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const TwipsRect&) const = default;
};

inline constexpr char MainWindowPrefix[] = "Main";

// The main window's stored place. An absent key takes its default: left and
// top by screenClass (1024: 2310, 2385; 800: 630, 1125; otherwise 0, 0),
// width 8250, height 6750. A stored value is used as it is, also 0.
TwipsRect ReadMainWindowPosition(int screenClass);

// The main window's place when none is stored: the defaults above.
TwipsRect MainWindowDefaultPosition(int screenClass);

// The smallest part of a window, in twips each way, that must lie on one
// screen for the window to count as placed on it: enough to grab it.
inline constexpr int MinVisibleTwips = 300;

// The place a window opens at, from its stored place. Settings can hold
// anything (a place on a screen no longer attached, zero or text), so each
// part is checked: a width or height below the minimum gives the whole size
// of `fallback`, and a place that then does not show at least MinVisibleTwips
// each way on one of `screens` gives the corner of `fallback`. All in twips.
TwipsRect UsablePosition(const TwipsRect& stored, const TwipsRect& fallback, int minimumWidth, int minimumHeight,
                         const std::vector<TwipsRect>& screens);

// The same over the screens attached now. Without any screen the stored
// place is checked for its size only.
TwipsRect UsablePosition(const TwipsRect& stored, const TwipsRect& fallback, int minimumWidth, int minimumHeight);

// A graph window's stored place; an absent key reads as 0. A 0 means "not
// stored" to the graph window, which then applies its own placement.
TwipsRect ReadGraphWindowPosition(const QString& prefix);

// Writes the four keys of prefix as decimal texts. Whether a window stores
// its place at all (the Remember preference, normal state) is the caller's
// decision.
void StoreWindowPosition(const QString& prefix, const TwipsRect& rect);

}  // namespace pv
