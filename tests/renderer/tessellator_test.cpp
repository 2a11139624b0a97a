/*
 * Sends each kind of surface through RB_TessSurface and compares the recorded triangles with
 * positions, normals and colours worked out by hand. The Tessellators fixture keeps one entity
 * whose address goes to look(), so a test can change its fields and draw again. Normals are not
 * recorded, so a shader that pushes vertexes along them makes them visible as positions. Several
 * tests fill part of the batch first, because a surface that does not fit forces a draw in the
 * middle of its work.
 */
#include "renderer/backend/tessellators.h"
#include "tests/renderer/backend_fixture.h"

using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Flat, with points one unit apart, every line of which has the same error.
struct testGrid_t : gridSurface_t {
    testGrid_t(int columns, int rows, float error) : columnErrors(columns, error), rowErrors(rows, error)
    {
        // Points are stored row by row: with five columns, point 7 has x = 7 % 5 = 2 and y = 7 / 5
        // = 1.
        for (int i = 0; i < columns * rows; i++)
            points.push_back({.position = {static_cast<float>(i % columns), static_cast<float>(i / columns), 0}});
        width = columns;
        height = rows;
        lodOrigin = {};
        lodRadius = 0;
        // The grid looks into this object's own vectors, so a test can change columnErrors
        // afterwards and the surface sees it. A copy would still look into the original's vectors.
        widthLodError = columnErrors;
        heightLodError = rowErrors;
        verts = points;
    }

    std::vector<float> columnErrors, rowErrors;
    std::vector<mapVertex_t> points;
};

class Tessellators : public backEndTest_t {
protected:
    void SetUp() override
    {
        // Shows the normals: each vertex is moved along its own.
        define("swollen", "deformVertexes wave 1 sin 100 0 0 0; { map $whiteimage; }");
        startRecording();
        look({}, 0, &entity);
    }

    draws_t draw(const surface_t& surface, const char* shader = "plain")
    {
        return drawBatch(shader, [&] { RB_TessSurface(surface); });
    }

    draws_t drawEntity(sceneEntityKind_t kind, const vec3f_t& origin, const vec3f_t& prevOrigin)
    {
        // The entity handed to look() is changed in place; the surface itself carries nothing but
        // its kind.
        entity.reType = kind;
        entity.origin = origin;
        entity.prevOrigin = prevOrigin;
        entity.color = {200, 100, 43, 77};
        return draw(surface_t{SURF_ENTITY});
    }

    // One triangle and as many vertexes as asked for.
    static void addSoup(size_t vertexes, size_t indexes = 3)
    {
        // Vertexes and indexes are zero, so the triangles have no area; only the counts matter to
        // the batch.
        tessellateSoup(std::vector<mapVertex_t>(vertexes), std::vector<int32_t>(indexes));
    }

    frameEntity_t entity{testEntity(0, {})};
};

} // namespace

TEST_F(Tessellators, AFullBatchIsDrawnFirstAndAnOversizedSurfaceIsADropError)
{
    const auto batchesFor = [&](std::vector<std::pair<size_t, size_t>> surfaces) {
        return drawBatch("plain",
                         [&] {
                             for (const auto& [vertexes, indexes] : surfaces)
                                 addSoup(vertexes, indexes);
                         })
            .size();
    };
    EXPECT_EQ(batchesFor({}), 0u);
    // The total must stay below 1000 vertexes: 993 + 6 = 999 fits, while 994 + 6 = 1000 starts a
    // new batch.
    EXPECT_EQ(batchesFor({{993, 3}, {6, 3}}), 1u);
    EXPECT_EQ(batchesFor({{994, 3}, {6, 3}}), 2u);
    // The same holds for 6000 indexes: 5994 + 3 = 5997 fits, 5997 + 3 = 6000 does not.
    EXPECT_EQ(batchesFor({{3, 5994}, {3, 3}}), 1u);
    EXPECT_EQ(batchesFor({{3, 5997}, {3, 3}}), 2u);
    // The first surface has no indexes, so pushing it out to make room produces no draw.
    EXPECT_EQ(batchesFor({{990, 0}, {990, 3}}), 1u);

    EXPECT_THAT(dropText([&] {
                    batchesFor({{3, 3}, {1000, 3}});
                }),
                HasSubstr("RB_CheckOverflow: verts > MAX (1000 > 1000)"));
    // The small surface was drawn to make room before the oversized one raised the error.
    EXPECT_EQ(recordedGL.draws.size(), 1u);
    EXPECT_THAT(dropText([&] { batchesFor({{3, 6000}}); }), HasSubstr("RB_CheckOverflow: indices > MAX (6000 > 6000)"));

    // The last slot of each array serves as a guard: anything but zero there is reported as an
    // overrun when the batch ends.
    tess.indexes.back() = 1;
    EXPECT_THAT(dropText([&] { batchesFor({{3, 3}}); }), HasSubstr("SHADER_MAX_INDEXES hit"));
    tess.xyz.back().v.x = 1;
    EXPECT_THAT(dropText([&] { batchesFor({{3, 3}}); }), HasSubstr("SHADER_MAX_VERTEXES hit"));
    // The largest surface that fits still draws, so neither guard is left set after the errors.
    EXPECT_EQ(batchesFor({{999, 5997}}), 1u);
}

