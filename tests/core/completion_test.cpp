/*
 * Types lines into an edit field, completes them in place and checks the text, the cursor and the
 * printed candidates. The files and names set up first are what there is to find.
 */
#include "core/completion.h"
#include "core/cvar.h"
#include "core/text.h"
#include "tests/support/scripted/engine.h"

#include <gtest/gtest.h>

TEST(Completion, FinishesNamesAndListsTheCandidates)
{
    testEngine_t engine;
    for (const char* file : {"maps/w1.bsp", "maps/w2.bsp", "demos/old/run.dm_68"})
        engine.putFile(file, "x");
    engine.boot();
    Cmd_AddCommand("zedFirst", nullptr);
    Cvar_Get("zedfinal", "3", 0);

    // The bar stands for the cursor.
    const struct {
        // A single match gets a space after it. Several are completed as far as they agree,
        // ignoring case: zedFirst and zedfinal share zedFi, spelled as in the first, and the
        // cursor stays there.
        const char *typed, *completed, *printed;
    } cases[] = {
        {"cvarl", "\\cvarlist |", ""},
        {"/cvarl \"a b\"", "\\cvarlist \"a b\"|", ""},
        {"ze 1", "\\zedFi| 1", "]\\zedFi 1\n    zedFirst\n    zedfinal                         ^7\"3^7\"\n"},
        {"qqq", "|qqq", ""},
        {"\\", "|\\", ""},
        {"map w", "\\map w|", "]\\map w\n    w1\n    w2\n"},
        {"/DEVZUP W1", "\\devzup w1 |", ""},
        {"callvote MAP x", "\\callvote map x|", ""},
        {"demo o", "\\demo old/|", ""},
    };
    for (const auto& [typed, completed, printed] : cases) {
        editField_t field{};
        VK_strncpyz(field.buffer, typed);
        EXPECT_EQ(printedBy([&] { Com_CompleteConsoleLine(field); }), printed);
        EXPECT_EQ(std::string(field.buffer).insert(static_cast<size_t>(field.cursor), "|"), completed);
    }
}
