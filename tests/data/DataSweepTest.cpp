// Sweep over the shipped data/ directory: every asset the game opens is
// there, its pictures load with the same library the game uses and fit the
// layout the code draws them with, and level1 is complete and playable
// (music and sounds: AudioSweepTest.cpp). Self-contained on purpose: no
// engine classes.
#include "support/Assets.h"
#include "support/TestData.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#ifndef TARVELIN_SOURCE_DIR
#error "TARVELIN_SOURCE_DIR must name the repository root"
#endif

namespace {

// The asset list (support/Assets.h): sprite base names with the frame count
// the code relies on (0: any), and the images with the sizes it relies on.
std::map<std::string, size_t> SpriteFrameCounts()
{
    std::map<std::string, size_t> counts;
    for (const test::SpriteAsset& s : test::SPRITES)
        counts[s.name] = s.frames;
    return counts;
}
const std::map<std::string, size_t> kSprites = SpriteFrameCounts();
const std::vector<test::ImageAsset>& kImages = test::IMAGES;

struct Spr {
    bool ok = false;
    std::string error;
    unsigned w = 0, h = 0, ms = 0;
    int loop = -1;
    std::vector<std::pair<int, int>> frames;
};

// Stricter than the game's reader: anything it would silently drop fails here.
Spr ParseSpr(const std::string& path)
{
    Spr s;
    std::ifstream in(path);
    if (!in) {
        s.error = "cannot open " + path;
        return s;
    }
    std::vector<long> v;
    std::string tok;
    while (in >> tok) {
        char* end = nullptr;
        long n = std::strtol(tok.c_str(), &end, 10);
        if (end == tok.c_str() || *end != '\0') {
            s.error = "not a number: " + tok;
            return s;
        }
        v.push_back(n);
    }
    if (v.size() < 6) {
        s.error = "needs 4 header numbers and one frame";
        return s;
    }
    if ((v.size() - 4) % 2 != 0) {
        s.error = "lone x without its y";
        return s;
    }
    if (v[0] <= 0 || v[1] <= 0 || v[2] < 0 || (v[3] != 0 && v[3] != 1)) {
        s.error = "bad header";
        return s;
    }
    s.w = v[0];
    s.h = v[1];
    s.ms = v[2];
    s.loop = v[3];
    for (size_t i = 4; i < v.size(); i += 2)
        s.frames.emplace_back(v[i], v[i + 1]);
    s.ok = true;
    return s;
}

bool IsNumericItem(const std::string& item)
{
    size_t i = (item[0] == '+' || item[0] == '-') ? 1 : 0;
    return i < item.size() && item[i] >= '0' && item[i] <= '9';
}

SDL_Color ColourAt(SDL_Surface* s, int x, int y, Uint8* alpha = nullptr)
{
    SDL_LockSurface(s);
    Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 pixel = 0;
    for (int b = 0; b < s->format->BytesPerPixel; ++b)
        pixel |= Uint32(p[b]) << (8 * b); // little-endian byte order
    SDL_UnlockSurface(s);
    SDL_Color c{};
    Uint8 a;
    SDL_GetRGBA(pixel, s->format, &c.r, &c.g, &c.b, &a);
    if (alpha)
        *alpha = a;
    return c;
}

Uint8 AlphaAt(SDL_Surface* s, int x, int y)
{
    Uint8 a;
    ColourAt(s, x, y, &a);
    return a;
}

// Pixels in rows [y0, y1) bright enough to be text on the story's black.
int LightPixels(SDL_Surface* s, int y0, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < s->w; ++x) {
            SDL_Color c = ColourAt(s, x, y);
            n += c.r + c.g + c.b > 3 * 128;
        }
    return n;
}

class DataSweep : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            setenv("SDL_VIDEODRIVER", "dummy", 0);
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
    }

    static SDL_Surface* Load(const std::string& name)
    {
        return IMG_Load(("data/" + name).c_str());
    }

    test::InSourceTree source;
};

