// The part of the start-up sound that needs the multimedia library. It is a
// module of its own, loaded by the program only when it plays a sound, so
// that a start-up without a sound never loads that library and the many it
// needs in turn.

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include "app/soundplayer.h"

extern "C" Q_DECL_EXPORT QObject* pvStartChime(const QUrl* source, QObject* owner, pv::ChimeEnded ended)
{
    auto* effect = new QSoundEffect(owner);
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect, ended] {
        // Without an output device the effect stays "playing" for ever and
        // never ends by itself.
        if (effect->status() == QSoundEffect::Error ||
            (effect->status() == QSoundEffect::Ready && QMediaDevices::audioOutputs().isEmpty()))
            ended(effect);
    });
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect, ended] {
        if (!effect->isPlaying() && effect->status() == QSoundEffect::Ready) ended(effect);
    });
    effect->setSource(*source);
    effect->play();
    return effect;
}
