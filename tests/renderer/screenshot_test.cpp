/*
 * Checks when a screenshot command reads the screen, which file it writes and what it prints. The
 * command itself only settles the name and leaves a request. The back buffer is read once the next
 * frame has been drawn and before it is swapped, and the line that announces the file follows the
 * writing. The tests supply the pixels through recordedGL.screen and then look at the recorded
 * reads, the printed text and the files.
 */
#include "core/command.h"
#include "renderer/resources/image_file.h"
#include "tests/renderer/backend_fixture.h"
#include "tools/map/map_writer.h"

#include <thread>

using testing::IsEmpty;

namespace {

class Screenshots : public backEndTest_t {
protected:
    // The default width makes rows that are not whole words.
    void startAt(int width = 3, int height = 2, const std::string& settings = "")
    {
        startRecording("+set r_mode -1 +set r_customwidth " + std::to_string(width) + " +set r_customheight " +
                       std::to_string(height) + " " + settings);
        // Red is the column and green the row, counted from the bottom as GL does, so each byte of
        // a file tells which pixel it came from.
        recordedGL.screen = [](int x, int y) { return rgbaBytes_t{uint8_t(x), uint8_t(y), 100, 255}; };
    }

    bool exists(const std::string& name) { return std::filesystem::exists(engine.root() / "basevk" / name); }

    std::vector<uint8_t> bytesOf(const std::string& name)
    {
        const std::string text = engine.fileText(name);
        return {text.begin(), text.end()};
    }
};

} // namespace

TEST_F(Screenshots, ATgaHoldsTheWholeNextFrame)
{
    startAt();
    engine.run("screenshot mine");
    const int swaps = scriptedDisplay.swaps;
    re().frame([&] {
        re()->RE_DrawStretchedPic(0, 0, 1, 1, 0, 0, 1, 1, 0);
        // Sends the first picture to GL in the middle of the frame, and forget() then wipes the
        // record. One read after exactly one draw proves that the shot was not taken at this point
        // but waited for the second picture.
        R_WaitRenderThreadIdle();
        recordedGL.forget();
        re()->RE_DrawStretchedPic(0, 0, 1, 1, 0, 0, 1, 1, 0);
    });

    ASSERT_EQ(recordedGL.reads.size(), 1u);
    EXPECT_EQ(recordedGL.reads[0].buffer, GLenum{GL_BACK});
    EXPECT_EQ(recordedGL.reads[0].drawsBefore, 1u);
    EXPECT_EQ(recordedGL.reads[0].swapsBefore, swaps);
    // An 18-byte header with width 3, height 2 and 24 bits, then blue, green, red for each pixel,
    // the bottom row first and no padding between rows.
    EXPECT_EQ(bytesOf("screenshots/mine.tga"),
              (std::vector<uint8_t>{0,   0, 2, 0,   0, 0, 0,   0, 0, 0,   0, 0, 3,   0, 2, 0,   24, 0,
                                    100, 0, 0, 100, 0, 1, 100, 0, 2, 100, 1, 0, 100, 1, 1, 100, 1,  2}));
}

TEST_F(Screenshots, AJpegIsUprightAndHasTheDisplaysBrightness)
{
    scriptedDisplay.config.hardwareGamma = scriptedDisplay.config.fullscreen = true;
    startAt(32, 32);
    // The lower half is red and the upper half blue. A loaded image starts with its top row, so
    // row 2 is blue. The display's gamma doubles the light, and so must the file: 60 becomes 120
    // and 100 becomes 200, give or take the loss of JPEG.
    recordedGL.screen = [](int, int y) { return y < 16 ? rgbaBytes_t{100, 0, 0, 255} : rgbaBytes_t{0, 0, 60, 255}; };
    engine.run("screenshotJPEG");
    re().frame();

    const auto image = R_LoadImageFile("screenshots/shot0000.jpg");
    ASSERT_TRUE(image);
    const auto pixel = [&](int y) {
        return std::vector<double>(&image.bytes()[y * 32 * 4], &image.bytes()[y * 32 * 4 + 3]);
    };
    EXPECT_THAT(pixel(2), testing::Pointwise(testing::DoubleNear(4), {0, 0, 120}));
    EXPECT_THAT(pixel(29), testing::Pointwise(testing::DoubleNear(4), {200, 0, 0}));
}

