// Convex polygons, cut from a huge square plane by plane. They are plain values; one without points is none.
#pragma once

#include "core/vector.h"

#include <span>

constexpr int MAX_POINTS_ON_WINDING = 64;
constexpr float WINDING_EXTENT = 65535;

// The most points that one cut may add, allowing for rounding.
constexpr int WINDING_CUT_GROWTH = 4;

struct winding_t {
    int numPoints = 0;
    vec3f_t points[MAX_POINTS_ON_WINDING + WINDING_CUT_GROWTH];

    bool empty() const { return numPoints == 0; }
    std::span<const vec3f_t> corners() const { return {points, static_cast<size_t>(numPoints)}; }
};

// Clockwise seen from the front.
winding_t BaseWindingForPlane(const vec3f_t& normal, float dist);

// Points within the epsilon lie on the plane; with none in front of it, nothing is left.
void ClipWindingToFront(winding_t& winding, const vec3f_t& normal, float dist, float epsilon);

bounds_t BoundsOfWinding(const winding_t& winding);
