#include "play/Game.h"

#include "frame/Audio.h"
#include "frame/MainLoop.h"
#include "frame/Platform.h"
#include "frame/Surface.h"
#include "level/Level.h"
#include "objects/Electron.h"
#include "objects/MCU.h"
#include "screens/GameOver.h"

#include <algorithm>
#include <cstdio>

// Indexed by BuildMode, so the order must follow that enum: a track costs 2, a power station 20, a
// ground or an electron 10.
const uint32_t Game::buildCosts[5] = {0, 2, 20, 10, 10};

namespace {

constexpr Size BUTTON_SIZE{40, 40};

} // namespace

Game::Game(std::string levelName)
    : moveButton({15, 101}, BUTTON_SIZE, {0, 0}, "move", false),
      attackButton({80, 101}, BUTTON_SIZE, {0, 0}, "attack", false),
      gatherButton({145, 101}, BUTTON_SIZE, {0, 0}, "gather", false),
      trackButton({15, 189}, BUTTON_SIZE, {0, 0}, "track", true),
      powerButton({15, 237}, BUTTON_SIZE, {0, 0}, "power", true),
      groundButton({15, 285}, BUTTON_SIZE, {0, 0}, "ground", true),
      electronButton({15, 381}, BUTTON_SIZE, {0, 0}, "electron", false)
{
    // What is made before a throw is released by its owner's type.
    level = std::make_unique<Level>(levelName);
    hud = LoadIMG("hud.png");
    if (!hud)
        throw std::string("Missing image: data/hud.png");
    hudView = CreateSurface(hud->w, hud->h);
    copperGauge = {{255, 140, 0, 0}, {140, 180}, {40, 400}};
    lifeGauge = {{255, 0, 0, 0}, {6, 6}, {90, 8}};
    int screenWidth = 0, screenHeight = 0;
    GetScreenSize(&screenWidth, &screenHeight);
    mapView = CreateSurface(screenWidth - hud->w, screenHeight);
    moveButton.Activate(false);
    for (Button* b : Buttons())
        b->offset = Position{mapView->w, 0};
    selectionImage = LoadIMG("selection2.png");
    portraitPosition = {130, 6};
    buildFreeImage = LoadIMG("selection_build_free.png");
    buildUsedImage = LoadIMG("selection_build_used.png");
    copperNumber = {181, 160};
    digits = Sprite("digits", Position{0, 0}, 0);
    signs = Sprite("signs", Position{0, 0}, 0);
    pausedImage = LoadIMG("paused.png");
    try {
        groupDigits = Sprite("group_digits", Position{0, 0}, 0);
    } catch (const std::string&) {
        // Without its sheet the group count is simply not shown.
    }
    SetMusic("music_game.mp3", 50);
}

// The global pointer is cleared only while it still names this game; another game already in its
// place keeps it.
Game::~Game()
{
    // The level's objects are released after this: none may reach this game.
    if (game == this)
        game = nullptr;
    selected = nullptr;
}

void Game::AddCopper(unsigned int amount)
{
    // Whatever exceeds the limit is lost: 95 plus 10 ends at 100.
    copper += amount;
    if (copper > maxCopper)
        copper = maxCopper;
}

void Game::Update(unsigned int elapsed)
{
    // A group follows its first member; members that died leave it.
    if (!group.empty() && group.front() == selected) {
        group.erase(std::remove_if(group.begin(), group.end(),
                                   [](const Object* o) { return o->life <= 0; }),
                    group.end());
        selected = group.empty() ? nullptr : group.front();
    } else {
        group.clear();
    }
    if (selected && selected->life <= 0)
        selected = nullptr;
    answerSounding = answerSounding > elapsed ? answerSounding - elapsed : 0;
    if (refusal.left > elapsed) {
        refusal.left -= elapsed;
    } else {
        refusal.left = 0;
        refusal.sign = SIGN_NONE;
    }

    const int32_t step = static_cast<int32_t>(elapsed * 80u / 100u);
    if (KeyHeld(SDLK_LEFT))
        camera.x -= step;
    if (KeyHeld(SDLK_RIGHT))
        camera.x += step;
    if (KeyHeld(SDLK_UP))
        camera.y -= step;
    if (KeyHeld(SDLK_DOWN))
        camera.y += step;
    // The upper clamp comes last: a level smaller than the view ends up
    // against the view's right or bottom edge.
    if (camera.x < 0)
        camera.x = 0;
    if (camera.y < 0)
        camera.y = 0;
    const int64_t levelWidth = int64_t(level->width) * TILE_SIZE;
    const int64_t levelHeight = int64_t(level->height) * TILE_SIZE;
    if (camera.x + int64_t(mapView->w) > levelWidth)
        camera.x = static_cast<int32_t>(levelWidth - mapView->w);
    if (camera.y + int64_t(mapView->h) > levelHeight)
        camera.y = static_cast<int32_t>(levelHeight - mapView->h);

    // The view may still be scrolled over a paused board, and the buttons
    // follow what is picked meanwhile.
    if (paused) {
        EnableButtons();
        return;
    }

    level->Update(elapsed);
    KeepGroupMoving(elapsed);

    outcomeTimer += elapsed;
    if (level->oxygenCount > 0 && level->electronCount > 0) {
        outcomeTimer = 0;
    } else if (outcomeTimer > 2000) {
        SetState(new GameOver(level->oxygenCount == 0), false);
        return; // this screen is gone
    }

    EnableButtons();
    if (buildMode == BUILD_ELECTRON)
        BuildElectron();
}

void Game::EnableButtons()
{
    trackButton.SetEnabled(copper >= buildCosts[BUILD_TRACK]);
    powerButton.SetEnabled(copper >= buildCosts[BUILD_POWER]);
    groundButton.SetEnabled(copper >= buildCosts[BUILD_GROUND]);
    auto* mcu = dynamic_cast<Building::MCU*>(selected);
    electronButton.SetEnabled(mcu && mcu->powered && mcu->grounded &&
                              copper >= buildCosts[BUILD_ELECTRON]);
}

// Looks for a free tile in the ring around the selected MCU, rows outer and
// columns inner, the MCU's own tiles included (they are never free).
void Game::BuildElectron()
{
    auto* mcu = dynamic_cast<Building::MCU*>(selected);
    if (!mcu || copper < buildCosts[BUILD_ELECTRON])
        RefuseAtButton(mcu ? SIGN_NEED_ELECTRON : SIGN_SELECT_MCU, electronButton);
    if (mcu && copper >= buildCosts[BUILD_ELECTRON]) {
        printf("Building electron...\n");
        const int32_t x0 = mcu->Tile().x, y0 = mcu->Tile().y;
        const int32_t w = mcu->Columns();
        bool built = false;
        for (int32_t dy = -1; dy <= w && !built; ++dy) {
            for (int32_t dx = -1; dx <= w; ++dx) {
                Coordinates tile{x0 + dx, y0 + dy};
                printf("Checking coords: %dx%d\n", tile.x, tile.y);
                Object* o = level->GetObject(tile);
                bool used = level->IsTerrainUsed(tile);
                bool free = !used || (o && o->life <= 0);
                printf("  %d %d\n", o ? 1 : 0, free ? 1 : 0);
                if (free) {
                    level->AddObject(new Character::Electron(tile));
                    copper -= buildCosts[BUILD_ELECTRON];
                    built = true;
                    break;
                }
            }
        }
        if (!built)
            RefuseAtButton(SIGN_NO_SPOT, electronButton);
    }
    electronButton.Deactivate(true);
}
