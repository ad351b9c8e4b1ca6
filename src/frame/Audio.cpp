/*
 * Plays one music track at a time and short effects over it. An effect is loaded on first use and
 * then served from the cache by name, until ReleaseAudio empties it.
 */
#include "frame/Audio.h"

Mix_Music* music = nullptr;
std::map<std::string, Mix_Chunk*> sounds;

namespace {
std::vector<std::string>* soundLog = nullptr;
}

void LogSounds(std::vector<std::string>* log) { soundLog = log; }

void SetMusic(std::string name, int volume)
{
    if (volume < 0)
        volume = MIX_MAX_VOLUME;
    if (music) {
        Mix_FreeMusic(music);
        music = nullptr;
    }
    if (name.empty())
        return;
    std::string path = "data/" + name;
    music = Mix_LoadMUS(path.c_str());
    if (!music)
        return;
    // Minus one repeats the track without end.
    Mix_PlayMusic(music, -1);
    Mix_VolumeMusic(volume);
}

void PlaySound(std::string name)
{
    if (name.empty())
        return;
    if (soundLog)
        soundLog->push_back(name);
    Mix_Chunk* chunk = nullptr;
    auto found = sounds.find(name);
    if (found != sounds.end()) {
        chunk = found->second;
    } else {
        std::string path = "data/" + name;
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        if (!file)
            return;
        // The 1 makes the mixer close the file, even when loading fails.
        chunk = Mix_LoadWAV_RW(file, 1);
        if (!chunk)
            return; // not cached: the next call tries again
        sounds[name] = chunk;
    }
    Mix_PlayChannel(-1, chunk, 0);
}

void ReleaseAudio()
{
    if (music) {
        Mix_FreeMusic(music);
        music = nullptr;
    }
    // Channels stop before the chunks are freed, so none is still playing from released memory.
    Mix_HaltChannel(-1);
    for (auto& entry : sounds)
        Mix_FreeChunk(entry.second);
    sounds.clear();
}
