#pragma once
// Figures of the drawing benchmarks, printed by main with the others.

namespace bench {

void PrintDrawSummary();

} // namespace bench
