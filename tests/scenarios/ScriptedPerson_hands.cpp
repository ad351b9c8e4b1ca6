// The scripted person's hands: the arrow keys to look elsewhere, the pointer
// aimed for a moment before each click, the HUD and the command keys.
#include "scenarios/ScriptedPerson.h"

#include "level/Level.h"
#include "play/Button.h"
#include "play/Game.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace person {

namespace {

Position Centre(const Seen& s) { return {s.pixel.x + int(s.size.w) / 2, s.pixel.y + int(s.size.h) / 2}; }

} // namespace

// Holds the arrow keys until the camera reaches the spot (clamped to the
// board), then looks.
bool Person::ScrollTo(Position want)
{
    want.x = std::clamp(want.x, 0, std::max(0, eyes.boardW * TILE_SIZE - eyes.viewW));
    want.y = std::clamp(want.y, 0, std::max(0, eyes.boardH * TILE_SIZE - eyes.viewH));
    for (int guard = 0; guard < 2000; ++guard) {
        Game* g = G();
        if (!g)
            return false;
        const int step = int(16 * 80 / 100); // one frame of scrolling
        const bool left = g->camera.x - want.x >= step / 2 + 1, right = want.x - g->camera.x >= step / 2 + 1;
        const bool up = g->camera.y - want.y >= step / 2 + 1, down = want.y - g->camera.y >= step / 2 + 1;
        hands.Hold(SDLK_LEFT, left);
        hands.Hold(SDLK_RIGHT, right);
        hands.Hold(SDLK_UP, up);
        hands.Hold(SDLK_DOWN, down);
        if (!left && !right && !up && !down)
            break;
        hands.Frame();
        Look();
    }
    hands.ReleaseArrows();
    Look();
    return G() != nullptr;
}

// Scrolls only when the tile is not well inside the view.
bool Person::LookAt(Coordinates t)
{
    Position p{t.x * TILE_SIZE, t.y * TILE_SIZE};
    if (eyes.InView(p, 3 * TILE_SIZE))
        return G() != nullptr;
    return ScrollTo({p.x + 16 - eyes.viewW / 2, p.y + 16 - eyes.viewH / 2});
}

bool Person::ClickMap(Uint8 button, Position pixel)
{
    hands.Wait(style.aimMs);
    Game* g = G();
    if (!g)
        return false;
    const int x = pixel.x - g->camera.x, y = pixel.y - g->camera.y;
    if (x < 0 || y < 0 || x >= eyes.viewW || y >= eyes.viewH)
        return false;
    hands.Click(button, x, y);
    return G() != nullptr;
}

void Person::ClickHud(const Button& b)
{
    hands.Wait(style.aimMs);
    if (G())
        hands.Click(SDL_BUTTON_LEFT, eyes.viewW + b.position.x + int(b.size.w) / 2, b.position.y + int(b.size.h) / 2);
}

// The order's click waits for the pace.
void Person::Pace()
{
    if (tally.orders > 0 && Now() < lastOrder + style.paceMs)
        hands.Wait(lastOrder + style.paceMs - Now());
}

void Person::Counted(const char* what, Coordinates at)
{
    ++tally.orders;
    lastOrder = Now();
    if (std::getenv("TARVELIN_PERSON_TRACE")) {
        // For whoever reads the trace; the person itself only sees the copper.
        Game* g = G();
        std::printf("[ person %6.1f s ] %-8s (%d,%d) copper %u electrons %d oxygens %d\n", Now() / 1000.0, what, at.x,
                    at.y, g ? g->copper : 0, g ? g->level->electronCount : 0, g ? g->level->oxygenCount : 0);
    }
}

// Finds the thing where it was last seen and clicks it.
bool Person::Select(const Object* o)
{
    Game* g = G();
    if (!g)
        return false;
    if (g->selected == o)
        return true;
    if (g->buildMode != Game::BUILD_NONE)
        ClickMap(SDL_BUTTON_RIGHT, {g->camera.x + 8, g->camera.y + 8});
    for (int attempt = 0; attempt < 3; ++attempt) {
        const Seen* s = eyes.Memory(o);
        if (!s || !s->alive || !LookAt(s->Tile()))
            return false;
        s = eyes.Memory(o);
        if (!s || !s->alive || !eyes.Visible(o))
            return false;
        ++tally.selections;
        if (!ClickMap(SDL_BUTTON_LEFT, Centre(*s)))
            return false;
        if (G() && G()->selected == o)
            return true;
        Look();
    }
    return false;
}

