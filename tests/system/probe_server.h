// The finished program as a dedicated server of the probe game, on a free port of 127.0.0.1.
#pragma once

#include "tests/server/game_data.h"
#include "tests/support/loopback_socket.h"
#include "tests/system/program.h"

class probeRoot_t : public gameRoot_t {
public:
    probeRoot_t()
    {
        putGameData(
            [&](const std::string& gamePath, const bytes_t& contents) { putFile("basevk/" + gamePath, contents); });
        std::filesystem::copy(buildDirectory(buildUnderTest()) / "tests/server/probe_game.module", path() / "basevk",
                              std::filesystem::copy_options::recursive);
    }

    // The settings are pairs of a name and a value.
    words_t arguments(std::initializer_list<std::pair<const char*, std::string>> settings = {}) const
    {
        words_t words = {"+set", "dedicated", "1", "+set", "net_port", std::to_string(port)};
        for (const auto& [name, value] : settings)
            words.insert(words.end(), {"+set", name, value});
        words.insert(words.end(), {"+map", "probe"});
        return words;
    }

    const int port = loopbackSocket_t().port();
};
