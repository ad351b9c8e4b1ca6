#pragma once
// Boards made from a seed for the route search's tests and benchmarks: one
// winding corridor, mazes, and level text written straight from a blocked map;
// units put between two tiles; and routes written out for the tests' messages.

#include "frame/Types.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

class Level;
namespace Character {
class Character;
}

namespace test {

// size x size (1: blocked): the even rows open, each odd row shut but for one
// end, alternating, so that one corridor fills the board.
std::vector<uint8_t> WindingBoard(int size);

// size x size (1: blocked): a perfect maze (one way between any two places)
// of corridors corridor tiles wide between walls one tile thick, carved by a
// depth-first walk from the top left cell. The cell (cx, cy) covers the tiles
// from MazeTile(cx, cy, corridor) on, corridor x corridor.
std::vector<uint8_t> MazeBoard(uint32_t seed, int size, int corridor);
int MazeCells(int size, int corridor);
inline int MazeTile(int cell, int corridor) { return 1 + cell * (corridor + 1); }

// size x size (1: blocked): a fifth of it blocked in clusters grown by
// random walks.
std::vector<uint8_t> ClusterBoard(std::mt19937& rng, int size);

// Level text of w x h cells, "5" (blocked terrain) where blocked, else "0".
std::string BoardText(int w, int h, const std::vector<uint8_t>& blocked);

// Puts u, standing on at, k pixels along its step to the side neighbour
// at + d, as movement leaves it: both tiles it covers hold it, and that step
// is its path.
void PartWay(Level& level, Character::Character& u, Coordinates at, Coordinates d, int k);

// "(x,y)" for each tile of a route.
std::string RouteText(const std::deque<Coordinates>& path);

// The first line on which two snapshots of a game differ, each cut to width
// characters, for a differential's failure message.
std::string FirstDifference(const std::string& fast, const std::string& reference, size_t width);

} // namespace test
