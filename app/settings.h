#pragma once

// The one module that reads and writes the settings store. Every value is a
// text; numbers are stored as decimal texts ("0", "1", "2310"). The store is
// the platform's per-user store for application "Pinvale" unless a test has
// pointed it at an INI file with UseSettingsFile.

#include <cstdint>

#include <QString>

namespace pv {

// The two sections (settings groups) the program uses.
inline constexpr char PreferencesSection[] = "Preferences";
inline constexpr char WindowPositionsSection[] = "Window Positions";

// The stored text, or defaultValue when the key is absent. A key that is
// present keeps its text, even when that text is empty.
QString ReadSetting(const QString& section, const QString& key, const QString& defaultValue);

// Stores value under key; the store is written through before returning.
void WriteSetting(const QString& section, const QString& key, const QString& value);

// The setting read as a number: defaultValue when the key is absent,
// otherwise the number at the front of the stored text ("7x" is 7, "abc" is
// 0), rounded half-even and saturated to the result type.
std::int32_t ReadSettingNumber(const QString& section, const QString& key, std::int32_t defaultValue);
std::int16_t ReadSettingInt16(const QString& section, const QString& key, std::int16_t defaultValue);

// Stores value as its decimal text.
void WriteSettingNumber(const QString& section, const QString& key, std::int32_t value);

// The folders that stand for the backup drives A: and B: (section
// "Preferences", keys "DriveA" and "DriveB", default "": not chosen yet).
inline constexpr char DriveAKey[] = "DriveA";
inline constexpr char DriveBKey[] = "DriveB";
// `drive` is 'A' or 'B'.
QString ReadDriveFolder(char drive);
void WriteDriveFolder(char drive, const QString& folder);

// Sends every later read and write to the INI file at iniPath instead of the
// platform store, so tests never touch the user's settings. An empty path
// goes back to the platform store.
void UseSettingsFile(const QString& iniPath);

}  // namespace pv
