// The playing screen's input: selection, orders, placement, modes.
#include "play/Game.h"

#include "frame/MainLoop.h"
#include "level/Level.h"
#include "objects/Character.h"
#include "objects/Ground.h"
#include "objects/Power.h"
#include "objects/Track.h"
#include "screens/Menu.h"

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
        if (onHud)
            return;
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
    Object* building = nullptr;
    switch (buildMode) {
    case BUILD_TRACK:
        if (IsBuildable(tile) && copper >= buildCosts[BUILD_TRACK])
            building = new Building::Track(tile);
        break;
    case BUILD_GROUND:
        if (IsBuildable(tile) && copper >= buildCosts[BUILD_GROUND])
            building = new Building::Ground(tile);
        break;
    case BUILD_POWER:
        if (IsBuildable(tile) && IsBuildable({tile.x, tile.y + 1}) &&
            copper >= buildCosts[BUILD_POWER])
            building = new Building::Power(tile);
        break;
    default:
        break;
    }
    if (!building)
        return;
    level->AddObject(building);
    copper -= buildCosts[buildMode];
}

void Game::Order(Coordinates tile)
{
    Character::Character* unit = selected->AsCharacter(); // Order follows the check in ClickMap
    Object* o = level->IsTerrainUsed(tile) ? level->GetObject(tile) : nullptr;
    if (o && commandMode == COMMAND_ATTACK) {
        unit->Attack(o);
        level->AddOneShotSprite("cursor_attack", tile);
    } else if (o && commandMode == COMMAND_GATHER) {
        unit->Gather(o);
        level->AddOneShotSprite("cursor_gather", tile);
    } else {
        unit->GoTo(tile, false);
        level->AddOneShotSprite("cursor_goto", tile);
    }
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
