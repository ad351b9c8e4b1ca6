#pragma once
// One sprite sheet with its description: frame size, timing, looping and where
// each frame lies. Loaded once per name into a global cache and shared by
// every Sprite of that name.

#include "frame/Types.h"

#include <SDL.h>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SpriteInfo {
public:
    // Cached description of name; throws std::string when "name.png" is missing.
    static SpriteInfo* Get(std::string name);
    // True once Get has loaded name; never touches the disk.
    static bool Exist(std::string name);
    // Frees every cached description; for shut-down and tests.
    static void Clear();

    explicit SpriteInfo(std::string name);
    ~SpriteInfo();
    SpriteInfo(const SpriteInfo&) = delete;
    SpriteInfo& operator=(const SpriteInfo&) = delete;

    SDL_Surface* surface = nullptr; // owned
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t frameTime = 0; // ms per frame; 0 never advances
    bool loop = false;
    std::vector<Position> frames;

    static std::map<std::string, SpriteInfo*> sprites;
};
