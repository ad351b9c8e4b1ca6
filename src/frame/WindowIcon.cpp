#include "frame/WindowIcon.h"

#include "frame/OwnedSurface.h"

#include <SDL.h>
#include <SDL_image.h>
#include <string>
#include <vector>

#ifdef TARVELIN_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace {

OwnedSurface icon;

#ifdef TARVELIN_X11
// Where SDL already has its X11 window before the video mode is set (classic
// SDL makes it when video starts; the library over SDL2 only with the mode,
// and sets the property itself), the picture goes on as width, height and
// ARGB pixels, one per long as Xlib wants 32-bit properties.
void SetNetWmIcon(SDL_Surface* picture)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display ||
        !info.info.x11.wmwindow)
        return;
    SDL_PixelFormat argb = {};
    argb.BitsPerPixel = 32;
    argb.BytesPerPixel = 4;
    argb.Amask = 0xFF000000;
    argb.Rmask = 0x00FF0000;
    argb.Gmask = 0x0000FF00;
    argb.Bmask = 0x000000FF;
    argb.Ashift = 24;
    argb.Rshift = 16;
    argb.Gshift = 8;
    OwnedSurface pixels(SDL_ConvertSurface(picture, &argb, SDL_SWSURFACE));
    if (!pixels.Get())
        return;
    std::vector<unsigned long> data;
    data.reserve(2 + static_cast<size_t>(pixels.Get()->w) * pixels.Get()->h);
    data.push_back(static_cast<unsigned long>(pixels.Get()->w));
    data.push_back(static_cast<unsigned long>(pixels.Get()->h));
    SDL_LockSurface(pixels.Get());
    for (int y = 0; y < pixels.Get()->h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(pixels.Get()->pixels) + y * pixels.Get()->pitch);
        for (int x = 0; x < pixels.Get()->w; ++x)
            data.push_back(row[x]);
    }
    SDL_UnlockSurface(pixels.Get());
    info.info.x11.lock_func();
    Display* display = info.info.x11.display;
    Atom netWmIcon = XInternAtom(display, "_NET_WM_ICON", False);
    XChangeProperty(display, info.info.x11.wmwindow, netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<int>(data.size()));
    XFlush(display);
    info.info.x11.unlock_func();
}
#endif

} // namespace

void SetWindowIcon(const char* file)
{
    icon = IMG_Load((std::string("data/") + file).c_str());
    if (!icon.Get())
        return;
    SDL_WM_SetIcon(icon.Get(), nullptr);
#ifdef TARVELIN_X11
    SetNetWmIcon(icon.Get());
#endif
}

void ReleaseWindowIcon() { icon.Reset(); }
