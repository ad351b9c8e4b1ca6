// The playing screen's input: selection, groups, orders, placement, modes
// and pause.
#include "play/Game.h"

#include "frame/Audio.h"
#include "frame/MainLoop.h"
#include "level/Level.h"
#include "objects/Character.h"
#include "objects/Ground.h"
#include "objects/MCU.h"
#include "objects/Power.h"
#include "objects/Track.h"
#include "screens/Menu.h"
#include "sprites/SpriteInfo.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool IsLivingElectron(const Object* o)
{
    const Character::Character* unit = o ? o->AsCharacter() : nullptr;
    return unit && unit->life > 0 && unit->characterType == Character::Character::ELECTRON;
}

// Whether o's picture (its position and size) meets the box at corner, both
// in map pixels.
bool Touches(const Object* o, Position corner, Size size)
{
    const int64_t x0 = o->position.x, y0 = o->position.y;
    const int64_t x1 = x0 + o->size.w, y1 = y0 + o->size.h;
    return x0 < int64_t(corner.x) + size.w && int64_t(corner.x) < x1 &&
           y0 < int64_t(corner.y) + size.h && int64_t(corner.y) < y1;
}

// Offsets around a tile by ring, nearest first within a ring, rows before
// columns: the fixed order in which a group's move fills the tiles.
const std::vector<Coordinates>& SpreadOrder()
{
    static const std::vector<Coordinates> order = [] {
        constexpr int32_t RINGS = 8;
        std::vector<Coordinates> all;
        for (int32_t dy = -RINGS; dy <= RINGS; ++dy)
            for (int32_t dx = -RINGS; dx <= RINGS; ++dx)
                all.push_back({dx, dy});
        auto rank = [](Coordinates c) {
            const int32_t ring = std::max(std::abs(c.x), std::abs(c.y));
            return std::make_tuple(ring, std::abs(c.x) + std::abs(c.y), c.y, c.x);
        };
        std::stable_sort(all.begin(), all.end(),
                         [&](Coordinates a, Coordinates b) { return rank(a) < rank(b); });
        return all;
    }();
    return order;
}

} // namespace

