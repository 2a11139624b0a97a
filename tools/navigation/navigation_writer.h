// Writes the bare navigation file of a map description: areas, faces and tree, but no links and no clusters, which the
// bot library computes when it first loads the file.
//
// The file describes where a player's origin can be, so every solid is grown by the player's box: a floor at height 0
// lies at 24, and walls stand 15 further in. Space is cut into cells at every coordinate that anything in the map has,
// and an area is a vertical run of like cells. They are numbered along x, then y, then upward (z changes fastest).
//
// What it reads from the description:
// - The world's brushes, each as its whole box. Solid and player-clip ones block; SURFACE_LADDER makes a ladder of
// their
//   sides and top. Liquid, CONTENTS_CLUSTER_PORTAL and CONTENTS_DO_NOT_ENTER ones mark the origins inside them.
// - The inline models of jump pads and teleporters, which mark the origins that touch them. No inline model blocks.
#pragma once

#include "botlib/aas/format.h"
#include "tools/map/map_writer.h"

using navigationLumps_t = aas_lumps_t<std::vector>;

struct navigationOptions_t {
    std::array<std::vector<float>, 3> extraCuts; // for each axis, more places at which areas end
    bool keepsCrouchBands = false; // the space under a ceiling that only a crouched player fits, even with no floor
};

// Throws std::invalid_argument when the map is not sealed, or an area with a floor is too low for the link finders.
navigationLumps_t compileNavigation(const mapDescription_t& map, const navigationOptions_t& options = {});
bytes_t serializeNavigation(const navigationLumps_t& lumps, int32_t mapChecksum);

struct navigableMap_t {
    bytes_t bsp, aas;
};

navigableMap_t writeNavigableMap(const mapDescription_t& map, const navigationOptions_t& options = {});
