#pragma once
// Opening the sound device: the stream's name in the desktop's volume mixers,
// and a mix that plays at its own pitch whatever rate the device takes.

#include <string>

// The mixer's format: 22050 Hz, signed 16-bit little-endian stereo, mixed in
// 1024-sample chunks. The music and effects are made at this rate.
constexpr int kMixerRate = 22050;

// Names the stream "Tarvelin" for PulseAudio, PipeWire and SDL2's own drivers.
// Call before SDL_Init, which may already connect to the sound server; only
// what the player has not set is filled in.
void NameAudioStream();

// Mix_OpenAudio at the mixer's format, with the same result. Classic SDL 1.2
// converts sound to another rate only by doubling or halving, so a device
// that refuses 22050 Hz would play everything sharp (at 48 kHz by 48000 /
// 44100); on ALSA the device is then opened again through ALSA's own rate
// converter, so that the mixer keeps its rate.
int OpenAudioDevice();

// Once a frame, from the main loop. A device that has stopped taking sound
// (its sound server went away: SDL's ALSA drivers then retry a dead stream
// without end, at full speed and growing in memory) is closed and the mixer
// goes on over SDL's dummy driver, so the game plays on silent; now and then
// after that the device is tried again, and the music starts again once it
// opens at the same format. Both are counted in
// frames and in ticks, so neither a busy machine nor a stopped process looks
// like a dead device.
void KeepAudioDevice();

// Mix_CloseAudio for a device that OpenAudioDevice opened.
void CloseAudioDevice();

// The ALSA device name that puts ALSA's converter in front of the device the
// player chose (AUDIODEV, null for the default one); empty when it has one
// already or the name cannot be wrapped.
std::string ConvertingAlsaDevice(const char* chosen);
