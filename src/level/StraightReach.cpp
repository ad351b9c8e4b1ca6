#include "level/StraightReach.h"

#include <algorithm>
#include <limits>

const int32_t StraightReach::LENGTHS[8] = {0, 3, 10, 30, 90, 270, 810, std::numeric_limits<int32_t>::max()};

void StraightReach::Build(const uint8_t* cells, int32_t stride, int32_t rows, uint8_t wall)
{
    stale = false;
    for (BoardVector<uint8_t>& c : codes)
        c.assign(static_cast<size_t>(stride) * static_cast<size_t>(rows), 0);
    // The code of each length, the first whose rounded length is not less;
    // anything longer than the last finite one gets the last.
    const int32_t longest = LENGTHS[6];
    std::vector<uint8_t> code(static_cast<size_t>(longest) + 2, 7);
    for (int32_t n = 0, k = 0; n <= longest; ++n) {
        while (LENGTHS[k] < n)
            ++k;
        code[static_cast<size_t>(n)] = static_cast<uint8_t>(k);
    }

    // A tile's longest walk is one more than its longer next one's, and a
    // wall's is -1. Rows are taken from the far side of the vertical step;
    // each row is swept both ways at once, from the far side of each across
    // step (right-going into the low nibble, left-going into the high), and
    // the border keeps every neighbour in range.
    const size_t width = static_cast<size_t>(stride);
    std::vector<int32_t> nextRight(width), hereRight(width), nextLeft(width), hereLeft(width);
    for (int dy = 1; dy >= -1; dy -= 2) {
        std::fill(nextRight.begin(), nextRight.end(), -1);
        std::fill(nextLeft.begin(), nextLeft.end(), -1);
        // Right and down (or left and up) share a byte, as ShortOf reads it.
        uint8_t* right = codes[dy > 0 ? 0 : 1].data();
        uint8_t* left = codes[dy > 0 ? 1 : 0].data();
        for (int32_t r = 0; r < rows; ++r) {
            const size_t y = static_cast<size_t>(dy > 0 ? rows - 1 - r : r) * width;
            const uint8_t* __restrict row = cells + y;
            uint8_t* __restrict rightRow = right + y;
            uint8_t* __restrict leftRow = left + y;
            const int32_t* __restrict belowRight = nextRight.data();
            const int32_t* __restrict belowLeft = nextLeft.data();
            int32_t* __restrict doneRight = hereRight.data();
            int32_t* __restrict doneLeft = hereLeft.data();
            const uint8_t* __restrict codeOf = code.data();
            int32_t besideRight = -1, besideLeft = -1; // the across neighbours', already done
            for (size_t i = 0; i < width; ++i) {
                const size_t a = width - 1 - i, b = i;
                const uint8_t standA = row[a] & 3, standB = row[b] & 3;
                const int32_t n = standA == wall ? -1 : 1 + std::max(besideRight, belowRight[a]);
                const int32_t m = standB == wall ? -1 : 1 + std::max(besideLeft, belowLeft[b]);
                doneRight[a] = besideRight = n;
                doneLeft[b] = besideLeft = m;
                rightRow[a] = static_cast<uint8_t>(rightRow[a] | codeOf[std::min(std::max(n, 0), longest + 1)] |
                                                   (standA << STANDING_SHIFT));
                leftRow[b] = static_cast<uint8_t>(leftRow[b] | (codeOf[std::min(std::max(m, 0), longest + 1)] << 3));
            }
            std::swap(hereRight, nextRight);
            std::swap(hereLeft, nextLeft);
        }
    }
}
