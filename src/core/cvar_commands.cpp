// The console commands that show and change cvars.
#include "core/cvar_table.h"

#include "core/limits.h"
#include "core/numeric.h"
#include "core/pattern.h"
#include "core/print.h"
#include "core/secret.h"
#include "core/text.h"

#include <cstring>

// Prints the cvar named by the first word, or sets it when a second word follows. False means only
// that no cvar has that name; once one is found, the result is true whatever the set does. Words
// after the second are ignored here.
bool Cvar_TryCommand()
{
    const cvarRecord_t* cvar = Cvar_Find(Cmd_Arg(0));
    if (!cvar)
        return false;
    if (Cmd_ArgCount() > 1) {
        Cvar_SetChecked(cvar->name, Cmd_Arg(1));
        return true;
    }
    Com_Print("\"%s\" is:\"%s^7\" default:\"%s^7\"\n", cvar->name, Com_ShownValue(cvar->name, cvar->string),
              Com_ShownValue(cvar->name, cvar->defaultString));
    if (cvar->latched)
        Com_Print("latched: \"%s\"\n", Com_ShownValue(cvar->name, cvar->latched));
    return true;
}

static void toggleCommand()
{
    // The value is cut toward zero before the test, so 0.5 counts as off and becomes 1, while 2
    // becomes 0.
    if (Cmd_ArgCount() == 2)
        Cvar_SetChecked(Cmd_Arg(1), Math_FloatToInt(Cvar_ValueOf(Cmd_Arg(1))) ? "0" : "1");
    else
        Com_Print("usage: toggle <variable>\n");
}

// The value is as many whole arguments as fit.
static cvarRecord_t* setFromArguments()
{
    constexpr size_t JOINED_LIMIT = MAX_STRING_CHARS - 2;
    char value[MAX_STRING_CHARS] = "";
    size_t length = 0;
    for (int i = 2; i < Cmd_ArgCount(); i++) {
        // Counts one separator for each argument. A single argument of 1020 characters gives 1021
        // and is kept; one of 1021 gives 1022 and is dropped with all that follow, so value stays
        // within its 1024 bytes.
        length += std::strlen(Cmd_Arg(i)) + 1;
        if (length >= JOINED_LIMIT)
            break;
        if (i > 2)
            VK_strcat(value, " ");
        VK_strcat(value, Cmd_Arg(i));
    }
    return Cvar_Set2(Cmd_Arg(1), value, false);
}

static void setCommand()
{
    if (Cmd_ArgCount() >= 3)
        setFromArguments();
    else
        Com_Print("usage: set <variable> <value>\n");
}

static void setWithFlag(const char* usage, cvarFlag_t flag)
{
    // Exactly one value is accepted, unlike set, which joins several.
    if (Cmd_ArgCount() != 3) {
        Com_Print("%s", usage);
        return;
    }
    cvarRecord_t* cvar = setFromArguments();
    // Must come before the flag is added: only a flag that the cvar lacked is reported as
    // modified, and afterwards this would give zero.
    cvar_modifiedFlags |= flag & ~cvar->flags;
    cvar->flags |= flag;
}

static void resetCommand()
{
    if (Cmd_ArgCount() == 2)
        Cvar_RestoreDefault(Cmd_Arg(1));
    else
        Com_Print("usage: reset <variable>\n");
}

static void cvarlistCommand()
{
    constexpr std::pair<cvarFlag_t, char> COLUMNS[] = {
        {CVF_SERVERINFO, 'S'}, {CVF_USERINFO, 'U'}, {CVF_READONLY, 'R'}, {CVF_SETONCE, 'I'},
        {CVF_SAVE, 'A'},       {CVF_LATCHED, 'L'},  {CVF_CHEAT, 'C'},
    };

    int total = 0;
    // The count rises in the loop header, so cvars that the pattern skips are in the total too.
    for (const cvarRecord_t* cvar = Cvar_Newest(); cvar; cvar = cvar->next, total++) {
        if (!Com_MatchPattern(Cmd_Arg(1), cvar->name, false))
            continue;
        // The extra element stays zero and ends the text after the last column.
        char letters[std::size(COLUMNS) + 1] = "";
        for (char* out = letters; const auto& [flag, letter] : COLUMNS)
            *out++ = cvar->flags & flag ? letter : ' ';
        Com_Print("%s %s \"%s\"\n", letters, cvar->name, Com_ShownValue(cvar->name, cvar->string));
    }
    Com_Print("\n%i total cvars\n", total);
    Com_Print("%i cvar indexes\n", MAX_CVARS - Cvar_FreeRecords());
}

static void restartCommand()
{
    for (cvarRecord_t* next = Cvar_Newest(); next;) {
        cvarRecord_t& cvar = *next;
        // Read first, because the cvar may be removed below.
        next = cvar.next;
        if (cvar.flags & (CVF_SETONCE | CVF_READONLY | CVF_KEEP))
            continue;
        // Such a cvar goes altogether, its flags reported while the record still holds them; the
        // others return to their default.
        if ((cvar.flags & CVF_USERMADE) && !cvar.registered) {
            cvar_modifiedFlags |= cvar.flags;
            Cvar_Remove(cvar);
        } else {
            Cvar_DropLatched(cvar);
            Cvar_SetForced(cvar.name, cvar.defaultString);
        }
    }
}

void Cvar_AddCommands()
{
    Cmd_AddCommand("toggle", toggleCommand);
    Cmd_AddCommand("set", setCommand);
    Cmd_AddCommand("sets", [] { setWithFlag("usage: sets <variable> <value>\n", CVF_SERVERINFO); });
    Cmd_AddCommand("setu", [] { setWithFlag("usage: setu <variable> <value>\n", CVF_USERINFO); });
    Cmd_AddCommand("seta", [] { setWithFlag("usage: seta <variable> <value>\n", CVF_SAVE); });
    Cmd_AddCommand("reset", resetCommand);
    Cmd_AddCommand("cvarlist", cvarlistCommand);
    Cmd_AddCommand("cvar_restart", restartCommand);
}
