#pragma once

// The interface of the sound module (pinvale-sound, see soundplayer.cpp),
// which sound.cpp loads on the first play.

class QObject;
class QUrl;

namespace pv {

// Called by the module once a play has ended or failed, with its player.
using ChimeEnded = void (*)(QObject* player);

// The module's one entry point, "pvStartChime": starts playing `source`
// with a player owned by `owner`, which has a slot stop(), and returns the
// player.
using StartChime = QObject* (*)(const QUrl* source, QObject* owner, ChimeEnded ended);

inline constexpr const char* StartChimeName = "pvStartChime";

// The module's name as QLibrary takes it.
inline constexpr const char* SoundModuleName = "pinvale-sound";

}  // namespace pv
