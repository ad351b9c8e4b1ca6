// The connection pass: which buildings are grounded and which are powered.
#include "level/Level.h"

#include "objects/Building.h"

#include <algorithm>

namespace {

Building::Building* LivingBuilding(Object* o)
{
    return o && o->life > 0 ? o->AsBuilding() : nullptr;
}

} // namespace

// Every track, in list order, starts a search over living buildings. Tracks
// and mines pass it on to their four sides, grounds and power stations only
// upward, MCUs not at all. A member sitting on top of a ground or a power
// station marks the group. The visited set is shared by the whole pass, so the
// order of the tracks can change the result; flags are only ever set, so a
// building reached by several searches gets the union.
void Level::UpdateConnections()
{
    for (Object* o : objects) {
        Building::Building* b = o->AsBuilding();
        if (!b)
            continue;
        b->grounded = false;
        b->powered = false;
    }

    const size_t cells = terrain.size();
    if (visitStamp.size() != cells) {
        visitStamp.assign(cells, 0);
        connectionPass = 0;
    }
    if (++connectionPass == 0) {
        std::fill(visitStamp.begin(), visitStamp.end(), 0);
        connectionPass = 1;
    }

    for (size_t k = 0; k < objects.size(); ++k) {
        Object* start = objects[k];
        if (!start->AsBuilding() || start->AsBuilding()->buildingType != Building::Building::TRACK)
            continue;

        connectionQueue.clear();
        int32_t rows = start->Rows();
        int32_t columns = start->Columns();
        for (int32_t i = 0; i < rows; ++i)
            for (int32_t j = 0; j < columns; ++j)
                connectionQueue.push_back(Coordinates{start->Tile().x + j, start->Tile().y + i});

        connectionGroup.clear();
        bool groundFound = false, powerFound = false;
        for (size_t head = 0; head < connectionQueue.size(); ++head) {
            Coordinates c = connectionQueue[head];
            if (!IsCoordinatesValid(c))
                continue;
            size_t index = Index(c);
            Building::Building* b = LivingBuilding(objectGrid[index]);
            if (!b || visitStamp[index] == connectionPass)
                continue;
            visitStamp[index] = connectionPass;
            connectionGroup.push_back(b);

            switch (b->buildingType) {
            case Building::Building::TRACK:
            case Building::Building::MINE:
                connectionQueue.push_back({c.x, c.y - 1});
                connectionQueue.push_back({c.x - 1, c.y});
                connectionQueue.push_back({c.x + 1, c.y});
                connectionQueue.push_back({c.x, c.y + 1});
                break;
            case Building::Building::GROUND:
            case Building::Building::POWER:
                connectionQueue.push_back({c.x, c.y - 1});
                break;
            case Building::Building::MCU:
                break;
            }

            Building::Building* below = LivingBuilding(GetObject({c.x, c.y + 1}));
            if (below && below != b) {
                if (below->buildingType == Building::Building::GROUND)
                    groundFound = true;
                if (below->buildingType == Building::Building::POWER)
                    powerFound = true;
            }
        }
        for (Object* member : connectionGroup) {
            Building::Building* b = member->AsBuilding();
            if (groundFound)
                b->grounded = true;
            if (powerFound)
                b->powered = true;
        }
    }
}
