// Where a module's library is looked for, and when the user is asked about it.
#include "core/cvar.h"
#include "core/text.h"
#include "platform/services/module_library.h"
#include "tests/vm/fixture.h"
#include "vm/system.h"

// Not reset by the fixture; the first test reads and clears it after each step.
static int questions;
static bool consent;

class ModuleLibrary : public Bytecode {
protected:
    ModuleLibrary()
    {
        // A dedicated server loads libraries without asking, which would hide the questions.
        Cvar_SetForced("dedicated", "0");
        // Stands in for the dialog: counts the question, then gives the prepared answer.
        sys_confirmWarning = [](const char*, const char*) { return questions++, consent; };
    }

    static std::string fileName(const char* module) { return Com_Fmt(MODULE_LIBRARY_FORMAT, module); }
    static bytes_t library() { return loadFile(std::filesystem::path(EXERCISE_DIRECTORY) / fileName("exercise")); }

    // The library is unloaded at once, so each call searches and asks afresh.
    static bool loads(const char* module = "exercise")
    {
        const auto loaded = Sys_OpenModuleDll(module, nullptr);
        if (loaded) {
            EXPECT_EQ(loaded->fileName, fileName(module));
            Sys_UnloadDll(loaded->handle);
        }
        return loaded.has_value();
    }
};

TEST_F(ModuleLibrary, OnlyConsentStartsFiveQuietMinutes)
{
    EXPECT_FALSE(loads());
    EXPECT_EQ(questions, 0) << "there is no file to ask about";
    engine.putFile(fileName("exercise"), library());

    // A refusal is not remembered: the next try, 1 ms later, asks again. Consent then covers loads
    // up to and including 300000 ms later, even though the answer would now be no; one more
    // millisecond brings the question back.
    const struct {
        int32_t msecLater;
        bool answer, isAsked, isLoaded;
    } steps[] = {
        {0, false, true, false},      {1, false, true, false}, {1, true, true, true},
        {300000, false, false, true}, {1, false, true, false},
    };
    for (const auto& step : steps) {
        scripted.now += step.msecLater;
        consent = step.answer;
        EXPECT_EQ(loads(), step.isLoaded) << &step - steps;
        EXPECT_EQ(std::exchange(questions, 0), step.isAsked) << &step - steps;
    }

    // The five minutes are over and consent is still false, so either variable has to be enough by
    // itself.
    for (const char* exemption : {"dedicated", "com_blindlyLoadDLLs"}) {
        Cvar_SetForced(exemption, "1");
        EXPECT_TRUE(loads()) << exemption;
        Cvar_SetForced(exemption, "0");
    }
}

TEST_F(ModuleLibrary, IsFoundOnlyInTheGameDirectoryOfTheBaseOrCdRoot)
{
    const scratchDirectory_t disc;
    // One copy in mod and one in the disc's root, so that each rejected name below would lead to a
    // real file if it were simply followed.
    disc.putFile("mod/" + fileName("exercise"), library());
    disc.putFile(fileName("exercise"), library());
    Cvar_SetForced("fs_cdpath", disc.path().string().c_str());
    consent = true;
    for (const char* game : {"", "mod/..", "mod/../mod", "."}) {
        Cvar_SetForced("fs_game", game);
        EXPECT_FALSE(loads()) << game;
    }
    Cvar_SetForced("fs_game", "mod");
    EXPECT_TRUE(loads());
    // The one question is for "mod"; the rejected names were turned down before asking.
    EXPECT_EQ(questions, 1);
}

TEST_F(ModuleLibrary, IsPassedOverWhenBrokenOrRestricted)
{
    consent = true;
    engine.putFile(fileName("junk"), "not a library");
    EXPECT_FALSE(loads("junk"));

    bytes_t renamed = library();
    // Spoils each occurrence of the entry point's name. A changed one no longer matches, so the
    // search moves on and the loop ends.
    for (const bytes_t name = toBytes("vmMain"); const auto found = std::ranges::search(renamed, name);)
        found.back() = 'x';
    engine.putFile(fileName("mainless"), renamed);
    EXPECT_FALSE(loads("mainless"));

    // This time the library is intact, so going straight to the vm file is due to fs_restrict.
    engine.putDirectory(EXERCISE_DIRECTORY);
    Cvar_SetForced("fs_restrict", "1");
    EXPECT_THAT(printedBy([] { VM_Create("exercise", echoCall, VM_NATIVE); }), testing::StartsWith("Loading vm file"));
}