TEST_F(Screenshots, NumbersSkipWhatExistsAndAreNeverUsedTwice)
{
    engine.putFile("screenshots/shot0000.tga", "kept");
    engine.putFile("screenshots/shot0002.tga", "kept");
    startAt();
    // All five commands run before any file is written, so a number must count as used as soon as
    // it is given. 0 and 2 exist: the first shot gets 1 and the silent one 3, without a line. Two
    // words are no name, so that shot gets 4. JPEG files are numbered by themselves.
    engine.run("screenshot; screenshot silent; screenshot named; screenshot two words; screenshotJPEG");
    EXPECT_EQ(printedBy([&] { re().frame(); }),
              "Wrote screenshots/shot0001.tga\nWrote screenshots/named.tga\nWrote screenshots/shot0004.tga\n"
              "Wrote screenshots/shot0000.jpg\n");
    for (const char* name : {"shot0001.tga", "shot0003.tga", "named.tga", "shot0004.tga", "shot0000.jpg"})
        EXPECT_TRUE(exists(std::string("screenshots/") + name)) << name;
    EXPECT_EQ(engine.fileText("screenshots/shot0002.tga"), "kept");
}

TEST_F(Screenshots, NothingIsPromisedThatCannotBeWritten)
{
    rendererImports_t imports = testRendererImports();
    // Compares as text, so that each numbered name before 9998 seems taken. 9998 is then the last
    // number given out; the next command is refused.
    imports.fileExists = [](const char* name) { return std::string_view(name) < "screenshots/shot9998.tga"; };
    startRecording("", imports);

    constexpr const char* REFUSED = "ScreenShot: Couldn't create a file\n";
    EXPECT_THAT(engine.run("screenshot"), IsEmpty());
    EXPECT_EQ(printedBy([&] { re().frame(); }), "Wrote screenshots/shot9998.tga\n");
    EXPECT_EQ(engine.run("screenshot"), REFUSED);
    // With the folder's 12 characters and ".cfg" this makes MAX_OSPATH - 1. Cut to that size, the
    // path would lose its ".tga" and name a .cfg file, so it has to be refused instead of
    // shortened.
    EXPECT_EQ(engine.run("screenshot " + std::string(MAX_OSPATH - 17, 'a') + ".cfg"), REFUSED);
    EXPECT_EQ(engine.run("screenshot levelshot"), "ScreenShot: no map is loaded\n");

    // Fills the command list until it takes no more.
    while (R_QueueCommand(rcmdSetColor_t{})) {
    }
    EXPECT_THAT(engine.run("screenshot late"), IsEmpty());
}

TEST_F(Screenshots, OneThatStillWaitsAtShutdownIsTakenAtOnceAndTheUnfinishedFrameIsNotDrawn)
{
    // Drawing with this shader raises a drop error, because alphaGen does not know noise. An empty
    // text from dropText therefore shows that the queued picture was thrown away, while the
    // screenshot was still written.
    define("fails", "{;map $whiteimage;alphaGen wave noise 0 1 0 1;}");
    startAt();
    re()->RE_DrawStretchedPic(0, 0, 1, 1, 0, 0, 1, 1, handleOf("fails"));
    engine.run("screenshot last");
    EXPECT_EQ(dropText([&] { re().restart(); }), "");
    EXPECT_TRUE(exists("screenshots/last.tga"));
}

// Also when the back end has its own thread, and has just been given a frame.
class LevelShot : public Screenshots, public testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(Threads, LevelShot, testing::Values("", "+set r_smp 1"));

