/*
 * Takes the client from a server's name to an open channel, and back again. beginRequests notes
 * the state, the address and an overdue request time; CL_CheckForResend then repeats the request
 * that belongs to the state until the handler of the matching answer moves the state on. The
 * handlers ignore answers that come in the wrong state or from another host. From then on
 * conn.lastReceiveTime decides both whether the server has timed out and whether its "disconnect"
 * is believed. CL_CloseConnection clears cl and conn, so what must outlive a connection, such as
 * the target's name, is kept in cls.
 */
#include "client/connection/connection.h"

#include "client/cinematic/cinematic.h"
#include "client/client.h"
#include "client/connection/motd.h"
#include "client/connection/pack_download.h"
#include "client/console/console.h"
#include "client/cvars.h"
#include "client/demo.h"
#include "client/http/download.h"
#include "client/input/input.h"
#include "client/modules/ui.h"
#include "client/screen/screen.h"
#include "client/state.h"
#include "core/common.h"
#include "core/info.h"
#include "core/print.h"
#include "filesystem/filesystem.h"
#include "filesystem/pure.h"
#include "server/host.h"
#include "server/server.h"
#include "sound/sound.h"

#include <utility>

constexpr std::string_view LOCAL_SERVER = "localhost";
constexpr int32_t RESEND_MSEC = 3000;
// Must exceed RESEND_MSEC, or a request stamped with longAgo() would still have to wait.
constexpr int32_t LONG_AGO_MSEC = 9999;

// Anyone can forge a connectionless "disconnect", so it counts only from a server that has been silent this long.
constexpr int32_t BELIEVABLE_SILENCE_MSEC = 3000;

// One long frame makes the server look silent, so it takes more than this many in a row.
constexpr int TOLERATED_LATE_FRAMES = 5;

// Whatever was last sent at this time is due again.
static int32_t longAgo()
{
    // The clock may be younger than the span taken off: a clientTime of 500 gives -9499, which
    // still lies 9999 msec back.
    return Math_WrapSub(cls.clientTime, LONG_AGO_MSEC);
}

bool CL_HasOpenChannel()
{
    // The state alone does not tell: a peer of type ADDR_BOT means that nobody is at the other end
    // to be sent anything.
    return cls.state >= CONN_CONNECTED && conn.channel.peerAddress.addrType != ADDR_BOT;
}

bool CL_IsInLiveGame()
{
    return cls.state == CONN_ACTIVE && !conn.demoPlaying;
}

std::optional<netAddress_t> CL_ResolveServer(const char* name)
{
    netAddress_t address;
    if (!NET_ParseAddress(name, address)) {
        Com_Print("Bad server address\n");
        return std::nullopt;
    }
    // Port 0 means that the name had none: "host" gets PORT_SERVER, while "host:4000" keeps its
    // own.
    if (address.port() == 0)
        address.setPort(PORT_SERVER);
    return address;
}

void CL_PrintResolved(const char* name, const netAddress_t& address)
{
    const ipBytes_t& ip = address.ipBytes;
    Com_Print("%s resolved to %i.%i.%i.%i:%i\n", name, ip[0], ip[1], ip[2], ip[3], address.port());
}

void CL_StopLocalServer()
{
    // The cvar only asks for the stop. The server frame of no length lets the server act on it
    // before the caller goes on.
    Cvar_SetForced("sv_killserver", "1");
    SV_RunFrame(0);
}

void CL_ForgetServerPaks()
{
    if (sv_running->integer)
        return;
    FS_SetServerPaks("", "");
    FS_SetServerReferencedPaks("", "");
}

static void beginRequests(clConnectionState_t state, const netAddress_t& server)
{
    cls.state = state;
    conn.hostAddress = server;
    conn.requestCount = 0;
    // Makes the first request of this stage due at the next check, instead of RESEND_MSEC later.
    conn.lastRequestTime = longAgo();
}

void CL_ConnectCommand()
{
    if (Cmd_ArgCount() != 2) {
        Com_Print("usage: connect [server]\n");
        return;
    }
    // Copied first, so that nothing below depends on the command arguments staying as they are. It
    // has the capacity of cls.targetServer, so both hold the same text, even when a long name is
    // cut.
    const fixedText_t<sizeof cls.targetServer> name(Cmd_Arg(1));
    Cvar_SetForced("ui_singlePlayerActive", "0");
    CL_AskMotd();

    if (name.view() == LOCAL_SERVER)
        SV_ShutdownServer("Server quit\n");
    CL_StopLocalServer();
    CL_CloseConnection(true);
    Con_Close();

    // Stored before the lookup, so that "reconnect" can try the same name again after a failure.
    VK_strncpyz(cls.targetServer, name.view());
    const auto server = CL_ResolveServer(name.c_str());
    if (!server)
        return;
    CL_PrintResolved(name.c_str(), *server);
    // Must come after CL_CloseConnection, which would clear the address and set the state back to
    // CONN_DISCONNECTED.
    beginRequests(NET_IsLoopbackAddress(*server) ? CONN_CONNECTING : CONN_CHALLENGING, *server);
    cls.catcherBits = 0;
    Cvar_SetForced("cl_currentServerAddress", name.c_str());
}

