/*
 * Drives the DirectSound device code through COM objects faked in the process. The fixture
 * registers one class factory, which hands out one fake device, which hands out one fake buffer,
 * so the code under test reaches all three by ordinary COM calls. The fakes take scripted results
 * from the shared answers and note call names in order. They are globals, so a size, status or
 * cursor that one test sets stays set.
 */
#include "platform/game_window.h"
#include "sound/device.h"
#include "tests/platform/backend/win32_fakes.h"

#include <mmsystem.h>

#include <dsound.h>

namespace {

struct fakeBuffer_t : fakeObject_t<IDirectSoundBuffer> {
    // The fill is anything but silence, so finding zeros later proves that opening cleared the
    // memory.
    std::vector<uint8_t> memory = std::vector<uint8_t>(65536, 0xAA);
    DWORD status = DSBSTATUS_PLAYING, cursor = 0;

    STDMETHODIMP GetCaps(DSBCAPS* caps) override
    {
        // The size is stored before the scripted result is returned, so resizing the memory is
        // enough to offer an odd buffer size.
        return caps->dwBufferBytes = static_cast<DWORD>(memory.size()), call("GetCaps");
    }
    // Position and status bypass call(), so they never show up in the order of calls that a test
    // compares.
    STDMETHODIMP GetCurrentPosition(DWORD* play, DWORD*) override { return *play = cursor, S_OK; }
    STDMETHODIMP GetStatus(DWORD* dest) override { return *dest = status, S_OK; }
    STDMETHODIMP Lock(DWORD, DWORD bytes, void** first, DWORD* firstBytes, void**, DWORD*, DWORD) override
    {
        *first = memory.data();
        *firstBytes = bytes;
        return call("Lock");
    }
    FAKE_METHOD(GetFormat, WAVEFORMATEX*, DWORD, DWORD*)
    FAKE_METHOD(GetVolume, LONG*)
    FAKE_METHOD(GetPan, LONG*)
    FAKE_METHOD(GetFrequency, DWORD*)
    FAKE_METHOD(Initialize, IDirectSound*, const DSBUFFERDESC*)
    FAKE_METHOD(Play, DWORD, DWORD, DWORD)
    FAKE_METHOD(SetCurrentPosition, DWORD)
    FAKE_METHOD(SetFormat, const WAVEFORMATEX*)
    FAKE_METHOD(SetVolume, LONG)
    FAKE_METHOD(SetPan, LONG)
    FAKE_METHOD(SetFrequency, DWORD)
    FAKE_METHOD(Stop)
    FAKE_METHOD(Unlock, void*, DWORD, void*, DWORD)
    FAKE_METHOD(Restore)
} buffer;

struct fakeDevice_t : fakeObject_t<IDirectSound> {
    DWORD bufferFlags = 0;

    STDMETHODIMP CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** dest, IUnknown*) override
    {
        bufferFlags = description->dwFlags;
        return buffer.handOut("CreateSoundBuffer", dest);
    }
    FAKE_METHOD(GetCaps, DSCAPS*)
    FAKE_METHOD(DuplicateSoundBuffer, IDirectSoundBuffer*, IDirectSoundBuffer**)
    FAKE_METHOD(SetCooperativeLevel, HWND, DWORD)
    FAKE_METHOD(Compact)
    FAKE_METHOD(GetSpeakerConfig, DWORD*)
    FAKE_METHOD(SetSpeakerConfig, DWORD)
    FAKE_METHOD(Initialize, const GUID*)
} device;

struct fakeFactory_t : fakeObject_t<IClassFactory>{STDMETHODIMP CreateInstance(IUnknown*, REFIID, void** dest)
                                                       override{return device.handOut("CreateInstance", dest);
} // namespace
FAKE_METHOD(LockServer, BOOL)
}
factory;

// A class that the process registers itself goes before the system's.
struct DirectSound : testing::Test {
    DirectSound()
    {
        startPlatform();
        CoInitialize(nullptr);
        DWORD registration;
        // Both class ids lead to the same factory, so a scripted failure of the first try still
        // lets the second reach the same fake device.
        for (const CLSID& type : {CLSID_DirectSound8, CLSID_DirectSound})
            CoRegisterClassObject(type, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &registration);
    }
};

} // namespace

