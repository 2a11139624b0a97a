// Any bytes as a skin, which is then listed and worn.
#include "tests/fuzz/renderer_fuzz.h"

// Registers each input as a skin, lists it by console command and draws a box model that wears it.
static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    engine.putFile("box.md3", writeMd3(growingBoxModel()));
    startFuzzedRenderer(engine);
    std::string full;
    for (int i = 0; i < 32; i++)
        full += "a,b ";
    // The second seed holds 32 surface pairs. The third has a name of 1023 characters and then a
    // quoted one of 1024 whose quote is never closed.
    return {toBytes("Body,wall.tga\ntag_hand,\n// remark\n/* remark */ \"a b\",\"c d\""), toBytes(full),
            toBytes(std::string(1023, 'a') + ",\"" + std::string(1024, 'b'))};
}

static void run(testEngine_t& engine, std::span<const uint8_t> input)
{
    runRendererOn(engine, "a.skin", input, [](const testRenderer_t& re) {
        sceneEntity_t box = testEntity(re->RE_RegisterModel("box.md3"), {50, 0, 0});
        box.skin = re->RE_RegisterSkin("a.skin");
        testEngine_t::run("skinlist");
        drawAlone(re, box);
    });
}

FUZZ_TARGET(skin, setUp, run);
