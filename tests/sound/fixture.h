// The sound system over the scripted speaker, with a default sound.
#pragma once

#include "core/cvar.h"
#include "sound/sound.h"
#include "tests/support/scripted/engine.h"
#include "tests/support/scripted/speaker.h"
#include "tools/sound/wav_writer.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

constexpr int PRE_STEP = 1102; // 0.05 seconds

struct soundFixture_t : testing::Test, testEngine_t {
    void start(const std::string& arguments = "")
    {
        putFile("sound/feedback/hit.wav", writeWav(samples_t(100, 1)));
        boot("+set dedicated 1 " + arguments);
        S_InitSoundSystem();
        S_OpenRegistration();
    }

    static void restart()
    {
        S_ShutdownSoundSystem();
        S_InitSoundSystem();
        S_OpenRegistration();
    }

    soundHandle_t addSound(const std::string& name, const samples_t& samples, wavStyle_t style = {})
    {
        putFile(name, writeWav(samples, style));
        return S_GetSoundHandle(name.c_str());
    }

    // Mixes, then lets the device and the clock go on by that many frames.
    static samples_t mixAndPlay(int frames)
    {
        S_RunFrame();
        scripted.now += frames * 1000 / 22050;
        return speaker.play(frames);
    }

    static samples_t leftOf(const samples_t& both)
    {
        samples_t left;
        for (size_t i = 0; i < both.size(); i += 2)
            left.push_back(both[i]);
        return left;
    }

    // The left side of that many frames, mixed in uneven steps.
    static samples_t listen(int frames)
    {
        samples_t left;
        for (int step = 0; std::ssize(left) < frames; step++) {
            const samples_t both = mixAndPlay(std::min(97 + step * 211 % 900, frames - static_cast<int>(left.size())));
            std::ranges::copy(leftOf(both), std::back_inserter(left));
        }
        return left;
    }

    // The left side of that many frames, mixed whenever the device has gone on by 512 frames, as SDL's does.
    static samples_t listenInDeviceSteps(int frames)
    {
        samples_t left;
        while (std::ssize(left) < frames)
            std::ranges::copy(leftOf(mixAndPlay(std::min(512, frames - static_cast<int>(left.size())))),
                              std::back_inserter(left));
        return left;
    }
};
