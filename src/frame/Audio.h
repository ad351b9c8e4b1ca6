#pragma once
// The one looping music track and the cache of sound effects, both read from
// "data/". Missing files are silent.

#include <SDL_mixer.h>
#include <map>
#include <string>
#include <vector>

extern Mix_Music* music;                         // owned; null when silent
extern std::map<std::string, Mix_Chunk*> sounds; // loaded once, kept for the run

// An empty name stops the music; a negative volume is full volume.
void SetMusic(std::string name, int volume);
void PlaySound(std::string name);
// While log is set, PlaySound appends every name it is asked for, so a test
// hears what a player would; null stops it. The log is the caller's.
void LogSounds(std::vector<std::string>* log);
// Stops and frees the music and every cached effect; called at shut-down.
void ReleaseAudio();
