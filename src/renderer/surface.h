// What everything drawable has in common: a record that begins with its kind, and a sort key for each use of it.
#pragma once

#include <cstdint>

enum surfaceKind_t : int32_t {
    SURF_BAD,
    SURF_SKIP,
    SURF_FACE,
    SURF_GRID,
    SURF_TRIANGLES,
    SURF_POLY,
    SURF_MD3,
    SURF_MD4,
    SURF_FLARE,
    SURF_ENTITY, // stands for the whole of the current entity: a sprite, a beam, a rail
    SURF_DISPLAY_LIST,
    SURF_KIND_COUNT,
};

// The kind says which record to static_cast to.
struct surface_t {
    surfaceKind_t kind;
};

// With the render thread there are two frame blocks, and two of whatever else the front end writes for a frame.
constexpr int FRAME_BLOCKS = 2;

// Faces, grids and triangle soups. Bit i says that the scene's dynamic light i may reach the surface.
struct litSurface_t : surface_t {
    uint32_t dlightBits[FRAME_BLOCKS];
};

// The base of each surface record: it sets the kind.
template <surfaceKind_t Kind, typename Base = surface_t>
struct surfaceOfKind_t : Base {
    constexpr surfaceOfKind_t() : Base{} { this->kind = Kind; }
};

struct displayListSurface_t : surfaceOfKind_t<SURF_DISPLAY_LIST> {
    int32_t listNumber;
};

constexpr int WORLD_ENTITY_NUMBER = 1022;

// Ascending keys are the drawing order: by shader, then entity, then fog, then light.
constexpr int SORTKEY_SHADER_SHIFT = 17;
constexpr int SORTKEY_ENTITY_SHIFT = 7;
constexpr int SORTKEY_FOG_SHIFT = 2;
constexpr int MAX_KEY_FOGS = 32; // with fog 0, which means none

struct sortKeyParts_t {
    int sortedShader; // an index into shaderRegistry.sorted
    int entityNumber;
    int fog;
    bool lit;

    constexpr bool operator==(const sortKeyParts_t&) const = default;
};

constexpr uint32_t R_MakeSortKey(const sortKeyParts_t& parts)
{
    return static_cast<uint32_t>(parts.sortedShader << SORTKEY_SHADER_SHIFT |
                                 parts.entityNumber << SORTKEY_ENTITY_SHIFT | parts.fog << SORTKEY_FOG_SHIFT |
                                 int{parts.lit});
}

constexpr sortKeyParts_t R_SplitSortKey(uint32_t key)
{
    const auto bits = static_cast<int>(key);
    return {bits >> SORTKEY_SHADER_SHIFT & 0x3FFF, bits >> SORTKEY_ENTITY_SHIFT & 0x3FF,
            bits >> SORTKEY_FOG_SHIFT & 0x1F, (bits & 0x3) != 0};
}

struct drawSurfEntry_t {
    uint32_t key;
    const surface_t* surface;
};
