/*
 * Runs screen updates with the connection state, screen size or console settings chosen
 * beforehand, and compares what comes out. Where the modules are concerned, that is the entry
 * calls that the two probes print. Elsewhere it is the list of drawn pictures, in drawing order,
 * with their places, colours and glyphs.
 */
#include "client/screen/screen.h"
#include "filesystem/filesystem.h"
#include "tests/client/desk.h"

using Screen = clientTest_t;
using rect_t = std::array<float, 4>;

TEST_F(Screen, AsksTheModulesByConnectionState)
{
    start();
    client->joinScriptedServer();
    // The question whether the menu fills the screen is left out of the trace, so the texts below
    // don't list it.
    probeUI.memory().traced = ~(1 << UIENTRY_IsFullscreen);
    probeCGame.memory().traced = -1;
    // Two different times show which clock each module is given.
    cls.clientTime = 7;
    cl.serverTime = 9;

    // The order counts: the menu opened in the disconnected state is still open in the last case.
    const std::pair<clConnectionState_t, std::string> cases[] = {
        {CONN_CHALLENGING, "ui: Refresh 7\nui: ConnectScreen 0\n"},
        {CONN_CONNECTED, "ui: Refresh 7\nui: ConnectScreen 0\n"},
        {CONN_PRIMED, "cgame: Draw 9 0 0\nui: Refresh 7\nui: ConnectScreen 1\n"},
        {CONN_ACTIVE, "cgame: Draw 9 0 0\n"},
        {CONN_CINEMATIC, ""},
        {CONN_DISCONNECTED, "ui: Menu 1\nui: Refresh 7\n"},
        {CONN_ACTIVE, "ui: Refresh 7\n"}, // the main menu now hides the game
    };
    for (const auto& [state, calls] : cases) {
        cls.state = state;
        EXPECT_EQ(printedBy(SCR_UpdateScreen), calls) << state;
    }

    CL_CallUI(UIENTRY_SetActiveMenu, MENU_NONE);
    // In stereo the game is drawn twice, with 1 and then 2 as its second argument.
    cls.glInfo.stereo = true;
    rendererApi.RE_BeginFrame = [](stereoFrame_t) {};
    EXPECT_EQ(printedBy(SCR_UpdateScreen), "cgame: Draw 9 1 0\ncgame: Draw 9 2 0\n");
    cls.state = CONN_WAITING;
    EXPECT_EQ(fatalText(SCR_UpdateScreen), "SCR_DrawScreenField: bad cls.state");
}

TEST_F(Screen, BlanksOnlyAWideScreenAndStretchesTheVirtualOne)
{
    start();
    // 1280 by 1024 is narrower than 4:3 and needs no blanking, while 1920 by 1080 is wider.
    for (const auto& [width, height, blanked] : {std::tuple{1280.f, 1024.f, false}, {1920, 1080, true}}) {
        cls.glInfo.screenWidth = width;
        cls.glInfo.screenHeight = height;
        const auto drawn = drawnBy([] {
            SCR_UpdateScreen();
            SCR_DrawPic({0, 0, 640, 480}, 5);
        });
        // The blanking adds one black picture in front of the test's own.
        ASSERT_EQ(drawn.size(), 1u + blanked);
        EXPECT_EQ(drawn[0].color, blanked ? COLOR_BLACK : COLOR_WHITE);
        for (const drawnPicture_t& picture : drawn)
            EXPECT_EQ(picture.rect, (rect_t{0, 0, width, height}));
    }
}

TEST_F(Screen, DrawsTextOverItsShadow)
{
    start();
    const drawColor_t shadow = {0, 0, 0, 0.5f}, given = {0, 0, 1, 0.5f}, red = {1, 0, 0, 0.5f};
    // The space takes 16 units without a glyph, ^1 takes none, and ^^ comes out as one ^, at 10 +
    // 2 * 16 = 42. The shadow lies 2 units right and down and ignores colour codes. A code changes
    // the colour but keeps the given alpha, unless the colour is forced.
    for (const bool forced : {false, true}) {
        std::vector<std::tuple<char, float, float, drawColor_t>> glyphs;
        for (const auto& picture : drawnBy([&] { SCR_DrawStringExt(10, 20, 16, "a ^1^^", given, forced); }))
            glyphs.emplace_back(picture.glyph, picture.rect[0], picture.rect[1], picture.color);
        const decltype(glyphs) expected = {
            {'a', 12, 22, shadow}, {'^', 44, 22, shadow}, {'a', 10, 20, given}, {'^', 42, 20, forced ? given : red}};
        EXPECT_EQ(glyphs, expected);
    }
}

TEST_F(Screen, ShowsTheRecordingAndTheGraph)
{
    start();
    client->joinScriptedServer();
    engine.run("con_notifytime -1; ch_recordMessage 1; record demo1");
    // Fills the file up to 2048 bytes, whatever the recording has written so far, which must be
    // less than that.
    const bytes_t filler(2048 - FS_FilePosition(conn.demoFile));
    FS_Write(filler.data(), filler.size(), conn.demoFile);
    EXPECT_EQ(textRows(drawnBy(SCR_UpdateScreen))[20], std::string(30, ' ') + "RECORDING demo1: 2k");

    engine.run("ch_recordMessage 0; debuggraph 1");
    SCR_DebugGraph(40, 0);
    SCR_DebugGraph(-8, 0);
    const auto drawn = drawnBy(SCR_UpdateScreen);
    // The background and one column for each of 640 units, the newest value first and at the right
    // edge. Values wrap at the height of 32: -8 becomes 24 and 40 becomes 8.
    ASSERT_EQ(drawn.size(), 641u);
    EXPECT_EQ(drawn[0].rect, (rect_t{0, 448, 640, 32}));
    EXPECT_EQ(drawn[1].rect, (rect_t{639, 456, 1, 24}));
    EXPECT_EQ(drawn[2].rect, (rect_t{638, 472, 1, 8}));

    engine.run("graphheight 0");
    EXPECT_THAT(drawnBy(SCR_UpdateScreen), IsEmpty());
}