TEST_F(Tessellators, APolygonIsAFanAndAFaceTakesItsPlanesNormal)
{
    const polyVertex_t corners[] = {
        {{0, 0, 0}}, {{1, 0, 0}}, {{2, 0, 0}}, {{3, 0, 0}}, {{4, 0, 0}, {5, 6}, {7, 8, 9, 10}}};
    scenePoly_t polygon;
    polygon.verts = corners;
    const recordedDraw_t fan = drawBatch("plain", [&] {
                                   // Seven vertexes are already in the batch, so the polygon's
                                   // indexes have to start at 7; starting at 0 would draw these
                                   // instead.
                                   addSoup(7, 0);
                                   RB_TessSurface(polygon);
                               }).at(0);
    std::vector<float> order;
    for (const vec3f_t& position : positionsOf(fan))
        order.push_back(position.x);
    // Five corners make three triangles, and corner 0 belongs to each of them.
    EXPECT_THAT(order, testing::ElementsAre(0, 1, 2, 0, 2, 3, 0, 3, 4));
    EXPECT_EQ(fan.vertexes.back(), (recordedVertex_t{{4, 0, 0}, {7, 8, 9, 10}, {{{5, 6}}}}));

    const facePoint_t points[] = {{{1, 0, 0}}, {{2, 0, 0}}, {{3, 0, 0}}};
    const int32_t indexes[] = {2, 0, 1};
    faceSurface_t face;
    face.plane = {.normal = {0, 1, 0}};
    face.points = points;
    face.indexes = indexes;
    // The indexes 2, 0, 1 give x = 3, 1, 2, and the plane's normal (0, 1, 0) moves the points to y
    // = 100.
    EXPECT_THAT(positionsOf(draw(face, "swollen").at(0)), closeToAll({{3, 100, 0}, {1, 100, 0}, {2, 100, 0}}));

    EXPECT_EQ(printedBy([&] { draw(surface_t{SURF_BAD}); }), "Bad surface tesselated.\n");
}

TEST_F(Tessellators, AGridLosesLinesWithDistance)
{
    testGrid_t grid(5, 3, 2);
    // Gives the middle column a smaller error, so it outlasts the other inner lines.
    grid.columnErrors[2] = 0.5f;
    grid.lodRadius = 50;

    // The threshold is 250 over the distance to the grid's sphere.
    const std::pair<float, size_t> cases[] = {{0, 8}, {175, 8}, {176, 2}, {550, 2}, {551, 1}, {-551, 1}};
    for (const auto& [distance, cells] : cases) {
        // The 3000 units sideways do not affect the result: only the distance along the line of
        // sight counts, and its sign does not.
        entity.origin = {distance, 3000, 0};
        look({}, 0, &entity);
        EXPECT_EQ(draw(grid).at(0).vertexes.size(), cells * 6) << distance;
    }
    // The outer lines stay at any distance, so one cell still spans the whole grid from (0, 0) to
    // (4, 2).
    EXPECT_THAT(positionsOf(draw(grid).at(0)),
                closeToAll({{0, 0, 0}, {0, 2, 0}, {4, 0, 0}, {4, 0, 0}, {0, 2, 0}, {4, 2, 0}}));

    look({});
    // A negative setting puts the threshold below any line's error, so even a grid right at the
    // eye loses its inner lines.
    engine.run("r_lodCurveError -1");
    EXPECT_EQ(draw(grid).at(0).vertexes.size(), 6u);
}

