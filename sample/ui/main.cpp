// The user interface: two menus whose rows each run a command, and the screen shown while connecting.
#include "client/key_codes.h"
#include "client/modules/records.h"
#include "client/modules/ui_calls.h"
#include "sample/common/arithmetic.h"
#include "sample/common/painter.h"

// Answers the client's calls through moduleMain, which turns them into changes of the menu state
// or into drawing. openMenu decides which table rows() returns, so keys, pointer and drawing work
// on the same rows. The keyboard and the pointer both set chosenRow, and the later input wins. The
// init call has to come before drawing, because it starts the painter and registers the backdrop.
constexpr int ROW_COUNT = 3;
constexpr float FIRST_ROW_Y = 232, ROW_HEIGHT = 44;
constexpr int APPEND_TO_BUFFER = 2;

namespace {

struct row_t {
    const char* label;
    const char* command;
};

} // namespace

constexpr row_t MAIN_ROWS[ROW_COUNT] = {
    {"Play", "map sample\n"},
    {"Play with bots", "map sample; addbot; addbot; addbot\n"},
    {"Quit", "quit\n"},
};

constexpr row_t GAME_ROWS[ROW_COUNT] = {
    {"Resume", ""},
    {"Leave the game", "disconnect; killserver\n"},
    {"Quit", "quit\n"},
};

static painter_t<UISYS_GlConfig, UISYS_RendRegisterShaderNoMip, UISYS_RendSetColor, UISYS_RendDrawPic> painter;
static int backdrop;
// chosenRow stays between 0 and ROW_COUNT - 1, and both tables have that length, so it is a valid
// index whichever menu is open.
static int openMenu, chosenRow;
static float pointerX, pointerY;

static const row_t* rows()
{
    return openMenu == MENU_MAIN ? MAIN_ROWS : GAME_ROWS;
}

static void showMenu(int menu)
{
    // Showing the menu that is already open keeps its row and pointer. A newly opened one puts the
    // pointer at y 254, the middle of the first row, to agree with chosenRow.
    if (menu != openMenu) {
        chosenRow = 0;
        pointerX = SCREEN_WIDTH * 0.8f;
        pointerY = FIRST_ROW_Y + ROW_HEIGHT / 2;
    }
    if (menu == MENU_MAIN && openMenu != MENU_MAIN)
        sysCall(UISYS_Print, "Showing the main menu\n");
    openMenu = menu;
    // Changes only the menu's own bit, so that other catchers of keys, such as the console, keep
    // theirs.
    const int others = sysCall(UISYS_KeyCatcherGet) & ~CATCH_UI;
    sysCall(UISYS_KeyCatcherSet, menu == MENU_NONE ? others : others | CATCH_UI);
}

static void pressKey(int key)
{
    if (key == KEY_UPARROW || key == KEY_DOWNARROW) {
        // Going up adds ROW_COUNT - 1 instead of subtracting 1, since the remainder of a negative
        // number would be negative: from row 0, (0 + 2) % 3 is 2.
        chosenRow = (chosenRow + (key == KEY_UPARROW ? ROW_COUNT - 1 : 1)) % ROW_COUNT;
        return;
    }
    const bool chooses = key == KEY_ENTER || key == KEY_KP_ENTER || key == KEY_MOUSE1;
    if (chooses) {
        sysCall(UISYS_CvarSet, "com_errorMessage", "");
        sysCall(UISYS_CommandExecute, APPEND_TO_BUFFER, rows()[chosenRow].command);
    }
    // Comes after the command is sent, because closing the menu changes which rows openMenu
    // selects. The main menu stays open after a choice and ignores escape.
    if (openMenu == MENU_INGAME && (chooses || key == KEY_ESCAPE))
        showMenu(MENU_NONE);
}

static void movePointer(int dx, int dy)
{
    pointerX = clamp(pointerX + static_cast<float>(dx), 0.0f, SCREEN_WIDTH);
    pointerY = clamp(pointerY + static_cast<float>(dy), 0.0f, SCREEN_HEIGHT);
    // Only the height counts: at y 300, 68 / 44 is cut to row 1. Positions above or below the rows
    // choose the first or last one.
    chosenRow = clamp(static_cast<int>((pointerY - FIRST_ROW_Y) / ROW_HEIGHT), 0, ROW_COUNT - 1);
}

static void drawTitle(bool hidesEverything)
{
    if (hidesEverything)
        painter.picture(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, backdrop);
    painter.fill(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, SHADE);
    painter.centeredText(72, 77, GOLD, text_t("brakk"));
    painter.centeredText(156, 12.8f, WHITE, text_t("the sample game"));
}

static void drawMenu()
{
    drawTitle(openMenu == MENU_MAIN);
    for (int row = 0; row < ROW_COUNT; row++) {
        const float y = FIRST_ROW_Y + ROW_HEIGHT * static_cast<float>(row);
        if (row == chosenRow)
            painter.fill(160, y, SCREEN_WIDTH - 320, ROW_HEIGHT, SHADE);
        painter.centeredText(y + 10, 25.6f, row == chosenRow ? GOLD : WHITE, text_t(rows()[row].label));
    }
    painter.centeredText(392, 12.8f, {1, 0.4f, 0.3f, 1}, askText(UISYS_CvarString, "com_errorMessage"));
    painter.centeredText(440, 12.8f, WHITE, text_t("WASD walk   Space jump   T talk   B add a bot   ` console"));
    painter.fill(pointerX - 3, pointerY - 3, 6, 6, GOLD);
}

static void drawConnectScreen()
{
    static uiConnInfo_t connection;
    sysCall(UISYS_ClientState, &connection);
    drawTitle(true);
    painter.centeredText(FIRST_ROW_Y, 12.8f, WHITE, text_t("Connecting to ", connection.targetServer));
    painter.centeredText(FIRST_ROW_Y + ROW_HEIGHT, 12.8f, WHITE, text_t(connection.lastPrint));
}

word_t moduleMain(int command, const int (&arguments)[MODULE_ARGUMENTS])
{
    switch (command) {
    case UIENTRY_GetApiVersion: return UI_API_VERSION;
    case UIENTRY_Init:
        painter.start();
        backdrop = sysCall(UISYS_RendRegisterShaderNoMip, "menu/backdrop");
        break;
    case UIENTRY_KeyEvent:
        // Ignores events whose second argument is zero, and all keys while no menu is open.
        if (arguments[1] && openMenu != MENU_NONE)
            pressKey(arguments[0]);
        break;
    case UIENTRY_MouseEvent:
        // An event without motion must not reach movePointer, which would take the choice back
        // from the arrow keys to the row at the pointer's height.
        if (arguments[0] || arguments[1])
            movePointer(arguments[0], arguments[1]);
        break;
    case UIENTRY_Refresh:
        if (openMenu != MENU_NONE)
            drawMenu();
        break;
    case UIENTRY_IsFullscreen: return openMenu == MENU_MAIN;
    case UIENTRY_SetActiveMenu: showMenu(arguments[0]); break;
    case UIENTRY_DrawConnectScreen: drawConnectScreen(); break;
    }
    return 0;
}
