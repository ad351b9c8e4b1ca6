/*
 * Pointer events feed one hover value, which picks the plain or lit picture for each button.
 * Drawing then records the hover it showed, so the screen counts as unchanged until the pointer
 * crosses a button edge. Left clicks replace the state.
 */
#include "screens/Menu.h"

#include "frame/Audio.h"
#include "frame/MainLoop.h"
#include "frame/Surface.h"
#include "screens/GameIntro.h"

// Starts true, so the first menu built clears it and leaves the music alone; later ones start the
// track themselves.
bool Menu::musicFromIntro = true;

namespace {

bool Hits(SDL_Surface* image, Position at, int x, int y)
{
    // Right and bottom edges are exclusive: an image 100 wide at x 210 is hit from 210 to 309. A
    // null image is never hit.
    return image && x >= at.x && x < at.x + image->w && y >= at.y && y < at.y + image->h;
}

void DrawWhole(SDL_Surface* image, SDL_Surface* target, Position at)
{
    if (image)
        DrawSurface(image, Position{0, 0},
                    Size{static_cast<uint32_t>(image->w), static_cast<uint32_t>(image->h)}, target,
                    at);
}

} // namespace

Menu::Menu()
{
    playPosition = {210, 180};
    exitPosition = {210, 380};
    backgroundImage = LoadIMG("menu_bg.png");
    playImage = LoadIMG("menu_play.png");
    exitImage = LoadIMG("menu_exit.png");
    playLitImage = LoadIMG("menu_play_lit.png");
    exitLitImage = LoadIMG("menu_exit_lit.png");
    // The pointer may rest on a button already when the menu appears.
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    // Must follow the positions and image loads above, because the hit test reads both.
    Point(x, y);
    if (musicFromIntro)
        musicFromIntro = false;
    else
        SetMusic("music_menu.mp3", -1);
}

void Menu::Update(unsigned int) {}

void Menu::Point(int x, int y)
{
    // Play is tested first, as in the click handler, so it wins if the two areas overlap.
    hover = Hits(playImage, playPosition, x, y)   ? HOVER_PLAY
            : Hits(exitImage, exitPosition, x, y) ? HOVER_EXIT
                                                  : HOVER_NONE;
}

// A lit picture of another size would not match the button's click area.
static SDL_Surface* Shown(SDL_Surface* image, SDL_Surface* lit, bool over)
{
    return over && image && lit && lit->w == image->w && lit->h == image->h ? lit : image;
}

SDL_Surface* Menu::PlayImage() const { return Shown(playImage, playLitImage, hover == HOVER_PLAY); }

SDL_Surface* Menu::ExitImage() const { return Shown(exitImage, exitLitImage, hover == HOVER_EXIT); }

void Menu::Update(SDL_Event& event)
{
    if (event.type == SDL_MOUSEMOTION) {
        Point(event.motion.x, event.motion.y);
        return;
    }
    if (event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT)
        return;
    // Hit-tests the click's own coordinates, not the stored hover.
    int x = event.button.x, y = event.button.y;
    if (Hits(playImage, playPosition, x, y)) {
        PlaySound("click.ogg");
        SetState(new GameIntro(), false);
        return; // this screen is gone
    }
    if (Hits(exitImage, exitPosition, x, y)) {
        PlaySound("click.ogg");
        SetState(nullptr, false);
        return;
    }
}

void Menu::Draw(SDL_Surface* target)
{
    DrawWhole(backgroundImage, target, Position{0, 0});
    DrawWhole(PlayImage(), target, playPosition);
    DrawWhole(ExitImage(), target, exitPosition);
    // PictureUnchanged compares against these two values.
    drawn = true;
    drawnHover = hover;
}