TEST_F(Tessellators, ASplitGridHasEveryCellOnceAndKeepsItsLightInEveryPiece)
{
    dynamicLight_t light = {.color = {1, 1, 1}, .radius = 500};
    backEnd.view.dlights = {&light, 1};
    // With an error of 0 no line is dropped, so the grid keeps its 64 by 64 cells and is too big
    // for one batch.
    testGrid_t grid(GRID_MAX_SIZE, GRID_MAX_SIZE, 0);
    grid.dlightBits[0] = 1;

    // Different fillings leave different room for the first piece, so the grid is cut at different
    // rows.
    for (const size_t alreadyThere : {0, 800, 870, 990}) {
        const draws_t draws = drawBatch("plain", [&] {
            addSoup(alreadyThere, 0);
            RB_TessSurface(grid);
        });
        // The white image picks out the surface's own pass, the other image the light added on
        // top; both must cover the grid completely.
        for (const imageRecord_t* image : {imageRegistry.whiteImage, imageRegistry.dlightImage}) {
            std::vector<int> triangles(64 * 64 * 2);
            for (const recordedDraw_t& piece : drawsWith(draws, image->texNum)) {
                const auto corners = positionsOf(piece);
                for (size_t i = 0; i < corners.size(); i += 3) {
                    const vec3f_t middle = (corners[i] + corners[i + 1] + corners[i + 2]) * (1.0f / 3);
                    // The centres of a cell's two triangles lie a third and two thirds across, so
                    // doubling x tells them apart. In cell (3, 2) the second has its centre at
                    // (3.67, 2.33) and gets 2 * 128 + 7 = 263.
                    triangles.at(static_cast<int>(middle.y) * 128 + static_cast<int>(middle.x * 2))++;
                }
            }
            // A count of 0 would be a gap between pieces and a count of 2 an overlap, so all 8192
            // must be exactly 1.
            EXPECT_EQ(std::ranges::count(triangles, 1), 64 * 64 * 2) << image->name << " after " << alreadyThere;
        }
    }
}

TEST_F(Tessellators, ASoupThatStartsANewBatchKeepsItsLight)
{
    dynamicLight_t light = {.color = {1, 1, 1}, .radius = 500};
    backEnd.view.dlights = {&light, 1};
    const mapVertex_t vertexes[20] = {};
    const int32_t indexes[6] = {};
    triSurface_t soup;
    soup.verts = vertexes;
    soup.indexes = indexes;
    soup.dlightBits[0] = 1;

    const draws_t draws = drawBatch("plain", [&] {
        // 990 + 20 vertexes exceed the batch, so the soup pushes out what is there and starts
        // afresh.
        addSoup(990);
        RB_TessSurface(soup);
    });
    ASSERT_EQ(draws.size(), 3u);
    // Light bits set before that push would go out with the first batch; the light pass has to
    // come last, with the soup's own six indexes.
    EXPECT_EQ(draws[2].texture(), imageRegistry.dlightImage->texNum);
    EXPECT_EQ(draws[2].vertexes.size(), 6u);
}

TEST_F(Tessellators, AnMD3IsBlendedBetweenItsFrames)
{
    // One vertex: at (1, 2, 3) facing up, then at (5, -2, 7) facing +y.
    const md3Vertex_t frames[] = {{{64, 128, 192}, 0, 0}, {{320, -128, 448}, 64, 64}};
    const texCoord_t st[] = {{0.25f, 0.75f}};
    const int32_t indexes[3] = {};
    md3Surface_t surface;
    surface.numFrames = 2;
    surface.indexes = indexes;
    surface.texCoords = st;
    surface.vertexes = frames;

    const struct {
        int frame, prevFrame;
        float weight;
        vec3f_t position, normal;
    } cases[] = {
        {0, 1, 0, {1, 2, 3}, {0, 0, 1}},
        {1, 1, 0.7f, {5, -2, 7}, {0, 1, 0}},
        {1, 0, 0.5f, {3, 0, 5}, {0, 0.7071f, 0.7071f}},
        {1, 0, 0.25f, {4, -1, 6}, {0, 0.9487f, 0.3162f}},
        {9, -4, 0.5f, {3, 0, 5}, {0, 0.7071f, 0.7071f}}, // a detail level with fewer frames
    };
    for (const auto& [frame, prevFrame, weight, position, normal] : cases) {
        entity.frame = frame;
        entity.prevFrame = prevFrame;
        entity.prevFrameWeight = weight;
        const recordedVertex_t drawn = draw(surface).at(0).vertexes[0];
        EXPECT_THAT(drawn.position, closeTo(position)) << weight;
        EXPECT_EQ(drawn.st[0], st[0]);
        // The push by 100 magnifies an error in the normal a hundredfold, hence the wider
        // tolerance.
        EXPECT_THAT(positionsOf(draw(surface, "swollen").at(0))[0], closeTo(position + normal * 100, 0.6f)) << weight;
    }
}

