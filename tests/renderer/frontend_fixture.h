// For tests of the front end alone: shaders, models and a world made by hand, and the commands that a scene leaves.
// The commands are taken out of the list, so the back end never meets these records.
#pragma once

#include "renderer/frontend/frontend.h"
#include "renderer/resources/model.h"
#include "renderer/resources/world.h"
#include "tests/renderer/fixture.h"

class frontEndTest_t : public rendererTest_t {
protected:
    // Four leaves in a row along x, each 400 wide and high:
    //   SOLID  -400..-200  no cluster
    //   HOME   -200..200   cluster 0, area 0, sees HOME and HALL
    //   HALL    200..400   cluster 1, area 0, sees all three
    //   YARD    400..600   cluster 2, area 1, sees HALL and YARD
    enum leafName_t { SOLID, HOME, HALL, YARD };

    void startWithWorld(const std::string& settings = "");

    shaderRecord_t& addShader(float sort = SORT_OPAQUE);
    rhandle_t addModel(const modelRecord_t& model);

    // A square of two triangles, 100 on a side, whose normal is along an axis.
    faceSurface_t& makeFace(const vec3f_t& center, const vec3f_t& normal);
    // Flat, 3 by 3 points, 100 on a side, facing up.
    gridSurface_t& makeGrid(const vec3f_t& center);
    triSurface_t& makeSoup(const bounds_t& bounds);

    worldSurface_t& place(surface_t& surface, std::initializer_list<leafName_t> leaves,
                          const shaderRecord_t* shader = nullptr);
    void addFog(const bounds_t& bounds);

    // The views that the scene queues, in drawing order. Their lists last until the frame is reused.
    std::vector<rcmdDrawSurfaces_t> render(const sceneView_t& view = testView());

    // What the last of those views draws.
    std::vector<const surface_t*> drawn(const sceneView_t& view = testView());

    static sceneView_t viewFrom(const vec3f_t& origin);

    worldData_t world{};

private:
    std::array<std::vector<worldSurface_t*>, 4> leafSurfaces;
    std::vector<worldFog_t> fogs{1};
};

MATCHER_P(isNear, expected, "")
{
    *result_listener << arg.x << " " << arg.y << " " << arg.z;
    return Vec3_Distance(arg, expected) < 0.01f;
}
