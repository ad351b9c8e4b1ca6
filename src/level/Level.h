#pragma once
// The map of one game: per-tile terrain, blocked flags and occupants, the list
// of map objects in update and draw order, and the one-shot sprites.
// Owns its tile images, its grids, its sprites and every object ever added to
// it: objects stay valid (as remains) for the level's whole life, also after
// they leave the list, and are released with the level.

#include "frame/OwnedSurface.h"
#include "frame/Types.h"
#include "level/BoardAllocator.h"
#include "level/DrawIndex.h"
#include "level/PathSearch.h"
#include "sprites/Sprite.h"

#include <SDL.h>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class Object;

class Level {
public:
    // Reads "data/" + name; throws a C string when the level cannot be loaded.
    explicit Level(std::string name);
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    void AddObject(Object* object);
    void RemoveObject(Object* object);
    Object* GetObject(Coordinates c) const;
    void SetObject(Coordinates c, Object* object);
    bool IsCoordinatesValid(Coordinates c) const;
    bool IsTerrainUsed(Coordinates c) const;
    // IsTerrainUsed(c) && !GetObject(c): blocked with nothing standing there,
    // or off the map, a tile no route ends on. Reads the occupied bits first,
    // so a unit's tile costs no look at the grids.
    bool IsBareWall(Coordinates c) const
    {
        if (!IsCoordinatesValid(c))
            return true;
        const size_t word = static_cast<size_t>(c.y) * heldWordsPerRow + static_cast<size_t>(c.x) / 64;
        if ((heldBits[word] >> (static_cast<uint32_t>(c.x) % 64)) & 1)
            return false;
        return terrainUsed[Index(c)] != 0;
    }
    void AddOneShotSprite(std::string name, Coordinates c);

    void Update(unsigned int elapsed);
    void Update(SDL_Event& event);
    void DrawTerrain(SDL_Surface* target, Position camera);
    // Draws only what can reach target, finding the objects of a crowded
    // level through the cells near the view: an object's position must stay
    // within a tile of a cell it holds, as placing and walking keep it.
    void DrawObjects(SDL_Surface* target, Position camera);
    void Draw(SDL_Surface* target, Position camera);
    void UpdateConnections();
    // Something that can alter the connections happened: a building placed,
    // removed, dying or revived, or a cell holding a building written. The
    // next update that finds the level changed recomputes them; units walking
    // over open ground do not call this.
    void ConnectionsChanged() { connectionsChanged = true; }

    PathSearch& GetPathSearch() { return pathSearch; }
    size_t Index(Coordinates c) const
    {
        return static_cast<size_t>(c.x) + static_cast<size_t>(c.y) * width;
    }

    // The grids, row-major, width x height. Read-only: the level writes a cell
    // through WriteCell alone, so the caches beside them stay in step.
    const std::vector<int32_t>& Terrain() const { return terrain; }
    const BoardVector<uint8_t>& TerrainUsed() const { return terrainUsed; } // blocked flags
    const BoardVector<Object*>& ObjectGrid() const { return objectGrid; }   // occupants, not owning
    // Bit x % 64 of word x / 64 of row y is set when tile x, y has an
    // occupant (living or not): a square of the map is read a word a row,
    // and the occupant grid only where there is one. HeldWordsPerRow words a
    // row; bits past the width are clear.
    const BoardVector<uint64_t>& HeldBits() const { return heldBits; }
    size_t HeldWordsPerRow() const { return heldWordsPerRow; }

    OwnedSurface tilesImage;
    OwnedSurface freeImage;
    OwnedSurface usedImage;
    std::vector<Object*> objects; // update and draw order
    std::vector<Sprite> oneShotSprites;
    uint32_t width = 0;
    uint32_t height = 0;
    bool changed = true;
    int32_t oxygenCount = 0;
    int32_t electronCount = 0;

private:
    void Load(const std::string& name);
    // The one way a cell's occupant and blocked flag change: the draw index
    // and the route search's bytes follow, and the next update sees the level
    // changed. Precondition: c is on the map.
    void WriteCell(Coordinates c, Object* occupant, bool blocked);
    static bool TakesConnectionDamage(const Object* o);
    const std::vector<Object*>& NearView(SDL_Surface* target, Position camera);
    bool IsVisible(Position where, uint32_t w, uint32_t h, SDL_Surface* target,
                   Position camera) const;

    std::vector<int32_t> terrain;     // never written after loading
    BoardVector<uint8_t> terrainUsed;
    BoardVector<Object*> objectGrid;
    BoardVector<uint64_t> heldBits;
    size_t heldWordsPerRow = 0;
    std::vector<std::unique_ptr<Object>> owned;
    std::unordered_set<Object*> ownedSet;
    PathSearch pathSearch;
    bool connectionsChanged = true;
    // Connection pass scratch, reused: a cell was visited in this pass when
    // its stamp equals connectionPass.
    std::vector<uint32_t> visitStamp;
    uint32_t connectionPass = 0;
    std::vector<Coordinates> connectionQueue;
    std::vector<Object*> connectionGroup;
    DrawIndex drawIndex;
    std::vector<Object*> drawScratch; // the objects near the view, reused
    std::vector<std::pair<uint64_t, Object*>> drawOrderScratch;
};
