/*
 * Loads a sheet and its text description on the first request for a name and hands out the same
 * pointer afterwards. The map owns the entries, so pointers from Get are valid until Clear deletes
 * them. A missing image throws, while a missing description falls back to one frame.
 */
#include "sprites/SpriteInfo.h"

#include "frame/Surface.h"
#include "frame/TextItem.h"

#include <cstdio>
#include <fstream>
#include <istream>

std::map<std::string, SpriteInfo*> SpriteInfo::sprites;

SpriteInfo* SpriteInfo::Get(std::string name)
{
    auto found = sprites.find(name);
    if (found != sprites.end())
        return found->second;
    // If the constructor throws, nothing is cached and the next Get tries again.
    SpriteInfo* info = new SpriteInfo(name);
    sprites[name] = info;
    return info;
}

bool SpriteInfo::Exist(std::string name) { return sprites.count(name) != 0; }

void SpriteInfo::Clear()
{
    for (auto& entry : sprites)
        delete entry.second;
    sprites.clear();
}

SpriteInfo::SpriteInfo(std::string name)
{
    surface = LoadIMG(name + ".png");
    if (!surface)
        throw std::string("Sprite oopsie srf: ") + name;

    std::ifstream file("data/" + name + ".spr");
    if (!file) {
        printf("No sprite info: %s.spr\n", name.c_str());
        width = static_cast<uint32_t>(surface->w);
        height = static_cast<uint32_t>(surface->h);
        printf("Size: %dx%d\n", static_cast<int>(width), static_cast<int>(height));
        // The whole image is the one frame; frameTime stays 0, so it never advances.
        frames.push_back(Position{0, 0});
        return;
    }

    // Each header field is read only if the ones before it were; a failed or
    // out-of-range field leaves itself and the rest at zero and no frames.
    uint32_t w = 0, h = 0, t = 0;
    long loopFlag = 0;
    if (!ReadWholeUnsigned(file, w))
        return;
    width = w;
    if (!ReadWholeUnsigned(file, h))
        return;
    height = h;
    if (!ReadWholeUnsigned(file, t))
        return;
    frameTime = t;
    if (!(file >> loopFlag) || (loopFlag != 0 && loopFlag != 1))
        return;
    loop = loopFlag == 1;

    while (!file.eof()) {
        int32_t x = 0, y = 0;
        // A lone x or a non-number ends the list but keeps earlier pairs: 0 0 32 gives only (0,
        // 0).
        if (!(file >> x) || !(file >> y))
            break;
        frames.push_back(Position{x, y});
    }
}

SpriteInfo::~SpriteInfo() { SDL_FreeSurface(surface); }
