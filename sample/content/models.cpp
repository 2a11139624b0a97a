// A figure of boxes, and a gem.
#include "sample/content/content.h"
#include "tools/model/model_writer.h"

// The two frames are the ends of a stride. The box's lower end swings that far forward and back.
static md3SurfaceDescription_t limb(const std::string& shader, const bounds_t& box, float swing = 0)
{
    md3SurfaceDescription_t surface = boxSurface("limb", shader, {box, box});
    for (std::vector<modelPoint_t>& frame : surface.frames) {
        // Only points exactly at the box's lowest z move, so the limb leans from a fixed upper
        // end. The sign changes after each frame: a swing of 12 puts the foot at +12 in the first
        // and -12 in the second.
        for (modelPoint_t& point : frame)
            point.position.x += point.position.z == box.mins.z ? swing : 0;
        swing = -swing;
    }
    return surface;
}

static md3Description_t figure()
{
    const std::string suit = "models/suit", plain = "textures/panel";
    // The arm and leg on the same side have opposite signs, as in walking. The soles are at -24,
    // the bottom of the player's box.
    return {.surfaces = {
                limb(suit, {{-5, -9, -2}, {5, 9, 19}}),
                limb(plain, {{-5, -5.5f, 20}, {6, 5.5f, 31}}),
                limb("models/gem", {{4, -4.5f, 24}, {7, 4.5f, 28}}),
                limb(plain, {{-3, 9.5f, -2}, {3, 14, 18}}, -9),
                limb(plain, {{-3, -14, -2}, {3, -9.5f, 18}}, 9),
                limb(suit, {{-4, 1, -24}, {4, 8, -2}}, 12),
                limb(suit, {{-4, -8, -24}, {4, -1, -2}}, -12),
            }};
}

// Two six-sided pyramids, base to base.
static md3Description_t gem()
{
    constexpr int SIDES = 6;
    const auto rim = [](int corner) {
        const float angle = 2 * MATH_PI * static_cast<float>(corner) / SIDES;
        return vec3f_t{9 * std::cos(angle), 9 * std::sin(angle), 2};
    };
    // The one frame has to exist, still empty, before addFacet appends to it.
    md3SurfaceDescription_t surface = {.name = "gem", .shaders = {"models/gem"}, .frames = {{}}};
    const auto addFacet = [&](const vec3f_t& tip, const vec3f_t& a, const vec3f_t& b) {
        for (const vec3f_t& corner : {tip, a, b}) {
            // Facets share no points, so each keeps its own flat normal and the indexes simply
            // count up, to 36 points in all.
            surface.indexes.push_back(static_cast<int32_t>(surface.indexes.size()));
            surface.frames[0].push_back({corner, Vec3_Normalized(Vec3_Cross(b - tip, a - tip))});
        }
        surface.texCoords.insert(surface.texCoords.end(), {{0.5f, 0.5f}, {0, 1}, {1, 1}});
    };
    for (int side = 0; side < SIDES; side++) {
        addFacet({0, 0, 11}, rim(side + 1), rim(side));
        // The rim's corners are swapped against the upper facet; otherwise the normal and the
        // winding would point into the gem.
        addFacet({0, 0, -13}, rim(side), rim(side + 1));
    }
    return {.surfaces = {surface}};
}

void addModels(packWriter_t& pack)
{
    pack.add("models/player.md3", writeMd3(figure()));
    pack.add("models/gem.md3", writeMd3(gem()));
}
