// Shrinking the world before it is written, by dropping the geometry that bots do not need once links exist.
// Links and clusters cannot be computed again from what is left.
#pragma once

void AAS_OptimizeWorld();
