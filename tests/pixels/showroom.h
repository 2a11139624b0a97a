// A map and its assets with one of everything that the renderer draws, in colours that are easy to calculate with.
//
//                 mirror
//     y  256  +---======---+-------------+   +--------+
//             |    hall    |    yard     |   | closet |    The hall is area 0 and lies under the sky.
//             |                          |   |        |    The yard is area 1 and holds fog up to z = 48.
//             |            |             |   | sealed |    The floors are at z = 0, the ceilings at z = 192.
//     y -256  +------------+-------------+   +--------+
//          x -256       256 272         784
//
// Light is stored at a quarter of its worth. Everything gets 128 of ambient light and 80 from a sun that stands 45
// degrees high in -x, so floors and walls that face -x get 184. A blue lamp hangs before the hall's -y wall.
#pragma once

#include "tests/support/scratch.h"
#include "tests/support/small_assets.h"

constexpr vec3f_t LAMP = {61, -224, 130};
constexpr vec3f_t MIRROR_CENTER = {0, 256, 96};

// The middle of the edge that two patches share; one has five columns there and the other three.
constexpr vec3f_t PATCH_SEAM = {-160, -128, 8};

void putShowroom(const scratchDirectory_t& root);
