#pragma once
// A scripted person at the playing screen. It knows only what the 600 x 600
// map view and the HUD show, and what it saw there before; it scrolls with the
// arrow keys, has one selection, aims every click for a moment and gives at
// most one order (a command, a placement, an electron) per pace. Its hands put
// events on SDL's queue, and the main loop's own pass polls them.

#include "level/Level.h"
#include "objects/Building.h"
#include "objects/Character.h"
#include "play/Game.h"
#include "scenarios/PlayHarness.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace person {

// The keyboard, the mouse and the clock of someone in front of the window.
using Hands = scenario::Player;

// What a picture on the map shows.
enum class Kind { ELECTRON, OXYGEN, MCU, MINE, TRACK, POWER, GROUND, OTHER };

struct Seen {
    Kind kind = Kind::OTHER;
    Position pixel;     // top-left corner as drawn
    Size size;
    bool alive = false; // the living picture, not the remains
    int health = 4;     // the life bar's frame, 0 to 4; 4 without a bar
    bool powered = false, grounded = false;
    uint32_t look = 0;  // the look that last saw it
    uint32_t order = 0; // first seen as the n-th thing: ties go by it, not by address
    Coordinates Tile() const { return {(pixel.x + 16) / TILE_SIZE, (pixel.y + 16) / TILE_SIZE}; }
};

