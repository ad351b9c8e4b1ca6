/*
 * Holds the tables of pictures, sprites, sounds, music and the level, and flattens them into one
 * list of file names. The size and frame columns serve two ends: what the code relies on, and what
 * the synthetic files are made with. The tables are filled when the program starts, so static
 * initialisers in other source files must not read them.
 */
#include "support/Assets.h"

namespace test {

// Where a required size is not 0, the synthetic size equals it, and a new row has to keep that.
// gameintro_text.png needs a width of 800 but may have any height, and its test picture is 800 x
// 400. The plain and lit menu buttons share a size because the menu does not use a lit picture
// that fails to fit.
const std::vector<ImageAsset> IMAGES = {
    {"tiles.png", 0, 0, 256, 64, 0x205020},
    {"used.png", 0, 0, 32, 32, 0xFF0000},
    {"free.png", 0, 0, 32, 32, 0x00FF00},
    {"hud.png", 200, 600, 200, 600, 0x303030},
    {"selection2.png", 96, 96, 96, 96, 0xFFFF00},
    {"selection_build_free.png", 96, 96, 96, 96, 0x00FF00},
    {"selection_build_used.png", 96, 96, 96, 96, 0xFF0000},
    {"move_icon.png", 34, 34, 34, 34, 0x0000FF},
    {"attack_icon.png", 34, 34, 34, 34, 0x0000FF},
    {"gather_icon.png", 34, 34, 34, 34, 0x0000FF},
    {"track_icon.png", 34, 34, 34, 34, 0x0000FF},
    {"power_icon.png", 34, 34, 34, 34, 0x0000FF},
    {"ground_icon.png", 34, 34, 34, 34, 0x0000FF},
    {"electron_icon.png", 34, 34, 34, 34, 0x0000FF},
    {"track_icon_off.png", 34, 34, 34, 34, 0x000080},
    {"power_icon_off.png", 34, 34, 34, 34, 0x000080},
    {"ground_icon_off.png", 34, 34, 34, 34, 0x000080},
    {"electron_icon_off.png", 34, 34, 34, 34, 0x000080},
    {"qeld_small.png", 800, 600, 800, 600, 0x112233},
    {"menu_bg.png", 800, 600, 800, 600, 0x223344},
    {"menu_play.png", 0, 0, 380, 100, 0x00AA00},
    {"menu_exit.png", 0, 0, 380, 100, 0xAA0000},
    {"menu_play_lit.png", 0, 0, 380, 100, 0x00FF00},
    {"menu_exit_lit.png", 0, 0, 380, 100, 0xFF0000},
    {"gameintro_text.png", 800, 0, 800, 400, 0xCCCCCC},
    {"gameover_win.png", 800, 600, 800, 600, 0x00CC00},
    {"gameover_lose.png", 800, 600, 800, 600, 0xCC0000},
    {"tarvelin.png", 0, 0, 32, 32, 0x0A1E6E}, // the window icon
    {"paused.png", 0, 0, 200, 60, 0xE0E0E0},
};

// Names carry no extension, since each one stands for two files. A required frame count is met by
// the synthetic one, as with signs, 11 and 11; electron accepts any count and gets 4.
const std::vector<SpriteAsset> SPRITES = {
    {"button", 2, 40, 40, 2, 0, false},
    {"track2", 16, 32, 32, 16, 0, false},
    {"track2_dead", 16, 32, 32, 16, 0, false},
    {"ground", 0, 32, 32, 1, 0, false},
    {"power2", 0, 32, 64, 1, 0, false},
    {"mine", 0, 64, 64, 1, 0, false},
    {"mcu", 0, 64, 64, 1, 0, false},
    {"electron", 0, 32, 32, 4, 100, true},
    {"oxygen", 0, 32, 32, 4, 100, true},
    {"grounded", 0, 32, 32, 1, 0, false},
    {"powered", 0, 32, 32, 1, 0, false},
    {"hp_bar", 4, 32, 4, 4, 0, false},
    {"spark", 0, 32, 32, 4, 50, false},
    {"global_dead", 0, 32, 32, 1, 0, false},
    {"cursor_goto", 0, 32, 32, 4, 50, false},
    {"cursor_attack", 0, 32, 32, 4, 50, false},
    {"cursor_gather", 0, 32, 32, 4, 50, false},
    {"digits", 10, 9, 14, 10, 0, false},
    {"signs", 11, 80, 16, 11, 0, false},
    {"group_digits", 11, 9, 13, 11, 0, false},
};

// These names double as keys of the sound cache: the menu tests look up "click.ogg" there.
const std::vector<std::string> SOUNDS = {"click.ogg",   "electron_attack.ogg", "oxygen_attack.ogg",
                                         "building_destroyed.ogg", "refused.ogg", "ack.ogg"};

const std::vector<std::string> MUSIC = {"music_menu.mp3", "music_game.mp3"};

const char* const LEVEL = "level1";

// The level comes first, then two names for each sprite, so "mine" gives mine.png and mine.spr,
// then the pictures, music and sounds as they stand. Duplicates are not removed, so a picture must
// not repeat a sprite's sheet.
std::vector<std::string> AllAssetFiles()
{
    std::vector<std::string> names = {LEVEL};
    for (const SpriteAsset& s : SPRITES) {
        names.push_back(std::string(s.name) + ".png");
        names.push_back(std::string(s.name) + ".spr");
    }
    for (const ImageAsset& i : IMAGES)
        names.push_back(i.name);
    names.insert(names.end(), MUSIC.begin(), MUSIC.end());
    names.insert(names.end(), SOUNDS.begin(), SOUNDS.end());
    return names;
}

} // namespace test
