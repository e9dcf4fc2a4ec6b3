#pragma once

// The start-up sound: "pvale.wav" in the working directory, played without
// waiting. Every failure (no file, no audio device, a bad file) is silent.

namespace pv {

// Starts the sound when FileExists("pvale.wav") and Preferences.PlaySounds
// is nonzero, and returns at once; otherwise does nothing.
void PlayStartupSound();

// How many times PlayStartupSound has started a play since the program
// began, and whether one is still under way (the player is released when the
// sound ends or fails). For tests and for shutdown checks.
int StartupSoundPlaysStarted();
bool StartupSoundPlaying();

}  // namespace pv
