// The scripted person's plan: what it does next, from what it remembers.
#include "scenarios/ScriptedPerson.h"

#include "level/Level.h"
#include "objects/Building.h"
#include "play/Game.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace person {

Game* Person::G() const { return scenario::CurrentGame(); }

void Person::Act()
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

void Person::Dump()
{
    std::printf("[ person %6.1f s ] idle; target %zu (alive %zu) at (%d,%d), staging (%d,%d), needed %d, charging %d\n",
                Now() / 1000.0, goal.size(), eyes.Living(goal).size(), Middle(goal).x, Middle(goal).y,
                staging.x, staging.y, needed, int(charging));
    for (const Object* e : Electrons()) {
        Duty& d = DutyOf(e);
        std::printf("    electron (%d,%d) task %d busy %d where (%d,%d)\n", At(e).Tile().x, At(e).Tile().y,
                    int(d.task), int(Busy(e)), d.where.x, d.where.y);
    }
    for (auto& g : eyes.Groups())
        std::printf("    group of %zu at (%d,%d)\n", g.size(), Middle(g).x, Middle(g).y);
}

void Person::Begin(Game* g)
{
    started = true;
    eyes.Begin(*g);
    Look();
    for (auto& [o, s] : eyes.memory)
        if (s.kind == Kind::MCU) {
            mcu = o;
            home = {s.pixel.x / TILE_SIZE, s.pixel.y / TILE_SIZE};
        }
    // A first look round the board, as anyone does on a new map.
    const int right = eyes.boardW * TILE_SIZE - eyes.viewW, bottom = eyes.boardH * TILE_SIZE - eyes.viewH;
    for (Position corner : {Position{right, 0}, Position{right, bottom}, Position{0, bottom}, Position{0, 0}})
        if (!ScrollTo(corner))
            return;
}

void Person::Look()
{
    Game* g = G();
    if (!g)
        return;
    eyes.Look(*g);
    if (!tally.firstKillAt)
        for (auto& [o, s] : eyes.memory)
            if (s.kind == Kind::OXYGEN && !s.alive)
                tally.firstKillAt = Now();
}

// The MCU is gone: copper buys nothing more, so everyone fights.
bool Person::Desperate()
{
    const Seen* m = eyes.Memory(mcu);
    if (m && m->alive)
        return false;
    for (auto& [e, d] : duties)
        if (d.task == Task::GATHER)
            d.task = Task::NONE;
    return true;
}

// Busy with something that is still going on, as far as the person can tell.
bool Person::Busy(const Object* e)
{
    Duty& d = DutyOf(e);
    switch (d.task) {
    case Task::NONE: return false;
    case Task::GATHER: return true;
    case Task::ATTACK: {
        const Seen* t = eyes.Memory(d.target);
        if (t && t->alive && Now() - d.since < 20000)
            return true;
        d.task = Task::NONE;
        return false;
    }
    case Task::MOVE:
    case Task::RETREAT: {
        const Seen* s = eyes.Memory(e);
        if (s && Chebyshev(s->Tile(), d.where) > d.reach && Now() - d.since < 15000)
            return true;
        d.task = Task::NONE;
        return false;
    }
    }
    return false;
}

bool Person::Give(const Object* e, Task task, const Object* target, Coordinates where)
{
    int32_t command = task == Task::ATTACK ? Game::COMMAND_ATTACK
                      : task == Task::GATHER ? Game::COMMAND_GATHER
                                             : Game::COMMAND_MOVE;
    if (task == Task::ATTACK && !style.attacks) {
        command = Game::COMMAND_MOVE; // walks at them instead
        task = Task::MOVE;
    }
    if (target) {
        const Seen* t = eyes.Memory(target);
        if (!t)
            return false; // gone from where it was while the person looked
        where = t->Tile();
    }
    retreating = task == Task::RETREAT;
    if (!Command(e, command, target, where))
        return false;
    Duty& d = DutyOf(e);
    d.task = task;
    d.target = target;
    d.where = where;
    d.reach = 1;
    d.since = Now();
    return true;
}

