/*
 * Passes level lookups and copper credits on to the current game, testing its pointer on each
 * call.
 */
#include "objects/RunningGame.h"

#include "frame/MainLoop.h"
#include "play/Game.h"

namespace RunningGame {

Level* GetLevel() { return game ? game->GetLevel() : nullptr; }

void AddCopper(unsigned int amount)
{
    if (game)
        game->AddCopper(amount);
}

} // namespace RunningGame
