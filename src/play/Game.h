#pragma once
// The playing screen: the map view on the left, the HUD on the right.
// Owns its level (and with it every map object), its HUD surfaces and its
// seven buttons, all released by their types; the player's copper account
// lives here, and so do the player's selection and groups of electrons.

#include "frame/LayeredView.h"
#include "frame/OwnedSurface.h"
#include "frame/State.h"
#include "frame/Types.h"
#include "play/Button.h"
#include "play/Gauge.h"
#include "sprites/Sprite.h"

#include <SDL.h>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Level;
class Object;
namespace Character {
class Character;
}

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
    static constexpr int GROUP_SLOTS = 5; // Ctrl+1..5 store, 1..5 recall
    static constexpr int DRAG_START = 4;  // pixels the pointer moves before a press is a drag

    // Why a click did nothing, shown as the frame of that number in the
    // "signs" sheet. The four costs come at their build modes' numbers.
    enum Sign : int32_t {
        SIGN_NONE = -1,
        SIGN_TILE_USED = 0,
        SIGN_NEED_TRACK = BUILD_TRACK,
        SIGN_NEED_POWER = BUILD_POWER,
        SIGN_NEED_GROUND = BUILD_GROUND,
        SIGN_NEED_ELECTRON = BUILD_ELECTRON,
        SIGN_SELECT_MCU = 5,
        SIGN_WIRE_MCU = 6,
        SIGN_NO_SPOT = 7,
        SIGN_NO_ROUTE = 8,
        SIGN_NOT_A_MINE = 9,
        SIGN_NOT_A_TARGET = 10,
    };
    static constexpr uint32_t SIGN_TIME = 1500; // ms a sign stays
    // The answer to the last refused click, where the player looked: on the
    // map (at a map pixel, so it scrolls with it) or beside a HUD button.
    struct Refusal {
        int32_t sign = SIGN_NONE;
        bool onMap = false;
        Position at;       // the sign's top-left corner
        uint32_t left = 0; // ms it still shows
    };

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

    // The living electrons a right click orders, the first one first: the
    // group while selected is its first member, else selected alone when it
    // is a living electron.
    std::vector<Character::Character*> SelectedUnits() const;
    bool IsPaused() const { return paused; }
    // The box of a drag in progress, in map pixels; false when there is none.
    bool DragBox(Position& corner, Size& size) const;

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
    Refusal refusal;
    // ms until the last answer's sound has ended; until then clicks are
    // answered by their signs alone, so answers never pile up in the mix.
    uint32_t answerSounding = 0;
    static constexpr uint32_t ACK_MS = 90, REFUSED_MS = 240; // the sounds' lengths
    Position copperNumber; // the HUD pixel right of and level with the copper count's top
    Sprite digits;         // "digits": frame n shows n
    Sprite signs;          // "signs": frame n shows Sign n

    // The copper count and the refusal's sign on the view they belong to;
    // Draw and the drawing cache both come through here.
    void DrawCopperNumber(SDL_Surface* hudSurface) const;
    void DrawSign(SDL_Surface* view, bool mapSign) const;

    // Several electrons selected at once: group.front() is selected. Not
    // owned; a member that dies leaves at the next update.
    std::vector<Object*> group;
    std::array<std::vector<Object*>, GROUP_SLOTS> storedGroups;
    bool paused = false; // no unit, timer or purchase runs; input still does
    OwnedSurface pausedImage;
    Sprite groupDigits; // frames 0-9 the digits, frame 10 the times sign

private:
    // The seven buttons in the order they see events and are drawn.
    std::array<Button*, 7> Buttons()
    {
        return {&moveButton,  &attackButton, &gatherButton,  &trackButton,
                &powerButton, &groundButton, &electronButton};
    }
    void ClickMap(const SDL_MouseButtonEvent& click);
    void ReleaseMap(const SDL_MouseButtonEvent& release);
    void Place(Coordinates tile);
    void Order(Coordinates tile);
    // Gives unit the order for tile (holding o, or none); the sign when the
    // unit cannot carry it out, SIGN_NONE when it takes it.
    int32_t OrderUnit(Character::Character& unit, Coordinates tile, Object* o);
    void MarkOrder(Coordinates tile, const Object* o);
    void ClickHud(const SDL_MouseButtonEvent& click);
    // A refused click: the "refused" sound and a sign for SIGN_TIME.
    void Refuse(int32_t sign, bool onMap, Position at);
    void Answer(const char* sound, uint32_t length);
    void RefuseOnTile(int32_t sign, Coordinates tile);
    void RefuseAtButton(int32_t sign, const Button& button);
    int32_t ElectronRefusal() const;
    void OrderGroup(const std::vector<Character::Character*>& units, Coordinates tile);
    // What a right click aims at: the object on the tile, or in attack mode,
    // on a tile that holds none, the oxygen seen under the pointer.
    Object* OrderTarget(Coordinates tile) const;
    Object* OxygenSeenAt(Position mapPixel) const;
    static constexpr int32_t TRAIL =
        TILE_SIZE; // pixels behind a walking oxygen that count as on it
    // Makes members (living electrons, in their order) the selection.
    void SelectUnits(const std::vector<Object*>& members);
    void SelectBox(Position corner, Size size, bool add);
    void SelectInView();
    void KeyGroup(int slot, bool store);
    // Where each of units goes on a move to tile: the first free tiles in a
    // fixed order (tile itself, then ring by ring, nearest first, rows before
    // columns), the farthest of them from the group to the nearest member.
    // A member that waits behind another for STUCK_MS is given the next free
    // spot around the group's tile, planned from where it stands.
    void KeepGroupMoving(unsigned int elapsed);
    std::vector<Coordinates> SpreadTiles(Coordinates tile,
                                         const std::vector<Character::Character*>& units) const;
    void HandleNotification(const SDL_UserEvent& note);
    void BuildElectron();
    // What the player can pay for, and the Electron button for the selection.
    void EnableButtons();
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

    LayeredView mapLayers; // over the terrain under the camera
    LayeredView hudLayers; // over the HUD picture
    Position baseCamera;   // the camera the map view's base was drawn for
    // The members of the last group move still on their way to their spots.
    struct Walker {
        Character::Character* unit; // not owned
        Coordinates spot;
        Position seenAt;    // where it stood at the last update
        uint32_t stuck = 0; // ms it has not moved since
        int tries = 0;      // plans made again
    };
    static constexpr uint32_t STUCK_MS = 1000;
    static constexpr int STUCK_TRIES = 10;
    std::vector<Walker> groupMove;
    Coordinates groupMoveTile;
    bool pressed = false;           // the left button went down on the map and is held
    bool dragging = false;          // ... and has moved far enough to be a drag
    bool pressAdds = false;         // ... with Shift: the box adds to the selection
    Position pressAt;               // map pixel of the press
    SDL_Surface* drawnOn = nullptr; // the target of the last Draw or Redraw
};
