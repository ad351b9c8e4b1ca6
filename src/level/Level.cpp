#include "level/Level.h"

#include "frame/Platform.h"
#include "frame/Surface.h"
#include "objects/Building.h"
#include "objects/Character.h"
#include "objects/Object.h"
#include "sprites/SpriteInfo.h"

#include <algorithm>

Level::Level(std::string name) : pathSearch(*this) { Load(name); }

Level::~Level() = default;

void Level::AddObject(Object* object)
{
    objects.push_back(object);
    connectionsChanged = true;
    drawIndex.Listed(object);
    if (ownedSet.insert(object).second)
        owned.emplace_back(object);
    int32_t columns = object->Columns();
    int32_t rows = object->Rows();
    Coordinates top = object->Tile();
    for (int32_t i = 0; i < rows; ++i) {
        for (int32_t j = 0; j < columns; ++j) {
            Coordinates c{top.x + j, top.y + i};
            if (!IsCoordinatesValid(c))
                continue;
            Object* other = objectGrid[Index(c)];
            if (other && other != object && other->life <= 0)
                other->SetLife(-1, false);
            WriteCell(c, object, object->life > 0);
        }
    }
    changed = true;
}

void Level::RemoveObject(Object* object)
{
    connectionsChanged = true;
    object->SetLife(-1, false);
    for (Object* o : objects)
        if (o == object)
            drawIndex.Unlisted(o);
    objects.erase(std::remove(objects.begin(), objects.end(), object), objects.end());
}

Object* Level::GetObject(Coordinates c) const
{
    return IsCoordinatesValid(c) ? objectGrid[Index(c)] : nullptr;
}

void Level::SetObject(Coordinates c, Object* object)
{
    if (!IsCoordinatesValid(c))
        return;
    Object* other = objectGrid[Index(c)];
    if ((other && other->type == Object::BUILDING) || (object && object->type == Object::BUILDING))
        connectionsChanged = true;
    // Remains written over by something else leave the list.
    if (other && other != object && other->life <= 0)
        other->SetLife(-1, false);
    WriteCell(c, object, object && object->life > 0);
}

void Level::WriteCell(Coordinates c, Object* occupant, bool blocked)
{
    const size_t index = Index(c);
    drawIndex.CellWritten(objectGrid[index], occupant);
    objectGrid[index] = occupant;
    terrainUsed[index] = blocked;
    uint64_t& held = heldBits[static_cast<size_t>(c.y) * heldWordsPerRow + static_cast<size_t>(c.x) / 64];
    const uint64_t bit = uint64_t(1) << (static_cast<uint32_t>(c.x) % 64);
    held = occupant ? held | bit : held & ~bit;
    pathSearch.CellChanged(c);
    changed = true;
}

bool Level::IsCoordinatesValid(Coordinates c) const
{
    return c.x >= 0 && c.y >= 0 && static_cast<uint32_t>(c.x) < width &&
           static_cast<uint32_t>(c.y) < height;
}

bool Level::IsTerrainUsed(Coordinates c) const
{
    if (!IsCoordinatesValid(c))
        return true;
    size_t index = Index(c);
    Object* occupant = objectGrid[index];
    return terrainUsed[index] || (occupant && occupant->life > 0);
}

void Level::AddOneShotSprite(std::string name, Coordinates c)
{
    oneShotSprites.push_back(Sprite(name, Position{c.x * TILE_SIZE, c.y * TILE_SIZE}, 0));
}

void Level::Update(unsigned int elapsed)
{
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i]->Update(elapsed);

    for (Sprite& sprite : oneShotSprites)
        sprite.Update(elapsed);
    // A finished sprite draws nothing and nothing else reads it.
    oneShotSprites.erase(std::remove_if(oneShotSprites.begin(), oneShotSprites.end(),
                                        [](const Sprite& s) { return s.IsFinished(); }),
                         oneShotSprites.end());

    // The connections depend only on the buildings, their life and their
    // cells, and on the order of the tracks in the list; while none of that
    // changed, the pass would find the flags as they are. Of the reactions,
    // then, only the damage a powered ground or a grounded power station
    // takes has an effect; a track's link picture is already its neighbours'.
    // A building that changes during the reactions makes every later one run.
    if (changed) {
        const bool recompute = connectionsChanged;
        if (recompute) {
            connectionsChanged = false;
            UpdateConnections();
        }
        for (size_t i = 0; i < objects.size(); ++i) {
            Object* o = objects[i];
            if (recompute || connectionsChanged || TakesConnectionDamage(o))
                o->UpdateOnLevelChange();
        }
        changed = false;
    }

    // Finished objects leave the list, and the living units of the rest are
    // counted, in one pass over the list.
    oxygenCount = 0;
    electronCount = 0;
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [this](Object* o) {
                                     if (o->life >= 0) {
                                         const Character::Character* unit = o->AsCharacter();
                                         if (o->life != 0 && unit) {
                                             auto kind = unit->characterType;
                                             if (kind == Character::Character::ELECTRON)
                                                 ++electronCount;
                                             else if (kind == Character::Character::OXYGEN)
                                                 ++oxygenCount;
                                         }
                                         return false;
                                     }
                                     // A track leaving the list no longer starts a search.
                                     if (o->type == Object::BUILDING)
                                         connectionsChanged = true;
                                     drawIndex.Unlisted(o);
                                     return true;
                                 }),
                  objects.end());
}

void Level::Update(SDL_Event&) {}

bool Level::TakesConnectionDamage(const Object* o)
{
    const Building::Building* b = o->AsBuilding();
    if (!b)
        return false;
    return (b->buildingType == Building::Building::GROUND && b->powered) ||
           (b->buildingType == Building::Building::POWER && b->grounded);
}