inline int Chebyshev(Coordinates a, Coordinates b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

struct Style {
    uint32_t paceMs = 1500;  // at least this long between two orders
    uint32_t aimMs = 200;    // moving the pointer onto what it clicks
    bool attacks = true;     // false: a person who never gives an attack order
    int retreatAt = 1;       // pulls back an electron whose life bar shows this much or less
    bool fallsBack = true;   // the whole fight falls back home when outnumbered
};

// Figures of one game, for the report.
struct Tally {
    int orders = 0, selections = 0, electronOrders = 0;
    uint32_t firstKillAt = 0, wiredAt = 0;
};

class Person {
public:
    Person(Hands& handsToUse, Style playStyle) : hands(handsToUse), style(playStyle) {}

    // One decision and the gestures it takes; frames pass meanwhile.
    void Act()
    {
        Game* g = scenario::CurrentGame();
        if (!g)
            return;
        if (!started)
            Begin(g);
        Look();
        // In this order of urgency; the game may end during any of them.
        for (bool (Person::*step)() : {&Person::Defend, &Person::Gather, &Person::Wire, &Person::Assault,
                                       &Person::BuildElectron, &Person::Rally, &Person::Explore})
            if (!G() || (this->*step)())
                return;
        if (!LookAt(Home()))
            return;
        hands.Wait(250);
        if (std::getenv("TARVELIN_PERSON_TRACE") && Now() - lastOrder > 20000 && Now() - lastDump > 20000) {
            lastDump = Now();
            Dump();
        }
    }

    void Dump()
    {
        std::printf("[ person %6.1f s ] idle; target %zu (alive %zu) at (%d,%d), staging (%d,%d), needed %d, charging %d\n",
                    Now() / 1000.0, goal.size(), Living(goal).size(), Middle(goal).x, Middle(goal).y,
                    staging.x, staging.y, needed, int(charging));
        for (const Object* e : Electrons()) {
            Duty& d = DutyOf(e);
            std::printf("    electron (%d,%d) task %d busy %d where (%d,%d)\n", memory[e].Tile().x, memory[e].Tile().y,
                        int(d.task), int(Busy(e)), d.where.x, d.where.y);
        }
        for (auto& g : Groups())
            std::printf("    group of %zu at (%d,%d)\n", g.size(), Middle(g).x, Middle(g).y);
    }

    Tally tally;
    // What the person remembers of the map, by the thing it watched.
    std::map<const Object*, Seen> memory;

private:
    enum class Task { NONE, GATHER, ATTACK, MOVE, RETREAT };
    struct Duty {
        Task task = Task::NONE;
        const Object* target = nullptr;
        Coordinates where{0, 0};
        uint32_t since = 0;
    };

    Game* G() const { return scenario::CurrentGame(); }
    uint32_t Now() const { return hands.Now(); }

    void Begin(Game* g)
    {
        started = true;
        viewW = g->mapView->w;
        viewH = g->mapView->h;
        boardW = int(g->level->width);
        boardH = int(g->level->height);
        terrain.assign(size_t(boardW * boardH), -1);
        Look();
        for (auto& [o, s] : memory)
            if (s.kind == Kind::MCU) {
                mcu = o;
                home = {s.pixel.x / TILE_SIZE, s.pixel.y / TILE_SIZE};
            }
        // A first look round the board, as anyone does on a new map.
        const int right = boardW * TILE_SIZE - viewW, bottom = boardH * TILE_SIZE - viewH;
        for (Position corner : {Position{right, 0}, Position{right, bottom}, Position{0, bottom}, Position{0, 0}})
            if (!ScrollTo(corner))
                return;
    }

    // --- Seeing ------------------------------------------------------------

    // Reads the map view the way the screen draws it: every object whose
    // picture overlaps the view, the terrain under it.
    void Look()
    {
        Game* g = G();
        if (!g)
            return;
        const Position cam = g->camera;
        Level* level = g->GetLevel();
        ++looks;
        for (int ty = std::max(0, cam.y / TILE_SIZE); ty <= std::min(boardH - 1, (cam.y + viewH - 1) / TILE_SIZE); ++ty)
            for (int tx = std::max(0, cam.x / TILE_SIZE); tx <= std::min(boardW - 1, (cam.x + viewW - 1) / TILE_SIZE); ++tx)
                terrain[size_t(tx + ty * boardW)] = level->Terrain()[level->Index({tx, ty})] != 0 ? 1 : 0;
        std::set<const Object*> inView;
        for (const Object* o : level->objects) {
            if (!Overlaps(o->position, o->size, cam))
                continue;
            inView.insert(o);
            Seen& s = memory[o];
            if (!s.order)
                s.order = ++sightings;
            s.kind = KindOf(o);
            s.pixel = o->position;
            s.size = o->size;
            s.alive = o->life > 0;
            s.health = o->life > 0 && o->life < o->maxLife ? int(o->life * 4 / o->maxLife) : 4;
            if (o->type == Object::BUILDING) {
                auto* b = static_cast<const Building::Building*>(o);
                s.powered = b->powered;
                s.grounded = b->grounded;
            }
            s.look = looks;
        }
        // Whatever was remembered in a spot now in view and is not there any
        // more has gone (moved off, or its remains cleared).
        for (auto it = memory.begin(); it != memory.end();) {
            if (!inView.count(it->first) && Overlaps(it->second.pixel, it->second.size, cam))
                it = memory.erase(it);
            else
                ++it;
        }
        if (!tally.firstKillAt)
            for (auto& [o, s] : memory)
                if (s.kind == Kind::OXYGEN && !s.alive)
                    tally.firstKillAt = Now();
    }

    bool Overlaps(Position p, Size s, Position cam) const
    {
        return p.x + int(s.w) > cam.x && p.x < cam.x + viewW && p.y + int(s.h) > cam.y && p.y < cam.y + viewH;
    }
    bool InView(Position p, int margin = 24) const
    {
        Game* g = G();
        return g && p.x - g->camera.x >= margin && p.x - g->camera.x < viewW - margin && p.y - g->camera.y >= margin &&
               p.y - g->camera.y < viewH - margin;
    }

    static Kind KindOf(const Object* o)
    {
        if (o->type == Object::CHARACTER)
            return static_cast<const Character::Character*>(o)->characterType == Character::Character::ELECTRON
                       ? Kind::ELECTRON
                       : Kind::OXYGEN;
        switch (static_cast<const Building::Building*>(o)->buildingType) {
        case Building::Building::MCU: return Kind::MCU;
        case Building::Building::MINE: return Kind::MINE;
        case Building::Building::TRACK: return Kind::TRACK;
        case Building::Building::POWER: return Kind::POWER;
        case Building::Building::GROUND: return Kind::GROUND;
        default: return Kind::OTHER;
        }
    }

    std::vector<const Object*> Remembered(Kind kind, bool living = true) const
    {
        std::vector<const Object*> out;
        for (auto& [o, s] : memory)
            if (s.kind == kind && (!living || s.alive))
                out.push_back(o);
        std::sort(out.begin(), out.end(),
                  [this](const Object* a, const Object* b) { return memory.at(a).order < memory.at(b).order; });
        return out;
    }
    const Seen* Memory(const Object* o) const
    {
        auto it = memory.find(o);
        return it == memory.end() ? nullptr : &it->second;
    }
    // The living object the view shows now, or null.
    Object* Visible(const Object* o) const
    {
        Game* g = G();
        const Seen* s = Memory(o);
        if (!g || !s || !s->alive || s->look != looks || !InView(s->pixel, 0))
            return nullptr;
        return const_cast<Object*>(o);
    }
    bool Open(Coordinates t) const
    {
        if (t.x < 0 || t.y < 0 || t.x >= boardW || t.y >= boardH || terrain[size_t(t.x + t.y * boardW)] != 0)
            return false;
        for (auto& [o, s] : memory) {
            if (!s.alive)
                continue;
            Coordinates a{s.pixel.x / TILE_SIZE, s.pixel.y / TILE_SIZE};
            if (t.x >= a.x && t.x < a.x + int(s.size.w) / TILE_SIZE && t.y >= a.y && t.y < a.y + int(s.size.h) / TILE_SIZE)
                return false;
        }
        return true;
    }

    Coordinates Home() const { return home; }

    // The MCU is gone: copper buys nothing more, so everyone fights.
    bool Desperate()
    {
        const Seen* m = Memory(mcu);
        if (m && m->alive)
            return false;
        for (auto& [e, d] : duties)
            if (d.task == Task::GATHER)
                d.task = Task::NONE;
        return true;
    }

    // --- Looking elsewhere ---------------------------------------------------

    // Holds the arrow keys until the camera reaches the spot (clamped to the
    // board), then looks.
    bool ScrollTo(Position want)
    {
        want.x = std::clamp(want.x, 0, std::max(0, boardW * TILE_SIZE - viewW));
        want.y = std::clamp(want.y, 0, std::max(0, boardH * TILE_SIZE - viewH));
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
    bool LookAt(Coordinates t)
    {
        Position p{t.x * TILE_SIZE, t.y * TILE_SIZE};
        if (InView(p, 3 * TILE_SIZE))
            return G() != nullptr;
        return ScrollTo({p.x + 16 - viewW / 2, p.y + 16 - viewH / 2});
    }

    // --- Hands on the map ----------------------------------------------------

    bool ClickMap(Uint8 button, Position pixel)
    {
        hands.Wait(style.aimMs);
        Game* g = G();
        if (!g)
            return false;
        const int x = pixel.x - g->camera.x, y = pixel.y - g->camera.y;
        if (x < 0 || y < 0 || x >= viewW || y >= viewH)
            return false;
        hands.Click(button, x, y);
        return G() != nullptr;
    }
    void ClickHud(const Button& b)
    {
        hands.Wait(style.aimMs);
        if (G())
            hands.Click(SDL_BUTTON_LEFT, viewW + b.position.x + int(b.size.w) / 2, b.position.y + int(b.size.h) / 2);
    }
    // The order's click waits for the pace.
    void Pace()
    {
        if (tally.orders > 0 && Now() < lastOrder + style.paceMs)
            hands.Wait(lastOrder + style.paceMs - Now());
    }
    void Counted(const char* what, Coordinates at)
    {
        ++tally.orders;
        lastOrder = Now();
        if (std::getenv("TARVELIN_PERSON_TRACE")) {
            // For whoever reads the trace; the person itself only sees the copper.
            Game* g = G();
            std::printf("[ person %6.1f s ] %-8s (%d,%d) copper %u electrons %d oxygens %d\n", Now() / 1000.0, what,
                        at.x, at.y, g ? g->copper : 0, g ? g->level->electronCount : 0, g ? g->level->oxygenCount : 0);
        }
    }

    static Position Centre(const Seen& s) { return {s.pixel.x + int(s.size.w) / 2, s.pixel.y + int(s.size.h) / 2}; }

    // Finds the thing where it was last seen and clicks it.
    bool Select(const Object* o)
    {
        Game* g = G();
        if (!g)
            return false;
        if (g->selected == o)
            return true;
        if (g->buildMode != Game::BUILD_NONE)
            ClickMap(SDL_BUTTON_RIGHT, {g->camera.x + 8, g->camera.y + 8});
        for (int attempt = 0; attempt < 3; ++attempt) {
            const Seen* s = Memory(o);
            if (!s || !s->alive || !LookAt(s->Tile()))
                return false;
            s = Memory(o);
            if (!s || !s->alive || !Visible(o))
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
    void Mode(int32_t command)
    {
        Game* g = G();
        if (!g || g->commandMode == command)
            return;
        hands.Wait(style.aimMs);
        hands.Press(command == Game::COMMAND_ATTACK ? SDLK_a : command == Game::COMMAND_GATHER ? SDLK_g : SDLK_m);
    }

    // Select the electron, choose the command, look at the target and
    // right-click it where it is drawn by then.
    bool Command(const Object* e, int32_t command, const Object* target, Coordinates tile)
    {
        if (!Select(e))
            return false;
        Mode(command);
        if (target) {
            const Seen* s = Memory(target);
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
            const Seen* s = Memory(target);
            if (!s || !s->alive)
                return false;
            at = Centre(*s); // following it with the pointer
        }
        if (!G() || G()->selected != e || !ClickMap(SDL_BUTTON_RIGHT, at))
            return false;
        Counted(command == Game::COMMAND_ATTACK   ? "attack"
                : command == Game::COMMAND_GATHER ? "gather"
                : retreating                      ? "retreat"
                                                  : "move",
                {at.x / TILE_SIZE, at.y / TILE_SIZE});
        return true;
    }

    // --- Deciding -------------------------------------------------------------

    std::vector<const Object*> Electrons() const { return Remembered(Kind::ELECTRON); }

    Duty& DutyOf(const Object* e) { return duties[e]; }

    // Busy with something that is still going on, as far as the person can tell.
    bool Busy(const Object* e)
    {
        Duty& d = DutyOf(e);
        switch (d.task) {
        case Task::NONE: return false;
        case Task::GATHER: return true;
        case Task::ATTACK: {
            const Seen* t = Memory(d.target);
            if (t && t->alive && Now() - d.since < 20000)
                return true;
            d.task = Task::NONE;
            return false;
        }
        case Task::MOVE:
        case Task::RETREAT: {
            const Seen* s = Memory(e);
            if (s && Chebyshev(s->Tile(), d.where) > 1 && Now() - d.since < 15000)
                return true;
            d.task = Task::NONE;
            return false;
        }
        }
        return false;
    }

    bool Give(const Object* e, Task task, const Object* target, Coordinates where)
    {
        int32_t command = task == Task::ATTACK ? Game::COMMAND_ATTACK
                          : task == Task::GATHER ? Game::COMMAND_GATHER
                                                 : Game::COMMAND_MOVE;
        if (task == Task::ATTACK && !style.attacks) {
            command = Game::COMMAND_MOVE; // walks at them instead
            task = Task::MOVE;
        }
        if (target)
            where = Memory(target)->Tile();
        retreating = task == Task::RETREAT;
        if (!Command(e, command, target, where))
            return false;
        Duty& d = DutyOf(e);
        d.task = task;
        d.target = target;
        d.where = where;
        d.since = Now();
        return true;
    }

    // Oxygens next to electrons in view: the nearest electron not already in
    // a fight hits back; one that cannot attack is called home.
    bool Defend()
    {
        // A badly hurt electron still under attack away from home is pulled back.
        for (const Object* e : Electrons()) {
            if (!Visible(e) || memory[e].health > style.retreatAt || Chebyshev(memory[e].Tile(), Home()) <= 4 ||
                (DutyOf(e).task == Task::RETREAT && Busy(e)))
                continue;
            for (const Object* o : Remembered(Kind::OXYGEN))
                if (Visible(o) && Chebyshev(memory[o].Tile(), memory[e].Tile()) <= 1)
                    return Give(e, Task::RETREAT, nullptr, RallyNear(Home()));
        }
        // Oxygens at home outnumber the electrons there: the gatherers come
        // to help, the nearest first.
        std::vector<const Object*> raiders;
        for (const Object* o : Remembered(Kind::OXYGEN))
            if (Visible(o) && Chebyshev(memory[o].Tile(), Home()) <= 6)
                raiders.push_back(o);
        if (style.attacks && raiders.size() >= 2) {
            int defenders = 0;
            for (const Object* e : Electrons())
                defenders += Visible(e) && Chebyshev(memory[e].Tile(), Home()) <= 6 && DutyOf(e).task != Task::GATHER;
            if (defenders < int(raiders.size())) {
                const Object* pick = nullptr;
                for (const Object* e : Electrons())
                    if (DutyOf(e).task == Task::GATHER &&
                        (!pick || Chebyshev(memory[e].Tile(), Home()) < Chebyshev(memory[pick].Tile(), Home())))
                        pick = e;
                if (pick)
                    return Give(pick, Task::ATTACK, raiders.front(), {0, 0});
            }
        }
        const Object* bestE = nullptr;
        const Object* bestO = nullptr;
        int best = 99;
        for (const Object* o : Remembered(Kind::OXYGEN)) {
            if (!Visible(o))
                continue;
            const Coordinates ot = memory[o].Tile();
            for (const Object* e : Electrons()) {
                if (!Visible(e))
                    continue;
                const int d = Chebyshev(ot, memory[e].Tile());
                if (d > 2 || d >= best)
                    continue;
                Duty& duty = DutyOf(e);
                if (style.attacks) {
                    const Seen* t = Memory(duty.target);
                    if (duty.task == Task::ATTACK && t && t->alive && Chebyshev(t->Tile(), memory[e].Tile()) <= 2)
                        continue; // already fighting something beside it
                } else if (duty.task == Task::RETREAT && Busy(e)) {
                    continue;
                }
                best = d;
                bestE = e;
                bestO = o;
            }
        }
        if (!bestE)
            return false;
        if (style.attacks)
            return Give(bestE, Task::ATTACK, bestO, {0, 0});
        return Give(bestE, Task::RETREAT, nullptr, RallyNear(Home()));
    }

    // A mine with no oxygen remembered near it.
    const Object* SafeMine() const
    {
        const Object* best = nullptr;
        int bestD = 1 << 30;
        for (const Object* m : Remembered(Kind::MINE)) {
            const Coordinates mt = memory.at(m).Tile();
            bool guarded = false;
            for (const Object* o : Remembered(Kind::OXYGEN))
                guarded = guarded || Chebyshev(memory.at(o).Tile(), mt) <= 8;
            const int d = Chebyshev(mt, Home());
            if (!guarded && d < bestD) {
                best = m;
                bestD = d;
            }
        }
        return best;
    }

    int Gatherers()
    {
        int n = 0;
        for (const Object* e : Electrons())
            n += DutyOf(e).task == Task::GATHER;
        return n;
    }

    bool Gather()
    {
        const int want = std::min(4, 1 + tally.electronOrders / 2);
        if (Desperate() || Gatherers() >= want)
            return false;
        const Object* mine = SafeMine();
        if (!mine)
            return false;
        // The idle electron nearest home.
        const Object* pick = nullptr;
        for (const Object* e : Electrons())
            if (!Busy(e) && !army.count(e) &&
                (!pick || Chebyshev(memory[e].Tile(), Home()) < Chebyshev(memory[pick].Tile(), Home())))
                pick = e;
        if (!pick || LoneTargetNear())
            return false;
        return Give(pick, Task::GATHER, mine, {0, 0});
    }

    // The wiring the story picture teaches: a ground on one side of the MCU,
    // a power station on the other, each joined to it by tracks.
    bool Wire()
    {
        const Seen* m = Memory(mcu);
        if (!m || !m->alive)
            return false;
        if (m->powered && m->grounded) {
            if (!tally.wiredAt)
                tally.wiredAt = Now();
            return false;
        }
        const Coordinates c = Home();
        struct Piece {
            int32_t mode;
            Coordinates at;
            Kind kind;
        };
        const Piece plan[] = {{Game::BUILD_TRACK, {c.x, c.y - 1}, Kind::TRACK},
                              {Game::BUILD_TRACK, {c.x - 1, c.y - 1}, Kind::TRACK},
                              {Game::BUILD_TRACK, {c.x - 2, c.y - 1}, Kind::TRACK},
                              {Game::BUILD_GROUND, {c.x - 2, c.y}, Kind::GROUND},
                              {Game::BUILD_TRACK, {c.x, c.y + 2}, Kind::TRACK},
                              {Game::BUILD_POWER, {c.x, c.y + 3}, Kind::POWER}};
        // A side at a time, the ground's first; it saves up for a whole side
        // before laying the first piece of it.
        for (size_t first : {size_t(0), size_t(4)}) {
            const size_t last = first == 0 ? 4 : 6;
            uint32_t need = 0;
            const Piece* next = nullptr;
            for (size_t i = first; i < last; ++i)
                if (!Stands(plan[i].at, plan[i].kind)) {
                    need += Game::buildCosts[plan[i].mode];
                    next = next ? next : &plan[i];
                }
            if (!next)
                continue;
            if (G()->copper < need || LoneTargetNear())
                return false;
            return Place(next->mode, next->at);
        }
        return false;
    }

    bool Stands(Coordinates t, Kind kind) const
    {
        for (auto& [o, s] : memory)
            if (s.kind == kind && s.alive && s.pixel.x == t.x * TILE_SIZE && s.pixel.y == t.y * TILE_SIZE)
                return true;
        return false;
    }

    bool Place(int32_t mode, Coordinates t)
    {
        if (!LookAt(t))
            return false;
        if (!Open(t))
            return false; // someone stands there: later
        Game* g = G();
        if (!g)
            return false;
        Button& b = mode == Game::BUILD_TRACK ? g->trackButton : mode == Game::BUILD_POWER ? g->powerButton : g->groundButton;
        if (g->buildMode != mode)
            ClickHud(b);
        g = G();
        if (!g || g->buildMode != mode)
            return false;
        Pace();
        if (!ClickMap(SDL_BUTTON_LEFT, {t.x * TILE_SIZE + 16, t.y * TILE_SIZE + 16}))
            return false;
        Counted(mode == Game::BUILD_TRACK ? "track" : mode == Game::BUILD_POWER ? "power" : "ground", t);
        if (G())
            ClickMap(SDL_BUTTON_RIGHT, {G()->camera.x + 8, G()->camera.y + 8}); // out of the build mode
        Look();
        return true;
    }

    bool BuildElectron()
    {
        const Seen* m = Memory(mcu);
        Game* g = G();
        if (!m || !m->powered || !m->grounded || g->copper < Game::buildCosts[Game::BUILD_ELECTRON])
            return false;
        // Room for it: a free tile round the MCU, as the view shows.
        if (!LookAt(Home()))
            return false;
        const Coordinates c = Home();
        bool room = false;
        for (int dy = -1; dy <= 2; ++dy)
            for (int dx = -1; dx <= 2; ++dx)
                room = room || Open({c.x + dx, c.y + dy});
        if (!room)
            return false;
        if (!Select(mcu))
            return false;
        g = G();
        if (!g || !g->electronButton.enabled)
            return false;
        Pace();
        g = G();
        if (!g || !g->electronButton.enabled)
            return g != nullptr;
        ClickHud(g->electronButton);
        Counted("electron", c);
        ++tally.electronOrders;
        hands.Frame();
        Look();
        return true;
    }

    // --- The army ---------------------------------------------------------------

    // Oxygens remembered alive, in groups of neighbours.
    std::vector<std::vector<const Object*>> Groups() const
    {
        std::vector<const Object*> all = Remembered(Kind::OXYGEN);
        std::vector<std::vector<const Object*>> groups;
        std::vector<bool> taken(all.size(), false);
        for (size_t i = 0; i < all.size(); ++i) {
            if (taken[i])
                continue;
            std::vector<const Object*> g{all[i]};
            taken[i] = true;
            for (size_t k = 0; k < g.size(); ++k)
                for (size_t j = 0; j < all.size(); ++j)
                    if (!taken[j] && Chebyshev(memory.at(g[k]).Tile(), memory.at(all[j]).Tile()) <= 3) {
                        taken[j] = true;
                        g.push_back(all[j]);
                    }
            groups.push_back(g);
        }
        return groups;
    }
    // The middle of what is remembered of a group; where it was first seen
    // once nothing of it is remembered.
    Coordinates Middle(const std::vector<const Object*>& group) const
    {
        int x = 0, y = 0, n = 0;
        for (const Object* o : group) {
            if (const Seen* s = Memory(o)) {
                x += s->Tile().x;
                y += s->Tile().y;
                ++n;
            }
        }
        return n ? Coordinates{x / n, y / n} : targetMiddle;
    }

    // A lone oxygen close to home is the first thing to deal with.
    bool LoneTargetNear() const
    {
        for (auto& g : Groups())
            if (g.size() == 1 && Chebyshev(Middle(g), Home()) <= 12)
                return true;
        return false;
    }

    // An open tile near want, out of sight of every remembered oxygen.
    Coordinates RallyNear(Coordinates want) const
    {
        Coordinates best = want;
        int bestD = 1 << 30;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                Coordinates t{want.x + dx, want.y + dy};
                if (!Open(t))
                    continue;
                bool seen = false;
                for (const Object* o : Remembered(Kind::OXYGEN)) {
                    Coordinates ot = memory.at(o).Tile();
                    seen = seen || (t.x >= ot.x - 6 && t.x <= ot.x + 5 && t.y >= ot.y - 6 && t.y <= ot.y + 5);
                }
                const int d = dx * dx + dy * dy + (seen ? 1000 : 0);
                if (d < bestD) {
                    best = t;
                    bestD = d;
                }
            }
        return best;
    }

    // The group to clear next: the one nearest home.
    bool NextTarget()
    {
        auto groups = Groups();
        if (groups.empty())
            return false;
        size_t best = 0;
        for (size_t i = 1; i < groups.size(); ++i)
            if (Chebyshev(Middle(groups[i]), Home()) < Chebyshev(Middle(groups[best]), Home()))
                best = i;
        goal = groups[best];
        const Coordinates mid = Middle(goal), base = Home();
        targetMiddle = mid;
        // Where the army gathers: eight tiles short of the group, on the way home.
        const int dx = base.x - mid.x, dy = base.y - mid.y;
        const int len = std::max(1, std::max(std::abs(dx), std::abs(dy)));
        const int k = std::min(8, len);
        staging = RallyNear({mid.x + dx * k / len, mid.y + dy * k / len});
        needed = goal.size() == 1 ? 1 : std::min<int>(int(goal.size()) + 2, 12);
        charging = false;
        return true;
    }

    std::vector<const Object*> Living(const std::vector<const Object*>& group) const
    {
        std::vector<const Object*> out;
        for (const Object* o : group) {
            const Seen* s = Memory(o);
            if (s && s->alive)
                out.push_back(o);
        }
        return out;
    }

    // Electrons in the army, or free to join it.
    std::vector<const Object*> Soldiers()
    {
        std::vector<const Object*> out;
        for (const Object* e : Electrons())
            if (DutyOf(e).task != Task::GATHER)
                out.push_back(e);
        return out;
    }

    // Attack orders while the army charges a group it has in view.
    bool Assault()
    {
        if (!charging)
            return false;
        auto alive = Living(goal);
        if (alive.empty()) {
            // Look where they were before calling it done.
            if (!LookAt(Middle(goal)))
                return false;
            if (Living(goal).empty()) {
                charging = false;
                goal.clear();
                army.clear();
            }
            return false;
        }
        // The army is gone: back to gathering one.
        bool near = false;
        for (const Object* e : Soldiers())
            near = near || Chebyshev(memory[e].Tile(), Middle(alive)) <= 12 || Chebyshev(memory[e].Tile(), staging) <= 3;
        if (!near) {
            charging = false;
            return false;
        }
        if (!LookAt(Middle(alive)))
            return false;
        alive = Living(goal); // as the view shows them now
        if (alive.empty())
            return false;
        // Outnumbered: everyone at the fight falls back home.
        std::vector<const Object*> there;
        for (const Object* e : Soldiers())
            if (Visible(e) && Chebyshev(memory[e].Tile(), Middle(alive)) <= 6)
                there.push_back(e);
        if (style.fallsBack && alive.size() >= 3 && there.size() < alive.size()) {
            for (const Object* e : there)
                if (!(DutyOf(e).task == Task::RETREAT && Busy(e)))
                    return Give(e, Task::RETREAT, nullptr, RallyNear(Home()));
        }
        // The free soldier in view nearest an oxygen of the group, sent at the
        // one with the fewest attackers.
        std::map<const Object*, int> attackers;
        for (const Object* e : Electrons())
            if (DutyOf(e).task == Task::ATTACK && Busy(e))
                ++attackers[DutyOf(e).target];
        const Object* bestE = nullptr;
        const Object* bestO = nullptr;
        int best = 1 << 30;
        for (const Object* e : Soldiers()) {
            if (Busy(e) || (Chebyshev(memory[e].Tile(), Middle(alive)) > 12 && Chebyshev(memory[e].Tile(), staging) > 3))
                continue; // the ones far off join through the staging spot
            for (const Object* o : alive) {
                const int d = Chebyshev(memory[e].Tile(), memory[o].Tile()) + 4 * attackers[o];
                if (d < best) {
                    best = d;
                    bestE = e;
                    bestO = o;
                }
            }
        }
        if (!bestE)
            return false;
        return Give(bestE, Task::ATTACK, bestO, {0, 0});
    }

    // Soldiers go to the staging spot; once enough stand there, the charge.
    bool Rally()
    {
        if (goal.empty() || Living(goal).empty()) {
            if (!NextTarget())
                return false;
        }
        if (goal.size() == 1 && Chebyshev(Middle(goal), Home()) <= 12) {
            // A lone one near home: the nearest electron goes straight at it.
            for (const Object* e : Electrons())
                if (DutyOf(e).task == Task::ATTACK && DutyOf(e).target == goal[0] && Busy(e))
                    return false;
            const Coordinates at = Middle(goal);
            const Object* pick = nullptr;
            for (const Object* e : Electrons())
                if ((!Busy(e) || DutyOf(e).task == Task::GATHER) &&
                    (!pick || Chebyshev(memory[e].Tile(), at) < Chebyshev(memory[pick].Tile(), at)))
                    pick = e;
            return pick && Give(pick, Task::ATTACK, goal[0], {0, 0});
        }
        auto soldiers = Soldiers();
        int staged = 0;
        for (const Object* e : soldiers) {
            const Seen* s = Memory(e);
            staged += s && Chebyshev(s->Tile(), staging) <= 3 && !Busy(e);
        }
        if (!charging && staged >= (Desperate() ? 1 : needed)) {
            charging = true;
            return Assault();
        }
        // The next soldier not at the spot and not on its way there gets a
        // tile of its own there: one tile cannot hold two.
        for (const Object* e : soldiers) {
            const Seen* s = Memory(e);
            if (!s || Busy(e) || Chebyshev(s->Tile(), staging) <= 3)
                continue;
            std::set<std::pair<int, int>> taken;
            for (const Object* other : soldiers)
                if (other != e && DutyOf(other).task == Task::MOVE)
                    taken.insert({DutyOf(other).where.x, DutyOf(other).where.y});
            for (int r = 0; r <= 3; ++r)
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        const Coordinates t{staging.x + dx, staging.y + dy};
                        if (Chebyshev(t, staging) != r || !Open(t) || taken.count({t.x, t.y}))
                            continue;
                        army.insert(e);
                        return Give(e, Task::MOVE, nullptr, t);
                    }
            return false;
        }
        return false;
    }

    // Unseen parts of the board, when nothing else calls.
    bool Explore()
    {
        if (!Groups().empty())
            return false;
        for (int ty = 0; ty < boardH; ty += 6)
            for (int tx = 0; tx < boardW; tx += 6)
                if (terrain[size_t(tx + ty * boardW)] < 0)
                    return LookAt({tx, ty});
        // Everything seen once: look round again for what is left.
        if (Now() - lastTour > 30000) {
            lastTour = Now();
            const int right = boardW * TILE_SIZE - viewW, bottom = boardH * TILE_SIZE - viewH;
            for (Position corner : {Position{right, 0}, Position{right, bottom}, Position{0, bottom}, Position{0, 0}})
                if (!ScrollTo(corner))
                    return true;
            return true;
        }
        return false;
    }

    Hands& hands;
    Style style;
    bool started = false;
    int viewW = 0, viewH = 0, boardW = 0, boardH = 0;
    std::vector<int8_t> terrain; // -1 never seen, 0 open, 1 blocked
    const Object* mcu = nullptr;
    Coordinates home{0, 0};
    uint32_t lastOrder = 0, lastTour = 0, looks = 0, lastDump = 0, sightings = 0;
    std::map<const Object*, Duty> duties;
    std::vector<const Object*> goal; // the group being cleared
    std::set<const Object*> army;
    Coordinates staging{0, 0}, targetMiddle{0, 0};
    int needed = 0;
    bool charging = false;
    bool retreating = false; // the order being given calls an electron home
};

} // namespace person