// The screen handles an event first, then every button sees it; a click on
// the HUD is thus left to the buttons. Escape destroys the screen, so the
// handler returns at once after it.
void Game::Update(SDL_Event& event)
{
    level->Update(event);
    switch (event.type) {
    case SDL_KEYDOWN:
        switch (event.key.keysym.sym) {
        case SDLK_ESCAPE:
            SetState(new Menu(), false);
            return;
        case SDLK_a:
            attackButton.Activate(true);
            break;
        case SDLK_g:
            gatherButton.Activate(true);
            break;
        case SDLK_m:
            moveButton.Activate(true);
            break;
        case SDLK_p:
        case SDLK_PAUSE:
            paused = !paused;
            break;
        case SDLK_e:
            SelectInView();
            break;
        case SDLK_1:
        case SDLK_2:
        case SDLK_3:
        case SDLK_4:
        case SDLK_5:
            KeyGroup(event.key.keysym.sym - SDLK_1, (event.key.keysym.mod & KMOD_CTRL) != 0);
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEMOTION:
        mouse = Position{event.motion.x + camera.x, event.motion.y + camera.y};
        if (pressed && !dragging &&
            (std::abs(mouse.x - pressAt.x) > DRAG_START ||
             std::abs(mouse.y - pressAt.y) > DRAG_START))
            dragging = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        ClickMap(event.button);
        break;
    case SDL_MOUSEBUTTONUP:
        ReleaseMap(event.button);
        break;
    case SDL_ACTIVEEVENT:
        // Minimised: the player is away, and the game waits for them.
        if ((event.active.state & SDL_APPACTIVE) && !event.active.gain)
            paused = true;
        break;
    case SDL_USEREVENT:
        HandleNotification(event.user);
        break;
    default:
        break;
    }
    for (Button* b : Buttons())
        b->Update(event);
}

bool Game::IsBuildable(Coordinates tile) const
{
    if (!level->IsTerrainUsed(tile))
        return true;
    Object* o = level->GetObject(tile);
    return o && o->life <= 0;
}

void Game::ClickMap(const SDL_MouseButtonEvent& click)
{
    // The tile comes from the last motion, not from the click itself.
    Coordinates tile{mouse.x / TILE_SIZE, mouse.y / TILE_SIZE};
    const bool onHud = click.x >= mapView->w;
    if (click.button == SDL_BUTTON_LEFT) {
        pressed = false; // a press whose release was never seen ends here
        dragging = false;
        if (onHud) {
            ClickHud(click);
            return;
        }
        if (buildMode != BUILD_NONE) {
            if (paused) // nothing is bought while the game stands still
                Answer("refused.ogg", REFUSED_MS);
            else
                Place(tile);
            return;
        }
        pressed = true;
        pressAt = mouse;
        pressAdds = (SDL_GetModState() & KMOD_SHIFT) != 0;
        Object* under = level->IsTerrainUsed(tile) ? level->GetObject(tile) : nullptr;
        if (!pressAdds) {
            selected = under;
            group.clear();
        } else if (IsLivingElectron(under)) {
            std::vector<Object*> members;
            for (Character::Character* unit : SelectedUnits())
                members.push_back(unit);
            auto found = std::find(members.begin(), members.end(), under);
            if (found != members.end())
                members.erase(found);
            else
                members.push_back(under);
            SelectUnits(members);
        }
    } else if (click.button == SDL_BUTTON_RIGHT) {
        if (buildMode != BUILD_NONE) {
            trackButton.Deactivate(true);
            powerButton.Deactivate(true);
            groundButton.Deactivate(true);
            return;
        }
        if (onHud)
            return;
        const std::vector<Character::Character*> units = SelectedUnits();
        if (units.size() > 1) {
            OrderGroup(units, tile);
            return;
        }
        if (!selected || !selected->AsCharacter() ||
            selected->AsCharacter()->characterType == Character::Character::OXYGEN)
            return;
        Order(tile);
    }
}

void Game::ReleaseMap(const SDL_MouseButtonEvent& release)
{
    if (release.button != SDL_BUTTON_LEFT || !pressed)
        return;
    Position corner;
    Size size;
    const bool drag = DragBox(corner, size);
    pressed = false;
    dragging = false;
    if (!drag)
        return;
    // The HUD hides the board beneath it: the box ends at the view's edge.
    const int64_t x1 =
        std::min<int64_t>(int64_t(corner.x) + size.w, int64_t(camera.x) + mapView->w);
    const int64_t y1 =
        std::min<int64_t>(int64_t(corner.y) + size.h, int64_t(camera.y) + mapView->h);
    if (x1 <= corner.x || y1 <= corner.y)
        return;
    size = {static_cast<uint32_t>(x1 - corner.x), static_cast<uint32_t>(y1 - corner.y)};
    SelectBox(corner, size, pressAdds);
}

bool Game::DragBox(Position& corner, Size& size) const
{
    if (!pressed || !dragging)
        return false;
    corner = {std::min(pressAt.x, mouse.x), std::min(pressAt.y, mouse.y)};
    size = {static_cast<uint32_t>(std::abs(int64_t(mouse.x) - pressAt.x) + 1),
            static_cast<uint32_t>(std::abs(int64_t(mouse.y) - pressAt.y) + 1)};
    return true;
}

std::vector<Character::Character*> Game::SelectedUnits() const
{
    std::vector<Character::Character*> units;
    if (!group.empty() && group.front() == selected) {
        for (Object* o : group)
            if (IsLivingElectron(o))
                units.push_back(o->AsCharacter());
    } else if (IsLivingElectron(selected)) {
        units.push_back(selected->AsCharacter());
    }
    return units;
}

void Game::SelectUnits(const std::vector<Object*>& members)
{
    group.clear();
    for (Object* o : members)
        if (IsLivingElectron(o) && std::find(group.begin(), group.end(), o) == group.end())
            group.push_back(o);
    selected = group.empty() ? nullptr : group.front();
}

void Game::SelectBox(Position corner, Size size, bool add)
{
    std::vector<Object*> members;
    if (add)
        for (Character::Character* unit : SelectedUnits())
            members.push_back(unit);
    for (Object* o : level->objects)
        if (IsLivingElectron(o) && Touches(o, corner, size))
            members.push_back(o);
    SelectUnits(members);
}

void Game::SelectInView()
{
    const Size view{static_cast<uint32_t>(mapView->w), static_cast<uint32_t>(mapView->h)};
    std::vector<Object*> members;
    for (Object* o : level->objects)
        if (IsLivingElectron(o) && Touches(o, camera, view))
            members.push_back(o);
    if (!members.empty())
        SelectUnits(members);
}

void Game::KeyGroup(int slot, bool store)
{
    std::vector<Object*>& stored = storedGroups[static_cast<size_t>(slot)];
    if (store) {
        stored.clear();
        for (Character::Character* unit : SelectedUnits())
            stored.push_back(unit);
        return;
    }
    stored.erase(std::remove_if(stored.begin(), stored.end(),
                                [](const Object* o) { return !IsLivingElectron(o); }),
                 stored.end());
    if (!stored.empty())
        SelectUnits(stored);
}

void Game::Place(Coordinates tile)
{
    if (buildMode == BUILD_ELECTRON)
        return; // the frame's update builds it
    bool free = IsBuildable(tile);
    if (buildMode == BUILD_POWER)
        free = free && IsBuildable({tile.x, tile.y + 1});
    if (!free || copper < buildCosts[buildMode]) {
        RefuseOnTile(free ? buildMode : SIGN_TILE_USED, tile);
        return;
    }
    Object* building = nullptr;
    switch (buildMode) {
    case BUILD_TRACK:
        building = new Building::Track(tile);
        break;
    case BUILD_GROUND:
        building = new Building::Ground(tile);
        break;
    case BUILD_POWER:
        building = new Building::Power(tile);
        break;
    default:
        return;
    }
    level->AddObject(building);
    copper -= buildCosts[buildMode];
}

void Game::Order(Coordinates tile)
{
    Character::Character* unit = selected->AsCharacter(); // Order follows the check in ClickMap
    Object* o = OrderTarget(tile);
    if (o && level->GetObject(tile) != o)
        tile = o->Tile(); // aimed at by its picture: marked where it is
    // Its own order now: no longer kept on its way with a group.
    groupMove.erase(std::remove_if(groupMove.begin(), groupMove.end(),
                                   [&](const Walker& w) { return w.unit == unit; }),
                    groupMove.end());
    const int32_t sign = OrderUnit(*unit, tile, o);
    MarkOrder(tile, o);
    if (sign == SIGN_NONE)
        Answer("ack.ogg", ACK_MS);
    else
        RefuseOnTile(sign, tile);
}

Object* Game::OrderTarget(Coordinates tile) const
{
    Object* o = level->IsTerrainUsed(tile) ? level->GetObject(tile) : nullptr;
    if (o || commandMode != COMMAND_ATTACK)
        return o;
    return OxygenSeenAt(mouse);
}

// A walking oxygen moves a pixel every 10 ms: by the time the click that
// aims at its picture lands, the picture has walked on by a few pixels, and
// the pointer is often on the tile the oxygen has just left, which holds
// nothing. So the pointer also counts as on an oxygen while it is on the
// stretch the oxygen walked in the last tile's time, behind it along its step.
// The nearest picture wins.
Object* Game::OxygenSeenAt(Position p) const
{
    Object* best = nullptr;
    int64_t bestDistance = 0;
    for (Object* o : level->objects) {
        const Character::Character* unit = o->AsCharacter();
        if (!unit || unit->life <= 0 || unit->characterType != Character::Character::OXYGEN)
            continue;
        int64_t x0 = unit->position.x, y0 = unit->position.y;
        int64_t x1 = x0 + unit->size.w, y1 = y0 + unit->size.h; // exclusive
        if (!unit->path.empty()) {
            const int64_t gx = int64_t(unit->path.front().x) * TILE_SIZE;
            const int64_t gy = int64_t(unit->path.front().y) * TILE_SIZE;
            if (gx > unit->position.x)
                x0 -= TRAIL;
            else if (gx < unit->position.x)
                x1 += TRAIL;
            else if (gy > unit->position.y)
                y0 -= TRAIL;
            else if (gy < unit->position.y)
                y1 += TRAIL;
        }
        if (p.x < x0 || p.x >= x1 || p.y < y0 || p.y >= y1)
            continue;
        const int64_t distance = std::abs(unit->position.x + int64_t(unit->size.w / 2) - p.x) +
                                 std::abs(unit->position.y + int64_t(unit->size.h / 2) - p.y);
        if (!best || distance < bestDistance) {
            best = o;
            bestDistance = distance;
        }
    }
    return best;
}

// One answer for the whole group: taken when any member takes the order.
void Game::OrderGroup(const std::vector<Character::Character*>& units, Coordinates tile)
{
    Object* o = OrderTarget(tile);
    if (o && level->GetObject(tile) != o)
        tile = o->Tile();
    const bool onTarget = o && (commandMode == COMMAND_ATTACK || commandMode == COMMAND_GATHER);
    const std::vector<Coordinates> spots =
        onTarget ? std::vector<Coordinates>(units.size(), tile) : SpreadTiles(tile, units);
    int32_t sign = SIGN_NONE;
    bool taken = false;
    for (size_t i = 0; i < units.size(); ++i) {
        const int32_t answer = OrderUnit(*units[i], spots[i], onTarget ? o : nullptr);
        taken = taken || answer == SIGN_NONE;
        if (answer != SIGN_NONE)
            sign = answer;
    }
    // Only the last group move is kept on its way.
    groupMove.clear();
    if (!onTarget)
        for (size_t i = 0; i < units.size(); ++i)
            groupMove.push_back({units[i], spots[i], units[i]->position, 0, 0});
    groupMoveTile = tile;
    MarkOrder(tile, o);
    if (taken)
        Answer("ack.ogg", ACK_MS);
    else
        RefuseOnTile(sign, tile);
}

// Within the rules a unit on a move waits for as long as another stands in
// its way, and members of one move, walking the same last stretch, often
// stand in each other's way once some have arrived. So a member that has
// not moved for STUCK_MS plans again from where it stands, around whoever
// stands there now, and when its spot has no way in any more it takes the
// next free spot around the group's tile that no other member has. So does a
// member that found no way at all when ordered, hemmed in by the others. Two
// that wait on each other's spots swap them.
void Game::KeepGroupMoving(unsigned int elapsed)
{
    for (size_t i = 0; i < groupMove.size();) {
        Walker& w = groupMove[i];
        Character::Character* unit = w.unit;
        const bool arrived = unit->path.empty() && unit->Tile() == w.spot &&
                             unit->position.x % TILE_SIZE == 0 && unit->position.y % TILE_SIZE == 0;
        if (unit->life <= 0 || unit->attackTarget || unit->gatherTarget || arrived ||
            (!unit->path.empty() && unit->path.back() != w.spot) || w.tries == STUCK_TRIES) {
            groupMove.erase(groupMove.begin() + static_cast<std::ptrdiff_t>(i));
            continue; // there, dead, given another order, or walled in for good
        }
        ++i;
        if (unit->position.x != w.seenAt.x || unit->position.y != w.seenAt.y) {
            w.seenAt = unit->position;
            w.stuck = 0;
            continue;
        }
        w.stuck += elapsed;
        if (w.stuck < STUCK_MS)
            continue;
        w.stuck = 0;
        ++w.tries;
        // Another member waits on this one's spot: they take each other's.
        for (Walker& other : groupMove) {
            if (&other == &w || other.unit->life <= 0 || other.unit->Tile() != w.spot ||
                (other.unit->position.x != other.seenAt.x ||
                 other.unit->position.y != other.seenAt.y))
                continue;
            std::swap(w.spot, other.spot);
            other.unit->GoTo(other.spot, false);
            other.stuck = 0;
            break;
        }
        unit->GoTo(w.spot, false);
        if (!unit->path.empty() && unit->path.back() == w.spot)
            continue;
        for (Coordinates d : SpreadOrder()) {
            const Coordinates c{groupMoveTile.x + d.x, groupMoveTile.y + d.y};
            if (!level->IsCoordinatesValid(c) || level->IsTerrainUsed(c) ||
                std::any_of(groupMove.begin(), groupMove.end(),
                            [&](const Walker& other) { return other.spot == c; }) ||
                !unit->CanReach(c))
                continue;
            w.spot = c;
            unit->GoTo(c, false);
            break;
        }
    }
}

std::vector<Coordinates> Game::SpreadTiles(Coordinates tile,
                                           const std::vector<Character::Character*>& units) const
{
    std::vector<Coordinates> spots;
    for (Coordinates d : SpreadOrder()) {
        if (spots.size() == units.size())
            break;
        Coordinates c{tile.x + d.x, tile.y + d.y};
        if (!level->IsCoordinatesValid(c))
            continue;
        // A member standing there will leave it for the spot it is given.
        Object* o = level->GetObject(c);
        const bool member =
            o && std::find(units.begin(), units.end(), o->AsCharacter()) != units.end();
        if (!level->IsTerrainUsed(c) || member)
            spots.push_back(c);
    }
    while (spots.size() < units.size())
        spots.push_back(tile);

    // Members coming the same way share the last stretch of their routes, and
    // a unit on a move waits behind one that stopped in its way. So the
    // nearest member gets the spot farthest from where the group stands, the
    // next one the next, and each walks past those still on their way.
    const int64_t n = static_cast<int64_t>(units.size());
    int64_t sumX = 0, sumY = 0;
    for (const Character::Character* unit : units) {
        sumX += unit->Tile().x;
        sumY += unit->Tile().y;
    }
    auto fromGroup = [&](Coordinates c) {
        return std::abs(n * c.x - sumX) + std::abs(n * c.y - sumY);
    };
    auto toTile = [&](const Character::Character* unit) {
        return std::abs(int64_t(unit->Tile().x) - tile.x) +
               std::abs(int64_t(unit->Tile().y) - tile.y);
    };
    std::vector<size_t> byArrival(units.size()), byDepth(spots.size());
    for (size_t i = 0; i < units.size(); ++i)
        byArrival[i] = byDepth[i] = i;
    std::stable_sort(byArrival.begin(), byArrival.end(),
                     [&](size_t a, size_t b) { return toTile(units[a]) < toTile(units[b]); });
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [&](size_t a, size_t b) { return fromGroup(spots[a]) > fromGroup(spots[b]); });
    std::vector<Coordinates> given(units.size());
    for (size_t k = 0; k < units.size(); ++k)
        given[byArrival[k]] = spots[byDepth[k]];
    return given;
}

