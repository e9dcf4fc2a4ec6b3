#include "app/sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include "app/preferences.h"
#include "app/soundplayer.h"
#include "app/startup.h"

namespace pv {
namespace {

constexpr char SoundFileName[] = "pvale.wav";

// The chime lasts under a second; a player that has neither finished nor
// failed after this long is released anyway.
constexpr int LongestPlayMs = 60000;

QPointer<QObject>& Player()
{
    static QPointer<QObject> player;
    return player;
}

int& PlaysStarted()
{
    static int count = 0;
    return count;
}

void Release(QObject* effect)
{
    if (!effect) return;
    QMetaObject::invokeMethod(effect, "stop");
    effect->deleteLater();
    if (Player() == effect) Player() = nullptr;
}

// The places the sound module is looked for: where the installed program
// keeps it (lib/pinvale/plugins beside bin/), beside the program, else where the
// build put it.
QStringList SoundModulePlaces()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    return {programFolder + QStringLiteral("/../lib/pinvale/plugins"), programFolder,
            QStringLiteral(PINVALE_SOUND_MODULE_DIR)};
}

// The sound module's entry point, loaded on the first play. Null when it
// cannot be loaded.
StartChime ChimeStarter()
{
    static const StartChime start = [] {
        for (const QString& place : SoundModulePlaces()) {
            QLibrary module(place + QLatin1Char('/') + QLatin1String(SoundModuleName));
            if (const auto found = reinterpret_cast<StartChime>(module.resolve(StartChimeName))) return found;
        }
        return StartChime{nullptr};
    }();
    return start;
}

}  // namespace

QString SoundModuleFile()
{
    for (const QString& place : SoundModulePlaces()) {
        QLibrary module(place + QLatin1Char('/') + QLatin1String(SoundModuleName));
        if (module.load()) return module.fileName();
    }
    return {};
}

void PlayStartupSound()
{
    if (!QCoreApplication::instance()) return;
    if (Preferences.PlaySounds == 0) return;
    const QString path = StartupFilePath(SoundFileName);
    if (path.isEmpty()) return;
    if (Player()) return;  // the chime is still playing
    const StartChime start = ChimeStarter();
    if (!start) return;

    // Owned by the application and released when it ends, fails or times out,
    // so start-up never waits for it and nothing is reported.
    const QUrl source = path.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + path)
                                                          : QUrl::fromLocalFile(QDir::current().absoluteFilePath(path));
    QObject* effect = start(&source, QCoreApplication::instance(), Release);
    Player() = effect;
    ++PlaysStarted();
    QTimer::singleShot(LongestPlayMs, effect, [effect] { Release(effect); });
}

int StartupSoundPlaysStarted() { return PlaysStarted(); }

bool StartupSoundPlaying() { return !Player().isNull(); }

}  // namespace pv
