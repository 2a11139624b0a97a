// What the renderer's fuzz targets share: a renderer that forgets each input before the next, and draws what it loaded.
#pragma once

#include "renderer/resources/model.h"
#include "renderer/resources/skin.h"
#include "renderer/resources/world.h"
#include "renderer/state.h"
#include "tests/fuzz/fuzz.h"
#include "tests/support/scripted/renderer.h"
#include "tests/support/small_assets.h"

// Never destroyed, as the engine is not shut down either.
inline testRenderer_t* fuzzedRenderer;

inline void startFuzzedRenderer(testEngine_t& engine, const std::string& settings = "")
{
    for (const char* name : {"box.tga", "wall.tga", "curve.tga"})
        engine.putFile(name, writeTga(fourColorPicture()));
    engine.boot("+set dedicated 1 +set com_hunkMegs 56 " + settings);
    fuzzedRenderer = new testRenderer_t;
}

// A whole restart takes far longer than most inputs, so it waits until memory or images run short.
inline void forgetLastInput(bool mustRestart)
{
    if (mustRestart || Hunk_FreeSpace() < 32 << 20 || imageRegistry.imageCount > MAX_DRAWIMAGES / 2) {
        fuzzedRenderer->restart();
        return;
    }
    R_ResetWorld();
    R_InitShaders();
    R_InitSkins();
    R_InitModels();
}

// Puts the input in place as that file. The action may raise a drop error, but must leave no temporary memory behind.
inline void runRendererOn(const testEngine_t& engine, const char* fileName, std::span<const uint8_t> input,
                          const std::function<void(const testRenderer_t& re)>& action)
{
    std::filesystem::remove(engine.root() / "basevk" / fileName); // cheaper than truncating it
    engine.putFile(fileName, input);
    static bool frameWasAbandoned = true;
    int32_t framesBefore = 0;
    const std::string error = dropText([&] {
        forgetLastInput(frameWasAbandoned);
        framesBefore = renderer.frameCount;
        action(*fuzzedRenderer);
    });
    frameWasAbandoned = !error.empty() && renderer.frameCount != framesBefore;

    const int freeBefore = Hunk_FreeSpace();
    Hunk_ResetTemp();
    if (Hunk_FreeSpace() != freeBefore)
        std::abort();
}

inline void drawAlone(const testRenderer_t& re, const sceneEntity_t& entity)
{
    re.frame([&] {
        re->RE_AddRefEntityToScene(entity);
        re->RE_RenderScene(testView(VIEWFLAG_NOWORLD));
    });
}
