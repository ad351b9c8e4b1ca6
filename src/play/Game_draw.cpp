// Composing the playing screen: the map view and the HUD side by side.
// Each view is a still base (the terrain under the camera; the HUD picture)
// with the frame's layers over it, so a frame costs what changed in it.
#include "play/Game.h"

#include "frame/Surface.h"
#include "level/Level.h"
#include "objects/Object.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteInfo.h"

#include <algorithm>

namespace {

constexpr Size PIECE{TILE_SIZE, TILE_SIZE};
constexpr int32_t PAUSED_TOP = 24;        // the pause sign's top in the map view
constexpr int32_t GROUP_COUNT_RIGHT = 62; // the group count's right edge and top,
constexpr int32_t GROUP_COUNT_TOP = 50;   // from the portrait's place

void DrawPiece(SDL_Surface* image, Position piece, SDL_Surface* target, Position where)
{
    DrawSurface(image, piece, PIECE, target, where);
}

// Depth alone would not do: two 32-bit surfaces can order their channels differently.
bool SameFormat(const SDL_Surface* a, const SDL_Surface* b)
{
    const SDL_PixelFormat *f = a->format, *g = b->format;
    return f->BitsPerPixel == g->BitsPerPixel && f->Rmask == g->Rmask && f->Gmask == g->Gmask &&
           f->Bmask == g->Bmask && f->Amask == g->Amask;
}

// A plain copy: no blending, every byte of the source lands on the target.
bool CopiesOpaque(const SDL_Surface* view, const SDL_Surface* target)
{
    return view && (view->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY)) == 0 &&
           SameFormat(view, target);
}

} // namespace

// Composes both views off screen and copies them whole. Remembering the target lets Redraw copy
// only the changed areas to it next time.
void Game::Draw(SDL_Surface* target)
{
    CollectMapView();
    mapLayers.Apply();
    CollectHud();
    hudLayers.Apply();
    CopyArea(mapView, nullptr, target, Position{0, 0});
    CopyArea(hudView, nullptr, target, Position{mapView->w, 0});
    drawnOn = target;
}

// The views change only where their layers changed, and target holds them
// as the last frame left them.
void Game::Redraw(SDL_Surface* target)
{
    // Partial copies need the previous frame on the target; a different target lacks it and gets a
    // full Draw.
    if (target != drawnOn || !mapView || !hudView) {
        Draw(target);
        return;
    }
    CollectMapView();
    mapLayers.Apply();
    CollectHud();
    hudLayers.Apply();
    for (const SDL_Rect& r : mapLayers.Changed())
        CopyArea(mapView, &r, target, Position{r.x, r.y});
    // These areas are in HUD coordinates: with a map view 600 wide, x 10 lands at 610.
    for (const SDL_Rect& r : hudLayers.Changed())
        CopyArea(hudView, &r, target, Position{mapView->w + r.x, r.y});
}

// Only asks: a base that would have to slide or be remade means a new
// picture, and the layers are collected without being drawn.
bool Game::PictureUnchanged()
{
    if (!mapView || !hudView || !mapLayers.HasBase(mapView, MapKey()) ||
        !hudLayers.HasBase(hudView, HudKey()))
        return false;
    CollectMapLayers();
    CollectHudLayers();
    return mapLayers.Shown() && hudLayers.Shown();
}

// The two copies must fill the target together: widths of 600 and 200 cover 800, while each view
// has to reach the full height by itself.
bool Game::CoversTarget(const SDL_Surface* target) const
{
    return target && mapView && hudView && CopiesOpaque(mapView, target) &&
           CopiesOpaque(hudView, target) && mapView->h >= target->h && hudView->h >= target->h &&
           int64_t(mapView->w) + hudView->w >= target->w;
}

LayeredView::Key Game::MapKey() const
{
    return {level.get(), level->tilesImage, camera.x, camera.y, level->width, level->height};
}

LayeredView::Key Game::HudKey() const { return {hud, nullptr, 0, 0, 0, 0}; }

void Game::CollectMapView()
{
    // The terrain never changes after loading, so the camera decides the
    // base; a camera that moved slides the old one and draws what it uncovered.
    bool fresh = false;
    const LayeredView::Key key = MapKey();
    const LayeredView::Key before = key.At(baseCamera.x, baseCamera.y);
    std::vector<SDL_Rect> uncovered;
    const bool moved = baseCamera.x != camera.x || baseCamera.y != camera.y;
    if (moved && mapLayers.MoveBase(mapView, before, key, baseCamera.x - camera.x,
                                    baseCamera.y - camera.y, uncovered)) {
        SDL_Surface* base = mapLayers.Base(mapView, key, fresh);
        for (const SDL_Rect& r : uncovered) {
            SDL_SetClipRect(base, &r);
            level->DrawTerrain(base, camera);
        }
        SDL_SetClipRect(base, nullptr);
    } else {
        SDL_Surface* base = mapLayers.Base(mapView, key, fresh);
        if (fresh)
            level->DrawTerrain(base, camera);
    }
    baseCamera = camera;
    CollectMapLayers();
}

