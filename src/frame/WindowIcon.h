#pragma once
// The window's icon, from the same picture as the desktop icon, given to SDL
// before the window opens. Classic SDL under X11 sets only the old bitmap
// icon, which today's desktops ignore, so there it is also written as the
// _NET_WM_ICON property that they read.

// Loads data/<file> and sets it; a missing picture leaves SDL's default.
// The surface is kept until ReleaseWindowIcon: classic SDL holds on to it.
void SetWindowIcon(const char* file);
void ReleaseWindowIcon();