TEST_F(DataSweep, EveryAssetTheGameOpensExists)
{
    for (const std::string& n : test::AllAssetFiles()) {
        struct stat st;
        bool present = stat(("data/" + n).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
        EXPECT_TRUE(present) << "data/" << n;
    }
}

TEST_F(DataSweep, SpriteDescriptionsParseAndFramesLieInsideTheirSheets)
{
    for (const auto& entry : kSprites) {
        const std::string& name = entry.first;
        SCOPED_TRACE(name);
        Spr spr = ParseSpr("data/" + name + ".spr");
        if (!spr.ok) {
            ADD_FAILURE() << spr.error;
            continue;
        }
        if (entry.second) {
            EXPECT_EQ(spr.frames.size(), entry.second);
        }
        if (spr.frames.size() == 1) {
            EXPECT_EQ(spr.ms, 0u) << "a single frame has nothing to animate";
        }
        SDL_Surface* sheet = Load(name + ".png");
        if (!sheet) {
            ADD_FAILURE() << IMG_GetError();
            continue;
        }
        EXPECT_NE(sheet->format->Amask, 0u) << "sprites are drawn over terrain and need alpha";
        for (const auto& f : spr.frames) {
            EXPECT_GE(f.first, 0);
            EXPECT_GE(f.second, 0);
            EXPECT_LE(f.first + int(spr.w), sheet->w) << "frame " << f.first << "," << f.second;
            EXPECT_LE(f.second + int(spr.h), sheet->h) << "frame " << f.first << "," << f.second;
        }
        SDL_FreeSurface(sheet);
    }
}

TEST_F(DataSweep, OverlappingSpritesAreTransparentAroundTheirShape)
{
    // Units, overlays and markers are drawn over other things: the corner of
    // every frame must let the terrain show through.
    for (const char* name : {"electron", "oxygen", "grounded", "powered", "spark", "track2",
                             "track2_dead", "global_dead", "cursor_goto", "cursor_attack",
                             "cursor_gather"}) {
        SCOPED_TRACE(name);
        Spr spr = ParseSpr(std::string("data/") + name + ".spr");
        SDL_Surface* sheet = Load(std::string(name) + ".png");
        if (!spr.ok || !sheet) {
            ADD_FAILURE() << "unreadable: " << spr.error;
            if (sheet)
                SDL_FreeSurface(sheet);
            continue;
        }
        for (const auto& f : spr.frames)
            EXPECT_EQ(AlphaAt(sheet, f.first, f.second), 0) << "frame " << f.first << "," << f.second;
        SDL_FreeSurface(sheet);
    }
}

TEST_F(DataSweep, ImagesLoadWithTheSizesTheScreensAssume)
{
    std::map<std::string, SDL_Surface*> loaded;
    for (const auto& expected : kImages) {
        SCOPED_TRACE(expected.name);
        SDL_Surface* s = Load(expected.name);
        ASSERT_NE(s, nullptr) << IMG_GetError();
        if (expected.w) {
            EXPECT_EQ(s->w, expected.w);
        }
        if (expected.h) {
            EXPECT_EQ(s->h, expected.h);
        }
        loaded[expected.name] = s;
    }
    SDL_Surface* tiles = loaded["tiles.png"];
    EXPECT_EQ(tiles->w % 32, 0);
    EXPECT_EQ(tiles->h % 32, 0);
    // Play is drawn at (210, 180) and Exit at (210, 380): both inside the
    // window, Play ending above Exit.
    SDL_Surface* play = loaded["menu_play.png"];
    SDL_Surface* exit = loaded["menu_exit.png"];
    EXPECT_LE(210 + play->w, 800);
    EXPECT_LE(180 + play->h, 380);
    EXPECT_LE(210 + exit->w, 800);
    EXPECT_LE(380 + exit->h, 600);
    SDL_Surface* story = loaded["gameintro_text.png"];
    EXPECT_GT(story->h, 600) << "the story should scroll";
    // It rises from the bottom of the window: its first 40 rows are in sight
    // within the first second, and they, like its last lines, carry the
    // hint that a key starts the game.
    EXPECT_GT(LightPixels(story, 0, 40), 200) << "no hint at the top of the story";
    EXPECT_GT(LightPixels(story, story->h - 120, story->h), 200) << "no hint at its end";
    for (auto& kv : loaded)
        SDL_FreeSurface(kv.second);
}

TEST_F(DataSweep, Level1IsCompletePlayableAndUsesOnlyKnownTiles)
{
    std::ifstream in("data/level1");
    ASSERT_TRUE(in);
    std::vector<std::string> items;
    std::string tok;
    while (in >> tok)
        items.push_back(tok);
    ASSERT_GE(items.size(), 2u);
    const int w = std::atoi(items[0].c_str());
    const int h = std::atoi(items[1].c_str());
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    ASSERT_EQ(items.size(), size_t(2 + w * h)) << "one item per cell and nothing more";

    SDL_Surface* tiles = Load("tiles.png");
    ASSERT_NE(tiles, nullptr);
    const int tileCount = (tiles->w / 32) * (tiles->h / 32);
    SDL_FreeSurface(tiles);

    const std::map<std::string, std::pair<int, int>> sizes = {
        {"t", {1, 1}}, {"p", {1, 2}}, {"g", {1, 1}}, {"mc", {2, 2}},
        {"mi", {2, 2}}, {"e", {1, 1}}, {"o", {1, 1}}};
    std::map<std::string, int> count;
    std::vector<int> terrain(w * h, 0);
    std::vector<char> blocked(w * h, 0);
    std::vector<int> claimed(w * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::string& item = items[2 + y * w + x];
            SCOPED_TRACE("cell " + std::to_string(x) + "," + std::to_string(y) + " '" + item + "'");
            if (IsNumericItem(item)) {
                int v = std::atoi(item.c_str());
                EXPECT_GE(v, 0);
                EXPECT_LT(v, tileCount) << "no such tile in tiles.png";
                terrain[y * w + x] = v;
                blocked[y * w + x] = v != 0;
                continue;
            }
            auto it = sizes.find(item);
            ASSERT_NE(it, sizes.end()) << "unknown object code";
            ++count[item];
            const bool unit = item == "e" || item == "o";
            for (int dy = 0; dy < it->second.second; ++dy)
                for (int dx = 0; dx < it->second.first; ++dx) {
                    ASSERT_LT(x + dx, w);
                    ASSERT_LT(y + dy, h);
                    ++claimed[(y + dy) * w + x + dx];
                    if (!unit)
                        blocked[(y + dy) * w + x + dx] = 1;
                }
        }
    }
    for (const char* code : {"mc", "mi", "e", "o"})
        EXPECT_GE(count[code], 1) << code;
    for (int i = 0; i < w * h; ++i) {
        EXPECT_LE(claimed[i], 1) << "objects overlap at cell " << i % w << "," << i / w;
        if (claimed[i]) {
            EXPECT_EQ(terrain[i], 0) << "object on blocked terrain at " << i % w << "," << i / w;
        }
    }

    // Units walk on side neighbours only: every open cell, and so every
    // electron, oxygen and building side, must be reachable from any other.
    int start = -1, open = 0;
    for (int i = 0; i < w * h; ++i)
        if (!blocked[i]) {
            ++open;
            if (start < 0)
                start = i;
        }
    ASSERT_GE(start, 0);
    std::vector<char> seen(w * h, 0);
    std::deque<int> queue = {start};
    seen[start] = 1;
    int reached = 0;
    while (!queue.empty()) {
        int c = queue.front();
        queue.pop_front();
        ++reached;
        const int cx = c % w, cy = c / w;
        const int nx[4] = {cx - 1, cx + 1, cx, cx};
        const int ny[4] = {cy, cy, cy - 1, cy + 1};
        for (int k = 0; k < 4; ++k) {
            if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h)
                continue;
            int n = ny[k] * w + nx[k];
            if (!blocked[n] && !seen[n]) {
                seen[n] = 1;
                queue.push_back(n);
            }
        }
    }
    EXPECT_EQ(reached, open) << "some open cells are walled off";
}

