// Composing the playing screen: the map view and the HUD side by side.
#include "play/Game.h"

#include "frame/Surface.h"
#include "level/Level.h"
#include "objects/Object.h"
#include "sprites/Sprite.h"

#include <algorithm>

namespace {

constexpr Size PIECE{TILE_SIZE, TILE_SIZE};

void DrawPiece(SDL_Surface* image, Position piece, SDL_Surface* target, Position where)
{
    DrawSurface(image, piece, PIECE, target, where);
}

void Fill(SDL_Surface* target, int64_t x, int64_t y, int64_t w, int64_t h, SDL_Color color)
{
    if (!target || w <= 0 || h <= 0)
        return;
    SDL_Rect r = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                  static_cast<Uint16>(h)};
    SDL_FillRect(target, &r, SDL_MapRGB(target->format, color.r, color.g, color.b));
}

} // namespace

void Game::Draw(SDL_Surface* target)
{
    DrawMapView();
    DrawHud();
    DrawSurface(mapView, target, Position{0, 0});
    DrawSurface(hudView, target, Position{mapView->w, 0});
}

void Game::DrawMapView()
{
    SDL_FillRect(mapView, nullptr, SDL_MapRGB(mapView->format, 0, 0, 0));
    level->DrawTerrain(mapView, camera);

    if (selected) {
        Position p{selected->position.x - camera.x, selected->position.y - camera.y};
        int32_t w = static_cast<int32_t>(selected->size.w / TILE_SIZE);
        int32_t h = static_cast<int32_t>(selected->size.h / TILE_SIZE);
        if (w == 1 && h == 1) {
            DrawPiece(selectionImage, {32, 32}, mapView, p);
        } else {
            int32_t right = (w - 1) * TILE_SIZE, bottom = (h - 1) * TILE_SIZE;
            DrawPiece(selectionImage, {0, 0}, mapView, p);
            DrawPiece(selectionImage, {64, 0}, mapView, {p.x + right, p.y});
            DrawPiece(selectionImage, {0, 64}, mapView, {p.x, p.y + bottom});
            DrawPiece(selectionImage, {64, 64}, mapView, {p.x + right, p.y + bottom});
        }
    }

    level->DrawObjects(mapView, camera);

    if (buildMode == BUILD_TRACK || buildMode == BUILD_POWER || buildMode == BUILD_GROUND) {
        Coordinates t{mouse.x / TILE_SIZE, mouse.y / TILE_SIZE};
        auto preview = [&](Coordinates c) {
            DrawPiece(IsBuildable(c) ? buildFreeImage : buildUsedImage, {32, 32}, mapView,
                      {c.x * TILE_SIZE - camera.x, c.y * TILE_SIZE - camera.y});
        };
        preview(t);
        if (buildMode == BUILD_POWER)
            preview({t.x, t.y + 1});
    }
}

void Game::DrawHud()
{
    SDL_FillRect(hudView, nullptr, SDL_MapRGB(hudView->format, 0, 0, 0));
    DrawSurface(hud, hudView, Position{0, 0});

    uint32_t filled = copper * copperGauge.size.h / maxCopper;
    Fill(hudView, copperGauge.position.x,
         int64_t(copperGauge.position.y) + copperGauge.size.h - filled, copperGauge.size.w, filled,
         copperGauge.color);

    if (selected) {
        uint32_t life = selected->life > 0 ? static_cast<uint32_t>(selected->life) : 0;
        uint32_t maxLife = selected->maxLife > 0 ? static_cast<uint32_t>(selected->maxLife) : 1;
        uint32_t width = std::min<uint32_t>(lifeGauge.size.w, life * lifeGauge.size.w / maxLife);
        Fill(hudView, lifeGauge.position.x, lifeGauge.position.y, width, lifeGauge.size.h,
             lifeGauge.color);
        Sprite portrait(selected->spriteName,
                        Position{portraitPosition.x + 32 - static_cast<int32_t>(selected->size.w / 2),
                                 portraitPosition.y + 32 - static_cast<int32_t>(selected->size.h / 2)},
                        0);
        portrait.Draw(hudView, Position{0, 0});
    }

    for (Button* b : Buttons())
        b->Draw(hudView);
}