namespace {

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

} // namespace

// Only the cells that meet the target's clip rectangle are blitted; the others
// would be clipped away entirely, so the picture is the same.
void Level::DrawTerrain(SDL_Surface* target, Position camera)
{
    if (!target || !tilesImage || width == 0 || height == 0)
        return;
    const SDL_Rect clip = ClipRect(target);
    int64_t left = FloorDiv(int64_t(camera.x) + clip.x, TILE_SIZE);
    int64_t right = FloorDiv(int64_t(camera.x) + clip.x + clip.w - 1, TILE_SIZE);
    int64_t top = FloorDiv(int64_t(camera.y) + clip.y, TILE_SIZE);
    int64_t bottom = FloorDiv(int64_t(camera.y) + clip.y + clip.h - 1, TILE_SIZE);
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>(right, int64_t(width) - 1);
    bottom = std::min<int64_t>(bottom, int64_t(height) - 1);
    const int64_t sheetWidth = tilesImage->w;
    if (sheetWidth <= 0)
        return;
    for (int64_t y = top; y <= bottom; ++y) {
        for (int64_t x = left; x <= right; ++x) {
            // 64-bit so that no terrain value overflows on its way into the sheet.
            int64_t v = terrain[static_cast<size_t>(x) + static_cast<size_t>(y) * width];
            int64_t offset = v * TILE_SIZE;
            int64_t sx = offset % sheetWidth;
            int64_t sy = (offset / sheetWidth) * TILE_SIZE;
            if (sx < INT32_MIN || sy < INT32_MIN || sy > INT32_MAX)
                continue; // far outside the sheet
            DrawSurface(tilesImage, Position{static_cast<int32_t>(sx), static_cast<int32_t>(sy)},
                        Size{TILE_SIZE, TILE_SIZE}, target,
                        Position{static_cast<int32_t>(x * TILE_SIZE - camera.x),
                                 static_cast<int32_t>(y * TILE_SIZE - camera.y)});
        }
    }
}

// Every listed object that a cell near the view holds, and those no cell
// holds, in list order. An object's pixels start within a tile of a cell it
// holds (a unit holds the cells under its corners, a building its own) and
// reach at most the largest object or sprite size past its position, so a
// margin of that much and two tiles finds every object that can be seen.
// Falls back to the whole list when the list was changed behind the index
// or the cells to look at outnumber the objects.
const std::vector<Object*>& Level::NearView(SDL_Surface* target, Position camera)
{
    if (!drawIndex.Usable(objects.size()))
        return objects;
    int64_t reach = drawIndex.LargestSize();
    for (const auto& entry : SpriteInfo::sprites)
        if (entry.second)
            reach = std::max<int64_t>({reach, entry.second->width, entry.second->height});
    const int64_t margin = reach + 2 * TILE_SIZE;
    const SDL_Rect clip = ClipRect(target);
    int64_t left = FloorDiv(int64_t(camera.x) + clip.x - margin, TILE_SIZE);
    int64_t right = FloorDiv(int64_t(camera.x) + clip.x + clip.w + margin, TILE_SIZE);
    int64_t top = FloorDiv(int64_t(camera.y) + clip.y - margin, TILE_SIZE);
    int64_t bottom = FloorDiv(int64_t(camera.y) + clip.y + clip.h + margin, TILE_SIZE);
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>(right, int64_t(width) - 1);
    bottom = std::min<int64_t>(bottom, int64_t(height) - 1);
    if (right >= left && bottom >= top &&
        (right - left + 1) * (bottom - top + 1) > int64_t(objects.size()) * 4)
        return objects;
    std::vector<std::pair<uint64_t, Object*>>& found = drawOrderScratch;
    found.clear();
    auto take = [&](Object* o) {
        uint64_t order = 0;
        if (drawIndex.Find(o, order))
            found.emplace_back(order, o);
    };
    for (int64_t y = top; y <= bottom; ++y) {
        Object* const* row = objectGrid.data() + static_cast<size_t>(y) * width;
        Object* previous = nullptr;
        for (int64_t x = left; x <= right; ++x) {
            Object* o = row[x];
            if (o && o != previous)
                take(o);
            previous = o;
        }
    }
    for (Object* o : drawIndex.Loose())
        take(o);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    drawScratch.clear();
    for (const auto& entry : found)
        drawScratch.push_back(entry.second);
    return drawScratch;
}

bool Level::IsVisible(Position where, uint32_t w, uint32_t h, SDL_Surface* target,
                      Position camera) const
{
    const SDL_Rect clip = ClipRect(target);
    int64_t x = int64_t(where.x) - camera.x, y = int64_t(where.y) - camera.y;
    return x + int64_t(w) > clip.x && x < int64_t(clip.x) + clip.w && y + int64_t(h) > clip.y &&
           y < int64_t(clip.y) + clip.h;
}

// An object is skipped only when everything it would draw misses the target.
void Level::DrawObjects(SDL_Surface* target, Position camera)
{
    if (!target)
        return;
    for (Object* o : NearView(target, camera)) {
        uint32_t w = 0, h = 0;
        if (!o->DrawnExtent(w, h) || IsVisible(o->position, w, h, target, camera))
            o->Draw(target, camera);
    }
    for (const Sprite& s : oneShotSprites) {
        uint32_t w = s.info ? s.info->width : 0, h = s.info ? s.info->height : 0;
        if (IsVisible(s.position, w, h, target, camera))
            s.Draw(target, camera);
    }
}

void Level::Draw(SDL_Surface* target, Position camera)
{
    DrawTerrain(target, camera);
    DrawObjects(target, camera);
}
