#pragma once
// The decisions the frame takes about the player's desktop before the window
// opens: whether SDL's video shows one at all, whether the data folder is
// there, and how much a large display lets the window grow. Pure functions of
// their inputs, so that they can be checked without a display.

#include <string>

// SDL's video driver draws nowhere a player can see a window: into the
// terminal as coloured text, or into memory.
bool ShowsNoWindow(const std::string& driver);

// The driver is one of those a SDL_VIDEODRIVER value names (a comma-separated
// list on SDL2, one name on classic SDL 1.2; case does not matter). A null or
// empty value names none.
bool NamesDriver(const char* setting, const std::string& driver);

// The largest whole scale at which a width x height picture fits the display
// each way; 1 when the display is smaller or unknown (0).
int WindowScale(int displayWidth, int displayHeight, int width, int height);

// Empty when folder is a directory the program may list and read; otherwise
// why not, as the system says it (e.g. "No such file or directory").
std::string UnreadableFolder(const std::string& folder);
