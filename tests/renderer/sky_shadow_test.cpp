/*
 * Draws skies and stencil shadow volumes through the recording backend and checks the geometry and
 * GL state that come out. The Sky fixture places triangles relative to the eye and looks at which
 * parts of a surrounding box or cloud layer they bring up. The StencilShadows fixture draws a box
 * as a shadow volume and replays the recorded triangles in software to learn what the stencil
 * buffer would hold at chosen points. In both, look() has to set the view before a batch is drawn,
 * because the expected positions depend on it.
 */
#include "tests/renderer/backend_fixture.h"
#include "tools/model/model_writer.h"

using testing::IsEmpty;

namespace {

// Off the origin and different on each axis, so mixing up axes or eye-relative and world positions
// changes the results.
constexpr vec3f_t EYE = {10, 20, 30};

// Whole-numbered corners; the triangles run clockwise seen from outside.
struct testBox_t {
    explicit testBox_t(const vec3f_t& middle, float halfSide)
    {
        // The bits of i choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary
        // 101) is therefore at +x, -y, +z.
        for (int i = 0; i < 8; i++)
            vertexes.push_back({middle + vec3f_t{i & 1 ? 1.f : -1, i & 2 ? 1.f : -1, i & 4 ? 1.f : -1} * halfSide});
        // Each row lists one face's corners in ring order, so a, b, c and a, c, d split it in two:
        // 6 faces give 12 triangles and 36 indexes.
        for (const auto& [a, b, c, d] :
             {std::array{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}})
            indexes.insert(indexes.end(), {a, b, c, a, c, d});
    }

    std::vector<mapVertex_t> vertexes;
    std::vector<int32_t> indexes;
};

class Sky : public backEndTest_t {
protected:
    void SetUp() override
    {
        for (const char* side : {"rt", "bk", "lf", "ft", "up", "dn"})
            putImage(std::string("box_") + side);
        std::string stages;
        for (int i = 0; i < 8; i++)
            stages += "; { map $whiteimage; blendfunc blend; }";
        define("box", "skyparms box 512 -");
        define("clouds", "skyparms missing 1000 -" + stages);
        startRecording();
        look(EYE); // the far distance makes the box reach 1000
    }

    // The points are offsets from the eye, taken three to a triangle; their number must be a
    // multiple of three or the loop reads past the end.
    draws_t drawSky(const char* shader, std::vector<vec3f_t> fromEye)
    {
        return drawBatch(shader, [&] {
            for (size_t i = 0; i < fromEye.size(); i += 3) {
                const mapVertex_t corners[] = {{EYE + fromEye[i]}, {EYE + fromEye[i + 1]}, {EYE + fromEye[i + 2]}};
                tessellateSoup(corners, std::array{0, 1, 2});
            }
        });
    }

    draws_t drawAllAround(const char* shader)
    {
        // The centre is at most 13 units from the eye on any axis and the half side is 64, so the
        // eye is inside and sees sky in all directions.
        const testBox_t box(EYE + vec3f_t{5, -9, 13}, 64);
        return drawBatch(shader, [&] { tessellateSoup(box.vertexes, box.indexes); });
    }

    static bounds_t boundsOf(const draws_t& draws)
    {
        bounds_t bounds = EMPTY_BOUNDS;
        for (const recordedDraw_t& draw : draws)
            for (const vec3f_t& position : positionsOf(draw))
                Bounds_AddPoint(bounds, position);
        return bounds;
    }
};

} // namespace

TEST_F(Sky, OnlyTheCellsBehindItsTrianglesAreDrawn)
{
    // On the face toward +x, s is -y and runs from 0.1 to 0.3; t from -0.2 to 0.2.
    const draws_t patch = drawSky("box", {{100, -10, -20}, {100, -30, -20}, {100, -10, 20}});
    // A face has 8 by 8 cells, 250 units wide at reach 1000. Scaled by 4, s covers 0.4 to 1.2 and
    // t covers -0.8 to 0.8, which widen to cells 0 to 2 and -1 to 1: y from 0 to -500, z from -250
    // to 250, in two rows with a strip each.
    ASSERT_EQ(patch.size(), 2u);
    EXPECT_EQ(boundsOf(patch), (bounds_t{{1000, -500, -250}, {1000, 0, 250}}));
    // At s = 0 and t = -0.25 the image coordinates are (0 + 1) / 2 = 0.5 and 1 - (-0.25 + 1) / 2 =
    // 0.625.
    EXPECT_EQ(patch[0].vertexes[0].st[0], (texCoord_t{0.5f, 0.625f}));
    EXPECT_EQ(patch[0].state.depthRange, std::pair(1.0, 1.0));
    EXPECT_FALSE(patch[0].state.depthMask);

    // The triangle straddles the edge where x equals y, so it is split between two faces. On the
    // +x face y/x runs from 0.6 to 1, which widens to 0.5 to 1, and z/x reaches 10/80, which
    // widens to 0.25.
    const draws_t corner = drawSky("box", {{100, 60, 0}, {60, 100, 0}, {80, 80, 10}});
    EXPECT_EQ(boundsOf(drawsWith(corner, textureOf("box_rt"))), (bounds_t{{1000, 500, 0}, {1000, 1000, 250}}));
    EXPECT_EQ(boundsOf(drawsWith(corner, textureOf("box_bk"))), (bounds_t{{500, 1000, 0}, {1000, 1000, 250}}));

    EXPECT_THAT(drawSky("box", {{100, 0, 0}, {200, 0, 10}, {100, 0, 20}}), IsEmpty()) << "edge-on, along a grid line";

    engine.run("r_showsky 1");
    // A depth range of 0 to 0 puts the sky in front of the scene instead of behind it.
    EXPECT_EQ(drawAllAround("box").at(0).state.depthRange, std::pair(0.0, 0.0));
    engine.run("r_fastsky 1");
    EXPECT_THAT(drawAllAround("box"), IsEmpty());
}

