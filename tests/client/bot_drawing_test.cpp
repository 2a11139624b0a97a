// What the bot library draws for its developers, seen on the client's screen: from the library through the server's
// table of debug polygons and the collision model's debug drawer to the renderer.
#include "botlib/aas/debug_lines.h"
#include "core/cvar.h"
#include "tests/client/fixture.h"
#include "tests/support/scripted/gl_recorder.h"
#include "tests/support/scripted/renderer.h"

namespace {

struct drawnPolygon_t {
    std::vector<vec3f_t> corners;
    rgbaBytes_t color;
    GLenum fill;

    bool operator==(const drawnPolygon_t&) const = default;
};

class BotDrawing : public clientTest_t {
protected:
    std::vector<drawnPolygon_t> drawnPolygons()
    {
        recordedGL.forget();
        rendererApi.RE_BeginFrame(STEREO_CENTER);
        rendererApi.RE_RenderScene(testView(VIEWFLAG_NOWORLD)); // which draws them at once, over its view
        rendererApi.RE_FinishFrame(nullptr, nullptr);

        std::vector<drawnPolygon_t> polygons;
        for (const recordedDraw_t& draw : recordedGL.draws) {
            if (draw.mode != GL_POLYGON)
                continue;
            drawnPolygon_t& polygon = polygons.emplace_back();
            for (const recordedVertex_t& vertex : draw.vertexes)
                polygon.corners.push_back(vertex.position);
            polygon.color = draw.vertexes.at(0).color;
            polygon.fill = draw.state.polygonMode;
        }
        return polygons;
    }
};

} // namespace

TEST_F(BotDrawing, LinesAndPolygonsReachTheScreenUntilTheLibraryClearsThem)
{
    recordGL();
    start("+set bot_maxdebugpolys 4");
    client->startLocalGame();
    EXPECT_THAT(drawnPolygons(), IsEmpty());

    AAS_ShowDebugLine({0, 0, 0}, {10, 0, 0}, 3);
    const std::vector<vec3f_t> triangle = {{50, 0, 0}, {50, 8, 0}, {50, 0, 8}};
    AAS_ShowDebugPolygon(5, triangle);
    Cvar_SetForced("r_debugSurface", "2");

    // A line is a band four units wide. Each shape is filled in its colour, then outlined in white.
    const std::vector<vec3f_t> band = {{0, -2, 0}, {0, 2, 0}, {10, 2, 0}, {10, -2, 0}};
    constexpr rgbaBytes_t YELLOW = {255, 255, 0, 255}, MAGENTA = {255, 0, 255, 255}, WHITE = {255, 255, 255, 255};
    EXPECT_THAT(drawnPolygons(),
                ElementsAre(drawnPolygon_t{band, YELLOW, GL_FILL}, drawnPolygon_t{band, WHITE, GL_LINE},
                            drawnPolygon_t{triangle, MAGENTA, GL_FILL}, drawnPolygon_t{triangle, WHITE, GL_LINE}));

    AAS_ClearDebugLines();
    AAS_ClearDebugPolygons();
    EXPECT_THAT(drawnPolygons(), IsEmpty());

    AAS_ShowDebugLine({0, 0, 0}, {10, 0, 0}, 3);
    Cvar_SetForced("r_debugSurface", "0");
    EXPECT_THAT(drawnPolygons(), IsEmpty()) << "only while asked for";
}
