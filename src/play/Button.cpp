/*
 * Turns left clicks on a HUD picture into state changes, each queued as an SDL user event. Clicks,
 * Activate, Deactivate and SetEnabled all change state through Switch, which keeps flag and frame
 * in step. SendEvent must come after it, because the event carries the new state.
 */
#include "play/Button.h"

#include "frame/Audio.h"
#include "frame/Surface.h"

Button::Button(Position at, Size extent, Position viewOffset, std::string name, bool toggles)
    : sprite("button", at, 0), position(at), size(extent), offset(viewOffset), toggle(toggles)
{
    icon = LoadIMG(name + "_icon.png");
    offIcon = LoadIMG(name + "_icon_off.png");
}

bool Button::Hits(int64_t x, int64_t y) const
{
    x -= offset.x;
    y -= offset.y;
    // The far edges are exclusive: at x 15 with width 40, pixels 15 to 54 hit.
    return x >= position.x && x < int64_t(position.x) + size.w && y >= position.y &&
           y < int64_t(position.y) + size.h;
}

void Button::Switch(bool on)
{
    active = on;
    sprite.SetFrame(on ? 1 : 0);
}

void Button::Update(SDL_Event& event)
{
    if (!enabled)
        return;
    if (event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT)
        return;
    if (!Hits(event.button.x, event.button.y))
        return;
    // Without toggle, a click on an active button does nothing; it never switches off by clicking.
    if (toggle) {
        Switch(!active);
        SendEvent();
    } else if (!active) {
        Switch(true);
        SendEvent();
    }
}

void Button::Activate(bool notify)
{
    if (active)
        return;
    Switch(true);
    if (notify)
        SendEvent();
}

void Button::Deactivate(bool notify)
{
    if (!active)
        return;
    Switch(false);
    if (notify)
        SendEvent();
}

void Button::SetEnabled(bool value)
{
    // Disabling an active button reports code 0 once; repeated calls with false send nothing more.
    if (active && enabled && !value) {
        Switch(false);
        SendEvent();
    }
    enabled = value;
}

void Button::SendEvent()
{
    SDL_Event event;
    event.user.type = SDL_USEREVENT;
    event.user.code = active ? 1 : 0;
    event.user.data1 = this;
    event.user.data2 = nullptr;
    // SDL queues a copy, so the local event may go out of scope.
    SDL_PushEvent(&event);
    PlaySound("click.ogg");
}

void Button::Draw(SDL_Surface* surface)
{
    sprite.Draw(surface, Position{0, 0});
    DrawSurface(enabled ? icon : offIcon, surface, Position{position.x + 3, position.y + 3});
}
