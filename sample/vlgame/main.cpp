/*
 * Receives the server's calls in moduleMain and passes each to the function that does the work, on
 * the one level that is defined here. Calls without a result of their own return 0.
 */
#include "sample/vlgame/game.h"

level_t level = {};

static bool runConsoleCommand()
{
    const text_t command = askText(GTRAP_ARG_STRING, 0);
    if (equal(command, "addbot"))
        addBot(askText(GTRAP_ARG_STRING, 1));
    else if (equal(command, "positions"))
        printPositions();
    else
        return false;
    return true;
}

word_t moduleMain(int command, const int (&arguments)[MODULE_ARGUMENTS])
{
    switch (command) {
    case GAMEENTRY_Init:
        // The level comes first, because loading the bot library uses level.time.
        startLevel(arguments[0], arguments[2]);
        startBots(arguments[2]);
        break;
    case GAMEENTRY_Shutdown: stopBots(arguments[0]); break;
    case GAMEENTRY_ClientConnect: connectPlayer(arguments[0], arguments[1], arguments[2]); break;
    case GAMEENTRY_ClientBegin: spawnPlayer(arguments[0]); break;
    case GAMEENTRY_ClientUserinfoChanged: readPlayerName(arguments[0]); break;
    case GAMEENTRY_ClientDisconnect: disconnectPlayer(arguments[0]); break;
    case GAMEENTRY_ClientCommand: runPlayerCommand(arguments[0]); break;
    case GAMEENTRY_ClientThink: runPlayerInput(arguments[0]); break;
    case GAMEENTRY_RunFrame: runLevel(arguments[0]); break;
    // The result tells the server whether the command was one of this module's.
    case GAMEENTRY_ConsoleCommand: return runConsoleCommand();
    case GAMEENTRY_BotFrame: runBots(arguments[0]); break;
    }
    return 0;
}
