/*
 * Each read or write opens the store anew through OpenStore, which looks at the path set by
 * UseSettingsFile at that moment. Numbers travel as decimal texts: ReadNumber takes the number at
 * the front of the text, and the typed readers narrow it. The drive folders are plain texts in the
 * Preferences section.
 */
#include "app/settings.h"

#include <memory>

#include <QSettings>

#include "core/numbers.h"

namespace pv {

namespace {

QString& SettingsFilePath()
{
    static QString path;
    return path;
}

// A short-lived QSettings per call: its destructor writes changes through,
// so the store on disk is always current and no handle is kept open.
std::unique_ptr<QSettings> OpenStore()
{
    const QString& path = SettingsFilePath();
    if (!path.isEmpty()) return std::make_unique<QSettings>(path, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Pinvale"),
                                       QStringLiteral("Pinvale"));
}

// QSettings takes the slash as its group separator, so the section becomes the group.
QString GroupKey(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

// A double holds every int32 exactly, and narrowing is left to the caller: a stored "40000" reads
// as 40000 through ReadSettingNumber but as 32767 through ReadSettingInt16.
double ReadNumber(const QString& section, const QString& key, std::int32_t defaultValue)
{
    const QString text = ReadSetting(section, key, QString::number(defaultValue));
    return LeadingNumber(text.toStdString());
}

}  // namespace

QString ReadSetting(const QString& section, const QString& key, const QString& defaultValue)
{
    return OpenStore()->value(GroupKey(section, key), defaultValue).toString();
}

void WriteSetting(const QString& section, const QString& key, const QString& value)
{
    // The temporary store is destroyed at the end of this statement, which writes the value out.
    OpenStore()->setValue(GroupKey(section, key), value);
}

std::int32_t ReadSettingNumber(const QString& section, const QString& key, std::int32_t defaultValue)
{
    return ToInt32(ReadNumber(section, key, defaultValue));
}

std::int16_t ReadSettingInt16(const QString& section, const QString& key, std::int16_t defaultValue)
{
    return ToInt16(ReadNumber(section, key, defaultValue));
}

void WriteSettingNumber(const QString& section, const QString& key, std::int32_t value)
{
    WriteSetting(section, key, QString::number(value));
}

QString ReadDriveFolder(char drive)
{
    // Any letter other than a capital 'B' selects drive A.
    return ReadSetting(QLatin1String(PreferencesSection), QLatin1String(drive == 'B' ? DriveBKey : DriveAKey),
                       QString());
}

void WriteDriveFolder(char drive, const QString& folder)
{
    WriteSetting(QLatin1String(PreferencesSection), QLatin1String(drive == 'B' ? DriveBKey : DriveAKey), folder);
}

void UseSettingsFile(const QString& iniPath) { SettingsFilePath() = iniPath; }

}  // namespace pv
