/*
 * Builds one whole frame with nothing kept from the frame before, and compares two surfaces pixel
 * by pixel. ReferenceFrame picks between a running transition and the current screen, and
 * ReferenceDrawScreen chooses the drawing by the screen's dynamic type. For the playing screen,
 * ReferenceDrawGame paints the map and the panel on two scratch surfaces, calling the terrain and
 * object passes in between, and copies both to the target at the end. Later drawing covers earlier
 * drawing, so the order of the calls is part of the result.
 */
#include "reference/ReferenceDraw.h"

#include "frame/MainLoop.h"
#include "frame/Surface.h"
#include "level/Level.h"
#include "objects/Object.h"
#include "play/Game.h"
#include "screens/GameIntro.h"
#include "screens/GameOver.h"
#include "screens/Intro.h"
#include "screens/Menu.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace test {

namespace {

// Lets a unique_ptr release a surface through SDL, so the scratch views are freed when
// ReferenceDrawGame returns.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

void BlitWhole(SDL_Surface* source, SDL_Surface* target)
{
    // Either surface may be missing, for instance when a transition has no overlay; then nothing
    // is drawn.
    if (!source || !target)
        return;
    SDL_Rect where = {0, 0, static_cast<Uint16>(source->w), static_cast<Uint16>(source->h)};
    SDL_BlitSurface(source, nullptr, target, &where);
}

void Fill(SDL_Surface* target, int64_t x, int64_t y, int64_t w, int64_t h, SDL_Color color)
{
    // Empty and negative sizes must go before the casts below: a width of -1 would turn into 65535
    // as a Uint16.
    if (!target || w <= 0 || h <= 0)
        return;
    SDL_Rect r = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                  static_cast<Uint16>(h)};
    SDL_FillRect(target, &r, SDL_MapRGB(target->format, color.r, color.g, color.b));
}

void DrawPiece(SDL_Surface* image, Position piece, SDL_Surface* target, Position where)
{
    DrawSurface(image, piece, Size{TILE_SIZE, TILE_SIZE}, target, where);
}

// A tile also counts as free when the object standing on it has no life left, even though the
// level still marks it as used.
bool IsBuildable(const Level& level, Coordinates t)
{
    Object* o = level.GetObject(t);
    return !level.IsTerrainUsed(t) || (o && o->life <= 0);
}

// Rounds toward minus infinity, where plain division rounds toward zero; b must be positive. With
// b = 32, a = -1 gives -((1 + 31) / 32) = -1, not 0, so a pixel just left of the map belongs to
// column -1.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

} // namespace

void ReferenceFrame(SDL_Surface* window)
{
    SDL_FillRect(window, nullptr, 0xFFFFFFFF);
    if (transition) {
        // The overlay gains one step of alpha every 4 ms: 400 ms after the timer was set it is
        // 100. The mask keeps the value in a byte, so it starts again from 0 at 1024 ms.
        if (transitionBackground)
            SDL_SetAlpha(transitionBackground, SDL_SRCALPHA,
                         static_cast<uint8_t>(((FrameTicks() - transitionTimer) / 4) & 0xFF));
        BlitWhole(transitionBuffer, window);
        BlitWhole(transitionBackground, window);
    } else if (currentState) {
        ReferenceDrawScreen(currentState, window);
        uint32_t sinceSwitch = FrameTicks() - transitionTimer;
        // The reverse fade over the new screen. Below 1000 ms the quotient is at most 249, so
        // alpha falls from 255 to 6 and the overlay is left out from then on.
        if (sinceSwitch < 1000) {
            if (transitionBackground)
                SDL_SetAlpha(transitionBackground, SDL_SRCALPHA,
                             static_cast<uint8_t>(255 - ((sinceSwitch / 4) & 0xFF)));
            BlitWhole(transitionBackground, window);
        }
    }
}

