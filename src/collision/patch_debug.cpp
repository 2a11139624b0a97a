// Draws the curved surface that was hit last as a player meets it: each facet swollen by the player's box.
#include "collision/collision.h"
#include "collision/host.h"
#include "collision/patch.h"
#include "collision/winding.h"
#include "core/cvar.h"
#include "core/print.h"

constexpr vec3f_t PLAYER_EXTENTS = {15, 15, 28};
constexpr int DEBUG_MODE_PATCHES = 1;

namespace {

enum debugColor_t { COLOR_FACET = 1, COLOR_MIXED_CELL = 2, COLOR_FACET_HIT = 4 };

// Nothing here owns the surface: patch and facet point into collision data that lives elsewhere
// and must be forgotten before it goes away, while mixedCell is a copy and stays valid.
struct patchDebug_t {
    const patchCollision_t* patch;
    const curveFacet_t* facet;
    std::optional<std::array<vec3f_t, 4>> mixedCell;
};

} // namespace

static patchDebug_t debug;

void CM_RememberDebugFacet(const patchCollision_t& patch, const curveFacet_t& facet)
{
    static const cvarRecord_t* const r_debugSurfaceUpdate = Cvar_Get("r_debugSurfaceUpdate", "1", 0);
    if (r_debugSurfaceUpdate->integer != 0) {
        // The facet must be an element of this patch's own facets, since drawFacet picks out the
        // hit one by comparing addresses.
        debug.patch = &patch;
        debug.facet = &facet;
    }
}

void CM_RememberMixedCell(const std::array<vec3f_t, 4>& corners)
{
    if (!debug.mixedCell)
        debug.mixedCell = corners;
}

void CM_ForgetDebugPatch()
{
    debug.patch = nullptr;
    debug.facet = nullptr;
}

// The borders and then the surface, all facing outward.
static bspPlane_t swollenPlane(const curveFacet_t& facet, int side, float margin)
{
    // One past the last border stands for the surface itself, taken as stored because its front
    // already faces outward.
    const facetBorder_t border =
        side < facet.numBorders ? facet.slots[side] : facetBorder_t{static_cast<int16_t>(facet.surfacePlane), false};
    const auto [normal, dist] = CM_OrientedPlane(debug.patch->planes[border.planeNum], border.inward);
    // How far the box reaches from its centre along the normal: 28 for (0, 0, 1), and 15 * 0.6 +
    // 15 * 0.8 = 21 for (0.6, 0.8, 0).
    const float reach = Vec3_Dot(PLAYER_EXTENTS, {std::fabs(normal.x), std::fabs(normal.y), std::fabs(normal.z)});
    return {normal, dist + margin + reach};
}

// The facet's back is among its borders, so front and back both move out and the flat facet
// becomes a solid: with a margin of 2, a level one is drawn 2 * (2 + 28) = 60 units thick.
static void drawFacet(const curveFacet_t& facet, float margin, debugPolygonDrawer_t drawPoly)
{
    for (int side = 0; side <= facet.numBorders; side++) {
        const bspPlane_t plane = swollenPlane(facet, side, margin);
        winding_t winding = BaseWindingForPlane(plane.normal, plane.dist);
        for (int other = 0; other <= facet.numBorders; other++) {
            if (other == side)
                continue;
            const bspPlane_t cut = swollenPlane(facet, other, margin);
            // The cut faces outward, so it is negated to keep the part on the facet's side.
            ClipWindingToFront(winding, -cut.normal, -cut.dist, PATCH_CUT_EPSILON);
        }
        if (winding.empty())
            Com_Print("winding chopped away by border planes\n");
        else
            drawPoly(&facet == debug.facet ? COLOR_FACET_HIT : COLOR_FACET, winding.corners());
    }
}

void CM_DebugDrawPatchSurface(debugPolygonDrawer_t drawPoly)
{
    static const cvarRecord_t* const r_debugSurface = Cvar_Get("r_debugSurface", "0", 0);
    if (r_debugSurface->integer != DEBUG_MODE_PATCHES) {
        SV_DrawBotDebugPolys(drawPoly, r_debugSurface->integer);
        return;
    }
    if (!debug.patch)
        return;

    static const cvarRecord_t* const cm_debugSize = Cvar_Get("cm_debugSize", "2", 0);
    for (const curveFacet_t& facet : debug.patch->facets)
        drawFacet(facet, cm_debugSize->value, drawPoly);

    if (debug.mixedCell) {
        const auto& [a, b, c, d] = *debug.mixedCell;
        drawPoly(COLOR_MIXED_CELL, std::array{a, b, c});
        drawPoly(COLOR_MIXED_CELL, std::array{c, d, a});
    }
}
