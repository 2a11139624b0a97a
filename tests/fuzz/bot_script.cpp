// Any bytes as a script that may include itself and one other file, read on past its errors, and as a map's entity
// text. Every token is well formed and nothing leaks.
#include "botlib/aas/map_entities.h"
#include "botlib/script/precompiler.h"
#include "tests/botlib/host.h"
#include "tests/fuzz/fuzz.h"

// Writes each input into the bot files as the script f and uses it twice: readScript pulls tokens
// from it through the precompiler, then the same bytes become a map's entity text. setUp has to
// boot the engine and connect the bot library first, and it puts in place the header h that the
// first seed includes. The zone's byte count is taken before both passes and compared after them,
// so anything either pass leaves allocated there aborts the run.
static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    engine.boot();
    connectBotLibrary();
    // Neither conditional is closed, so the header ends with both still open. Including it again
    // finds H defined and skips the body.
    engine.putFile("botfiles/h", "#ifndef H\n#define H(a, b) a##b #a\n#if 1\n");
    return {toBytes("#include \"h\"\n#include <f>\nH(x, 1) \"a\\n\\x41\" \"b\" 'c' 0x1Fu 0b1 017 .5 /* c */ // d\n"),
            toBytes("#define A(x) B(x x) \\\n 2\n#define B(y) [y]\nA((1))\n#undef A\n#pragma p\n#error e\n__DATE__"),
            toBytes("#if defined(A) || !0 && ~1 << 2\n#eval 7 % -2 ? 1 : 2\n#elif 1\n#else\n#endif\n"
                    "$evalfloat(1 / (2.5 - 3)) $evalint(1 >= 2 ^ 3)\n#ifdef A\n#evalfloat 1 * 2"),
            toBytes("{ \"origin\" \"1 -2.5 3e2\" } { \"a\" \"b\" }")};
}

static void readScript()
{
    // Only failed reads end the loop. A script that has run out keeps failing, so after its last
    // token the loop stops within 20 more rounds.
    constexpr int MAX_FAILED_READS = 20;
    const sourcePtr_t source = Src_LoadFile(BOTFILES_FOLDER, "f");
    Src_AddBuiltins(*source);
    scriptToken_t token;
    for (int failures = 0; failures < MAX_FAILED_READS; botHost.prints.clear()) {
        if (!Src_ReadToken(*source, token))
            failures++;
        else if (token.text.empty() || token.text.size() >= MAX_TOKEN || token.type == TOK_NONE)
            std::abort();
    }
}

static void run(testEngine_t& engine, std::span<const uint8_t> input)
{
    std::filesystem::remove(engine.root() / "basevk/botfiles/f"); // cheaper than truncating it
    engine.putFile("botfiles/f", input);
    const int zoneBytes = Z_Usage().mainBytes;
    readScript();

    botHost.entityText.emplace(input.begin(), input.end());
    AAS_LoadBspData();
    // Entity 0 stands for none: it starts the walk and also ends it.
    for (int entity = AAS_BspEntityAfter(0); entity; entity = AAS_BspEntityAfter(entity))
        AAS_BspEntityVector(entity, "origin");
    AAS_ReleaseBspData();
    Hunk_Clear();

    scripted.takeOutput();
    if (Z_Usage().mainBytes != zoneBytes)
        std::abort();
}

FUZZ_TARGET(bot_script, setUp, run);
