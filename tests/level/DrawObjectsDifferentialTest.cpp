// Level::DrawObjects, which on a crowded board draws only the objects that
// cells near the view hold, against drawing every object in list order
// (tests/reference): a fighting board frame by frame under many cameras, and
// the objects the grid does not lead to (overwritten, off the map, removed,
// listed twice), compared byte for byte.
#include "level/Level.h"

#include "frame/Surface.h"
#include "objects/Character.h"
#include "objects/Electron.h"
#include "objects/Ground.h"
#include "objects/Oxygen.h"
#include "play/Game.h"
#include "support/GameFixture.h"
#include "reference/ReferenceDraw.h"

#include <gtest/gtest.h>
#include <random>

namespace {

constexpr int W = 90, H = 70;

// Units, buildings of every size, and blocked terrain, scattered.
std::string CrowdedLevel(uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<std::string> cells(size_t(W) * H, "0");
    auto put = [&](int x, int y, int w, int h, const char* code) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                if (i >= W || j >= H || cells[size_t(i + j * W)] != "0")
                    return;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                cells[size_t(i + j * W)] = (i == x && j == y) ? code : (h == 2 && w == 1 ? "|" : ".");
    };
    for (int n = 0; n < 900; ++n) {
        int x = int(rng() % W), y = int(rng() % H), kind = int(rng() % 9);
        static const char* codes[] = {"o", "o", "o", "e", "e", "t", "g", "p", "mc"};
        int w = kind == 8 ? 2 : 1, h = kind >= 7 ? 2 : 1;
        put(x, y, w, h, codes[kind]);
    }
    for (auto& c : cells)
        if (c == "." || c == "|")
            c = "0";
    std::string text = std::to_string(W) + " " + std::to_string(H) + "\n";
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            text += cells[size_t(x + y * W)] + (x + 1 < W ? " " : "\n");
    return text;
}

class DrawObjectsDifferential : public test::PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        a = CreateSurface(600, 600);
        b = CreateSurface(600, 600);
    }
    void TearDown() override
    {
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
        PlayFixture::TearDown();
    }
    // The level's drawing and the reference's, from the same background.
    void Compare(Level& level, Position camera, const std::string& when)
    {
        for (SDL_Surface* s : {a, b})
            SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 10, 20, 30));
        level.DrawObjects(a, camera);
        test::ReferenceDrawObjects(level, b, camera);
        std::string difference = test::FirstDifference(a, b);
        if (!difference.empty() && ++failures <= 5)
            ADD_FAILURE() << when << ", camera " << camera.x << "," << camera.y << ": " << difference;
    }
    SDL_Surface* a = nullptr;
    SDL_Surface* b = nullptr;
    int failures = 0;
};

TEST_F(DrawObjectsDifferential, ACrowdedBoardUnderManyCamerasDrawsAsEveryObjectInOrder)
{
    // Sprites larger than their objects, so that margins matter.
    dir.WriteGameAssets(CrowdedLevel(7));
    dir.WriteSprite("oxygen", 48, 40, 4, 100, true);
    dir.WriteSprite("mcu", 80, 72, 1);
    Game* g = StartWritten();
    Level& level = *g->GetLevel();
    ASSERT_GT(level.objects.size(), 500u);

    // Electrons sent across the board so that they walk, fight and die.
    std::mt19937 rng(3);
    for (Object* o : level.objects)
        if (o->type == Object::CHARACTER &&
            static_cast<Character::Character*>(o)->characterType == Character::Character::ELECTRON)
            static_cast<Character::Character*>(o)->GoTo({int(rng() % W), int(rng() % H)}, false);

    const Position fixed[] = {{0, 0}, {-600, -600}, {-37, -5}, {W * 32 - 600, H * 32 - 600},
                              {W * 32 - 20, 100}, {1000, 1000}, {W * 32 + 50, H * 32 + 50}};
    for (int frame = 0; frame < 300; ++frame) {
        g->Update(16);
        if (frame % 5 != 0)
            continue;
        std::string when = "frame " + std::to_string(frame);
        for (Position c : fixed)
            Compare(level, c, when);
        for (int k = 0; k < 4; ++k)
            Compare(level, {int(rng() % (W * 32)) - 300, int(rng() % (H * 32)) - 300}, when);
    }
    EXPECT_LT(level.electronCount + level.oxygenCount, 900) << "nobody fought";
}

// Objects the grid cannot lead to, each shown to be drawn as the list says.
TEST_F(DrawObjectsDifferential, ObjectsNoCellLeadsToAreDrawnInTheirPlace)
{
    dir.WriteGameAssets(CrowdedLevel(11));
    Game* g = StartWritten();
    Level& level = *g->GetLevel();
    const Position camera{320, 320};
    auto check = [&](const char* what) {
        Compare(level, camera, what);
        Compare(level, {0, 0}, what);
    };
    check("as loaded");

    // A living unit overwritten by a building placed over it holds no cell.
    Object* unit = nullptr;
    for (Object* o : level.objects)
        if (o->type == Object::CHARACTER && o->life > 0 && o->position.x >= 320 && o->position.x < 900 &&
            o->position.y >= 320 && o->position.y < 900)
            unit = o;
    ASSERT_NE(unit, nullptr);
    level.AddObject(new Building::Ground({unit->position.x / 32, unit->position.y / 32}));
    check("a unit covered by a building");

    // Outside the map altogether, and partly outside.
    level.AddObject(new Character::Oxygen({-1, -1}));
    level.AddObject(new Character::Oxygen({W, H}));
    level.AddObject(new Character::Oxygen({W - 1, 3}));
    check("units off the map");

    // Listed twice: drawn twice, in both places of the list.
    level.AddObject(unit);
    check("an object listed twice");
    level.RemoveObject(unit);
    check("the twice-listed object removed");

    // Remains finished by a building and gone at the next update.
    g->Update(16);
    check("after an update");
}

} // namespace
