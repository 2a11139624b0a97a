// What every renderer test starts from. Put files in place and set up scriptedDisplay, then call start.
#pragma once

#include "tests/support/scripted/renderer.h"

#include <gmock/gmock.h>

class rendererTest_t : public testing::Test {
protected:
    // The settings are "+set name value" words. Cheats are allowed; BRAKK_TEST_ECHO shows what is printed.
    void start(const std::string& settings = "", const rendererImports_t& imports = testRendererImports())
    {
        engine.boot("+set dedicated 1 +set com_hunkMegs 56 " + settings);
        engine.run(""); // the command line also waits in the command buffer, where it would undo later settings
        started.emplace(imports);
        scripted.takeOutput();
    }

    // re()->RE_BeginFrame(...) calls an export; re().frame(...) and re().restart() are helpers.
    testRenderer_t& re() { return *started; }

    testEngine_t engine;

private:
    std::optional<testRenderer_t> started;
};