std::vector<const Object*> Person::Huddle(const std::vector<const Object*>& candidates, size_t most,
                                          const std::set<const Object*>& keepOut)
{
    std::vector<const Object*> group;
    for (const Object* e : candidates) {
        if (group.size() >= most)
            break;
        const Seen* s = eyes.Memory(e);
        if (!s || !eyes.Visible(e) || !eyes.InView({s->pixel.x + 16, s->pixel.y + 16}, 12))
            continue;
        if (!group.empty() && Chebyshev(s->Tile(), eyes.Memory(group.front())->Tile()) > 4)
            continue; // a box that small is one sweep of the hand
        auto trial = group;
        trial.push_back(e);
        const Box box = BoxAround(trial);
        bool clean = true;
        for (auto& [o, seen] : eyes.memory)
            clean = clean && !(keepOut.count(o) && seen.alive && Touches(box, seen));
        if (clean)
            group = trial;
    }
    return group;
}

bool Person::GiveGroup(const std::vector<const Object*>& candidates, size_t most,
                       const std::set<const Object*>& keepOut, Task task, const Object* target, Coordinates where)
{
    if (candidates.empty())
        return false;
    if (style.groupSize <= 1 || most <= 1)
        return Give(candidates.front(), task, target, where);
    if (!LookAt(At(candidates.front()).Tile()))
        return false;
    const auto group = Huddle(candidates, std::min(most, size_t(style.groupSize)), keepOut);
    if (group.size() <= 1)
        return Give(candidates.front(), task, target, where);
    int32_t command = task == Task::ATTACK ? Game::COMMAND_ATTACK
                      : task == Task::GATHER ? Game::COMMAND_GATHER
                                             : Game::COMMAND_MOVE;
    if (task == Task::ATTACK && !style.attacks) {
        command = Game::COMMAND_MOVE;
        task = Task::MOVE;
    }
    if (target) {
        const Seen* t = eyes.Memory(target);
        if (!t || !t->alive)
            return false;
        where = t->Tile();
    }
    retreating = task == Task::RETREAT;
    if (!DragOver(group))
        return false;
    const auto chosen = Selected();
    if (chosen.empty())
        return Give(candidates.front(), task, target, where); // the box caught nothing: a click then
    if (!Order(command, target, where, chosen))
        return false;
    for (const Object* e : chosen) {
        Duty& d = DutyOf(e);
        d.task = task;
        d.target = target;
        d.where = where;
        d.reach = task == Task::MOVE || task == Task::RETREAT ? 3 : 1; // they spread round the spot
        d.since = Now();
        army.erase(e);
        if (task == Task::MOVE)
            army.insert(e);
    }
    return true;
}

std::vector<const Object*> Person::Nearest(std::vector<const Object*> electrons, Coordinates to)
{
    std::stable_sort(electrons.begin(), electrons.end(), [&](const Object* a, const Object* b) {
        return Chebyshev(At(a).Tile(), to) < Chebyshev(At(b).Tile(), to);
    });
    return electrons;
}

std::set<const Object*> Person::AllBut(const std::vector<const Object*>& these)
{
    std::set<const Object*> out;
    for (const Object* e : Electrons())
        if (std::find(these.begin(), these.end(), e) == these.end())
            out.insert(e);
    return out;
}

