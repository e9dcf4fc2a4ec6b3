#pragma once

// The start-up sound: "pvale.wav" in the working directory, or the copy
// shipped inside the program when the working directory has none (see
// StartupFilePath), played without waiting. Every failure (no audio device,
// a bad file) is silent.

#include <QString>

namespace pv {

// The sound module the program plays through (it links the multimedia
// libraries, so the program loads it only to play): the file found, or ""
// when there is none. For --files.
QString SoundModuleFile();

// Starts the sound when Preferences.PlaySounds is nonzero and there is a
// "pvale.wav" to play, and returns at once; otherwise does nothing.
void PlayStartupSound();

// How many times PlayStartupSound has started a play since the program
// began, and whether one is still under way (the player is released when the
// sound ends or fails). For tests and for shutdown checks.
int StartupSoundPlaysStarted();
bool StartupSoundPlaying();

}  // namespace pv
