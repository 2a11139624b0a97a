// A menu that draws nothing: it takes the keys while it is open, and the main one hides the screen.
// The cvar ui_version overrides the version that it reports.
#include "client/key_codes.h"
#include "client/modules/ui_calls.h"
#include "tests/client/modules/probe_module.h"

const char MODULE_NAME[] = "ui";
const int PRINT_CALL = UISYS_Print;

static int cvarInteger(const char* name)
{
    return static_cast<int>(sysCall<float>(UISYS_CvarValue, name));
}

static void openMenu(int menu)
{
    memory.menu = menu;
    const int others = sysCall(UISYS_KeyCatcherGet) & ~CATCH_UI;
    sysCall(UISYS_KeyCatcherSet, menu == MENU_NONE ? others : others | CATCH_UI);
}

int runEntry(int entry, const int (&arguments)[MODULE_ARGUMENTS])
{
    static constexpr struct {
        const char* name;
        int argumentCount;
    } ENTRIES[] = {{"Version", 0}, {"Init", 1},       {"Shutdown", 0}, {"Key", 2},     {"Mouse", 2},
                   {"Refresh", 1}, {"Fullscreen", 0}, {"Menu", 1},     {"Command", 1}, {"ConnectScreen", 1}};

    if (entry == UIENTRY_GetApiVersion) {
        memory.traced = cvarInteger("ui_trace");
        return cvarInteger("ui_version") ? cvarInteger("ui_version") : UI_API_VERSION;
    }
    if (memory.traced >> entry & 1)
        printLine(ENTRIES[entry].name, arguments, ENTRIES[entry].argumentCount);
    if (entry == UIENTRY_SetActiveMenu)
        openMenu(arguments[0]);
    return entry == UIENTRY_IsFullscreen ? memory.menu == MENU_MAIN : memory.answers[entry];
}