// A unit takes an attack or gather order only on a target it may have, and
// drops it at its next update when no route leads there; asked here first,
// so the player hears at once what the unit will do.
// The marker where an order lands: the target's kind in its mode, else a move.
void Game::MarkOrder(Coordinates tile, const Object* o)
{
    if (o && commandMode == COMMAND_ATTACK)
        level->AddOneShotSprite("cursor_attack", tile);
    else if (o && commandMode == COMMAND_GATHER)
        level->AddOneShotSprite("cursor_gather", tile);
    else
        level->AddOneShotSprite("cursor_goto", tile);
}

int32_t Game::OrderUnit(Character::Character& unit, Coordinates tile, Object* o)
{
    if (o && commandMode == COMMAND_ATTACK) {
        unit.Attack(o);
        if (unit.attackTarget != o)
            return SIGN_NOT_A_TARGET;
        return unit.CanReach(*o) ? SIGN_NONE : SIGN_NO_ROUTE;
    }
    if (o && commandMode == COMMAND_GATHER) {
        unit.Gather(o);
        if (unit.gatherTarget != o)
            return SIGN_NOT_A_MINE;
        return unit.CanReach(*o) ? SIGN_NONE : SIGN_NO_ROUTE;
    }
    const bool reachable = unit.CanReach(tile);
    unit.GoTo(tile, false);
    return reachable ? SIGN_NONE : SIGN_NO_ROUTE;
}

