// A demo file is a series of records, little-endian:
//     32 bits   the message's sequence
//     32 bits   its length; -1 ends the demo, as does the end of the file
//     the message from behind the channel's header, unscrambled
// The first is a gamestate, made up from what the client knew when the recording began.
#include "client/demo.h"

#include "client/client.h"
#include "client/connection/connection.h"
#include "client/connection/gamestate.h"
#include "client/connection/server_message.h"
#include "client/console/console.h"
#include "client/nesting.h"
#include "client/state.h"
#include "core/common.h"
#include "core/print.h"
#include "core/system.h"
#include "filesystem/filesystem.h"

#include <algorithm>
#include <utility>

// Fills both fields of the closing header, though readRecord looks only at the length.
constexpr int32_t END_MARK = -1;
// Tried in this order when a name has no usable ending, so a demo that exists as both dm_66 and
// dm_68 plays as dm_66.
constexpr int PLAYABLE_PROTOCOLS[] = {66, 67, 68};
constexpr int NUMBERED_DEMOS = 10000;

namespace {

// Goes to and from the file as raw bytes: the order of the members is the file's order, and
// nothing swaps bytes for a big-endian machine.
struct recordHeader_t {
    int32_t sequence, length;
};
// Padding would shift every message that follows a header.
static_assert(sizeof(recordHeader_t) == 8);

using demoName_t = fixedText_t<MAX_VKPATH>;
using demoPath_t = fixedText_t<MAX_OSPATH>;

} // namespace

// The name "duel" with protocol 68 gives demos/duel.dm_68.
static demoPath_t demoPath(const char* name, int protocol)
{
    return demoPath_t(Com_Fmt("demos/%s.dm_%d", name, protocol));
}

static void writeHeader(const recordHeader_t& header)
{
    FS_Write(&header, sizeof header, conn.demoFile);
}

static void writeRecord(int32_t sequence, byteSpan_t message)
{
    const auto length = static_cast<int32_t>(message.size());
    writeHeader({sequence, length});
    FS_Write(message.data(), length, conn.demoFile);
}

// Skips the first headerEnd bytes of the message, and records conn.lastMessageNum in their place,
// so that number must already be this message's own.
void CL_WriteDemoPacket(const msg_t& msg, int headerEnd)
{
    writeRecord(conn.lastMessageNum, MSG_Contents(msg).subspan(static_cast<size_t>(headerEnd)));
}

// The last number is used again when all are taken.
static demoName_t firstUnusedName()
{
    demoName_t name;
    for (int number = 0; number < NUMBERED_DEMOS; number++) {
        VK_snprintf(name.chars, "demo%04i", number);
        // A result of zero or less counts as unused and ends the search.
        if (FS_ReadFile(demoPath(name.c_str(), PROTOCOL_VERSION).c_str(), nullptr) <= 0)
            break;
    }
    return name;
}

static void startRecording(const demoName_t& name)
{
    const demoPath_t path = demoPath(name.c_str(), PROTOCOL_VERSION);
    Com_Print("recording to %s.\n", path.c_str());

    uint8_t bytes[MAX_MESSAGE_BYTES];
    msg_t gamestate;
    MSG_InitBuffer(gamestate, bytes);
    CL_WriteGamestateMessage(gamestate);
    // Tested before the file is opened, so a gamestate that does not fit leaves no file behind and
    // conn unchanged.
    if (gamestate.hasOverflowed) {
        Com_Print("ERROR: the gamestate is too large for a demo.\n");
        return;
    }

    conn.demoFile = FS_FOpenFileWrite(path.c_str());
    if (!conn.demoFile) {
        Com_Print("ERROR: couldn't open.\n");
        return;
    }
    conn.demoRecording = conn.demoWaiting = true;
    conn.spDemoRecording = Cvar_ValueOf("ui_recordSPDemo") != 0;
    VK_strncpyz(conn.demoName, name.view());
    // Numbered one below the last message received: if that was 500, the gamestate is recorded as
    // 499.
    writeRecord(Math_WrapSub(conn.lastMessageNum, 1), MSG_Contents(gamestate));
}

