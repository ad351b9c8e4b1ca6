#pragma once
// The playing screen: the map view on the left, the HUD on the right.
// Owns its level (and with it every map object), its HUD surfaces and its
// seven buttons, all released by their types; the player's copper account
// lives here.

#include "frame/LayeredView.h"
#include "frame/OwnedSurface.h"
#include "frame/State.h"
#include "frame/Types.h"
#include "play/Button.h"
#include "play/Gauge.h"

#include <SDL.h>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

class Level;
class Object;

class Game : public State {
public:
    enum CommandMode : int32_t { COMMAND_MOVE = 0, COMMAND_ATTACK = 1, COMMAND_GATHER = 2 };
    enum BuildMode : int32_t {
        BUILD_NONE = 0,
        BUILD_TRACK = 1,
        BUILD_POWER = 2,
        BUILD_GROUND = 3,
        BUILD_ELECTRON = 4
    };
    static const uint32_t buildCosts[5];

    // Throws a C string when the level cannot be loaded and a std::string
    // when "hud.png" is missing (the layout is taken from it).
    explicit Game(std::string levelName = "level1");
    ~Game() override;

    Level* GetLevel() { return level.get(); }
    void AddCopper(unsigned int amount);

    void Update(unsigned int elapsed) override;
    void Update(SDL_Event& event) override;
    void Draw(SDL_Surface* target) override;
    Game* AsGame() override { return this; }
    bool PictureUnchanged() override;
    bool CoversTarget(const SDL_Surface* target) const override;
    void Redraw(SDL_Surface* target) override;

    std::unique_ptr<Level> level;
    Position camera;
    OwnedSurface hud;
    Gauge copperGauge;
    Gauge lifeGauge;
    Button moveButton;
    Button attackButton;
    Button gatherButton;
    int32_t commandMode = COMMAND_MOVE;
    Button trackButton;
    Button powerButton;
    Button groundButton;
    Button electronButton;
    OwnedSurface mapView;
    OwnedSurface hudView;
    OwnedSurface selectionImage;
    Position mouse; // map pixel under the pointer at its last motion
    uint32_t copper = 10;
    uint32_t maxCopper = 100;
    Object* selected = nullptr; // not owned; may be remains
    Position portraitPosition;
    uint32_t outcomeTimer = 0;
    int32_t buildMode = BUILD_NONE;
    OwnedSurface buildFreeImage;
    OwnedSurface buildUsedImage;

private:
    // The seven buttons in the order they see events and are drawn.
    std::array<Button*, 7> Buttons()
    {
        return {&moveButton,  &attackButton, &gatherButton,  &trackButton,
                &powerButton, &groundButton, &electronButton};
    }
    void ClickMap(const SDL_MouseButtonEvent& click);
    void Place(Coordinates tile);
    void Order(Coordinates tile);
    void HandleNotification(const SDL_UserEvent& note);
    void BuildElectron();
    bool IsBuildable(Coordinates tile) const;
    // Gather the frame's layers of each view (and remake its base when the
    // camera or the HUD picture changed) without drawing them yet.
    void CollectMapView();
    void CollectHud();
    // The same without touching the bases, for the question whether anything
    // changed.
    void CollectMapLayers();
    void CollectHudLayers();
    LayeredView::Key MapKey() const;
    LayeredView::Key HudKey() const;

    LayeredView mapLayers;          // over the terrain under the camera
    LayeredView hudLayers;          // over the HUD picture
    Position baseCamera;            // the camera the map view's base was drawn for
    SDL_Surface* drawnOn = nullptr; // the target of the last Draw or Redraw
};