// A disabled button ignores clicks; the screen says why it is disabled.
void Game::ClickHud(const SDL_MouseButtonEvent& click)
{
    for (Button* b : Buttons()) {
        if (b->enabled || !b->Hits(click.x, click.y))
            continue;
        if (b == &electronButton)
            RefuseAtButton(ElectronRefusal(), *b);
        else if (b == &trackButton)
            RefuseAtButton(SIGN_NEED_TRACK, *b);
        else if (b == &powerButton)
            RefuseAtButton(SIGN_NEED_POWER, *b);
        else if (b == &groundButton)
            RefuseAtButton(SIGN_NEED_GROUND, *b);
    }
}

int32_t Game::ElectronRefusal() const
{
    auto* mcu = dynamic_cast<const Building::MCU*>(selected);
    if (!mcu)
        return SIGN_SELECT_MCU;
    if (!mcu->powered || !mcu->grounded)
        return SIGN_WIRE_MCU;
    return copper < buildCosts[BUILD_ELECTRON] ? SIGN_NEED_ELECTRON : SIGN_NONE;
}

void Game::Answer(const char* sound, uint32_t length)
{
    if (answerSounding > 0)
        return;
    PlaySound(sound);
    answerSounding = length;
}

void Game::Refuse(int32_t sign, bool onMap, Position at)
{
    Answer("refused.ogg", REFUSED_MS);
    refusal = Refusal{sign, onMap, at, SIGN_TIME};
}

