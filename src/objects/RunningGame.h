#pragma once
// What map objects need from the game being played: its level and the
// player's copper. The one rule for no game running (before the first game,
// while a game is being built or destroyed, or for objects a test makes on
// their own): there is no level, so whatever needs the map does nothing, and
// copper goes nowhere.

class Level;

namespace RunningGame {

// The running game's level; null with no game running.
Level* GetLevel();
// Credits gathered copper to the player; nothing with no game running.
void AddCopper(unsigned int amount);

} // namespace RunningGame
