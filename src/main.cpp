/*
 * Starts the application with a function that creates the Intro state.
 */
#include "frame/Application.h"
#include "screens/Intro.h"

namespace {

State* MakeIntro() { return new Intro(); }

} // namespace

int main(int, char**) { return RunApplication(MakeIntro); }
