// The playing screen's input: selection, orders, placement, modes.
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
        default:
            break;
        }
        break;
    case SDL_MOUSEMOTION:
        mouse = Position{event.motion.x + camera.x, event.motion.y + camera.y};
        break;
    case SDL_MOUSEBUTTONDOWN:
        ClickMap(event.button);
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
        if (onHud) {
            ClickHud(click);
            return;
        }
        if (buildMode != BUILD_NONE) {
            Place(tile);
            return;
        }
        selected = level->IsTerrainUsed(tile) ? level->GetObject(tile) : nullptr;
    } else if (click.button == SDL_BUTTON_RIGHT) {
        if (buildMode != BUILD_NONE) {
            trackButton.Deactivate(true);
            powerButton.Deactivate(true);
            groundButton.Deactivate(true);
            return;
        }
        if (!selected || onHud || !selected->AsCharacter() ||
            selected->AsCharacter()->characterType == Character::Character::OXYGEN)
            return;
        Order(tile);
    }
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
    Object* o = level->IsTerrainUsed(tile) ? level->GetObject(tile) : nullptr;
    const int32_t sign = OrderUnit(*unit, tile, o);
    if (o && commandMode == COMMAND_ATTACK)
        level->AddOneShotSprite("cursor_attack", tile);
    else if (o && commandMode == COMMAND_GATHER)
        level->AddOneShotSprite("cursor_gather", tile);
    else
        level->AddOneShotSprite("cursor_goto", tile);
    if (sign == SIGN_NONE)
        Answer("ack.ogg", ACK_MS);
    else
        RefuseOnTile(sign, tile);
}

// A unit takes an attack or gather order only on a target it may have, and
// drops it at its next update when no route leads there; asked here first,
// so the player hears at once what the unit will do.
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

// Centred over the tile, or under it where the view's top edge would cut it.
void Game::RefuseOnTile(int32_t sign, Coordinates tile)
{
    const int32_t w = signs.info ? static_cast<int32_t>(signs.info->width) : 0;
    const int32_t h = signs.info ? static_cast<int32_t>(signs.info->height) : 0;
    Position at{tile.x * TILE_SIZE + TILE_SIZE / 2 - w / 2, tile.y * TILE_SIZE - h - 2};
    if (at.y < camera.y)
        at.y = tile.y * TILE_SIZE + TILE_SIZE + 2;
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