TEST_F(Tessellators, AnMD4FollowsItsWeightedBones)
{
    // The first bone moves up by 8. The second stays turned a quarter to the left, at x = 10.
    constexpr md4Bone_t TURNED = {{{0, -1, 0, 10}, {1, 0, 0, 0}, {0, 0, 1, 0}}};
    // Two frames of two bones each, one frame after the other, so frame 1 starts at the third
    // entry.
    const md4Bone_t bones[] = {
        {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}}, TURNED, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 8}}}, TURNED};
    const md4Vertex_t vertexes[] = {{{1, 0, 0}, {}, 1}, {{1, 0, 0}, {}, 2}, {{1, 0, 0}, {}, 1}};
    // The vertexes take their weights in sequence, 1, 2 and 1 of them. Each weight holds a bone,
    // its share and the vertex's offset from that bone.
    const md4Weight_t weights[] = {{0, 1, {1, 2, 3}}, {0, 0.25f, {4, 0, 0}}, {1, 0.75f, {4, 0, 0}}, {1, 1, {1, 2, 3}}};
    const int32_t indexes[] = {0, 1, 2};
    const md4Model_t model = {.numFrames = 2, .numBones = 2, .bones = bones};
    md4Surface_t surface;
    surface.model = &model;
    surface.indexes = indexes;
    surface.vertexes = vertexes;
    surface.weights = weights;

    entity.frame = 1;
    // The middle vertex is 0.25 * (4, 0, 8) + 0.75 * (10, 4, 0) = (8.5, 3, 2).
    EXPECT_THAT(positionsOf(draw(surface).at(0)), closeToAll({{1, 2, 11}, {8.5f, 3, 2}, {8, 1, 3}}));
    entity.prevFrameWeight = 0.25f;
    // A quarter of the earlier frame lowers the lift from 8 to 6. The blended normal is not
    // brought back to length 1: (0.25, 0.75, 0) moves the middle vertex by 25 and 75, from (8.5,
    // 3, 1.5) to (33.5, 78, 1.5).
    EXPECT_THAT(positionsOf(draw(surface, "swollen").at(0)), closeToAll({{101, 2, 9}, {33.5f, 78, 1.5f}, {8, 101, 3}}));
}

TEST_F(Tessellators, ASpriteTurnsAboutTheLineOfSight)
{
    entity.radius = 5;
    const recordedDraw_t upright = drawEntity(RETYPE_SPRITE, {100, 0, 0}, {}).at(0);
    // Looking along +x, +y is to the left, so the first corner is the upper left one and the last
    // is the one opposite.
    EXPECT_EQ(upright.vertexes[0], (recordedVertex_t{{100, 5, 5}, entity.color, {{{0, 0}}}}));
    EXPECT_EQ(upright.vertexes[5], (recordedVertex_t{{100, -5, -5}, entity.color, {{{1, 1}}}}));

    entity.rotation = 90;
    EXPECT_THAT(positionsOf(drawEntity(RETYPE_SPRITE, {100, 0, 0}, {}).at(0))[0], closeTo({100, 5, -5}));
    look({}, 0, &entity);
    backEnd.params.isMirror = true;
    // In a mirrored view the turn goes the other way on the sprite's corners, bringing the first
    // one to z = 5 instead of -5.
    EXPECT_THAT(positionsOf(drawEntity(RETYPE_SPRITE, {100, 0, 0}, {}).at(0))[0], closeTo({100, 5, 5}));
}

