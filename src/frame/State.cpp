/*
 * Neutral defaults: claiming neither an unchanged picture nor full cover makes the main loop clear
 * and draw the screen afresh.
 */
#include "frame/State.h"

State::~State() = default;

Game* State::AsGame() { return nullptr; }

void State::Update(unsigned int) {}

void State::Update(SDL_Event&) {}

void State::Draw(SDL_Surface*) {}

bool State::PictureUnchanged() { return false; }

bool State::CoversTarget(const SDL_Surface*) const { return false; }

void State::Redraw(SDL_Surface* target) { Draw(target); }