void Person::Mode(int32_t command)
{
    Game* g = G();
    if (!g || g->commandMode == command)
        return;
    hands.Wait(style.aimMs);
    hands.Press(command == Game::COMMAND_ATTACK ? SDLK_a : command == Game::COMMAND_GATHER ? SDLK_g : SDLK_m);
}

// Select the electron, choose the command, look at the target and
// right-click it where it is drawn by then.
bool Person::Command(const Object* e, int32_t command, const Object* target, Coordinates tile)
{
    return Select(e) && Order(command, target, tile, {e});
}

// The electrons the map shows framed as selected.
std::vector<const Object*> Person::Selected() const
{
    std::vector<const Object*> out;
    Game* g = G();
    if (g)
        for (const Object* e : g->SelectedUnits())
            out.push_back(e);
    return out;
}

// Drags a box over the electrons' pictures, from above left of the first to
// below right of the last, the button held all the way.
bool Person::DragOver(const std::vector<const Object*>& group)
{
    Game* g = G();
    if (!g || group.empty())
        return false;
    if (g->buildMode != Game::BUILD_NONE)
        ClickMap(SDL_BUTTON_RIGHT, {g->camera.x + 8, g->camera.y + 8});
    const Box box = BoxAround(group);
    g = G();
    if (!g)
        return false;
    auto inView = [&](int x, int y) { return x >= 0 && y >= 0 && x < eyes.viewW && y < eyes.viewH; };
    const int x0 = box.x0 - g->camera.x, y0 = box.y0 - g->camera.y, x1 = box.x1 - g->camera.x,
              y1 = box.y1 - g->camera.y;
    if (!inView(x0, y0) || !inView(x1, y1))
        return false;
    ++tally.selections;
    hands.Wait(style.aimMs);
    if (!G())
        return false;
    hands.Drag(x0, y0, x1, y1, style.aimMs);
    return G() != nullptr;
}

// The box the person drags round the electrons: through their middles, a
// few pixels beyond.
Person::Box Person::BoxAround(const std::vector<const Object*>& group)
{
    Box b{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    for (const Object* e : group) {
        const Position c = Centre(At(e));
        b.x0 = std::min(b.x0, c.x - 6);
        b.y0 = std::min(b.y0, c.y - 6);
        b.x1 = std::max(b.x1, c.x + 6);
        b.y1 = std::max(b.y1, c.y + 6);
    }
    return b;
}

bool Person::Touches(const Box& b, const Seen& s)
{
    return s.pixel.x <= b.x1 && s.pixel.x + int(s.size.w) - 1 >= b.x0 && s.pixel.y <= b.y1 &&
           s.pixel.y + int(s.size.h) - 1 >= b.y0;
}

// Choose the command, look at the target and right-click it where it is
// drawn by then, with the electrons still selected.
bool Person::Order(int32_t command, const Object* target, Coordinates tile, const std::vector<const Object*>& who)
{
    Mode(command);
    if (target) {
        const Seen* s = eyes.Memory(target);
        if (!s || !s->alive)
            return false;
        tile = s->Tile();
    }
    if (!LookAt(tile))
        return false;
    Pace();
    Look();
    Position at{tile.x * TILE_SIZE + 16, tile.y * TILE_SIZE + 16};
    if (target) {
        const Seen* s = eyes.Memory(target);
        if (!s || !s->alive)
            return false;
        at = Centre(*s); // following it with the pointer
    }
    if (!G())
        return false;
    const auto now = Selected();
    if (who.size() == 1 ? (G()->selected != who.front())
                        : std::none_of(who.begin(), who.end(), [&](const Object* e) {
                              return std::find(now.begin(), now.end(), e) != now.end();
                          }))
        return false;
    if (!ClickMap(SDL_BUTTON_RIGHT, at))
        return false;
    Counted(command == Game::COMMAND_ATTACK   ? "attack"
            : command == Game::COMMAND_GATHER ? "gather"
            : retreating                      ? "retreat"
                                              : "move",
            {at.x / TILE_SIZE, at.y / TILE_SIZE});
    return true;
}

} // namespace person