// Centred over the tile, or under it where the view's top edge would cut
// it, and kept inside the view's sides.
void Game::RefuseOnTile(int32_t sign, Coordinates tile)
{
    const int32_t w = signs.info ? static_cast<int32_t>(signs.info->width) : 0;
    const int32_t h = signs.info ? static_cast<int32_t>(signs.info->height) : 0;
    Position at{tile.x * TILE_SIZE + TILE_SIZE / 2 - w / 2, tile.y * TILE_SIZE - h - 2};
    if (at.y < camera.y)
        at.y = tile.y * TILE_SIZE + TILE_SIZE + 2;
    at.x = std::max(camera.x, std::min(at.x, camera.x + mapView->w - w));
    Refuse(sign, true, at);
}

// Over the button's cost line, to its right.
void Game::RefuseAtButton(int32_t sign, const Button& button)
{
    Refuse(sign, false, Position{button.position.x + 43, button.position.y + 21});
}

// A button reports a change of state by putting a user event on SDL's queue
// (Button::SendEvent) instead of calling the game: the game acts on it when
// the main loop polls it, after the input that caused it, so a button never
// changes the game in the middle of the game's own event handling, and the
// groups of buttons switch each other off the same way. Tests that hand events
// to the game must therefore poll the queue again to see what a click did.
void Game::HandleNotification(const SDL_UserEvent& note)
{
    const bool on = note.code == 1;
    Button* button = static_cast<Button*>(note.data1);
    if (button == &moveButton && on) {
        commandMode = COMMAND_MOVE;
        attackButton.Deactivate(false);
        gatherButton.Deactivate(false);
    } else if (button == &attackButton && on) {
        commandMode = COMMAND_ATTACK;
        moveButton.Deactivate(false);
        gatherButton.Deactivate(false);
    } else if (button == &gatherButton && on) {
        commandMode = COMMAND_GATHER;
        moveButton.Deactivate(false);
        attackButton.Deactivate(false);
    } else if (button == &trackButton || button == &powerButton || button == &groundButton ||
               button == &electronButton) {
        if (!on) {
            buildMode = BUILD_NONE;
        } else if (button == &electronButton) {
            buildMode = BUILD_ELECTRON;
            trackButton.Deactivate(false);
            powerButton.Deactivate(false);
            groundButton.Deactivate(false);
        } else {
            buildMode = button == &trackButton   ? BUILD_TRACK
                        : button == &powerButton ? BUILD_POWER
                                                 : BUILD_GROUND;
            for (Button* other : {&trackButton, &powerButton, &groundButton})
                if (other != button)
                    other->Deactivate(false);
            selected = nullptr;
        }
    }
}
