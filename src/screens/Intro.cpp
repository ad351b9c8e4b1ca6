/*
 * Shows a logo under a black sheet whose alpha follows the time since the start: opaque, clearing,
 * clear, then darkening until the menu takes over. Update sets the alpha, Draw records what it
 * blended, and PictureUnchanged compares the two. Escape takes the same way out early.
 */
#include "screens/Intro.h"

#include "frame/Audio.h"
#include "frame/MainLoop.h"
#include "frame/Platform.h"
#include "frame/Surface.h"
#include "screens/Menu.h"

Intro::Intro()
{
    logoImage = LoadIMG("qeld_small.png");
    int w = 0, h = 0;
    GetScreenSize(&w, &h);
    fadeImage = CreateSurface(w, h);
    if (fadeImage)
        SDL_FillRect(fadeImage, nullptr, SDL_MapRGB(fadeImage->format, 0, 0, 0));
    SetMusic("music_menu.mp3", -1);
}

void Intro::Finish() { SetState(new Menu(), true); }

void Intro::Update(unsigned int elapsed)
{
    timer += elapsed;
    int alpha;
    // Dividing by 4 keeps each 1000 ms ramp within a byte: 1499 ms gives 255 - 249 = 6, and 5500
    // ms gives 250.
    if (timer < 500)
        alpha = 255;
    else if (timer < 1500)
        alpha = 255 - static_cast<int>((timer - 500) / 4);
    else if (timer <= 4500)
        alpha = 0;
    else if (timer <= 5500)
        alpha = static_cast<int>((timer - 4500) / 4);
    else {
        Finish();
        return; // this screen is gone
    }
    if (fadeImage)
        SDL_SetAlpha(fadeImage, SDL_SRCALPHA, static_cast<Uint8>(alpha));
}

void Intro::Update(SDL_Event& event)
{
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)
        Finish();
}

void Intro::Draw(SDL_Surface* target)
{
    DrawSurface(logoImage, target, Position{0, 0});
    DrawSurface(fadeImage, target, Position{0, 0});
    drawnAlpha = fadeImage ? SurfaceBlending(fadeImage).alpha : 0;
    drawnFlags = fadeImage ? fadeImage->flags & SDL_SRCALPHA : 0;
}

bool Intro::PictureUnchanged()
{
    if (drawnAlpha < 0)
        return false;
    // The flag counts too, because SDL applies the alpha only while SDL_SRCALPHA is set.
    return !fadeImage || (SurfaceBlending(fadeImage).alpha == drawnAlpha &&
                          (fadeImage->flags & SDL_SRCALPHA) == drawnFlags);
}
