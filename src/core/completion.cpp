/*
 * Completes a word in up to two passes over the same names. The first pass counts the matches and
 * shrinks their common beginning, the line is rewritten with it, and when several names match a
 * second pass prints them. Com_CompleteConsoleLine picks the names: maps or demos after certain
 * commands, otherwise commands and cvars. The passes share one static state, which startCompleting
 * must reset first.
 */
#include "core/completion.h"

#include "core/cvar.h"
#include "core/host.h"
#include "core/limits.h"
#include "core/print.h"
#include "core/secret.h"
#include "core/text.h"

#include <algorithm>
#include <cstring>

using nameLister_t = void (*)(const nameVisitor_t& visit);

static struct {
    char word[MAX_EDIT_LINE];
    int matches;
    char shortest[MAX_STRING_CHARS]; // what all the matches begin with
} completion;

const char* Com_CompletionPrefix()
{
    return completion.word;
}

static void startCompleting(const char* word)
{
    completion = {};
    VK_strncpyz(completion.word, word);
}

static void collectMatch(const char* name)
{
    if (!VK_StartsWithNoCase(name, completion.word))
        return;
    if (completion.matches++ == 0) {
        VK_strncpyz(completion.shortest, name);
        return;
    }
    // Cuts the shared text where this name departs from it: "q3dm1" and then "q3dm17" leave
    // "q3dm1", and "q3tourney" after them leaves "q3".
    char* shared = completion.shortest;
    for (; *shared && VK_tolower(*shared) == VK_tolower(*name); name++)
        shared++;
    *shared = '\0';
}

// Tests against the shared beginning, not the typed word; after the first pass both select the
// same names.
static void listName(const char* name)
{
    if (VK_StartsWithNoCase(name, completion.shortest))
        Com_Print("    %s\n", name);
}

static void listCvar(const char* name)
{
    if (VK_StartsWithNoCase(name, completion.shortest))
        Com_Print("    %-32s ^7\"%s^7\"\n", name, Com_ShownValue(name, Cvar_TextOf(name)));
}

static void moveCursorToEnd(editField_t& field)
{
    field.cursor = static_cast<int>(std::strlen(field.buffer));
}

static void completeArgument(editField_t& field, const char* command, const char* word, nameLister_t forEachName)
{
    startCompleting(word);
    forEachName(collectMatch);
    Com_sprintf(field.buffer, "\\%s %s", command, completion.matches > 0 ? completion.shortest : completion.word);

    // A directory gets no space, so that typing can go on inside it.
    const bool isDirectory = std::string_view(completion.shortest).ends_with('/');
    if (completion.matches == 1 && !isDirectory)
        VK_strcat(field.buffer, " ");
    moveCursorToEnd(field);

    if (completion.matches > 1) {
        Com_Print("]%s\n", field.buffer);
        forEachName(listName);
    }
}

// The word is argument 0 less a slash, so it always stands in the line that was typed.
static void appendRestOfLine(editField_t& field, std::string_view typed)
{
    const std::string_view word = completion.word;
    VK_strcat(field.buffer, typed.substr(typed.find(word) + word.size()));
}

static void completeName(editField_t& field)
{
    Cmd_ForEachName(collectMatch);
    Cvar_ForEachName(collectMatch);
    if (completion.matches == 0)
        return;

    // The copy is needed because the field is overwritten before the rest of the line is taken
    // from it. With "map" as the only match, "\ma x" has the word "ma" and the rest " x", which
    // gives "\map x".
    const editField_t typed = field;
    Com_sprintf(field.buffer, "\\%s", completion.shortest);
    if (completion.matches == 1) {
        if (Cmd_ArgCount() == 1)
            VK_strcat(field.buffer, " ");
        else
            appendRestOfLine(field, typed.buffer);
        moveCursorToEnd(field);
        return;
    }

    // Set before the rest is appended, so the cursor stays right behind the shared beginning,
    // where more letters narrow the choice.
    moveCursorToEnd(field);
    appendRestOfLine(field, typed.buffer);
    Com_Print("]%s\n", field.buffer);
    Cmd_ForEachName(listName);
    Cvar_ForEachName(listCvar);
}

void Com_CompleteConsoleLine(editField_t& field)
{
    constexpr std::string_view MAP_COMMANDS[] = {"map", "devmap", "vvk", "devvvk", "zup", "devzup"};

    Cmd_ParseArgs(field.buffer);
    const char* first = Cmd_Arg(0);
    startCompleting(first + Com_IsCommandMark(*first));

    fixedText_t<MAX_EDIT_LINE> command(completion.word);
    VK_strtolower(command.chars);
    // Only a whole command name leads on to its arguments; "ma" is still completed as a name.
    if (std::ranges::count(MAP_COMMANDS, command.view()) > 0)
        completeArgument(field, command.c_str(), Cmd_Arg(1), FS_ForEachMapName);
    else if (command.view() == "demo")
        completeArgument(field, "demo", Cmd_Arg(1), FS_ForEachDemoName);
    else if (command.view() == "callvote" && VK_EqualNoCase(Cmd_Arg(1), "map"))
        completeArgument(field, "callvote map", Cmd_Arg(2), FS_ForEachMapName);
    else if (!command.empty())
        completeName(field);
}
