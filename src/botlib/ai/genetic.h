// Choosing which bots' weights to breed, and whose to replace with the result.
#pragma once

#include <cstdint>
#include <span>

// Parents are drawn in proportion to their rankings, and the child the other way round; a negative ranking excludes a
// bot. It takes 3 to 256 bots; otherwise it warns, and all three outputs are 0.
bool GeneticParentsAndChildSelection(std::span<const float> rankings, int32_t& parent1, int32_t& parent2,
                                     int32_t& child);
