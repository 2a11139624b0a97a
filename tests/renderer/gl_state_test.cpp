/*
 * Drives the cached GL state setters and checks, against a recorder of the GL calls, that the
 * cache agrees with GL and makes no needless call. Random states, rejected values and the r_nobind
 * setting are covered in turn.
 */
#include "renderer/backend/gl_state.h"
#include "tests/renderer/backend_fixture.h"

#include <random>

using testing::HasSubstr;

using GLStateCache = backEndTest_t;

TEST_F(GLStateCache, FollowsAnyOrderOfStatesAndRepeatsNoCall)
{
    startRecording();
    // The default seed gives the same sequence in each run, so a failure can be repeated.
    std::mt19937 random;
    const auto pick = [&](std::initializer_list<uint32_t> choices) {
        return choices.begin()[random() % choices.size()];
    };

    for (int step = 0; step < 300 && !HasFailure(); step++) {
        // Neither factor is 0, so the state gets both blend factors or, when pick takes the 0
        // below, none.
        const uint32_t source = 1 + random() % 9, destination = 1 + random() % 8;
        glStateBits bits = pick({0, source | destination << 4});
        bits |= pick({0, GLSTATE_ATEST_GT_0, GLSTATE_ATEST_LT_HALF, GLSTATE_ATEST_GE_HALF});
        bits |= random() & (GLSTATE_DEPTHMASK | GLSTATE_LINES | GLSTATE_NO_DEPTHTEST | GLSTATE_DEPTHFUNC_EQUAL);
        const auto cull = static_cast<cullType_t>(random() % 3);
        const auto environment = static_cast<int>(pick({GL_MODULATE, GL_REPLACE, GL_DECAL, GL_ADD}));
        imageRecord_t* const image = imageRegistry.images[random() % 4];
        const auto apply = [&] {
            GL_State(bits);
            GL_SetCullMode(cull);
            GL_TexEnv(environment);
            GL_Bind(image);
        };

        GL_SelectTexture(static_cast<int>(random() % 2));
        apply();
        EXPECT_EQ(glState.stateBits, bits);
        EXPECT_EQ(recordedGL.state.units[recordedGL.state.activeUnit].texture, image->texNum);

        // The state just applied is asked for again, so the cache must swallow all four requests.
        recordedGL.forget();
        apply();
        EXPECT_THAT(recordedGL.calls, testing::IsEmpty());
        GL_SelectTexture(0);
        expectSettledState();
    }
}

TEST_F(GLStateCache, BadValuesAreDropErrorsThatLeaveItTrue)
{
    startRecording();
    // 0x2 has a source and no destination, 0x92 has destination 9, one past the last, and 0x1A has
    // source 10, one past 9.
    EXPECT_THAT(dropText([] { GL_State(GLSTATE_DEPTHFUNC_EQUAL | 0x2); }), HasSubstr("invalid dst blend state bits"));
    EXPECT_THAT(dropText([] { GL_State(0x92); }), HasSubstr("invalid dst blend state bits"));
    EXPECT_THAT(dropText([] { GL_State(0x1A); }), HasSubstr("invalid src blend state bits"));
    EXPECT_THAT(dropText([] { GL_TexEnv(7); }), HasSubstr("GL_TexEnv: invalid env '7' passed"));
    EXPECT_THAT(dropText([] { GL_SelectTexture(2); }), HasSubstr("GL_SelectTexture: unit = 2"));
    expectSettledState();

    EXPECT_EQ(printedBy([] { GL_Bind(nullptr); }), "GL_Bind: NULL image\n");
    EXPECT_EQ(recordedGL.state.units[0].texture, imageRegistry.defaultImage->texNum);
}

TEST_F(GLStateCache, NobindRedirectsDrawingButNotUploads)
{
    putImage("red", {255, 0, 0, 255});
    startRecording();
    engine.run("r_nobind 1");
    const GLuint light = imageRegistry.dlightImage->texNum;
    // A copy, to be compared after the upload: had r_nobind redirected the upload too, the frame
    // would have gone into this texture.
    const auto lightTexels = recordedGL.textures.at(light).texels;

    const rhandle_t red = handleOf("red");
    const rgbaBytes_t frame[4] = {};
    re()->RE_UploadCinematicFrame(0, 0, 2, 2, frame[0].data(), 0, true);
    EXPECT_EQ(drawFrame([&] { re()->RE_DrawStretchedPic(0, 0, 1, 1, 0, 0, 1, 1, red); }).at(0).texture(), light);
    EXPECT_EQ(recordedGL.textures.at(light).texels, lightTexels);
}
