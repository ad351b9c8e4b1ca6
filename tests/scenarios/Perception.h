#pragma once
// What the scripted person sees of the playing screen and remembers of it:
// the objects whose pictures overlap the 600 x 600 map view (kind, where they
// are drawn, living or remains, the life bar, the MCU's marks) and the terrain
// in view. Nothing else of the game reaches it.

#include "frame/Types.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

class Game;
class Object;

namespace person {

// What a picture on the map shows.
enum class Kind { ELECTRON, OXYGEN, MCU, MINE, TRACK, POWER, GROUND, OTHER };

struct Seen {
    Kind kind = Kind::OTHER;
    Position pixel; // top-left corner as drawn
    Size size;
    bool alive = false; // the living picture, not the remains
    int health = 4;     // the life bar's frame, 0 to 4; 4 without a bar
    bool powered = false, grounded = false;
    uint32_t look = 0;  // the look that last saw it
    uint32_t order = 0; // first seen as the n-th thing: ties go by it, not by address
    Coordinates Tile() const;
};

int Chebyshev(Coordinates a, Coordinates b);

class Perception {
public:
    // The view's and the board's sizes, as the first look at the screen shows them.
    void Begin(const Game& game);

    // Reads the map view the way the screen draws it now, and forgets what
    // was remembered in a spot now in view that is not there any more.
    void Look(const Game& game);

    // Whether the pixel lies inside the view of the last look, margin pixels in.
    bool InView(Position p, int margin = 24) const;
    const Seen* Memory(const Object* o) const;
    // The living object the last look showed, or null.
    const Object* Visible(const Object* o) const;
    // What is remembered of a kind, in the order first seen.
    std::vector<const Object*> Remembered(Kind kind, bool living = true) const;
    // Open board as last seen, with nothing living remembered on it.
    bool Open(Coordinates t) const;
    bool NeverSeen(Coordinates t) const;

    // Oxygens remembered alive, in groups of neighbours.
    std::vector<std::vector<const Object*>> Groups() const;
    // The middle of what is remembered of the group; fallback once nothing is.
    Coordinates Middle(const std::vector<const Object*>& group, Coordinates fallback) const;
    std::vector<const Object*> Living(const std::vector<const Object*>& group) const;

    // The map view in pixels, the board in tiles.
    int viewW = 0, viewH = 0, boardW = 0, boardH = 0;
    Position camera; // the view's corner at the last look
    std::map<const Object*, Seen> memory;

private:
    bool Overlaps(Position p, Size s, Position cam) const;

    std::vector<int8_t> terrain; // -1 never seen, 0 open, 1 blocked
    uint32_t looks = 0, sightings = 0;
};

} // namespace person
