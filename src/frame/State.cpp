#include "frame/State.h"

State::~State() = default;

Game* State::AsGame() { return nullptr; }

void State::Update(unsigned int) {}

void State::Update(SDL_Event&) {}

void State::Draw(SDL_Surface*) {}
