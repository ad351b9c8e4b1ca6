/*
 * Builds boards for the route search and helps set up and report its tests. The generators return
 * one byte per tile, row by row, so tile (x, y) is at x + y * width, and BoardText turns such a
 * map into level text. Randomness comes from a seed or from the caller's generator, so a run can
 * be repeated. The rest places a unit between tiles and formats routes and differences for
 * messages.
 */
#include "support/Boards.h"

#include "level/Level.h"
#include "objects/Character.h"

#include <algorithm>
#include <random>
#include <sstream>
#include <utility>

namespace test {

std::vector<uint8_t> WindingBoard(int size)
{
    std::vector<uint8_t> blocked(size_t(size) * size_t(size), 0);
    for (int y = 1; y < size; y += 2) {
        // Row 1 opens at the right end, row 3 at the left, row 5 at the right again, so a route
        // must cross the full width between two gaps.
        const int gap = (y / 2) % 2 == 0 ? size - 1 : 0;
        for (int x = 0; x < size; ++x)
            blocked[size_t(x) + size_t(y) * size_t(size)] = x != gap;
    }
    return blocked;
}

// A cell takes its corridor plus one wall, and the last wall needs one tile more. Size 12 with
// corridor 2 gives 11 / 3 = 3 cells over 10 tiles; the 2 left over stay blocked.
int MazeCells(int size, int corridor) { return (size - 1) / (corridor + 1); }

// Needs size >= corridor + 2, so that there is at least the one cell the walk starts from.
std::vector<uint8_t> MazeBoard(uint32_t seed, int size, int corridor)
{
    std::mt19937 rng(seed);
    const int n = MazeCells(size, corridor);
    std::vector<uint8_t> blocked(size_t(size) * size_t(size), 1);
    auto open = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                blocked[size_t(x) + size_t(y) * size_t(size)] = 0;
    };
    std::vector<uint8_t> carved(size_t(n) * size_t(n), 0);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    carved[0] = 1;
    open(1, 1, corridor, corridor);
    static const int DX[4] = {-1, 1, 0, 0}, DY[4] = {0, 0, -1, 1};
    while (!stack.empty()) {
        auto [cx, cy] = stack.back();
        int choices[4], count = 0;
        for (int d = 0; d < 4; ++d) {
            int nx = cx + DX[d], ny = cy + DY[d];
            if (nx >= 0 && ny >= 0 && nx < n && ny < n && !carved[size_t(nx) + size_t(ny) * size_t(n)])
                choices[count++] = d;
        }
        // A dead end: step back to the cell before and try its other neighbours. The walk ends
        // when even the first cell has none left.
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        // The standard fixes the numbers mt19937 yields but not how the distribution maps them, so
        // a seed may give another maze with another standard library.
        const int d = choices[std::uniform_int_distribution<int>(0, count - 1)(rng)];
        const int nx = cx + DX[d], ny = cy + DY[d];
        // Marked as soon as it is reached, so each cell is entered once and n * n - 1 walls open,
        // which leaves one way between any two cells.
        carved[size_t(nx) + size_t(ny) * size_t(n)] = 1;
        // With corridor 2, cells 0 and 1 cover tiles 1-2 and 4-5, and the wall between them is
        // tile 3. Taking the smaller index finds it whichever way the walk goes.
        open(MazeTile(nx, corridor), MazeTile(ny, corridor), corridor, corridor);
        // The wall between the two cells.
        if (DX[d] != 0)
            open(MazeTile(std::min(cx, nx), corridor) + corridor, MazeTile(cy, corridor), 1, corridor);
        else
            open(MazeTile(cx, corridor), MazeTile(std::min(cy, ny), corridor) + corridor, corridor, 1);
        stack.emplace_back(nx, ny);
    }
    return blocked;
}

std::vector<uint8_t> ClusterBoard(std::mt19937& rng, int size)
{
    const int w = size, h = size;
    auto roll = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };

    // Clusters grown by random walks until a fifth of the board is blocked.
    std::vector<uint8_t> blocked(size_t(w) * h, 0);
    size_t count = 0;
    // Both loops test the same limit, so exactly a fifth, rounded down, is blocked: 20 tiles of a
    // 10 x 10 board.
    while (count < blocked.size() / 5) {
        int x = roll(0, w - 1), y = roll(0, h - 1);
        for (int step = roll(10, 80); step > 0 && count < blocked.size() / 5; --step) {
            uint8_t& cell = blocked[size_t(x + y * w)];
            // A walk may cross blocked tiles again; counting just the new ones keeps count equal
            // to the blocked tiles.
            if (!cell) {
                cell = 1;
                ++count;
            }
            x = std::clamp(x + roll(-1, 1), 0, w - 1);
            y = std::clamp(y + roll(-1, 1), 0, h - 1);
        }
    }
    return blocked;
}

std::string BoardText(int w, int h, const std::vector<uint8_t>& blocked)
{
    std::string text = std::to_string(w) + " " + std::to_string(h) + "\n";
    text.reserve(text.size() + size_t(w) * size_t(h) * 2 + size_t(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            text += blocked[size_t(x) + size_t(y) * size_t(w)] ? '5' : '0';
            text += x + 1 < w ? ' ' : '\n';
        }
    }
    return text;
}

// Expects d along one axis and 0 < k < TILE_SIZE. Rounding the near and far edges down to tiles
// finds both tiles for either sign of d: stepping left, the first is the neighbour and the second
// is at. The step is appended, so u's path should be empty before.
void PartWay(Level& level, Character::Character& u, Coordinates at, Coordinates d, int k)
{
    u.position = Position{at.x * TILE_SIZE + d.x * k, at.y * TILE_SIZE + d.y * k};
    level.SetObject({u.position.x / TILE_SIZE, u.position.y / TILE_SIZE}, &u);
    level.SetObject({(u.position.x + TILE_SIZE - 1) / TILE_SIZE, (u.position.y + TILE_SIZE - 1) / TILE_SIZE}, &u);
    u.path.push_back(Coordinates{at.x + d.x, at.y + d.y});
}

std::string RouteText(const std::deque<Coordinates>& path)
{
    std::ostringstream out;
    for (Coordinates c : path)
        out << "(" << c.x << "," << c.y << ")";
    return out.str();
}

// Call it once the texts are known to differ: equal texts also give "(lengths differ)", as does
// one that merely continues the other. A difference beyond width is found but does not show in the
// cut lines.
std::string FirstDifference(const std::string& fast, const std::string& reference, size_t width)
{
    std::istringstream x(fast), y(reference);
    std::string la, lb;
    while (std::getline(x, la) && std::getline(y, lb))
        if (la != lb)
            return "fast:      " + la.substr(0, width) + "\nreference: " + lb.substr(0, width);
    return "(lengths differ)";
}

} // namespace test