void ReferenceDrawScreen(State* state, SDL_Surface* target)
{
    if (auto* g = dynamic_cast<Game*>(state)) {
        ReferenceDrawGame(*g, target);
    } else if (auto* intro = dynamic_cast<Intro*>(state)) {
        DrawSurface(intro->logoImage, target, Position{0, 0});
        DrawSurface(intro->fadeImage, target, Position{0, 0});
    } else if (auto* menu = dynamic_cast<Menu*>(state)) {
        // The array's order is the drawing order: the background has to come first or it would
        // hide both buttons.
        for (auto [image, at] : {std::make_pair(menu->backgroundImage.Get(), Position{0, 0}),
                                 std::make_pair(menu->PlayImage(), menu->playPosition),
                                 std::make_pair(menu->ExitImage(), menu->exitPosition)}) {
            if (image)
                DrawSurface(image, Position{0, 0},
                            Size{static_cast<uint32_t>(image->w), static_cast<uint32_t>(image->h)},
                            target, at);
        }
    } else if (auto* story = dynamic_cast<GameIntro*>(state)) {
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        // At scroll 0 the text's top edge lies on the target's bottom edge, just out of sight; a
        // growing scroll moves it up.
        DrawSurface(story->textImage, target, Position{0, target->h - story->scroll});
    } else if (auto* over = dynamic_cast<GameOver*>(state)) {
        DrawSurface(over->image, target, Position{0, 0});
    }
}

