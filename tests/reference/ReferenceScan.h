#pragma once
// The oxygen's look around for a target written out as the rules state it:
// ring after ring, each ring's whole square row by row, every tile asked
// through the level's questions. Slow on purpose; its results are the standard.

namespace Character {
class Oxygen;
}

namespace test {

// The scan alone, with the Attack calls it makes; none of the update around it.
void ReferenceOxygenScan(Character::Oxygen& oxygen);

} // namespace test