TEST_P(LevelShot, HoldsTheNextFrameAndAveragesTwelveSamplesAPixel)
{
    engine.putFile("maps/yard.bsp", writeMap({.world = {.brushes = roomBrushes({{0, 0, 0}, {64, 64, 64}})}}));
    startAt(254, 192, GetParam());
    ASSERT_EQ(re().config.renderThreadActive, *GetParam() != 0);
    re()->RE_LoadWorldMap("maps/yard.bsp");
    scriptedDisplay.onSwap = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }; // a slow back end
    re()->RE_BeginFrame(STEREO_CENTER);
    re()->RE_DrawStretchedPic(0, 0, 1, 1, 0, 0, 1, 1, 0);
    re()->RE_FinishFrame(nullptr, nullptr);
    engine.run("screenshot levelshot");

    // The other thread may still be at work on the previous frame, so it must be idle before the
    // record is wiped and the swaps are counted.
    R_WaitRenderThreadIdle();
    recordedGL.forget();
    const int swaps = scriptedDisplay.swaps;
    EXPECT_FALSE(exists("levelshots/yard.tga"));
    re().frame([&] { re()->RE_DrawStretchedPic(0, 0, 1, 1, 0, 0, 1, 1, 0); });
    ASSERT_EQ(recordedGL.reads.size(), 1u);
    EXPECT_EQ(recordedGL.reads[0].drawsBefore, 1u);
    EXPECT_EQ(recordedGL.reads[0].swapsBefore, swaps);

    const auto file = bytesOf("levelshots/yard.tga");
    // 128 * 128 * 3 bytes and the header of 18.
    ASSERT_EQ(file.size(), 49170u);
    const auto pixel = [&](int x, int y) {
        return std::vector<int>(&file[18 + (y * 128 + x) * 3], &file[18 + (y * 128 + x) * 3] + 3);
    };
    EXPECT_THAT(pixel(0, 0), testing::ElementsAre(100, 0, 0));
    // Each pixel averages 3 rows by 4 columns and drops the fraction. Here the rows give 46 / 3 =
    // 15.3 and the columns 509 / 4 = 127.25. Bytes are in the order blue, green, red.
    EXPECT_THAT(pixel(64, 10), testing::ElementsAre(100, 15, 127));    // rows 15 15 16, columns 127 127 127 128
    EXPECT_THAT(pixel(127, 127), testing::ElementsAre(100, 190, 252)); // rows 190 191 191, columns 252 252 253 253
}

// What the shot shows is what was printed before it: its own line, printed when the file is written, is not there.
TEST_P(LevelShot, EveryShotPrintsItsLineOnlyOnceItIsWritten)
{
    engine.putFile("maps/yard.bsp", writeMap({.world = {.brushes = roomBrushes({{0, 0, 0}, {64, 64, 64}})}}));
    startAt(3, 2, GetParam());
    re()->RE_LoadWorldMap("maps/yard.bsp");
    std::string printedWhenRead;
    recordedGL.screen = [&](int, int) {
        // Runs when the pixels are read and so catches what had been printed by then.
        printedWhenRead = scripted.output;
        return rgbaBytes_t{};
    };

    const struct {
        const char* command;
        std::string printed;
    } cases[] = {
        {"screenshot mine", "Wrote screenshots/mine.tga\n"},
        {"screenshotJPEG mine", "Wrote screenshots/mine.jpg\n"},
        {"screenshot", "Wrote screenshots/shot0000.tga\n"},
        {"screenshotJPEG", "Wrote screenshots/shot0000.jpg\n"},
        {"screenshot levelshot", "Wrote levelshots/yard.tga\n"},
        {"screenshot silent", ""},
    };
    const std::string before = "before \n"; // as echo prints it
    for (const auto& [command, printed] : cases) {
        // Stays in place if the command leads to no read at all, and the comparison below then
        // fails.
        printedWhenRead = "not read";
        scripted.output.clear();
        Cbuf_InsertText("echo before\n" + std::string(command));
        Cbuf_Run();
        EXPECT_EQ(scripted.output, before) << command;
        re().frame();
        EXPECT_EQ(printedWhenRead, before) << command;
        EXPECT_EQ(scripted.takeOutput(), before + printed) << command;
    }
}

// The file system says why a file could not be written; the shot does not then claim that it was.
TEST_P(LevelShot, NoShotIsAnnouncedThatWasNotWritten)
{
    engine.putFile("maps/yard.bsp", writeMap({.world = {.brushes = roomBrushes({{0, 0, 0}, {64, 64, 64}})}}));
    // A plain file of that name keeps the folder from being made, so each shot fails on opening.
    // This shows only when the frame is drawn; the command itself still says nothing.
    engine.putFile("screenshots", "a file where the folder belongs");
    engine.putFile("levelshots", "a file where the folder belongs");
    startAt(3, 2, GetParam());
    re()->RE_LoadWorldMap("maps/yard.bsp");

    const struct {
        const char* command;
        const char* name;
    } cases[] = {
        {"screenshot", "screenshots/shot0000.tga"},      {"screenshotJPEG", "screenshots/shot0000.jpg"},
        {"screenshot mine", "screenshots/mine.tga"},     {"screenshotJPEG mine", "screenshots/mine.jpg"},
        {"screenshot levelshot", "levelshots/yard.tga"},
    };
    for (const auto& [command, name] : cases) {
        EXPECT_THAT(engine.run(command), IsEmpty()) << command;
        EXPECT_EQ(printedBy([&] { re().frame(); }), "Failed to open " + std::string(name) + "\n") << command;
        EXPECT_FALSE(exists(name)) << command;
    }
}
