/*
 * Loads one of two end pictures and shows it until a key or mouse press opens the menu; after the
 * first Draw, PictureUnchanged reports true.
 */
#include "screens/GameOver.h"

#include "frame/MainLoop.h"
#include "frame/Surface.h"
#include "screens/Menu.h"

GameOver::GameOver(bool win) { image = LoadIMG(win ? "gameover_win.png" : "gameover_lose.png"); }

void GameOver::Update(SDL_Event& event)
{
    if (event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN) {
        SetState(new Menu(), false);
        return; // this screen is gone
    }
}

void GameOver::Draw(SDL_Surface* target)
{
    DrawSurface(image, target, Position{0, 0});
    drawn = true;
}
