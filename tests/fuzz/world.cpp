// Any bytes as the renderer's map, which is then asked about and drawn with its door and a light.
#include "tests/fuzz/renderer_fuzz.h"

static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    engine.putFile("scripts/a.shader", "haze { surfaceParm fog fogParms ( 1 0.5 0 ) 50\n}");
    startFuzzedRenderer(engine);
    mapDescription_t map = furnishedRoomMap();
    map.worldKeys = {{"remapshader", "curve;box"}};
    bspFile_t file = compileMap(map);
    file.lightmaps.clear(); // they would be most of the bytes, and nothing in them can be wrong
    return {serializeMap(file)};
}

static void run(testEngine_t& engine, std::span<const uint8_t> input)
{
    runRendererOn(engine, "a.bsp", input, [](const testRenderer_t& re) {
        re->RE_LoadWorldMap("a.bsp");
        for (std::array<char, 16> token; re->RE_NextEntityToken(token);) {
        }
        vec3f_t points[64];
        re->RE_SampleLightAtPoint({100, 100, 60}, points[0], points[1], points[2]);
        re->RE_PointsInSamePVS({0, 0, 0}, {100, 0, 0});

        const vec3f_t mark[] = {{30, -40, -8}, {30, 40, -8}, {120, 0, -8}};
        decalFragment_t fragments[8];
        re->RE_ProjectMarkFragments(mark, {0, 0, -20}, points, fragments);
        re.frame([&] {
            re->RE_AddRefEntityToScene(testEntity(re->RE_RegisterModel("*1"), {}));
            re->RE_AddDynamicLight({60, 0, 0}, 200, 1, 1, 1);
            re->RE_RenderScene(testView());
        });
    });
}

FUZZ_TARGET(world, setUp, run);