// Left alone, level1 stays quiet: no oxygen starts with anything it would go
// for in its scan (5 tiles left and up, 4 right and down), and none starts
// within 5 tiles of a mine.
TEST_F(DataSweep, Level1StartsWithNoOxygenNearAMineOrInSightOfAnything)
{
    std::ifstream in("data/level1");
    ASSERT_TRUE(in);
    int w = 0, h = 0;
    in >> w >> h;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    struct Placed {
        std::string code;
        int x, y, w, h;
    };
    const std::map<std::string, std::pair<int, int>> sizes = {
        {"t", {1, 1}}, {"p", {1, 2}}, {"g", {1, 1}}, {"mc", {2, 2}}, {"mi", {2, 2}}, {"e", {1, 1}}};
    std::vector<Placed> things;
    std::vector<std::pair<int, int>> oxygens;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::string item;
            ASSERT_TRUE(in >> item);
            if (item == "o")
                oxygens.push_back({x, y});
            else if (sizes.count(item))
                things.push_back({item, x, y, sizes.at(item).first, sizes.at(item).second});
        }
    ASSERT_FALSE(oxygens.empty());
    for (auto [ox, oy] : oxygens) {
        SCOPED_TRACE("oxygen at " + std::to_string(ox) + "," + std::to_string(oy));
        for (const Placed& t : things) {
            const bool inScan = ox - 5 <= t.x + t.w - 1 && t.x <= ox + 4 && oy - 5 <= t.y + t.h - 1 && t.y <= oy + 4;
            EXPECT_FALSE(inScan) << "it sees the " << t.code << " at " << t.x << "," << t.y;
            if (t.code != "mi")
                continue;
            const int dx = std::max({t.x - ox, ox - (t.x + t.w - 1), 0});
            const int dy = std::max({t.y - oy, oy - (t.y + t.h - 1), 0});
            EXPECT_GT(std::max(dx, dy), 5) << "it is within 5 tiles of the mine at " << t.x << "," << t.y;
            // Nor where a unit gathers at it, a tile left and up, two right and down.
            const bool seesGatherers =
                ox - 5 <= t.x + t.w + 1 && t.x - 1 <= ox + 4 && oy - 5 <= t.y + t.h + 1 && t.y - 1 <= oy + 4;
            EXPECT_FALSE(seesGatherers) << "it sees where units gather at the mine at " << t.x << "," << t.y;
        }
    }
}

} // namespace