void CL_ReconnectCommand()
{
    if (!cls.targetServer[0] || cls.targetServer == LOCAL_SERVER) {
        Com_Print("Can't reconnect to localhost.\n");
        return;
    }
    Cvar_SetForced("ui_singlePlayerActive", "0");
    Cbuf_AddText(Com_Fmt("connect \"%s\"\n", cls.targetServer)); // it may be the name of a demo, and hold anything
}

void CL_LocalMapLoading()
{
    if (!cl_running->integer)
        return;
    Con_Close();
    cls.catcherBits = 0;

    // The server sends the new gamestate over a channel that is open already.
    if (CL_HasOpenChannel() && NET_IsLoopbackAddress(conn.channel.peerAddress)) {
        cls.state = CONN_CONNECTED;
        cls.motdInfo[0] = conn.lastPrint[0] = '\0';
        CL_ClearBlock(cl.levelState);
        // Backdated as at a fresh connection, so that no interval counted from it holds up the
        // next packet.
        conn.lastSendTime = longAgo();
        SCR_UpdateScreen();
        return;
    }

    Cvar_SetForced("nextmap", ""); // a cinematic would run it as it stops
    CL_CloseConnection(true);
    VK_strncpyz(cls.targetServer, LOCAL_SERVER);
    netAddress_t server;
    NET_ParseAddress(LOCAL_SERVER, server);
    beginRequests(CONN_CONNECTING, server);
    cls.catcherBits = 0;
    SCR_UpdateScreen();
    // beginRequests has just made the request due, so it leaves now and not at the next frame's
    // check.
    CL_CheckForResend();
}

static void sendConnectRequest()
{
    const int32_t fakedProtocol = clientCvars.protocolFakeTo->integer;
    char userinfo[MAX_INFO_STRING];
    Cvar_CopyInfo(CVF_USERINFO, userinfo);
    // The three keys go into the local copy only, so the userinfo cvars stay as they are. A
    // nonzero fakedProtocol replaces the real number.
    Info_SetValueForKey(userinfo, "protocol", Com_Fmt("%i", fakedProtocol ? fakedProtocol : PROTOCOL_VERSION));
    // CL_HandleConnectResponse opens the channel with the same cvar, so both ends know this client
    // by one number.
    Info_SetValueForKey(userinfo, "vkport", Com_Fmt("%i", Cvar_IntOf("net_vkport")));
    Info_SetValueForKey(userinfo, "challenge", Com_Fmt("%i", conn.challengeNum));

    // The literal's size is 11 with its terminator, and MAX_INFO_STRING covers the longest
    // userinfo, so the request is never cut.
    char request[sizeof "connect \"\"" + MAX_INFO_STRING];
    const int length = VK_snprintf(request, "connect \"%s\"", userinfo);
    NET_SendOOBData(SIDE_CLIENT, conn.hostAddress, Bytes_Of(request).first(static_cast<size_t>(length)));
    // The request held the whole userinfo. With the flag left set, CL_SendChangedUserinfo would
    // send it a second time once connected.
    cvar_modifiedFlags &= ~CVF_USERINFO;
}

void CL_CheckForResend()
{
    const bool requesting = cls.state == CONN_CHALLENGING || cls.state == CONN_CONNECTING;
    // At a clientTime of 10000 a backdated request time is 1, so 9999 msec seem to have passed and
    // the request goes out. The next one follows when clientTime reaches 13000.
    if (!requesting || CL_MsecSince(conn.lastRequestTime) < RESEND_MSEC)
        return;
    conn.lastRequestTime = cls.clientTime;
    conn.requestCount++;

    if (cls.state == CONN_CHALLENGING)
        NET_SendOOBText(SIDE_CLIENT, conn.hostAddress, "getchallenge");
    else
        sendConnectRequest();
}

// The answer may come from another port, but not from another host: the next request holds the password.
void CL_HandleChallengeResponse(const netAddress_t& from)
{
    if (cls.state != CONN_CHALLENGING || !NET_CompareBaseAdr(from, conn.hostAddress)) {
        Com_Print("Unwanted challenge response received.  Ignored.\n");
        return;
    }
    conn.challengeNum = VK_atoi(Cmd_Arg(1));
    // Takes over the port that answered, and leaves CONN_CHALLENGING, so a second answer to a
    // repeated "getchallenge" is ignored.
    beginRequests(CONN_CONNECTING, from);
    Com_DevPrint("challengeResponse: %d\n", conn.challengeNum);
}