void CL_StartRecording_f()
{
    if (Cmd_ArgCount() > 2) {
        Com_Print("record <demoname>\n");
    } else if (conn.demoRecording) {
        // A recording begun while ui_recordSPDemo was set turns down a second one silently.
        if (!conn.spDemoRecording)
            Com_Print("Already recording.\n");
    } else if (!CL_IsInLiveGame()) {
        Com_Print("You must be in a level to record.\n");
    } else {
        startRecording(Cmd_ArgCount() == 2 ? demoName_t(Cmd_Arg(1)) : firstUnusedName());
    }
}

void CL_EndRecording_f()
{
    if (!conn.demoRecording) {
        Com_Print("Not recording a demo.\n");
        return;
    }
    writeHeader({END_MARK, END_MARK});
    // Playback uses the same handle, and readRecord takes 0 for the end of a demo, so it is
    // cleared as it is closed.
    FS_CloseHandle(std::exchange(conn.demoFile, 0));
    conn.demoRecording = conn.spDemoRecording = false;
    Com_Print("Stopped demo.\n");
}

static void CL_NextDemo()
{
    // Copied, because the cvar is emptied before the command is used. Emptying it first makes the
    // command run once, unless it sets nextdemo again itself.
    const fixedText_t<MAX_STRING_CHARS> command(Cvar_TextOf("nextdemo"));
    Com_DevPrint("CL_NextDemo: %s\n", command.c_str());
    if (command.empty())
        return;
    Cvar_SetForced("nextdemo", "");

    // A loop of demos that all end before they begin would otherwise never come back to the frame.
    static int depth;
    // Cbuf_Run below may execute another "demo" command, which reads messages at once and can come
    // back here through CL_DemoFinished. Such an inner call puts a wait in front of its command,
    // which leaves it for a later frame.
    const nesting_t nesting(depth);
    if (nesting.isNested())
        Cbuf_AddText("wait 3\n");
    Cbuf_AddText(command.view());
    Cbuf_AddText("\n");
    Cbuf_Run();
}

static void CL_DemoFinished()
{
    // For example, 3000 frames in 20000 msec print as 20.0 seconds and 150.0 fps. Requiring msec
    // to be positive also keeps the division from meeting zero.
    if (const int32_t msec = Math_WrapSub(Sys_ClockMsec(), conn.timeDemoStart); com_timedemo->integer && msec > 0) {
        Com_Print("%i frames, %3.1f seconds: %3.1f fps\n", conn.timeDemoFrames, msec / 1000.0,
                  conn.timeDemoFrames * 1000.0 / msec);
    }
    // Must come before CL_NextDemo, which may open the next demo in the same conn; closing
    // afterwards would end that one instead.
    CL_CloseConnection(true);
    CL_NextDemo();
}

// False at the end of the demo.
static bool readRecord(msg_t& msg)
{
    recordHeader_t header;
    // No open file, an incomplete header and the end mark all finish the demo without a message.
    if (!conn.demoFile || FS_Read(&header, sizeof header, conn.demoFile) != sizeof header || header.length == END_MARK)
        return false;
    // Tested before the read, since the length comes from the file and the buffer holds only
    // msg.capacity bytes. A length that is too big raises an error, while a negative one other
    // than the end mark is treated as a truncated file.
    if (header.length > msg.capacity)
        Com_RaiseError(ERRLVL_DROP, "CL_ReadDemoMessage: demoMsglen > MAX_MSGLEN");
    if (header.length < 0 || FS_Read(msg.buffer, header.length, conn.demoFile) != header.length) {
        Com_Print("Demo file was truncated.\n");
        return false;
    }
    // Set only once the whole message is in the buffer, so a truncated record leaves the sequence
    // number as it was.
    conn.lastMessageNum = header.sequence;
    msg.usedBytes = header.length;
    return true;
}

