#pragma once
// The level's update with the connections written out step by step, for
// comparisons with the game's: whenever the level changed, a pass from
// scratch over an ordered set of visited cells, a queue and a group made
// afresh by every search, then every reaction in list order; a track burns
// out in its own update. Nothing is remembered between calls, so no change
// can be missed; slow on purpose, its results are the standard.

class Level;

namespace test {

// Grounded and powered for every building of level, from the buildings now
// standing on it.
void ReferenceConnections(Level& level);

// One update of level as written: every object's update (a track's burn-out
// done here), the one-shot sprites, the connections and their reactions when
// the level changed, then the finished objects leave the list and the living
// units are counted. The parts beside the connections are the game's own
// (units walk and fight through their own updates; finished sprites leave
// the list as the game lets them). Uses the level of the global game for
// what the objects do.
void ReferenceLevelUpdate(Level& level, unsigned int elapsed);

} // namespace test