// Oxygens next to electrons in view: the nearest electron not already in
// a fight hits back; one that cannot attack is called home.
bool Person::Defend()
{
    // A badly hurt electron still under attack away from home is pulled back.
    for (const Object* e : Electrons()) {
        if (!eyes.Visible(e) || At(e).health > style.retreatAt || Chebyshev(At(e).Tile(), Home()) <= 4 ||
            (DutyOf(e).task == Task::RETREAT && Busy(e)))
            continue;
        for (const Object* o : eyes.Remembered(Kind::OXYGEN))
            if (eyes.Visible(o) && Chebyshev(At(o).Tile(), At(e).Tile()) <= 1)
                return Give(e, Task::RETREAT, nullptr, RallyNear(Home()));
    }
    // Oxygens at home outnumber the electrons there: the gatherers come
    // to help, the nearest first.
    std::vector<const Object*> raiders;
    for (const Object* o : eyes.Remembered(Kind::OXYGEN))
        if (eyes.Visible(o) && Chebyshev(At(o).Tile(), Home()) <= 6)
            raiders.push_back(o);
    if (style.attacks && raiders.size() >= 2) {
        int defenders = 0;
        for (const Object* e : Electrons())
            defenders += eyes.Visible(e) && Chebyshev(At(e).Tile(), Home()) <= 6 && DutyOf(e).task != Task::GATHER;
        if (defenders < int(raiders.size())) {
            std::vector<const Object*> gatherers;
            for (const Object* e : Electrons())
                if (DutyOf(e).task == Task::GATHER)
                    gatherers.push_back(e);
            if (!gatherers.empty())
                return GiveGroup(Nearest(gatherers, Home()), raiders.size() - size_t(defenders), {}, Task::ATTACK,
                                 raiders.front(), {0, 0});
        }
    }
    const Object* bestE = nullptr;
    const Object* bestO = nullptr;
    int best = 99;
    for (const Object* o : eyes.Remembered(Kind::OXYGEN)) {
        if (!eyes.Visible(o))
            continue;
        const Coordinates ot = At(o).Tile();
        for (const Object* e : Electrons()) {
            if (!eyes.Visible(e))
                continue;
            const int d = Chebyshev(ot, At(e).Tile());
            if (d > 2 || d >= best)
                continue;
            Duty& duty = DutyOf(e);
            if (style.attacks) {
                const Seen* t = eyes.Memory(duty.target);
                if (duty.task == Task::ATTACK && t && t->alive && Chebyshev(t->Tile(), At(e).Tile()) <= 2)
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
    // With it, the others beside that oxygen that are free to turn on it.
    std::vector<const Object*> with{bestE};
    for (const Object* e : Electrons()) {
        if (e == bestE || !eyes.Visible(e) || Chebyshev(At(bestO).Tile(), At(e).Tile()) > 2)
            continue;
        Duty& duty = DutyOf(e);
        const Seen* t = eyes.Memory(duty.target);
        if (style.attacks ? !(duty.task == Task::ATTACK && t && t->alive && Chebyshev(t->Tile(), At(e).Tile()) <= 2)
                          : !(duty.task == Task::RETREAT && Busy(e)))
            with.push_back(e);
    }
    std::stable_sort(with.begin() + 1, with.end(), [&](const Object* a, const Object* b) {
        return Chebyshev(At(a).Tile(), At(bestO).Tile()) < Chebyshev(At(b).Tile(), At(bestO).Tile());
    });
    if (style.attacks)
        return GiveGroup(with, with.size(), {}, Task::ATTACK, bestO, {0, 0});
    return GiveGroup(with, with.size(), {}, Task::RETREAT, nullptr, RallyNear(Home()));
}

// A mine with no oxygen remembered near it.
const Object* Person::SafeMine() const
{
    const Object* best = nullptr;
    int bestD = 1 << 30;
    for (const Object* m : eyes.Remembered(Kind::MINE)) {
        const Coordinates mt = eyes.memory.at(m).Tile();
        bool guarded = false;
        for (const Object* o : eyes.Remembered(Kind::OXYGEN))
            guarded = guarded || Chebyshev(eyes.memory.at(o).Tile(), mt) <= 8;
        const int d = Chebyshev(mt, Home());
        if (!guarded && d < bestD) {
            best = m;
            bestD = d;
        }
    }
    return best;
}

int Person::Gatherers()
{
    int n = 0;
    for (const Object* e : Electrons())
        n += DutyOf(e).task == Task::GATHER;
    return n;
}

bool Person::Gather()
{
    const int want = std::min(4, 1 + tally.electronOrders / 2);
    if (Desperate() || Gatherers() >= want)
        return false;
    const Object* mine = SafeMine();
    if (!mine)
        return false;
    // The idle electrons nearest home; with no one gathering, those of the
    // army too, or the copper would never come.
    std::vector<const Object*> idle;
    for (const Object* e : Electrons())
        if (!Busy(e) && (!army.count(e) || Gatherers() == 0))
            idle.push_back(e);
    if (idle.empty() || LoneTargetNear())
        return false;
    idle = Nearest(idle, Home());
    return GiveGroup(idle, size_t(want - Gatherers()), AllBut(idle), Task::GATHER, mine, {0, 0});
}

// The wiring the story picture teaches: a ground on one side of the MCU,
// a power station on the other, each joined to it by tracks.
bool Person::Wire()
{
    const Seen* m = eyes.Memory(mcu);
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

bool Person::Stands(Coordinates t, Kind kind) const
{
    for (auto& [o, s] : eyes.memory)
        if (s.kind == kind && s.alive && s.pixel.x == t.x * TILE_SIZE && s.pixel.y == t.y * TILE_SIZE)
            return true;
    return false;
}

bool Person::Place(int32_t mode, Coordinates t)
{
    if (!LookAt(t))
        return false;
    if (!eyes.Open(t))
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

bool Person::BuildElectron()
{
    const Seen* m = eyes.Memory(mcu);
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
            room = room || eyes.Open({c.x + dx, c.y + dy});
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

// A lone oxygen close to home is the first thing to deal with.
bool Person::LoneTargetNear() const
{
    for (auto& g : eyes.Groups())
        if (g.size() == 1 && Chebyshev(Middle(g), Home()) <= 12)
            return true;
    return false;
}

// An open tile near want, out of sight of every remembered oxygen.
Coordinates Person::RallyNear(Coordinates want) const
{
    Coordinates best = want;
    int bestD = 1 << 30;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            Coordinates t{want.x + dx, want.y + dy};
            if (!eyes.Open(t))
                continue;
            const int d = dx * dx + dy * dy + (InSight(t) ? 1000 : 0);
            if (d < bestD) {
                best = t;
                bestD = d;
            }
        }
    return best;
}

// Whether an oxygen remembered alive stands close enough to see the tile.
bool Person::InSight(Coordinates t) const
{
    for (const Object* o : eyes.Remembered(Kind::OXYGEN)) {
        const Coordinates ot = eyes.memory.at(o).Tile();
        if (t.x >= ot.x - 6 && t.x <= ot.x + 5 && t.y >= ot.y - 6 && t.y <= ot.y + 5)
            return true;
    }
    return false;
}

// The group to clear next: the one nearest home.
bool Person::NextTarget()
{
    auto groups = eyes.Groups();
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
    needed = goal.size() == 1 ? 1 : std::min<int>(int(goal.size()) + 2, 16);
    charging = false;
    lastStaged = -1;
    return true;
}

// Electrons in the army, or free to join it.
std::vector<const Object*> Person::Soldiers()
{
    std::vector<const Object*> out;
    for (const Object* e : Electrons())
        if (DutyOf(e).task != Task::GATHER)
            out.push_back(e);
    return out;
}

// Attack orders while the army charges a group it has in view.
bool Person::Assault()
{
    if (!charging)
        return false;
    auto alive = eyes.Living(goal);
    if (alive.empty()) {
        // Look where they were before calling it done.
        if (!LookAt(Middle(goal)))
            return false;
        if (eyes.Living(goal).empty()) {
            charging = false;
            goal.clear();
            army.clear();
        }
        return false;
    }
    // The army is gone: back to gathering one.
    bool near = false;
    for (const Object* e : Soldiers())
        near = near || Chebyshev(At(e).Tile(), Middle(alive)) <= 12 || Chebyshev(At(e).Tile(), staging) <= 3;
    if (!near) {
        charging = false;
        return false;
    }
    if (!LookAt(Middle(alive)))
        return false;
    alive = eyes.Living(goal); // as the view shows them now
    if (alive.empty())
        return false;
    // Outnumbered: everyone at the fight falls back home.
    std::vector<const Object*> there;
    for (const Object* e : Soldiers())
        if (eyes.Visible(e) && Chebyshev(At(e).Tile(), Middle(alive)) <= 6)
            there.push_back(e);
    if (style.fallsBack && alive.size() >= 3 && there.size() < alive.size()) {
        std::vector<const Object*> back;
        for (const Object* e : there)
            if (!(DutyOf(e).task == Task::RETREAT && Busy(e)))
                back.push_back(e);
        if (!back.empty())
            return GiveGroup(back, back.size(), {}, Task::RETREAT, nullptr, RallyNear(Home()));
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
        if (Busy(e) || (Chebyshev(At(e).Tile(), Middle(alive)) > 12 && Chebyshev(At(e).Tile(), staging) > 3))
            continue; // the ones far off join through the staging spot
        for (const Object* o : alive) {
            const int d = Chebyshev(At(e).Tile(), At(o).Tile()) + 4 * attackers[o];
            if (d < best) {
                best = d;
                bestE = e;
                bestO = o;
            }
        }
    }
    if (!bestE)
        return false;
    // Those nearest that oxygen go with it, a fair share of the free ones each.
    std::vector<const Object*> free{bestE}, gatherers;
    for (const Object* e : Soldiers())
        if (e != bestE && !Busy(e) &&
            (Chebyshev(At(e).Tile(), Middle(alive)) <= 12 || Chebyshev(At(e).Tile(), staging) <= 3))
            free.push_back(e);
    for (const Object* e : Electrons())
        if (DutyOf(e).task == Task::GATHER)
            gatherers.push_back(e);
    std::stable_sort(free.begin() + 1, free.end(), [&](const Object* a, const Object* b) {
        return Chebyshev(At(a).Tile(), At(bestO).Tile()) < Chebyshev(At(b).Tile(), At(bestO).Tile());
    });
    const size_t share = (free.size() + alive.size() - 1) / alive.size();
    return GiveGroup(free, share, {gatherers.begin(), gatherers.end()}, Task::ATTACK, bestO, {0, 0});
}

// Soldiers go to the staging spot; once enough stand there, the charge.
bool Person::Rally()
{
    if (goal.empty() || eyes.Living(goal).empty() || (!charging && InSight(staging))) {
        if (!NextTarget())
            return false;
    }
    if (goal.size() == 1 && Chebyshev(Middle(goal), Home()) <= 12) {
        // A lone one near home: the nearest electron goes straight at it, or
        // the nearest two of those free, in case one of them is hemmed in.
        for (const Object* e : Electrons())
            if (DutyOf(e).task == Task::ATTACK && DutyOf(e).target == goal[0] && Busy(e))
                return false;
        const Coordinates at = Middle(goal);
        const Object* pick = nullptr;
        std::vector<const Object*> free, gatherers;
        for (const Object* e : Electrons()) {
            if ((!Busy(e) || DutyOf(e).task == Task::GATHER) &&
                (!pick || Chebyshev(At(e).Tile(), at) < Chebyshev(At(pick).Tile(), at)))
                pick = e;
            if (DutyOf(e).task == Task::GATHER)
                gatherers.push_back(e);
            else if (!Busy(e))
                free.push_back(e);
        }
        if (free.size() >= 2)
            return GiveGroup(Nearest(free, at), 2, {gatherers.begin(), gatherers.end()}, Task::ATTACK, goal[0], {0, 0});
        return pick && Give(pick, Task::ATTACK, goal[0], {0, 0});
    }
    auto soldiers = Soldiers();
    int staged = 0;
    for (const Object* e : soldiers) {
        const Seen* s = eyes.Memory(e);
        staged += s && Chebyshev(s->Tile(), staging) <= 3 && !Busy(e);
    }
    // No one more has got there for a long while: the ones there will do,
    // if they at least match the group.
    if (staged != lastStaged) {
        lastStaged = staged;
        stagedAt = Now();
    }
    // What is left of the group counts, once some of it has fallen.
    const int alive = int(eyes.Living(goal).size());
    const bool tired = Now() - stagedAt > 45000 && staged >= alive;
    if (!charging && (staged >= (Desperate() ? 1 : std::min(needed, alive + 2)) || tired)) {
        charging = true;
        return Assault();
    }
    // The next soldier not at the spot and not on its way there gets a
    // tile of its own there: one tile cannot hold two.
    for (const Object* e : soldiers) {
        const Seen* s = eyes.Memory(e);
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
                    if (Chebyshev(t, staging) != r || !eyes.Open(t) || taken.count({t.x, t.y}))
                        continue;
                    army.insert(e);
                    if (style.groupSize <= 1)
                        return Give(e, Task::MOVE, nullptr, t);
                    // With it, the others on their way: they spread round the spot.
                    std::vector<const Object*> going;
                    for (const Object* other : soldiers) {
                        const Seen* o = eyes.Memory(other);
                        if (o && !Busy(other) && Chebyshev(o->Tile(), staging) > 3)
                            going.push_back(other);
                    }
                    going = Nearest(going, s->Tile());
                    return GiveGroup(going, going.size(), AllBut(going), Task::MOVE, nullptr, t);
                }
        return false;
    }
    return false;
}

// Unseen parts of the board, when nothing else calls.
bool Person::Explore()
{
    if (!eyes.Groups().empty())
        return false;
    for (int ty = 0; ty < eyes.boardH; ty += 6)
        for (int tx = 0; tx < eyes.boardW; tx += 6)
            if (eyes.NeverSeen({tx, ty}))
                return LookAt({tx, ty});
    // Everything seen once: look round again for what is left.
    if (Now() - lastTour > 30000) {
        lastTour = Now();
        const int right = eyes.boardW * TILE_SIZE - eyes.viewW, bottom = eyes.boardH * TILE_SIZE - eyes.viewH;
        for (Position corner : {Position{right, 0}, Position{right, bottom}, Position{0, bottom}, Position{0, 0}})
            if (!ScrollTo(corner))
                return true;
        return true;
    }
    return false;
}
} // namespace person