void CL_ReadDemoMessage()
{
    uint8_t bytes[MAX_MESSAGE_BYTES];
    msg_t msg;
    MSG_InitBuffer(msg, bytes);
    if (!readRecord(msg)) {
        CL_DemoFinished();
        return;
    }
    conn.lastReceiveTime = cls.clientTime;
    CL_ParseServerMessage(msg);
}

// The handle is unique, so that it outlives the restart of the file system that the gamestate brings.
static bool openDemoFile(const demoPath_t& path)
{
    FS_FOpenFileRead(path.c_str(), &conn.demoFile, true);
    return conn.demoFile != 0;
}

// These two return the last path that they tried.
static demoPath_t openWithAnyProtocol(std::string_view name)
{
    demoPath_t path;
    for (const int protocol : PLAYABLE_PROTOCOLS) {
        // The name may be the front part of a longer argument and so lack a terminating zero,
        // hence the copy before c_str.
        path = demoPath(demoPath_t(name).c_str(), protocol);
        if (openDemoFile(path)) {
            Com_Print("Demo file: %s\n", path.c_str());
            break;
        }
        Com_Print("Not found: %s\n", path.c_str());
    }
    return path;
}

// Uses the argument as it stands if it ends in a playable protocol, and otherwise tries each
// protocol in turn. Whether that worked shows in conn.demoFile, not in the returned path.
static demoPath_t openDemo(const demoPath_t& argument)
{
    constexpr std::string_view MARK = ".dm_";
    constexpr size_t EXTENSION_CHARS = MARK.size() + 2;
    const std::string_view name = argument.view();
    // For "duel.dm_68", 10 characters less 6 gives 4, the place of the dot. With a shorter name
    // than the ending the subtraction wraps, but the size test below then returns before dot is
    // used.
    const size_t dot = name.size() - EXTENSION_CHARS;
    if (name.size() <= EXTENSION_CHARS || !VK_StartsWithNoCase(name.substr(dot), MARK))
        return openWithAnyProtocol(name);

    const int protocol = VK_atoi(name.substr(dot + MARK.size()));
    if (std::ranges::count(PLAYABLE_PROTOCOLS, protocol) == 0) {
        Com_Print("Protocol %d not supported for demos\n", protocol);
        // "duel.dm_70" is reported as unsupported, and then "duel" is tried with 66, 67 and 68.
        return openWithAnyProtocol(name.substr(0, dot));
    }
    const demoPath_t path(Com_Fmt("demos/%s", argument.c_str()));
    openDemoFile(path);
    return path;
}

void CL_PlayDemoCommand()
{
    if (Cmd_ArgCount() != 2) {
        Com_Print("usage: demo <demoname>\n");
        return;
    }
    if (!cl_running->integer) { // the client is still starting, and has no renderer to load a level into
        // Puts the same command line back behind a wait, so it is tried again later, as often as
        // needed until cl_running is set.
        Cbuf_InsertText(Com_Fmt("wait\n%s", Cmd_LineText()));
        return;
    }

    const demoPath_t name(Cmd_Arg(1));
    CL_StopLocalServer();
    CL_CloseConnection(true);
    CL_ForgetServerPaks();
    // Judged by the handle, because the path is filled in on failure too and serves as the error's
    // text.
    if (const demoPath_t path = openDemo(name); !conn.demoFile)
        Com_RaiseError(ERRLVL_DROP, "couldn't open %s", path.c_str());

    Con_Close();
    VK_strncpyz(conn.demoName, name.view());
    VK_strncpyz(cls.targetServer, name.view());
    conn.demoPlaying = true;
    cls.state = CONN_CONNECTED;
    // Reads messages in one go, without returning to the frame, until parsing them or reaching the
    // end of the demo moves the state on.
    while (cls.state == CONN_CONNECTED || cls.state == CONN_LOADING)
        CL_ReadDemoMessage();
    conn.demoFirstFrameSkipped = false;
}

void CL_StartDemoLoop()
{
    // Only queued, so the command has not run yet when the keys are let go.
    Cbuf_AddText("d1\n");
    cls.catcherBits = 0;
}
