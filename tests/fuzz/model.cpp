// Any bytes as the finest level of a model that has a sound coarser one; the model is asked about and drawn.
#include "tests/fuzz/renderer_fuzz.h"

static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    engine.putFile("a_2.md3", writeMd3(growingBoxModel()));
    startFuzzedRenderer(engine, "+set cg_shadows 2");
    return {writeMd3(growingBoxModel()), writeMd4(twoBoneModel())};
}

static void run(testEngine_t& engine, std::span<const uint8_t> input)
{
    runRendererOn(engine, "a.md3", input, [](const testRenderer_t& re) {
        const rhandle_t model = re->RE_RegisterModel("a.md3");
        tagOrientation_t tag;
        re->RE_InterpolateTag(tag, model, 0, 5, 0.5f, "tag_hand");
        re->RE_GetModelBounds(model, tag.axis[0], tag.axis[1]);
        for (const float distance : {30.0f, 1000.0f}) {
            sceneEntity_t entity = testEntity(model, {distance, 0, 0});
            entity.frame = 1;
            entity.prevFrameWeight = 0.5f;
            drawAlone(re, entity);
        }
    });
}

FUZZ_TARGET(model, setUp, run);
