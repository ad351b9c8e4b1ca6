#pragma once
// Start-up and shut-down of the whole program around the main loop.

class State;

// Starts the media libraries in order, opens the window, makes the screen
// built by makeFirstScreen current and runs the loop. Returns the process exit
// code: 0 after a normal run or a reported exception, 1 to 7 when a library
// fails to start (2 also when SDL's video shows no window), 8 when there is no
// readable data/ folder; each failure with one line on standard error.
int RunApplication(State* (*makeFirstScreen)());
