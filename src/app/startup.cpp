// The order in which the engine comes up.
#include "app/app.h"

#include "app/app_cvars.h"
#include "app/config.h"
#include "app/frame.h"
#include "app/journal.h"
#include "app/shutdown.h"
#include "client/client.h"
#include "core/command_line.h"
#include "core/common.h"
#include "core/error.h"
#include "core/host.h"
#include "core/hunk.h"
#include "core/limits.h"
#include "core/numeric.h"
#include "core/print.h"
#include "core/system.h"
#include "core/text.h"
#include "filesystem/filesystem.h"
#include "network/channel.h"
#include "network/delta.h"
#include "server/server.h"
#include "vm/vm.h"

// The order matters: the command line must be split before its sets can be applied, and
// com_dedicated must exist before the later steps read it through the pointer.
static void startCore(std::string_view commandLine)
{
    Z_InitSmall();
    Cvar_Startup();
    Com_SplitCmdLine(commandLine);
    Cbuf_Startup();
    Z_InitMain();
    Cmd_Startup();
    Com_ApplyCmdLineSet(nullptr);
    Com_ApplyCmdLineSet("developer"); // again, now that its own set can be shown
    Key_RegisterCommands();
    com_dedicated = Cvar_Get("dedicated", "0", CVF_LATCHED);
    Com_Print("%s %s %s\n", ENGINE_VERSION, ENGINE_PLATFORM, ENGINE_DATE);
}

static void readConfiguration()
{
    Cbuf_AddText("exec default.cfg\n");
    // A safe start leaves out just vkconfig.cfg; the default and autoexec files still run.
    if (!Com_CheckSafeStart())
        Cbuf_AddText("exec vkconfig.cfg\n");
    Cbuf_AddText("exec autoexec.cfg\n");
    // Runs the queued files now, not in the first frame, so that the command line sets below come
    // after them.
    Cbuf_Run();

    // The command line wins over the files.
    Com_ApplyCmdLineSet(nullptr);
}

// Fills the pointers that the later steps read without a check, such as com_developer in
// addCommonCommands and appCvars.introPlayed in queueFirstCommands.
static void createCommonCvars()
{
    appCvars.maxFps = Cvar_Get("com_maxfps", "85", CVF_SAVE);
    com_sleepfps = Cvar_Get("com_sleepfps", "10", CVF_SAVE);
    Cvar_Get("com_blood", "1", CVF_SAVE);
    com_developer = Cvar_Get("developer", "0", CVF_TRANSIENT);
    Cvar_Get("logfile", "0", CVF_TRANSIENT);
    com_timescale = Cvar_Get("timescale", "1", CVF_CHEAT | CVF_SYSTEMINFO);
    appCvars.fixedTime = Cvar_Get("fixedtime", "0", CVF_CHEAT);
    appCvars.showTrace = Cvar_Get("com_showtrace", "0", CVF_CHEAT);
    appCvars.dropSimulation = Cvar_Get("com_dropsim", "0", CVF_CHEAT);
    com_viewlog = Cvar_Get("viewlog", "0", CVF_CHEAT);
    com_speeds = Cvar_Get("com_speeds", "0", 0);
    com_timedemo = Cvar_Get("timedemo", "0", CVF_CHEAT);
    com_cameraMode = Cvar_Get("com_cameraMode", "0", CVF_CHEAT);
    cl_paused = Cvar_Get("cl_paused", "0", CVF_READONLY);
    sv_paused = Cvar_Get("sv_paused", "0", CVF_READONLY);
    sv_running = Cvar_Get("sv_running", "0", CVF_READONLY);
    cl_running = Cvar_Get("cl_running", "0", CVF_READONLY);
    com_buildScript = Cvar_Get("com_buildScript", "0", 0);
    appCvars.introPlayed = Cvar_Get("com_introplayed", "0", CVF_SAVE);
    com_version = Cvar_Get("version", Com_Fmt("%s %s %s", ENGINE_VERSION, ENGINE_PLATFORM, ENGINE_DATE),
                           CVF_SERVERINFO | CVF_READONLY);

    if (com_dedicated->integer && !com_viewlog->integer)
        Cvar_SetForced("viewlog", "1");
}

