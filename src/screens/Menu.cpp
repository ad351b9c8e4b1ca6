/*
 * Shows a background with two buttons and turns a left click on one into a sound and a change of
 * state. Draw and the click handler read the same images and positions, so the clickable area is
 * the rectangle drawn. A static flag lets the first menu built keep the music already playing.
 */
#include "screens/Menu.h"

#include "frame/Audio.h"
#include "frame/MainLoop.h"
#include "frame/Surface.h"
#include "screens/GameIntro.h"

bool Menu::musicFromIntro = true;

namespace {

bool Hits(SDL_Surface* image, Position at, int x, int y)
{
    // The right and bottom edges are outside: an image 100 wide at x = 210 takes 210 to 309.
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
    if (musicFromIntro)
        musicFromIntro = false;
    else
        SetMusic("music_menu.mp3", -1);
}

void Menu::Update(unsigned int) {}

void Menu::Update(SDL_Event& event)
{
    if (event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT)
        return;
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
    DrawWhole(playImage, target, playPosition);
    DrawWhole(exitImage, target, exitPosition);
    // PictureUnchanged reports false until the first draw has run.
    drawn = true;
}