void Game::CollectMapLayers()
{
    mapLayers.Begin(mapView);
    if (selected) {
        Position p{selected->position.x - camera.x, selected->position.y - camera.y};
        int32_t w = selected->Columns();
        int32_t h = selected->Rows();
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
    // The other members of a group: electrons, one tile each.
    if (group.size() > 1 && group.front() == selected)
        for (size_t i = 1; i < group.size(); ++i)
            if (group[i]->life > 0)
                DrawPiece(selectionImage, {32, 32}, mapView,
                          {group[i]->position.x - camera.x, group[i]->position.y - camera.y});

    level->DrawObjects(mapView, camera);

    Position corner;
    Size size;
    if (DragBox(corner, size)) {
        // A one-pixel outline, clamped to just outside the view first so that
        // a box on a far-off part of a large map fits the rectangle's fields.
        auto clamp = [](int64_t v, int64_t limit) {
            return std::max<int64_t>(-1, std::min(v, limit));
        };
        const int64_t x0 = clamp(int64_t(corner.x) - camera.x, mapView->w);
        const int64_t y0 = clamp(int64_t(corner.y) - camera.y, mapView->h);
        const int64_t x1 = clamp(int64_t(corner.x) + size.w - 1 - camera.x, mapView->w);
        const int64_t y1 = clamp(int64_t(corner.y) + size.h - 1 - camera.y, mapView->h);
        const Uint32 pixel = SDL_MapRGB(mapView->format, 200, 255, 200);
        auto line = [&](int64_t x, int64_t y, int64_t w, int64_t h) {
            mapLayers.Fill({static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                            static_cast<Uint16>(h)},
                           pixel);
        };
        line(x0, y0, x1 - x0 + 1, 1);
        line(x0, y1, x1 - x0 + 1, 1);
        line(x0, y0, 1, y1 - y0 + 1);
        line(x1, y0, 1, y1 - y0 + 1);
    }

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
    DrawSign(mapView, true);
    if (paused && pausedImage)
        DrawSurface(pausedImage, mapView, Position{(mapView->w - pausedImage->w) / 2, PAUSED_TOP});
    mapLayers.End();
}

void Game::CollectHud()
{
    bool fresh = false;
    SDL_Surface* base = hudLayers.Base(hudView, HudKey(), fresh);
    if (fresh)
        DrawSurface(hud, base, Position{0, 0});
    CollectHudLayers();
}

void Game::CollectHudLayers()
{
    hudLayers.Begin(hudView);
    auto fill = [&](int64_t x, int64_t y, int64_t w, int64_t h, SDL_Color color) {
        if (w <= 0 || h <= 0)
            return;
        SDL_Rect r = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                      static_cast<Uint16>(h)};
        hudLayers.Fill(r, SDL_MapRGB(hudView->format, color.r, color.g, color.b));
    };

    uint32_t filled = copper * copperGauge.size.h / maxCopper;
    fill(copperGauge.position.x, int64_t(copperGauge.position.y) + copperGauge.size.h - filled,
         copperGauge.size.w, filled, copperGauge.color);
    DrawCopperNumber(hudView);

    if (selected) {
        uint32_t life = selected->life > 0 ? static_cast<uint32_t>(selected->life) : 0;
        uint32_t maxLife = selected->maxLife > 0 ? static_cast<uint32_t>(selected->maxLife) : 1;
        uint32_t width = std::min<uint32_t>(lifeGauge.size.w, life * lifeGauge.size.w / maxLife);
        fill(lifeGauge.position.x, lifeGauge.position.y, width, lifeGauge.size.h, lifeGauge.color);
        Sprite portrait(
            selected->spriteName,
            Position{portraitPosition.x + 32 - static_cast<int32_t>(selected->size.w / 2),
                     portraitPosition.y + 32 - static_cast<int32_t>(selected->size.h / 2)},
            0);
        portrait.Draw(hudView, Position{0, 0});
    }
    const size_t members = SelectedUnits().size();
    if (members > 1 && groupDigits.info) {
        // Right-aligned in the portrait's lower corner: "x" and the digits.
        Sprite digit = groupDigits;
        const int32_t w = static_cast<int32_t>(groupDigits.info->width);
        int32_t x = portraitPosition.x + GROUP_COUNT_RIGHT;
        auto put = [&](unsigned int frame) {
            x -= w;
            digit.SetFrame(frame);
            digit.SetPosition(Position{x, portraitPosition.y + GROUP_COUNT_TOP});
            digit.Draw(hudView, Position{0, 0});
        };
        size_t value = members;
        do {
            put(static_cast<unsigned int>(value % 10));
            value /= 10;
        } while (value > 0);
        put(10);
    }

    for (Button* b : Buttons())
        b->Draw(hudView);
    DrawSign(hudView, false);
    hudLayers.End();
}

void Game::DrawCopperNumber(SDL_Surface* hudSurface) const
{
    if (!digits.info)
        return;
    Sprite digit = digits;
    const int32_t w = static_cast<int32_t>(digits.info->width);
    uint32_t value = copper;
    int32_t x = copperNumber.x;
    do {
        x -= w;
        digit.SetFrame(value % 10);
        digit.SetPosition(Position{x, copperNumber.y});
        digit.Draw(hudSurface, Position{0, 0});
        value /= 10;
    } while (value > 0);
}

void Game::DrawSign(SDL_Surface* view, bool mapSign) const
{
    if (refusal.sign == SIGN_NONE || refusal.onMap != mapSign)
        return;
    Sprite sign = signs;
    sign.SetFrame(static_cast<uint32_t>(refusal.sign));
    sign.SetPosition(refusal.at);
    sign.Draw(view, mapSign ? camera : Position{0, 0});
}