void ReferenceDrawGame(Game& g, SDL_Surface* target)
{
    // The scratch views take their sizes from the game's own views, so clipping at the edges and
    // the panel's place beside the map come out the same.
    SurfacePtr mapView(CreateSurface(g.mapView->w, g.mapView->h));
    SurfacePtr hudView(CreateSurface(g.hudView->w, g.hudView->h));
    SDL_Surface* map = mapView.get();
    SDL_Surface* hud = hudView.get();
    const Position camera = g.camera;

    SDL_FillRect(map, nullptr, SDL_MapRGB(map->format, 0, 0, 0));
    ReferenceDrawTerrain(*g.level, map, camera);
    // The selection marks go on after the terrain and before the objects, so the objects cover
    // them where they overlap.
    if (Object* s = g.selected) {
        Position p{s->position.x - camera.x, s->position.y - camera.y};
        int32_t w = static_cast<int32_t>(s->size.w / TILE_SIZE);
        int32_t h = static_cast<int32_t>(s->size.h / TILE_SIZE);
        if (w == 1 && h == 1) {
            DrawPiece(g.selectionImage, {32, 32}, map, p);
        } else {
            // Larger objects get four corner pieces, each in an outermost tile. For 3 by 2 tiles,
            // right is two tiles and bottom is one, measured from the object's top left.
            int32_t right = (w - 1) * TILE_SIZE, bottom = (h - 1) * TILE_SIZE;
            DrawPiece(g.selectionImage, {0, 0}, map, p);
            DrawPiece(g.selectionImage, {64, 0}, map, {p.x + right, p.y});
            DrawPiece(g.selectionImage, {0, 64}, map, {p.x, p.y + bottom});
            DrawPiece(g.selectionImage, {64, 64}, map, {p.x + right, p.y + bottom});
        }
    }
    // The front member is the selected object, already marked above, so the loop starts at 1.
    // Members without life get no mark.
    if (g.group.size() > 1 && g.group.front() == g.selected)
        for (size_t i = 1; i < g.group.size(); ++i)
            if (Object* m = g.group[i]; m->life > 0)
                DrawPiece(g.selectionImage, {32, 32}, map,
                          {m->position.x - camera.x, m->position.y - camera.y});
    ReferenceDrawObjects(*g.level, map, camera);
    Position corner;
    Size size;
    if (g.DragBox(corner, size)) {
        SDL_Color light{200, 255, 200, 0};
        // The outline's four lines, each cut to the view in 64 bits first.
        int64_t x = int64_t(corner.x) - camera.x, y = int64_t(corner.y) - camera.y;
        // Cutting comes before Fill because Fill narrows to 16 bits, where a far-off coordinate
        // would wrap back into view. A line from -10 with length 50 becomes 0 to 40; one wholly
        // outside ends with a size of zero or less, which Fill drops.
        auto line = [&](int64_t lx, int64_t ly, int64_t lw, int64_t lh) {
            int64_t x0 = std::max<int64_t>(lx, 0), y0 = std::max<int64_t>(ly, 0);
            int64_t x1 = std::min<int64_t>(lx + lw, map->w), y1 = std::min<int64_t>(ly + lh, map->h);
            Fill(map, x0, y0, x1 - x0, y1 - y0, light);
        };
        line(x, y, size.w, 1);
        line(x, y + size.h - 1, size.w, 1);
        line(x, y, 1, size.h);
        line(x + size.w - 1, y, 1, size.h);
    }
    if (g.buildMode == Game::BUILD_TRACK || g.buildMode == Game::BUILD_POWER ||
        g.buildMode == Game::BUILD_GROUND) {
        Coordinates t{g.mouse.x / TILE_SIZE, g.mouse.y / TILE_SIZE};
        auto preview = [&](Coordinates c) {
            DrawPiece(IsBuildable(*g.level, c) ? g.buildFreeImage : g.buildUsedImage, {32, 32}, map,
                      {c.x * TILE_SIZE - camera.x, c.y * TILE_SIZE - camera.y});
        };
        preview(t);
        // A power building is previewed on two tiles, the second below the first, and each is
        // judged by itself, so one can show free and the other used.
        if (g.buildMode == Game::BUILD_POWER)
            preview({t.x, t.y + 1});
    }
    g.DrawSign(map, true);
    // Drawn last on the map, so the pause picture lies over the objects, the build preview and the
    // sign.
    if (g.paused && g.pausedImage)
        DrawSurface(g.pausedImage, map, Position{(map->w - g.pausedImage->w) / 2, 24});

    SDL_FillRect(hud, nullptr, SDL_MapRGB(hud->format, 0, 0, 0));
    DrawSurface(g.hud, hud, Position{0, 0});
    // Multiplying before dividing keeps the fraction that integer division would lose. The bar
    // grows from the bottom: 50 copper of 200 in a gauge 100 high fills 25 rows, starting 75 below
    // the gauge's top.
    uint32_t filled = g.copper * g.copperGauge.size.h / g.maxCopper;
    Fill(hud, g.copperGauge.position.x, int64_t(g.copperGauge.position.y) + g.copperGauge.size.h - filled,
         g.copperGauge.size.w, filled, g.copperGauge.color);
    g.DrawCopperNumber(hud);
    if (Object* s = g.selected) {
        // Life below zero is taken as an empty bar, as the cast would make it huge, and a maximum
        // of at least 1 keeps the division defined. Life 30 of 40 in a gauge 100 wide gives 75;
        // the minimum caps the bar at the gauge.
        uint32_t life = s->life > 0 ? static_cast<uint32_t>(s->life) : 0;
        uint32_t maxLife = s->maxLife > 0 ? static_cast<uint32_t>(s->maxLife) : 1;
        uint32_t width = std::min<uint32_t>(g.lifeGauge.size.w, life * g.lifeGauge.size.w / maxLife);
        Fill(hud, g.lifeGauge.position.x, g.lifeGauge.position.y, width, g.lifeGauge.size.h,
             g.lifeGauge.color);
        // Centres the picture on the point 32 right of and below the portrait position: an object
        // 64 wide starts at the position itself, one 128 wide starts 32 to the left.
        Sprite portrait(s->spriteName,
                        Position{g.portraitPosition.x + 32 - static_cast<int32_t>(s->size.w / 2),
                                 g.portraitPosition.y + 32 - static_cast<int32_t>(s->size.h / 2)},
                        0);
        portrait.Draw(hud, Position{0, 0});
    }
    if (size_t n = g.SelectedUnits().size(); n > 1 && g.groupDigits.info) {
        std::string text = "x" + std::to_string(n);
        int32_t w = static_cast<int32_t>(g.groupDigits.info->width);
        // Right-aligned: the text ends 62 pixels right of the portrait position however many
        // digits it has. With digits 8 wide, "x12" starts at 62 - 24 = 38.
        int32_t x = g.portraitPosition.x + 62 - w * static_cast<int32_t>(text.size());
        for (char c : text) {
            // Works on a copy, so the frame and position set here don't reach the game's own
            // sprite. Frames 0 to 9 are the digits and frame 10 is the x.
            Sprite digit = g.groupDigits;
            digit.SetFrame(c == 'x' ? 10u : static_cast<unsigned int>(c - '0'));
            digit.SetPosition(Position{x, g.portraitPosition.y + 50});
            digit.Draw(hud, Position{0, 0});
            x += w;
        }
    }
    for (Button* b : {&g.moveButton, &g.attackButton, &g.gatherButton, &g.trackButton,
                      &g.powerButton, &g.groundButton, &g.electronButton})
        b->Draw(hud);
    g.DrawSign(hud, false);

    DrawSurface(map, target, Position{0, 0});
    DrawSurface(hud, target, Position{map->w, 0});
}

