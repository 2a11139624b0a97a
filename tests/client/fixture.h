#pragma once

#include "core/common.h"
#include "tests/client/client_rig.h"

#include <gmock/gmock.h>

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// A test's engine, which the test starts with the settings and the files that it needs.
class clientTest_t : public testing::Test {
protected:
    void start(std::string_view settings = "", packWriter_t pack = {})
    {
        client.emplace(engine, settings, std::move(pack));
    }

    // The text of the error that ends the connection within a few frames, or "" for none.
    std::string dropReason(int frames = 3)
    {
        Cvar_SetForced("com_errorMessage", "");
        printed = client->frames(frames);
        return cls.state == CONN_DISCONNECTED ? Cvar_TextOf("com_errorMessage") : "";
    }

    testEngine_t engine;
    std::optional<clientRig_t> client;
    std::string printed;
};