TEST_F(Sky, EachSideOfTheBoxHasItsImageTheRightWayRound)
{
    // Where the image's lower left corner lies, and its upper right one.
    const struct {
        const char* image;
        vec3f_t first, last;
    } sides[] = {
        {"box_rt", {1, 1, -1}, {1, -1, 1}}, {"box_lf", {-1, -1, -1}, {-1, 1, 1}},
        {"box_bk", {-1, 1, -1}, {1, 1, 1}}, {"box_ft", {1, -1, -1}, {-1, -1, 1}},
        {"box_up", {1, 1, 1}, {-1, -1, 1}}, {"box_dn", {-1, 1, -1}, {1, -1, -1}},
    };
    drawBatch("plain", [] { tessellateSoup(std::array<mapVertex_t, 1>{}, std::array{0, 0, 0}); }); // turns culling on
    const draws_t draws = drawAllAround("box");
    for (const auto& [image, first, last] : sides) {
        const draws_t strips = drawsWith(draws, textureOf(image));
        // One strip for each of the face's eight rows of cells, so the first strip starts at one
        // corner of the image and the last ends at the opposite one.
        ASSERT_EQ(strips.size(), 8u) << image;
        EXPECT_EQ(strips.front().vertexes.front(), (recordedVertex_t{first * 1000, {255, 255, 255, 255}, {{{0, 1}}}}));
        EXPECT_EQ(strips.back().vertexes.back(), (recordedVertex_t{last * 1000, {255, 255, 255, 255}, {{{1, 0}}}}));
        // The plain batch had switched culling on, so finding it off here is the sky's own doing.
        EXPECT_FALSE(strips[0].state.has(GL_CULL_FACE));
    }
}

TEST_F(Sky, EightCloudStagesCoverFiveFacesOfASphere)
{
    const draws_t draws = drawAllAround("clouds");
    ASSERT_EQ(draws.size(), 8u) << "and no box, whose first image is missing";
    // Five faces of 64 cells, with two triangles or six vertexes to a cell, make 1920; the face
    // below is left out.
    EXPECT_EQ(draws[0].vertexes.size(), 5u * 64 * 6);
    EXPECT_EQ(draws[7].vertexes, draws[0].vertexes);

    // Walk out along the ray, by halving, to the sphere 1000 above a world of radius 4096.
    for (size_t i = 0; i < draws[0].vertexes.size(); i += 37) {
        const auto& [position, color, st] = draws[0].vertexes[i];
        const vec3f_t ray = position - EYE;
        double reach = 0;
        // The steps add up to just under 16, and the longest ray, toward the middle of a side's
        // lower edge, needs about 5. A step is taken only if it stays inside the sphere, so reach
        // closes in on the surface from within.
        for (double step = 8; step > 1e-7; step /= 2)
            if (const double next = reach + step; std::hypot(ray.x * next, ray.y * next, ray.z * next + 4096) < 5096)
                reach = next;
        EXPECT_NEAR(st[0].s, std::acos(ray.x * reach / 5096), 1e-3) << i;
        EXPECT_NEAR(st[0].t, std::acos(ray.y * reach / 5096), 1e-3) << i;
    }

    // Straight below the eye only the bottom face is touched, and clouds do not cover that one.
    EXPECT_THAT(drawSky("clouds", {{0, 0, -100}, {10, 0, -100}, {0, 10, -100}}), IsEmpty());
}

namespace {

class StencilShadows : public backEndTest_t {
protected:
    draws_t drawVolume(size_t vertexes = 8)
    {
        testBox_t box({}, 10);
        // The indexes use the first eight vertexes only; more than eight merely pad the batch to
        // test its limit.
        box.vertexes.resize(vertexes);
        return drawBatch(shaderRegistry.shadowShader->name, [&] { tessellateSoup(box.vertexes, box.indexes); });
    }