// With an argument it raises a drop error, without one a fatal error.
static void errorCommand()
{
    if (Cmd_ArgCount() > 1)
        Com_RaiseError(ERRLVL_DROP, "Testing drop error");
    Com_RaiseError(ERRLVL_FATAL, "Testing fatal error");
}

// Blocks the whole thread by spinning on the clock, so no frame runs meanwhile.
static void freezeCommand()
{
    if (Cmd_ArgCount() != 2) {
        Com_Print("freeze <seconds>\n");
        return;
    }
    const double seconds = VK_atof(Cmd_Arg(1));
    const int32_t start = Com_TimeMsec();
    // The wrapping subtraction keeps the elapsed time right when the 32-bit clock passes its top
    // value. For 1.5 seconds the loop lasts until more than 1500 ms have gone by.
    while (Math_WrapSub(Com_TimeMsec(), start) * 0.001 <= seconds) {
    }
}

static void addCommonCommands()
{
    // Looked at once, here: turning developer on later does not add these two commands.
    if (com_developer->integer) {
        Cmd_AddCommand("error", errorCommand);
        Cmd_AddCommand("freeze", freezeCommand);
    }
    Cmd_AddCommand("quit", Com_QuitCommand);
    Cmd_AddCommand("changeVectors", MSG_ChangeVectors_f);
    Cmd_AddCommand("writeconfig", Com_WriteconfigCommand);
}

static void startSubsystems()
{
    Sys_SystemStartup();
    // Keeps the low 16 bits of the clock, so a time of 70000 gives 4464.
    Netchan_InitCvars(Com_TimeMsec() & 0xFFFF);
    VM_Initialize();
    SV_InitServerSubsystem();
    // Clears the mark left by start-up, so that only later changes to the cvar show as modified.
    com_dedicated->modified = false;
    if (!com_dedicated->integer) {
        CL_Initialize();
        Sys_ShowConsole(com_viewlog->integer, false);
    }
}

static void queueFirstCommands()
{
    // Commands given by the user, or a dedicated server, take the place of the opening films.
    if (Com_QueueCmdLine() || com_dedicated->integer)
        return;
    Cbuf_AddText("cinematic orvantlogo.RoQ\n");
    // com_introplayed is a saved cvar, so once the configuration is written, later starts skip
    // this branch. nextmap receives a command, in the same form as the one queued above.
    if (!appCvars.introPlayed->integer) {
        Cvar_SetForced("com_introplayed", "1");
        Cvar_SetForced("nextmap", "cinematic intro.RoQ");
    }
}

// The file system comes first because the journal and the configuration files are opened through
// it. The journal is opened before any configuration file is run.
static void startEverything(std::string_view commandLine)
{
    startCore(commandLine);
    FS_InitAtStartup();
    Com_OpenJournal();
    readConfiguration();
    Hunk_Startup();
    cvar_modifiedFlags &= ~CVF_SAVE; // what was just read need not be written

    createCommonCvars();
    addCommonCommands();
    startSubsystems();
    // Started after the slow set-up above, so that the first frame is not charged for it.
    Com_StartFrameClock();
    queueFirstCommands();

    Cvar_SetForced("r_uiFullScreen", "1");
    CL_StartModules();
    Cvar_SetForced("ui_singlePlayerActive", "0");
    // Set once everything has succeeded; an error on the way unwinds to Com_Startup and leaves it
    // unset.
    com_fullyInitialized = true;
    Com_Print("--- Common Initialization Complete ---\n");
}

void Com_Startup(std::string_view commandLine)
{
    try {
        startEverything(commandLine);
    } catch (const comError_t&) {
        // Prints the real cause first, since the fatal text below is the same for each error. A
        // drop error is as final as a fatal one here, as there is no frame yet to recover in.
        Com_PrintErrorBanner();
        Com_FatalShutdown("Error during initialization");
    }
}