TEST_F(DirectSound, OpensSilentAndFallsBackToTheOlderInterfaceAndToSoftware)
{
    EXPECT_THAT(printsOf([] { EXPECT_TRUE(SNDDMA_Open()); }), HasSubstr("locked hardware.  ok\n"));
    EXPECT_EQ(device.bufferFlags, DWORD{DSBCAPS_LOCHARDWARE | DSBCAPS_GETCURRENTPOSITION2});
    EXPECT_THAT(buffer.memory, testing::Each(0));
    // The cursor counts bytes and the result 16-bit samples: 65532 / 2 = 32766.
    buffer.cursor = 65532;
    EXPECT_EQ(SNDDMA_PlayPosition(), 32766);
    SNDDMA_Close();
    EXPECT_EQ(SNDDMA_PlayPosition(), 0);

    // Each list feeds successive calls, so a single E_FAIL spoils the first try and lets the
    // second through.
    answers = {{"CreateInstance", {E_FAIL}}, {"CreateSoundBuffer", {E_FAIL}}};
    EXPECT_THAT(printsOf([] { EXPECT_TRUE(SNDDMA_Open()); }), HasSubstr("forced to software.  ok\n"));
    EXPECT_EQ(device.bufferFlags, DWORD{DSBCAPS_LOCSOFTWARE});
    EXPECT_EQ(soundDma.samples, 32768);
}

TEST_F(DirectSound, StaysClosedWhenAnyStepFails)
{
    const std::pair<const char*, const char*> cases[] = {
        {"CreateInstance", "DirectSound\nfailed\n"},
        {"SetCooperativeLevel", "coop level: failed\n"},
        {"CreateSoundBuffer", "secondary buffer: failed\n"},
        {"Play", "*** Looped sound play failed ***\n"},
        {"GetCaps", "*** GetCaps failed ***\n"},
        {"Lock", "Lock failed with error 'DSERR_INVALIDCALLS'\n"},
        {"", "not a power of two"},
    };
    for (const auto& [step, printed] : cases) {
        // Two failures cover the steps that have a fallback and are tried twice. The empty name
        // matches no call, so in the last case only the size of 60000 can stop the opening.
        answers = {{step, {DSERR_INVALIDCALL, DSERR_INVALIDCALL}}};
        buffer.memory.resize(*step ? 65536 : 60000);
        EXPECT_THAT(printsOf([] { EXPECT_FALSE(SNDDMA_Open()); }), HasSubstr(printed));
        EXPECT_EQ(device.references + buffer.references + soundDma.samples, 0) << step;
    }
}

TEST_F(DirectSound, SkipsAMixWhileTheBufferIsLostButShutsDownWithoutItsPriority)
{
    ASSERT_TRUE(SNDDMA_Open());
    calls.clear();
    buffer.status = DSBSTATUS_BUFFERLOST;
    // Painting gives up after three locks, each followed by a restore, and unlocks nothing because
    // it never got the memory. The fourth refusal is left for the next BeginPainting, which has to
    // try again before it succeeds.
    answers["Lock"].assign(4, DSERR_BUFFERLOST);
    SNDDMA_BeginPainting();
    EXPECT_EQ(soundDma.buffer, nullptr);
    SNDDMA_EndPainting();
    EXPECT_THAT(calls, ElementsAre("Restore", "Play", "Lock", "Restore", "Lock", "Restore", "Lock", "Restore"));

    SNDDMA_BeginPainting();
    EXPECT_EQ(soundDma.buffer, buffer.memory.data());
    SNDDMA_EndPainting();
    EXPECT_EQ(calls.back(), "Unlock");
    SNDDMA_SetFocus();
    EXPECT_EQ(neighbours.soundShutdowns, 0);

    answers = {{"SetCooperativeLevel", {E_FAIL}}};
    EXPECT_THAT(printsOf(SNDDMA_SetFocus), HasSubstr("sound SetCooperativeLevel failed\n"));
    EXPECT_EQ(neighbours.soundShutdowns, 1);
}
