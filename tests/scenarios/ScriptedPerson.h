#pragma once
// A scripted person at the playing screen: its plan, and the hands that carry
// it out. It decides from what its eyes (Perception) saw, scrolls with the
// arrow keys, aims every click for a moment and gives at most one order (a
// command, a placement, an electron) per pace. Its hands put events on SDL's
// queue, and the main loop's own pass polls them.

#include "scenarios/Perception.h"
#include "scenarios/PlayHarness.h"

#include <SDL.h>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

class Button;
class Game;
class Object;

namespace person {

// The keyboard, the mouse and the clock of someone in front of the window.
using Hands = scenario::Player;

struct Style {
    uint32_t paceMs = 3000; // at least this long between two orders
    uint32_t aimMs = 500;   // moving the pointer onto what it clicks
    int groupSize = 6;      // the most electrons it drags a box round for one order
    bool attacks = true;    // false: a person who never gives an attack order
    int retreatAt = 1;      // pulls back an electron whose life bar shows this much or less
    bool fallsBack = true;  // the whole fight falls back home when outnumbered
};

// Someone new to the game: half a second to aim, an order every 3 s.
inline Style FirstTime() { return {}; }
// Someone who knows the game and its keys.
inline Style Quick()
{
    Style s;
    s.paceMs = 1500;
    s.aimMs = 200;
    return s;
}

// Figures of one game, for the report.
struct Tally {
    int orders = 0, selections = 0, electronOrders = 0;
    uint32_t firstKillAt = 0, wiredAt = 0;
};

class Person {
public:
    Person(Hands& handsToUse, Style playStyle) : hands(handsToUse), style(playStyle) {}

    // One decision and the gestures it takes; frames pass meanwhile.
    void Act();
    // What it has in mind, for whoever reads a trace.
    void Dump();

    Tally tally;
    Perception eyes;

private:
    enum class Task { NONE, GATHER, ATTACK, MOVE, RETREAT };
    struct Duty {
        Task task = Task::NONE;
        const Object* target = nullptr;
        Coordinates where{0, 0};
        int reach = 1; // how near where counts as there
        uint32_t since = 0;
    };

    Game* G() const;
    uint32_t Now() const { return hands.Now(); }
    Seen& At(const Object* o) { return eyes.memory[o]; }
    Coordinates Home() const { return home; }
    Coordinates Middle(const std::vector<const Object*>& group) const { return eyes.Middle(group, targetMiddle); }

    void Begin(Game* g);
    void Look();

    // Hands (ScriptedPerson_hands.cpp).
    bool ScrollTo(Position want);
    bool LookAt(Coordinates t);
    bool ClickMap(Uint8 button, Position pixel);
    void ClickHud(const Button& b);
    void Pace();
    void Counted(const char* what, Coordinates at);
    bool Select(const Object* o);
    void Mode(int32_t command);
    bool Command(const Object* e, int32_t command, const Object* target, Coordinates tile);
    struct Box {
        int x0, y0, x1, y1; // map pixels, both corners inside
    };
    Box BoxAround(const std::vector<const Object*>& group);
    static bool Touches(const Box& b, const Seen& s);
    bool DragOver(const std::vector<const Object*>& group);
    std::vector<const Object*> Selected() const;
    bool Order(int32_t command, const Object* target, Coordinates tile, const std::vector<const Object*>& who);

    // The plan (ScriptedPerson.cpp), in its order of urgency.
    bool Defend();
    bool Gather();
    bool Wire();
    bool Assault();
    bool BuildElectron();
    bool Rally();
    bool Explore();

    bool Desperate();
    std::vector<const Object*> Electrons() const { return eyes.Remembered(Kind::ELECTRON); }
    Duty& DutyOf(const Object* e) { return duties[e]; }
    bool Busy(const Object* e);
    bool Give(const Object* e, Task task, const Object* target, Coordinates where);
    // The first electron and those of the candidates that one box can take
    // with it (at most the style's group, none of keepOut caught), given
    // the order together.
    bool GiveGroup(const std::vector<const Object*>& candidates, size_t most, const std::set<const Object*>& keepOut,
                   Task task, const Object* target, Coordinates where);
    std::vector<const Object*> Huddle(const std::vector<const Object*>& candidates, size_t most,
                                      const std::set<const Object*>& keepOut);
    // The electrons by their distance to the tile, ties as first seen.
    std::vector<const Object*> Nearest(std::vector<const Object*> electrons, Coordinates to);
    std::set<const Object*> AllBut(const std::vector<const Object*>& these);
    const Object* SafeMine() const;
    int Gatherers();
    bool Stands(Coordinates t, Kind kind) const;
    bool Place(int32_t mode, Coordinates t);
    bool LoneTargetNear() const;
    Coordinates RallyNear(Coordinates want) const;
    bool NextTarget();
    bool InSight(Coordinates t) const;
    std::vector<const Object*> Soldiers();

    Hands& hands;
    Style style;
    bool started = false;
    const Object* mcu = nullptr;
    Coordinates home{0, 0};
    uint32_t lastOrder = 0, lastTour = 0, lastDump = 0;
    std::map<const Object*, Duty> duties;
    std::vector<const Object*> goal; // the group being cleared
    std::set<const Object*> army;
    Coordinates staging{0, 0}, targetMiddle{0, 0};
    int needed = 0;
    int lastStaged = -1; // soldiers at the staging spot when last counted
    uint32_t stagedAt = 0;
    bool charging = false;
    bool retreating = false; // the order being given calls an electron home
};

} // namespace person
