// The slots of the open videos: starting, advancing and ending them, and the one that has the whole screen.
#include "client/cinematic/cinematic.h"

#include "client/cinematic/playback.h"
#include "client/console/console.h"
#include "client/cvars.h"
#include "client/modules/ui.h"
#include "client/screen/draw.h"
#include "client/state.h"
#include "core/host.h"
#include "core/print.h"
#include "sound/sound.h"

constexpr int NO_HANDLE = -1;

// The handle is the index here, and a slot whose path is empty is free.
static cinHandle_t videos[MAX_CINEMATICS];
static int fullscreenHandle = NO_HANDLE;

cinHandle_t* CIN_Slot(int handle)
{
    return handle >= 0 && handle < MAX_CINEMATICS ? &videos[handle] : nullptr;
}

// The empty path finds a free slot.
static int findSlot(std::string_view path)
{
    for (int handle = 0; handle < MAX_CINEMATICS; handle++) {
        if (videos[handle].path.view() == path)
            return handle;
    }
    return NO_HANDLE;
}

int trFMV::play(const char* name, int x, int y, int width, int height, int flags)
{
    osPath_t path;
    // A name with either slash is taken as a path as it stands; "intro.roq" becomes
    // "video/intro.roq".
    VK_snprintf(path.chars, std::strpbrk(name, "/\\") ? "%s" : "video/%s", name);
    const bool system = flags & CIN_SYSTEM;
    // A video already open under this path is shared: its handle is returned, and the new
    // rectangle and flags are dropped. A CIN_SYSTEM video gets a slot of its own.
    if (const int playing = findSlot(path.view()); !system && playing != NO_HANDLE)
        return playing;

    Com_DevPrint("SCR_PlayCinematic( %s )\n", name);
    ownedHandle_t file = CIN_OpenFile(path.c_str());
    if (!file)
        return NO_HANDLE;

    // Before a slot is taken, since the module may start and stop videos of its own.
    if (system)
        CL_CallUI(UIENTRY_SetActiveMenu, MENU_NONE);
    const int handle = findSlot("");
    if (handle == NO_HANDLE)
        Com_RaiseError(ERRLVL_DROP, "CIN_HandleForVideo: none free");

    videos[handle] = {.path = path,
                      .flags = flags,
                      .dirty = true,
                      .rect = {x, y, width, height},
                      .playOnWalls = system ? 1 : clientCvars.inGameVideo->integer};
    // The slot must hold its path by now, since CIN_Start uses it to open the file a second time
    // for the sound.
    CIN_Start(videos[handle], std::move(file));
    Com_DevPrint("trFMV::play(), playing %s\n", path.c_str());

    if (system)
        cls.state = CONN_CINEMATIC;
    Con_Close();
    S_RestartRawSamples();
    return handle;
}

static void leaveCinematicState()
{
    cls.state = CONN_DISCONNECTED;
    // The command is queued before nextmap is emptied, and emptying it keeps the end of the next
    // video from running it again.
    if (const char* next = Cvar_TextOf("nextmap"); *next) {
        Cbuf_AddText(Com_Fmt("%s\n", next));
        Cvar_SetForced("nextmap", "");
    }
}

static void CIN_Finish(cinHandle_t& video)
{
    Com_DevPrint("finished cinematic\n");
    CIN_CloseFile(video);
    video.path = {};
    video.status = CIN_IDLE;

    if (&video == CIN_Slot(fullscreenHandle))
        fullscreenHandle = NO_HANDLE;
    // A client that has already left the cinematic state is not disconnected.
    if ((video.flags & CIN_SYSTEM) && cls.state == CONN_CINEMATIC)
        leaveCinematicState();
}

static void closeVideo(cinHandle_t& video)
{
    if (video.path.empty())
        return;
    Com_DevPrint("trFMV::stop(), closing %s\n", video.path.c_str());
    CIN_Finish(video);
}

// A full-screen video waits while the client does something else.
static bool isSuspended(const cinHandle_t& video)
{
    return (video.flags & CIN_SYSTEM) && cls.state != CONN_CINEMATIC;
}

cinStatus_t trFMV::stop(int handle)
{
    cinHandle_t* const video = CIN_Slot(handle);
    if (!video || video->path.empty())
        return CIN_ENDED;
    if (video->frame && isSuspended(*video))
        return video->status;
    closeVideo(*video);
    return CIN_ENDED;
}

void CIN_CloseAll()
{
    std::ranges::for_each(videos, closeVideo);
}

static cinStatus_t advance(cinHandle_t& video, int leastFrames)
{
    if (video.path.empty())
        return CIN_IDLE;
    // The videos share one decoder, so one that has lost it starts again from the beginning of its
    // file. If that cannot be opened, the status becomes CIN_ENDED, which passes the next test and
    // lets the slot be freed below.
    if (!CIN_OwnsDecoder(video))
        CIN_Restart(video);
    if (video.status != CIN_ENDED && (video.playOnWalls < -1 || isSuspended(video)))
        return video.status;

    CIN_CatchUp(video, leastFrames);
    // CIN_CatchUp reads pictures while the status is CIN_PLAYING, so a restarted video gets its
    // first ones at the next advance.
    if (video.status == CIN_RESTARTED)
        video.status = CIN_PLAYING;
    if (video.status == CIN_ENDED)
        CIN_Finish(video);
    // A video that ended just now answers CIN_IDLE here, which CIN_Finish has set.
    return video.status;
}

cinStatus_t CIN_Advance(int handle)
{
    cinHandle_t* const video = CIN_Slot(handle);
    return video ? advance(*video, 0) : CIN_ENDED;
}

void CIN_RunFullscreen()
{
    CIN_Advance(fullscreenHandle);
}

void CIN_DrawFullscreen()
{
    CIN_Draw(fullscreenHandle);
}

void CIN_StopFullscreen()
{
    if (cinHandle_t* const video = CIN_Slot(fullscreenHandle)) {
        // Closes the video even while it is suspended, when trFMV::stop would leave one with a
        // frame open.
        closeVideo(*video);
        S_HaltAllSounds();
    }
}

void CL_PlayCinematic_f()
{
    Com_DevPrint("CL_PlayCinematic_f\n");
    CIN_StopFullscreen();

    const char* const name = Cmd_Arg(1);
    const char mode = *Cmd_Arg(2);
    const bool holds = mode == '1' || VK_EqualNoCase(name, "demoend.roq") || VK_EqualNoCase(name, "end.roq");
    // "cinematic intro.roq 2" gives 1 | 2 = 3, a loop; demoend.roq without a mode gives 1 | 4 = 5
    // and holds its last frame.
    const int flags = CIN_SYSTEM | (holds ? CIN_HOLD : 0) | (mode == '2' ? CIN_LOOP : 0);

    S_HaltAllSounds();
    fullscreenHandle = trFMV::play(name, 0, 0, VIRTUAL_WIDTH, VIRTUAL_HEIGHT, flags);
    // Asks for at least one frame, so that the first picture is decoded now although the clock has
    // none due yet.
    if (cinHandle_t* const video = CIN_Slot(fullscreenHandle))
        advance(*video, 1);
}
