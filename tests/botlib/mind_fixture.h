// A library, not yet started, with the sample files in place.
#pragma once

#include "tests/botlib/fixture.h"
#include "tests/botlib/sample_files.h"

using testing::HasSubstr;
using testing::Not;

class mindFixture_t : public botFixture_t {
protected:
    // Runs before the test body, so the files are there before a test starts the library.
    mindFixture_t() { putSampleBotFiles(engine); }

    void put(const std::string& name, std::string_view text) { engine.putFile("botfiles/" + name, text); }
    void setReloading(bool on) { bots.BotLibSetVariable("bot_reloadcharacters", on ? "1" : "0"); }

    // A reference, so it shows what the library changes later.
    const botAiTable& ai = bots.ai;
};

// A count of zero or less gives an empty string.
inline std::string repeated(std::string_view text, int times)
{
    std::string all;
    while (times-- > 0)
        all += text;
    return all;
}
