/*
 * Scrolls by elapsed time rather than by frame, and Draw turns the scroll into the picture's top
 * edge. Finish replaces this screen, so nothing may touch a member after it.
 */
#include "screens/GameIntro.h"

#include "frame/MainLoop.h"
#include "frame/Surface.h"
#include "play/Game.h"

GameIntro::GameIntro()
{
    textImage = LoadIMG("gameintro_text.png");
}

void GameIntro::Finish() { SetState(new Game(), false); }

void GameIntro::Update(unsigned int elapsed)
{
    if (!textImage) {
        Finish(); // nothing to show
        return;
    }
    timer += elapsed;
    // The remainder carries over: 100 ms gives three steps, adding 6 and leaving 10.
    while (timer > 30) {
        timer -= 30;
        scroll += 2;
    }
    if (scroll > textImage->h + 600)
        Finish();
}

void GameIntro::Update(SDL_Event& event)
{
    if (event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN)
        Finish();
}

void GameIntro::Draw(SDL_Surface* target)
{
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    DrawSurface(textImage, target, Position{0, target->h - scroll});
    drawn = true;
    drawnScroll = scroll;
}