TEST_F(Tessellators, RailCoresAndLightningAreRibbons)
{
    const recordedDraw_t core = drawEntity(RETYPE_RAIL_CORE, {100, 512.5f, 0}, {100, 0, 0}).at(0);
    EXPECT_THAT(
        positionsOf(core),
        closeToAll({{100, 0, 6}, {100, 0, -6}, {100, 512.5f, 6}, {100, 512.5f, 6}, {100, 0, -6}, {100, 512.5f, -6}}));
    // The end at prevOrigin gets a quarter of the colour, rounded down (43 / 4 is 10), with alpha
    // unchanged; the other end has the full colour.
    EXPECT_EQ(core.vertexes[0].color, (rgbaBytes_t{50, 25, 10, 77}));
    EXPECT_EQ(core.vertexes[5].color, entity.color);
    // The texture repeats every 256 units in whole numbers, so 512.5 gives 2 and not a fraction
    // more.
    EXPECT_EQ(core.vertexes[5].st[0], (texCoord_t{2, 1}));

    const auto bolt = positionsOf(drawEntity(RETYPE_LIGHTNING, {100, 0, 0}, {100, 300, 0}).at(0));
    ASSERT_EQ(bolt.size(), 24u);
    for (size_t ribbon = 0; ribbon < 4; ribbon++) {
        const vec3f_t across = bolt[ribbon * 6] - vec3f_t{100, 0, 0};
        EXPECT_NEAR(Vec3_Length(across), 8, 0.01);
        // Four ribbons share the bolt as their axis, each turned 45 degrees from the one before.
        EXPECT_NEAR(across.z, 8 * std::cos(static_cast<double>(ribbon) * MATH_PI / 4), 0.01);
    }
}

TEST_F(Tessellators, RailRingsStandASegmentApart)
{
    const auto ringsAlong = [&](float length) {
        std::vector<float> places;
        for (const recordedDraw_t& batch : drawEntity(RETYPE_RAIL_RINGS, {length, 0, 0}, {})) {
            const auto corners = positionsOf(batch);
            // A ring is a square of six corners, so every sixth one starts a new ring; a long
            // trail spreads over several batches.
            for (size_t i = 0; i < corners.size(); i += 6) {
                places.push_back(corners[i].x);
                EXPECT_NEAR(std::hypot(corners[i].y, corners[i].z), 4, 0.01);
            }
            EXPECT_EQ(batch.vertexes[0].color, entity.color);
        }
        return places;
    };
    EXPECT_THAT(ringsAlong(20), testing::ElementsAre(0));
    EXPECT_THAT(ringsAlong(64), testing::ElementsAre(0));
    // With 32 units to a segment, 130 holds four whole ones and gets 4 - 1 = 3 rings, starting one
    // segment in. When only one ring is left it stands at the start instead.
    EXPECT_THAT(ringsAlong(130), testing::Pointwise(testing::FloatNear(0.01f), {32, 64, 96}));
    EXPECT_EQ(ringsAlong(32 * 600).size(), 599u);
    engine.run("r_railSegmentLength 0");
    // A length of 0 must not be divided by; it gives the single ring at the start.
    EXPECT_THAT(ringsAlong(130), testing::ElementsAre(0));
}

TEST_F(Tessellators, BeamsAndAxesAreDrawnAtOnce)
{
    EXPECT_THAT(drawEntity(RETYPE_BEAM, {7, 7, 7}, {7, 7, 7}), IsEmpty());

    const recordedDraw_t beam = drawEntity(RETYPE_BEAM, {7, 7, 7}, {7, 7, 57}).at(0);
    // The strip has a pair of points for each of the hexagon's six corners and repeats the first
    // pair to close the tube.
    ASSERT_EQ(beam.vertexes.size(), 14u);
    EXPECT_EQ(beam.vertexes[0], beam.vertexes[12]);
    for (size_t i = 0; i < 12; i++) {
        const vec3f_t& position = beam.vertexes[i].position;
        EXPECT_NEAR(std::hypot(position.x, position.y), 4, 0.01) << "about the world's origin";
        EXPECT_NEAR(position.z, i % 2 ? 50 : 0, 0.01);
        // A hexagon's side is as long as its radius, so neighbours on the same end are also 4
        // apart.
        EXPECT_NEAR(Vec3_Distance(position, beam.vertexes[i + 2].position), 4, 0.01) << "a hexagon";
    }

    const recordedDraw_t axes = drawEntity(RETYPE_MODEL, {}, {}).at(0);
    // Three lines of two points run from the origin along x, y and z; point 3 ends the second
    // line, which is green.
    EXPECT_THAT(positionsOf(axes), closeToAll({{}, {16, 0, 0}, {}, {0, 16, 0}, {}, {0, 0, 16}}));
    EXPECT_EQ(axes.vertexes[3].color, (rgbaBytes_t{0, 255, 0, 255}));
}
