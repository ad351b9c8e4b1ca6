/*
 * Builds a limited memory of the map from what the camera shows, and answers every later question
 * from that memory instead of the game. Begin must run before the first Look, because it sets the
 * view size and the terrain grid that Look fills. Each Look stamps the objects in view with its
 * own number, and the queries use those records. Object pointers serve the queries only as map
 * keys and are not dereferenced there.
 */
#include "scenarios/Perception.h"

#include "level/Level.h"
#include "objects/Building.h"
#include "objects/Character.h"
#include "play/Game.h"

#include <algorithm>
#include <set>

namespace person {

// Adding half a tile rounds to the nearest tile for a unit between two: with 32-pixel tiles, x =
// 50 gives 66 / 32 = 2, while 47 gives 1.
Coordinates Seen::Tile() const { return {(pixel.x + 16) / TILE_SIZE, (pixel.y + 16) / TILE_SIZE}; }

int Chebyshev(Coordinates a, Coordinates b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

namespace {

Kind KindOf(const Object* o)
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

} // namespace

void Perception::Begin(const Game& game)
{
    viewW = game.mapView->w;
    viewH = game.mapView->h;
    boardW = int(game.level->width);
    boardH = int(game.level->height);
    terrain.assign(size_t(boardW * boardH), -1);
}

void Perception::Look(const Game& game)
{
    camera = game.camera;
    const Level* level = game.level.get();
    ++looks;
    // Tiles only partly in view count as seen. The -1 leaves out a tile that starts right at the
    // far edge: camera.y 40 and a height of 600 give rows 1 to 19.
    for (int ty = std::max(0, camera.y / TILE_SIZE); ty <= std::min(boardH - 1, (camera.y + viewH - 1) / TILE_SIZE);
         ++ty)
        for (int tx = std::max(0, camera.x / TILE_SIZE); tx <= std::min(boardW - 1, (camera.x + viewW - 1) / TILE_SIZE);
             ++tx)
            terrain[size_t(tx + ty * boardW)] = level->Terrain()[level->Index({tx, ty})] != 0 ? 1 : 0;
    std::set<const Object*> inView;
    for (const Object* o : level->objects) {
        if (!Overlaps(o->position, o->size, camera))
            continue;
        inView.insert(o);
        Seen& s = memory[o];
        // A new record starts with order 0, so numbering begins at 1; something forgotten and met
        // again gets a new number.
        if (!s.order)
            s.order = ++sightings;
        s.kind = KindOf(o);
        s.pixel = o->position;
        s.size = o->size;
        s.alive = o->life > 0;
        // Integer division picks the frame: life 3 of 5 gives 12 / 5 = 2. Remains also get 4, so
        // check alive first.
        s.health = o->life > 0 && o->life < o->maxLife ? int(o->life * 4 / o->maxLife) : 4;
        if (o->type == Object::BUILDING) {
            auto* b = static_cast<const Building::Building*>(o);
            s.powered = b->powered;
            s.grounded = b->grounded;
        }
        s.look = looks;
    }
    // Moved off, or its remains cleared.
    for (auto it = memory.begin(); it != memory.end();) {
        // The remembered spot is tested, not the present one: an object that moved unseen stays in
        // memory until its old spot comes into view.
        if (!inView.count(it->first) && Overlaps(it->second.pixel, it->second.size, camera))
            it = memory.erase(it);
        else
            ++it;
    }
}

bool Perception::Overlaps(Position p, Size s, Position cam) const
{
    return p.x + int(s.w) > cam.x && p.x < cam.x + viewW && p.y + int(s.h) > cam.y && p.y < cam.y + viewH;
}

bool Perception::InView(Position p, int margin) const
{
    return p.x - camera.x >= margin && p.x - camera.x < viewW - margin && p.y - camera.y >= margin &&
           p.y - camera.y < viewH - margin;
}

const Seen* Perception::Memory(const Object* o) const
{
    auto it = memory.find(o);
    return it == memory.end() ? nullptr : &it->second;
}

const Object* Perception::Visible(const Object* o) const
{
    const Seen* s = Memory(o);
    // The corner must be in view too, so an object cut off by the left or top edge gives null.
    if (!s || !s->alive || s->look != looks || !InView(s->pixel, 0))
        return nullptr;
    return o;
}

std::vector<const Object*> Perception::Remembered(Kind kind, bool living) const
{
    std::vector<const Object*> out;
    for (auto& [o, s] : memory)
        if (s.kind == kind && (!living || s.alive))
            out.push_back(o);
    // The map iterates by address, which can differ between runs; sorting by first sighting keeps
    // the result repeatable.
    std::sort(out.begin(), out.end(),
              [this](const Object* a, const Object* b) { return memory.at(a).order < memory.at(b).order; });
    return out;
}

bool Perception::Open(Coordinates t) const
{
    // The bounds tests must precede the index. Never seen terrain is -1 and so counts as not open.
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

// The tile must lie on the board, as the index is unchecked.
bool Perception::NeverSeen(Coordinates t) const { return terrain[size_t(t.x + t.y * boardW)] < 0; }

std::vector<std::vector<const Object*>> Perception::Groups() const
{
    std::vector<const Object*> all = Remembered(Kind::OXYGEN);
    std::vector<std::vector<const Object*>> groups;
    std::vector<bool> taken(all.size(), false);
    for (size_t i = 0; i < all.size(); ++i) {
        if (taken[i])
            continue;
        std::vector<const Object*> g{all[i]};
        taken[i] = true;
        // The group grows while it is scanned, so neighbours chain: tiles at x = 2, 5 and 8 in one
        // row form one group, though the ends are 6 apart.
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

Coordinates Perception::Middle(const std::vector<const Object*>& group, Coordinates fallback) const
{
    int x = 0, y = 0, n = 0;
    for (const Object* o : group) {
        if (const Seen* s = Memory(o)) {
            x += s->Tile().x;
            y += s->Tile().y;
            ++n;
        }
    }
    // Remains still remembered count towards the average, which is cut to whole tiles: (2,2) and
    // (5,3) give (3,2).
    return n ? Coordinates{x / n, y / n} : fallback;
}

std::vector<const Object*> Perception::Living(const std::vector<const Object*>& group) const
{
    std::vector<const Object*> out;
    for (const Object* o : group) {
        const Seen* s = Memory(o);
        if (s && s->alive)
            out.push_back(o);
    }
    return out;
}

} // namespace person
