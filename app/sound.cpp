#include "app/sound.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDir>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include "app/preferences.h"
#include "app/startup.h"

namespace pv {
namespace {

constexpr char SoundFileName[] = "pvale.wav";

// The chime lasts under a second; a player that has neither finished nor
// failed after this long is released anyway.
constexpr int LongestPlayMs = 60000;

QPointer<QSoundEffect>& Player()
{
    static QPointer<QSoundEffect> player;
    return player;
}

int& PlaysStarted()
{
    static int count = 0;
    return count;
}

void Release(QSoundEffect* effect)
{
    if (!effect) return;
    effect->stop();
    effect->deleteLater();
    if (Player() == effect) Player() = nullptr;
}

}  // namespace

void PlayStartupSound()
{
    if (!QCoreApplication::instance()) return;
    if (Preferences.PlaySounds == 0) return;
    const QString path = StartupFilePath(SoundFileName);
    if (path.isEmpty()) return;
    if (Player()) return;  // the chime is still playing

    // Owned by the application and released when it ends, fails or times out,
    // so start-up never waits for it and nothing is reported.
    auto* effect = new QSoundEffect(QCoreApplication::instance());
    Player() = effect;
    ++PlaysStarted();

    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        // Without an output device the effect stays "playing" for ever and
        // never ends by itself.
        if (effect->status() == QSoundEffect::Error ||
            (effect->status() == QSoundEffect::Ready && QMediaDevices::audioOutputs().isEmpty()))
            Release(effect);
    });
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        if (!effect->isPlaying() && effect->status() == QSoundEffect::Ready) Release(effect);
    });
    QTimer::singleShot(LongestPlayMs, effect, [effect] { Release(effect); });

    effect->setSource(path.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + path)
                                                        : QUrl::fromLocalFile(QDir::current().absoluteFilePath(path)));
    effect->play();
}

int StartupSoundPlaysStarted() { return PlaysStarted(); }

bool StartupSoundPlaying() { return !Player().isNull(); }

}  // namespace pv