    // What the draws leave in the stencil buffer for the point, which the eye sees.
    static int stencilAt(const draws_t& draws, const vec3f_t& eye, const vec3f_t& point, bool mirrored)
    {
        // Triangles are replayed in draw order, since clamping at zero makes the result depend on
        // whether increments come before decrements.
        int stencil = 0;
        for (const recordedDraw_t& draw : draws) {
            const auto corners = draw.triangles();
            for (size_t i = 0; i < corners.size(); i += 3) {
                const vec3f_t a = corners[i].position, b = corners[i + 1].position, c = corners[i + 2].position;
                const vec3f_t normal = Vec3_Cross(b - a, c - a);
                // Tells on which side of the plane through the eye, p and q the point lies. The
                // same answer for all three edges means that the line from eye to point passes
                // through the triangle.
                const auto left = [&](const vec3f_t& p, const vec3f_t& q) {
                    return Vec3_Dot(Vec3_Cross(p - eye, q - eye), point - eye) > 0;
                };
                const bool counterClockwise = Vec3_Dot(normal, eye - a) > 0;
                // The first comparison asks that eye and point lie on opposite sides of the
                // triangle's plane, so that it stands between them.
                const bool hides = counterClockwise != (Vec3_Dot(normal, point - a) > 0) && left(a, b) == left(b, c) &&
                                   left(b, c) == left(c, a);
                // A mirrored view reverses the winding on screen, so there a counterclockwise
                // triangle counts as a back face and GL_BACK removes it.
                if (hides && draw.state.culled() != (counterClockwise != mirrored ? GL_FRONT : GL_BACK))
                    stencil = std::max(stencil + (draw.state.stencilPass == GL_INCR ? 1 : -1), 0);
            }
        }
        return stencil;
    }

    frameEntity_t entity{testEntity(0, {})};
};

} // namespace

TEST_F(StencilShadows, TheVolumeCountsOnlyWhatLiesInShadow)
{
    startRecording("+set cg_shadows 2");
    // The shadow moves 0.6 / 0.8 = 0.75 in x for each unit it falls. From the top at z = 10 that
    // is 82.5, from the bottom at z = -10 it is 67.5, giving -10 - 82.5 = -92.5 and 10 - 67.5 =
    // -57.5.
    entity.lightDirection = {0.6f, 0, 0.8f};
    const vec3f_t eye = {-200, 130, 17};

    // On the floor at z = -100 the shadow reaches from x = -92.5 to -57.5, and from y = -10 to 10.
    const std::pair<vec3f_t, int> probes[] = {{{-75, 1, -100}, 1},  {{-90, -8, -100}, 1}, {{-60, 8, -100}, 1},
                                              {{-95, 1, -100}, 0},  {{-55, 1, -100}, 0},  {{-75, 13, -100}, 0},
                                              {{-50, -30, -100}, 0}};
    for (const bool mirrored : {false, true}) {
        look(eye, 0, &entity);
        backEnd.params.isMirror = mirrored;
        const draws_t draws = drawVolume();
        // The light strikes the +x and +z faces only. These share one edge, so the outline of the
        // lit part has 4 + 4 - 2 = 6.
        EXPECT_EQ(draws.size(), 2u * 6) << "six silhouette edges, twice";
        EXPECT_FALSE(draws.at(0).state.colorMask);
        for (const auto& [point, count] : probes)
            EXPECT_EQ(stencilAt(draws, eye, point, mirrored), count) << point.x << " " << point.y << " " << mirrored;
    }

    EXPECT_THAT(drawVolume(499), testing::SizeIs(12));
    EXPECT_THAT(drawVolume(500), IsEmpty());
    glDriverConfig.stencilBits = 3;
    EXPECT_THAT(drawVolume(), IsEmpty());
}

TEST_F(StencilShadows, AViewEndsByDarkeningTheCountedPixels)
{
    engine.putFile("crate.md3", writeMd3({.surfaces = {boxSurface("body", "plain", {{{-8, -8, -8}, {8, 8, 8}}})}}));
    startRecording("+set cg_shadows 2");
    const rhandle_t crate = re()->RE_RegisterModel("crate.md3");
    worldState.sunDirection = {0.6f, 0, 0.8f};

    const draws_t draws = drawFrame([&] {
        re()->RE_AddRefEntityToScene(testEntity(crate, {100, 0, 0}));
        re()->RE_RenderScene(testView(VIEWFLAG_NOWORLD));
    });
    // More than the crate and the final cover must be there, which leaves room for the volume.
    ASSERT_GT(draws.size(), 2u);
    EXPECT_THAT(recordedGL.clears, testing::ElementsAre(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
    const recordedDraw_t& cover = draws.back();
    EXPECT_TRUE(cover.state.has(GL_STENCIL_TEST));
    EXPECT_EQ(cover.state.stencilFunc, GLenum{GL_NOTEQUAL});
    // This blend multiplies the pixel by the cover's colour: 153 / 255 is 0.6, so a value of 200
    // becomes 120 where the stencil test passes.
    EXPECT_EQ(cover.state.blend, (std::pair<GLenum, GLenum>(GL_DST_COLOR, GL_ZERO)));
    EXPECT_EQ(cover.vertexes[0].color, (rgbaBytes_t{153, 153, 153, 255}));
    EXPECT_FALSE(recordedGL.state.has(GL_STENCIL_TEST));
}