// Every cell that meets the target; the others would be clipped away whole.
void ReferenceDrawTerrain(const Level& level, SDL_Surface* target, Position camera)
{
    if (!target || !level.tilesImage || level.width == 0 || level.height == 0)
        return;
    const SDL_Rect& clip = target->clip_rect;
    // The range follows the target's clip rectangle, not its full size. The far edges subtract 1
    // to name the last pixel covered; without it, a view ending exactly on a tile border would
    // take in one more column or row.
    int64_t left = std::max<int64_t>(FloorDiv(int64_t(camera.x) + clip.x, TILE_SIZE), 0);
    int64_t right = std::min<int64_t>(FloorDiv(int64_t(camera.x) + clip.x + clip.w - 1, TILE_SIZE),
                                      int64_t(level.width) - 1);
    int64_t top = std::max<int64_t>(FloorDiv(int64_t(camera.y) + clip.y, TILE_SIZE), 0);
    int64_t bottom = std::min<int64_t>(FloorDiv(int64_t(camera.y) + clip.y + clip.h - 1, TILE_SIZE),
                                       int64_t(level.height) - 1);
    const int64_t sheetWidth = level.tilesImage->w;
    for (int64_t y = top; y <= bottom; ++y) {
        for (int64_t x = left; x <= right; ++x) {
            int64_t v = level.Terrain()[static_cast<size_t>(x) + static_cast<size_t>(y) * level.width];
            // The tile's number is a distance along one long strip, folded at the sheet's width.
            // On a sheet four tiles wide, number 6 lands in column 2 of row 1.
            int64_t offset = v * TILE_SIZE;
            int64_t sx = offset % sheetWidth;
            int64_t sy = (offset / sheetWidth) * TILE_SIZE;
            // Cells whose place in the sheet can't be held in 32 bits are skipped before the
            // casts. sx needs no upper test, since a remainder stays below the sheet's width.
            if (sx < INT32_MIN || sy < INT32_MIN || sy > INT32_MAX)
                continue;
            DrawSurface(level.tilesImage, Position{static_cast<int32_t>(sx), static_cast<int32_t>(sy)},
                        Size{TILE_SIZE, TILE_SIZE}, target,
                        Position{static_cast<int32_t>(x * TILE_SIZE - camera.x),
                                 static_cast<int32_t>(y * TILE_SIZE - camera.y)});
        }
    }
}

// Every object in list order, then every one-shot sprite: no test of what is in view.
void ReferenceDrawObjects(const Level& level, SDL_Surface* target, Position camera)
{
    for (Object* o : level.objects)
        o->Draw(target, camera);
    for (const Sprite& s : level.oneShotSprites)
        s.Draw(target, camera);
}

// Searches row by row from the top, so the pixel reported is the leftmost one in the topmost
// differing row.
std::string FirstDifference(SDL_Surface* a, SDL_Surface* b)
{
    if (a->w != b->w || a->h != b->h || a->format->BytesPerPixel != b->format->BytesPerPixel)
        return "different sizes or formats";
    const int bpp = a->format->BytesPerPixel;
    SDL_LockSurface(a);
    SDL_LockSurface(b);
    std::string found;
    for (int y = 0; y < a->h && found.empty(); ++y) {
        const Uint8* ra = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
        const Uint8* rb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
        // Equal rows are passed over in one comparison. Only w * bpp bytes count, so padding at
        // the end of a row can't cause a difference.
        if (std::memcmp(ra, rb, static_cast<size_t>(a->w * bpp)) == 0)
            continue;
        for (int x = 0; x < a->w; ++x) {
            // Both start at zero because a pixel may have fewer than four bytes, and the bytes not
            // copied must still compare equal.
            Uint32 pa = 0, pb = 0;
            std::memcpy(&pa, ra + x * bpp, static_cast<size_t>(bpp));
            std::memcpy(&pb, rb + x * bpp, static_cast<size_t>(bpp));
            if (pa != pb) {
                char text[80];
                std::snprintf(text, sizeof text, "%d,%d: 0x%08X vs 0x%08X", x, y, pa, pb);
                found = text;
                break;
            }
        }
    }
    SDL_UnlockSurface(b);
    SDL_UnlockSurface(a);
    return found;
}

} // namespace test
