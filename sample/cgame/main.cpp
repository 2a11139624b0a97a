/*
 * Answers the engine's calls to the client module: it loads the map once, then draws a frame
 * whenever asked. Init has to come first, since it fills the painter and the snapshot counters
 * that drawing relies on. Each frame stores its time in the shared view, takes in snapshots,
 * predicts the player, and draws the world with the status over it.
 */
#include "sample/cgame/view.h"

view_t view;

static text_t mapFile;

static text_t mapName()
{
    constexpr int SERVER_INFO = 0;
    // Static, to stay off the module's 128 KB stack.
    static gamestateBlock_t gamestate;
    sysCall(CGSYS_Gamestate, &gamestate);
    return infoValue(gamestate.text(SERVER_INFO), "mapname");
}

static void start(int messageNumber, int commandNumber)
{
    mapFile = text_t("maps/", mapName(), ".bsp");
    sysCall(CGSYS_ClipLoadMap, mapFile);
    loadScene(mapFile);
    view.painter.start();
    startSnapshots(messageNumber, commandNumber);
}

static void drawStatus(bool isDemo)
{
    // Starts at one for the player whose view this is, who is counted apart from the snapshot's
    // entities.
    int players = 1;
    for (int i = 0; i < view.later.entityCount; i++)
        players += view.later.entities[i].eType == KIND_PLAYER;
    view.painter.fill(SCREEN_WIDTH / 2 - 1, SCREEN_HEIGHT / 2 - 1, 2, 2, WHITE);
    view.painter.fill(0, SCREEN_HEIGHT - 24, SCREEN_WIDTH, 24, SHADE);
    view.painter.centeredText(SCREEN_HEIGHT - 17.6f, 12.8f, GOLD,
                              text_t("gems ", view.later.playerState.PS_STATS[STAT_ITEMS], "    players ", players,
                                     isDemo ? text_t("    demo") : text_t("    ping ", view.later.ping)));
}

static void drawFrame(int time, bool isDemo)
{
    static bool hasDrawn;
    view.time = time;
    sysCall(CGSYS_UserCmdValue, 0, 1.0f);
    followSnapshots();
    if (!view.hasSnapshot) {
        // Until a snapshot has arrived there is nothing to predict or blend, so the screen is
        // black.
        view.painter.fill(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, {0, 0, 0, 1});
        return;
    }
    predictPlayer(isDemo);
    drawScene();
    drawStatus(isDemo);
    if (!hasDrawn)
        sysCall(CGSYS_Print, text_t("Drawing ", mapFile, '\n'));
    hasDrawn = true;
}

word_t moduleMain(int command, const int (&arguments)[MODULE_ARGUMENTS])
{
    switch (command) {
    case CGENTRY_Init: start(arguments[0], arguments[1]); break;
    case CGENTRY_DrawActiveFrame: drawFrame(arguments[0], arguments[2]); break;
    case CGENTRY_CrosshairPlayer:
    case CGENTRY_LastAttacker: return -1;
    }
    return 0;
}
