/*
 * Turns the server's gamestate into cl.levelState and cl.baselineStates, and writes the two out
 * again as a message. The config strings lie end to end in one block of text, with an offset for
 * each index. Both the parser and the later "cs" command store them through checkedIndex and
 * storeConfigstring, which raise an error for a bad index or a full block before anything is
 * written. Once a gamestate has been read, CL_ParseGamestate hands over to the loading of the
 * level.
 */
#include "client/connection/gamestate.h"

#include "client/connection/level_load.h"
#include "client/connection/pack_download.h"
#include "client/connection/system_info.h"
#include "client/console/console.h"
#include "client/http/download.h"
#include "client/state.h"
#include "filesystem/filesystem.h"
#include "network/delta.h"

static int checkedIndex(int index)
{
    if (index < 0 || index >= MAX_CONFIGSTRINGS)
        Com_RaiseError(ERRLVL_DROP, "configstring > MAX_CONFIGSTRINGS");
    return index;
}

static void storeConfigstring(gamestateBlock_t& block, int index, std::string_view text)
{
    const auto size = static_cast<int32_t>(text.size() + 1);
    // Compares with the room left, terminator included: with 10 characters free a text of 9 fits
    // and one of 10 raises the error.
    if (size > MAX_GAMESTATE_CHARS - block.textUsed)
        Com_RaiseError(ERRLVL_DROP, "MAX_GAMESTATE_CHARS exceeded");
    VK_strncpyz({block.textData + block.textUsed, text.size() + 1}, text);
    block.configOffsets[index] = block.textUsed;
    block.textUsed += size;
}

static void parseItems(msg_t& msg)
{
    // Offset 0 belongs to the strings that were never set, so the first one stored begins at 1.
    cl.levelState.textUsed = 1;
    for (int opcode; (opcode = MSG_ReadU8(msg)) != svc_end;) {
        if (opcode == svc_configstring) {
            const int index = checkedIndex(MSG_ReadInt16(msg));
            storeConfigstring(cl.levelState, index, MSG_ReadBigInfoString(msg));
        } else if (opcode == svc_baseline) {
            const int number = MSG_GetBits(msg, ENTITY_NUMBER_BITS);
            MSG_ReadEntityDelta(msg, {}, cl.baselineStates[number], number);
        } else {
            Com_RaiseError(ERRLVL_DROP, "CL_ParseGamestate: bad command byte");
        }
    }
}

// The commands that came during a long download may have pushed one another out of the ring. The gamestate makes up
// for them, so the next client game must not ask for those.
static void skipLostServerCommands()
{
    // In 64 bits, since the difference of two distant 32-bit numbers could overflow.
    if (int64_t{conn.serverCmdNum} - conn.serverCmdHandedOut > COMMAND_RING_SIZE)
        conn.serverCmdHandedOut = conn.serverCmdNum;
}

void CL_ParseGamestate(msg_t& msg)
{
    Con_Close();
    conn.requestCount = 0;
    // Only the level's state goes. The channel and the command numbers in conn carry on from level
    // to level.
    CL_ClearBlock(cl);

    // What was being fetched was for the last level.
    CL_AbandonPackDownload();
    DL_ConnectionClosed();

    conn.serverCmdNum = MSG_ReadInt32(msg);
    skipLostServerCommands();
    parseItems(msg);
    conn.slotNumber = MSG_ReadInt32(msg);
    conn.packFeed = MSG_ReadInt32(msg);
    if (MSG_ReadPastEnd(msg)) // the caller's error, which need not wait for a level to load
        return;

    // The system info and the game directory are settled first, since what counts as missing
    // depends on them.
    CL_ApplySystemInfo();
    FS_RestartIfGameChanged(conn.packFeed);
    CL_CheckLevelFiles();
    Cvar_SetForced("cl_paused", "0");
}

void CL_WriteGamestateMessage(msg_t& msg)
{
    // A server message opens with the number of the last client command it acknowledges; here that
    // is the newest, so none is left waiting.
    MSG_WriteInt32(msg, conn.cmdQueued);
    MSG_WriteU8(msg, svc_gamestate);
    MSG_WriteInt32(msg, conn.serverCmdNum);
    for (int index = 0; index < MAX_CONFIGSTRINGS; index++) {
        if (const char* text = cl.levelState.text(index); *text) {
            MSG_WriteU8(msg, svc_configstring);
            MSG_WriteInt16(msg, index);
            MSG_WriteBigInfoString(msg, text);
        }
    }
    for (const netEntityState_t& baseline : cl.baselineStates) {
        // Entity number 0 marks a baseline that was never filled in.
        if (baseline.entityNumber != 0) {
            MSG_WriteU8(msg, svc_baseline);
            MSG_WriteDeltaEntity(msg, nullptr, &baseline, true);
        }
    }
    MSG_WriteU8(msg, svc_end);
    MSG_WriteInt32(msg, conn.slotNumber);
    MSG_WriteInt32(msg, conn.packFeed);
    // The first svc_end closed the list of items; this one ends the message.
    MSG_WriteU8(msg, svc_end);
}

void CL_UpdateConfigstring()
{
    const int changed = checkedIndex(VK_atoi(Cmd_Arg(1)));
    const std::string_view newText = Cmd_JoinArgsFrom(2);
    if (newText == cl.levelState.text(changed))
        return;

    // The strings have no gaps between them, so a longer one cannot be changed in place.
    // Exchanging 5 characters for 8 takes textUsed from 100 to 103. The new block is built apart,
    // because the unchanged texts are still read from the old one. An empty text is left out and
    // keeps offset 0.
    gamestateBlock_t packed{.textUsed = 1};
    for (int index = 0; index < MAX_CONFIGSTRINGS; index++) {
        if (const std::string_view text = index == changed ? newText : cl.levelState.text(index); !text.empty())
            storeConfigstring(packed, index, text);
    }
    cl.levelState = packed;
    if (changed == CONFIGSTRING_SYSTEMINFO)
        CL_ApplySystemInfo();
}