void CL_HandleConnectResponse(const netAddress_t& from)
{
    // Tested first, because a repeated "connect" may be answered twice and the second answer then
    // finds the channel open. Opening it again would upset a running connection.
    if (cls.state >= CONN_CONNECTED) {
        Com_Print("Dup connect received.  Ignored.\n");
    } else if (cls.state != CONN_CONNECTING) {
        Com_Print("connectResponse packet while not connecting.  Ignored.\n");
    } else if (!NET_CompareBaseAdr(from, conn.hostAddress)) {
        Com_Print("connectResponse from a different address.  Ignored.\n");
        Com_Print("%s should have been %s\n", NET_AddressText(from).c_str(), NET_AddressText(conn.hostAddress).c_str());
    } else {
        Netchan_Open(SIDE_CLIENT, conn.channel, from, Cvar_IntOf("net_vkport"));
        cls.state = CONN_CONNECTED;
        conn.lastSendTime = longAgo();
        // The silence is counted from here. Otherwise CL_WatchTimeout would measure from whatever
        // value was there before the first message.
        conn.lastReceiveTime = cls.clientTime;
    }
}

void CL_HandleServerDisconnect(const netAddress_t& from)
{
    constexpr char REASON[] = "Server disconnected for unknown reason\n";
    // The port has to match too, unlike in the answers to requests, since the channel now has one
    // fixed peer.
    if (!CL_HasOpenChannel() || !NET_CompareAdr(from, conn.channel.peerAddress) ||
        CL_MsecSince(conn.lastReceiveTime) < BELIEVABLE_SILENCE_MSEC)
        return;
    Com_Print("%s", REASON);
    Cvar_SetForced("com_errorMessage", REASON);
    CL_CloseConnection(true);
}

void CL_WatchTimeout()
{
    // Both sides must be paused, as in a local game; a paused client alone still expects packets.
    const bool paused = cl_paused->integer && sv_paused->integer;
    const bool watched = !paused && cls.state >= CONN_CONNECTED && cls.state != CONN_CINEMATIC;
    // The cvar is in seconds: 200 allows a silence of 200000 msec. A single frame within the limit
    // starts the count of late frames anew.
    if (!watched || CL_MsecSince(conn.lastReceiveTime) <= clientCvars.timeout->value * 1000.0) {
        cl.lateFrames = 0;
    } else if (++cl.lateFrames > TOLERATED_LATE_FRAMES) {
        Com_Print("\nServer connection timed out.\n");
        CL_CloseConnection(true);
    }
}

void CL_SendChangedUserinfo()
{
    // The flag stays set when this returns, so a change made during a pause is sent once the pause
    // ends.
    if (cls.state < CONN_CONNECTED || cl_paused->integer || !(cvar_modifiedFlags & CVF_USERINFO))
        return;
    cvar_modifiedFlags &= ~CVF_USERINFO;
    CL_QueueReliableCommand(Com_Fmt("userinfo \"%s\"", Cvar_BuildInfo(CVF_USERINFO)));
}

// Three packets, since none will be sent again. A full queue is given up: the server drops a client that skips
// commands, which serves as well.
static void sayGoodbye()
{
    // Treating all waiting commands as acknowledged makes the ring count as empty, so "disconnect"
    // finds room.
    if (Math_WrapSub(conn.cmdQueued, conn.cmdAcked) >= COMMAND_RING_SIZE)
        conn.cmdAcked = conn.cmdQueued;
    CL_QueueReliableCommand("disconnect");
    for (int copy = 0; copy < 3; copy++)
        CL_SendUserPacket();
}

static void closeFiles()
{
    // The handles are kept in conn, so this has to run before conn is cleared. A handle set to 0
    // as it is closed cannot be closed twice.
    if (conn.demoRecording)
        CL_EndRecording_f();
    CL_AbandonPackDownload();
    DL_ConnectionClosed();
    if (conn.demoFile)
        FS_CloseHandle(std::exchange(conn.demoFile, 0));
}

// Also called with no connection, as at the start of "connect". The order matters: files and the
// goodbye need the handles, the command queue and the channel in conn, and only then may conn be
// cleared.
void CL_CloseConnection(bool tellUI)
{
    if (!Cvar_IsOn(cl_running))
        return;
    Cvar_SetForced("r_uiFullScreen", "1");
    if (FS_IsReady()) // not so when its restart has failed
        closeFiles();
    if (tellUI)
        CL_CallUI(UIENTRY_SetActiveMenu, MENU_NONE);
    CIN_StopFullscreen();
    S_ClearOutputBuffer();
    if (CL_HasOpenChannel())
        sayGoodbye();

    CL_ClearBlock(cl);
    CL_ClearBlock(conn);
    cls.state = CONN_DISCONNECTED;
    connectedToPure = false;
    Cvar_SetForced("sv_cheats", "1");
}
