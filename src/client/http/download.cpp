// Beginning, running and ending a transfer, and the command "download".
#include "client/http/download.h"

#include "client/http/progress.h"
#include "client/http/transfer.h"
#include "client/input/input.h"
#include "client/input/keys.h"
#include "client/screen/screen.h"
#include "client/state.h"
#include "core/host.h"
#include "core/print.h"
#include "filesystem/filesystem.h"
#include "filesystem/pure.h"

#include <string>

constexpr std::string_view MAP_TOKEN = "%m";
// A long because curl_easy_setopt takes variable arguments and reads a long for this option; an
// int would not be converted.
constexpr long MAX_REDIRECTS = 20;

// The longest that a blocking transfer leaves the keys and the screen alone.
constexpr int BLOCKING_STEP_MSEC = 15;

downloadCvars_t dlCvars;

// True between a successful DL_Initialize and DL_Shutdown. Without it DL_BeginMapDownload creates
// no handle.
static bool libraryReady;
static char userAgent[MAX_STRING_CHARS];

dlActivity_t DL_IsActive()
{
    return transfer.activity;
}

// Called with the map when a transfer begins, and with an empty name and 0 when it is released,
// which also clears the server's message.
static void showInCvars(const char* map, int32_t startTime)
{
    Cvar_SetForced("cl_downloadName", map);
    Cvar_SetForced("cl_downloadMotd", "");
    Cvar_SetForced("cl_downloadSize", "0");
    Cvar_SetForced("cl_downloadCount", "0");
    Cvar_SetForced("cl_downloadTime", Com_Fmt("%i", startTime));
}

// Frees libcurl's handles and closes the file, which stays on the disk.
static httpTransfer_t releaseTransfer()
{
    // The easy handle has to leave the multi handle before either is freed. There is no multi
    // handle if creating it failed.
    if (transfer.multi) {
        curl_multi_remove_handle(transfer.multi, transfer.easy);
        curl_multi_cleanup(transfer.multi);
    }
    curl_easy_cleanup(transfer.easy);
    if (transfer.file)
        FS_CloseHandle(transfer.file);
    showInCvars("", 0);
    // The copy handed back keeps the texts and paths, but its handles are freed and its file is
    // closed. A file number that is not 0 still tells discardTransfer that there is a temporary
    // file to delete.
    return std::exchange(transfer, {});
}

// Leaves nothing behind, and raises no error.
static void discardTransfer()
{
    if (!transfer.activity)
        return;
    if (const httpTransfer_t ended = releaseTransfer(); ended.file)
        FS_DeleteGameFile(ended.tempPath.c_str());
}

// Closes the file and gives it its name. A damaged pack would be fatal at every later start, so it is tried first.
static void installPack()
{
    // A transfer may succeed without delivering any data, and then openDestination never ran.
    if (!transfer.file)
        return DL_Fail("File is not opened.");
    // Buffered data may fail to reach the disk only now. The file then stays open, and
    // discardTransfer closes and deletes it.
    if (!FS_FlushHandle(transfer.file))
        return DL_Fail("%s", curl_easy_strerror(CURLE_WRITE_ERROR));
    FS_CloseHandle(std::exchange(transfer.file, 0));

    const char *const temp = transfer.tempPath.c_str(), *const pack = transfer.packPath.c_str();
    if (!FS_HomePakChecksum(temp))
        DL_Fail("Returned file \"%s\" is not a valid pk3.", transfer.fileName.c_str());
    else if (FS_HomePathExists(pack))
        DL_Fail("Failed to copy downloaded file to its location - file already exists.");
    else if (!FS_SV_Rename(temp, pack))
        DL_Fail("Failed to copy downloaded file to its location.");
    // transfer.file is already 0 here, so discardTransfer would leave the temporary file where it
    // is.
    if (!transfer.errorText.empty())
        FS_DeleteGameFile(temp);
}

static int reportFailure()
{
    // Copied because discardTransfer resets transfer, and the error is raised only after that
    // clean-up.
    const auto errorText = transfer.errorText;
    discardTransfer();
    if (cls.state == CONN_CONNECTED)
        Com_RaiseError(ERRLVL_DROP, "%s\n", errorText.c_str());
    Com_Print("%s\n", errorText.c_str());
    return -1;
}

// The transfer has failed if it has an error text. Returns what DL_Poll does.
static int DL_Finish()
{
    if (DL_ProgressIsInPlace())
        Com_Print("\n");
    if (transfer.errorText.empty())
        installPack();
    // Tested again because installPack may have failed since the first test.
    if (!transfer.errorText.empty())
        return reportFailure();

    // Released before the file system restarts, so that a new transfer can begin; the copy keeps
    // the server's message for printing.
    const httpTransfer_t ended = releaseTransfer();
    Com_Print("Download complete, restarting filesystem.\n");
    FS_RestartForGame(conn.packFeed);
    if (dlCvars.showMotd->integer && !ended.motd.empty())
        Com_Print("Server motd: %s\n", ended.motd.c_str());
    if (cls.state == CONN_CONNECTED)
        CL_QueueReliableCommand("donedl");
    return 0;
}

void DL_Abort()
{
    if (!transfer.activity)
        return;
    // Setting an error text sends DL_Finish down its failing path, which deletes the temporary
    // file. While the client is in CONN_CONNECTED, that path also raises an error.
    DL_Fail("Download Interrupted.");
    DL_Finish();
}

void DL_ConnectionClosed()
{
    // Only a transfer begun in CONN_CONNECTED ends with the connection; one that a player started
    // elsewhere carries on.
    if (transfer.forConnection)
        discardTransfer();
}

// Lets libcurl do what it can without waiting; true while there is more to come.
static bool stepTransfer()
{
    int running = 0;
    const CURLMcode result = curl_multi_perform(transfer.multi, &running);
    // Looked at first, since an exception kept by a callback is the real cause of whatever libcurl
    // reports next.
    if (transfer.raised)
        std::rethrow_exception(transfer.raised);
    if (std::exchange(transfer.progressed, false))
        DL_PrintProgress(transfer.activity == DL_BLOCKING);

    if (result != CURLM_OK) {
        DL_Fail("%s", curl_multi_strerror(result));
        return false;
    }
    if (running > 0)
        return true;

    int queued;
    // There is one easy handle, so the first message concerns this transfer. When a callback has
    // refused data libcurl reports just a general error, but DL_Fail keeps the callback's own
    // text.
    const CURLMsg* const message = curl_multi_info_read(transfer.multi, &queued);
    if (!message || message->msg != CURLMSG_DONE)
        DL_Fail("Download Interrupted.");
    else if (message->data.result != CURLE_OK)
        DL_Fail("%s", curl_easy_strerror(message->data.result));
    return false;
}

static int runBlocking()
{
    while (stepTransfer()) {
        // Returns early when there is network activity, and otherwise after 15 msec, so keys and
        // screen stay responsive without a busy loop.
        curl_multi_poll(transfer.multi, nullptr, 0, BLOCKING_STEP_MSEC, nullptr);
        Com_EventLoop();
        SCR_UpdateScreen();
        // Events can run commands that abort or discard the transfer. It is then already cleaned
        // up, and going on would use freed handles.
        if (transfer.activity != DL_BLOCKING) // an event has ended it
            return -1;
        if (Key_IsPressed(KEY_ESCAPE)) {
            DL_Fail("Download aborted.");
            break;
        }
    }
    return DL_Finish();
}

// Returns 1 while a background transfer goes on, 0 when it has finished or there is none, and -1
// on failure. A blocking transfer is run to its end within the call.
int DL_Poll()
{
    try {
        switch (transfer.activity) {
        case DL_BLOCKING: return runBlocking();
        case DL_BACKGROUND: return stepTransfer() ? 1 : DL_Finish();
        default: return 0;
        }
    } catch (...) {
        // Without this, an error thrown halfway would leave activity set and every later download
        // refused as busy. If the transfer was discarded before the throw, this does nothing.
        discardTransfer();
        throw;
    }
}

static void printBusy()
{
    Com_Print("Already downloading map '%s'.\n", Cvar_TextOf("cl_downloadName"));
}

// What is wrong with dl_source, or null. A missing scheme is put in front.
static const char* sourceRefusal(std::string_view map)
{
    if (const char* given = dlCvars.source->string; !VK_StartsWithNoCase(given, "http://")) {
        if (std::strstr(given, "://"))
            return "Invalid dl_source.\n";
        Cvar_SetForced("dl_source", Com_Fmt("http://%s", given));
    }
    // Read from the cvar again, because the scheme may just have been added.
    const std::string_view source = dlCvars.source->string;
    if (source.find(MAP_TOKEN) == source.npos)
        return "Cvar dl_source is missing a %m token.\n";
    if (map.size() + source.size() - MAP_TOKEN.size() >= MAX_STRING_CHARS)
        return "Cvar dl_source too large.\n";
    return nullptr;
}

// A server chooses the map's name, so it is encoded.
static std::string urlOf(const char* map)
{
    // Memory from curl_easy_escape must go back through curl_free. A length of 0 makes libcurl
    // measure the text itself; the name "my map" becomes my%20map.
    const std::unique_ptr<char, decltype(&curl_free)> encoded(curl_easy_escape(transfer.easy, map, 0), curl_free);
    std::string url = dlCvars.source->string;
    // sourceRefusal has made sure that the token is there, so find cannot return npos. Only the
    // first one is replaced.
    return url.replace(url.find(MAP_TOKEN), MAP_TOKEN.size(), encoded ? encoded.get() : "");
}

static void setOptions(const std::string& url)
{
    CURL* const easy = transfer.easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent);
    // Turns HTTP statuses from 400 up into a failed transfer, so that an error page is not taken
    // for the pack.
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    // A library without TLS refuses the whole list.
    if (curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") != CURLE_OK)
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http");
    DL_SetCallbacks();
}

// Returns 1 when a transfer has begun, 0 when the map is already there and -1 when it cannot
// begin. Nothing is sent yet: the work happens in DL_Poll.
int DL_BeginMapDownload(const char* map, bool background)
{
    if (transfer.activity) {
        printBusy();
        return -1;
    }
    if (int32_t checksum; FS_FileInPack(Com_Fmt("maps/%s.bsp", map), &checksum) == 1) {
        Com_Print("Map already exists locally.\n");
        return 0;
    }
    if (const char* refusal = sourceRefusal(map)) {
        Com_Print("%s", refusal);
        return -1;
    }

    transfer.easy = libraryReady ? curl_easy_init() : nullptr;
    if (!transfer.easy) {
        Com_Print("Download failed to initialize.\n");
        return -1;
    }
    const std::string url = urlOf(map);
    setOptions(url);
    transfer.multi = curl_multi_init();
    if (!transfer.multi || curl_multi_add_handle(transfer.multi, transfer.easy) != CURLM_OK) {
        // discardTransfer would not do here: activity is not set yet, so it would return without
        // freeing the handles.
        releaseTransfer();
        Com_Print(background ? "Download failed to initialize ( nonblocking ).\n" : "Download failed to initialize.\n");
        return -1;
    }

    // Set only when both handles are ready, since from here on DL_Poll and DL_Abort treat the
    // transfer as running.
    transfer.activity = background ? DL_BACKGROUND : DL_BLOCKING;
    transfer.forConnection = cls.state == CONN_CONNECTED;
    VK_snprintf(transfer.fileName.chars, "%s.pk3", map);
    Com_Print("Attempting download: %s\n", url.c_str());
    showInCvars(map, cls.clientTime);
    return 1;
}

static void downloadCommand()
{
    if (*Cmd_Arg(1) == '-') {
        if (transfer.activity)
            DL_Abort();
        else
            Com_Print("No download in progress.\n");
    } else if (transfer.activity) {
        printBusy();
        DL_PrintProgress(true);
    } else if (Cmd_ArgCount() > 1) {
        const bool background = *Cmd_Arg(2) == '&';
        // A blocking download finishes inside this call; a background one is carried on by
        // CL_RunFrame, a step each frame.
        if (DL_BeginMapDownload(Cmd_Arg(1), background) == 1 && !background)
            DL_Poll();
    } else {
        Com_Print("How to use:\n"
                  " \\download <mapname>     - blocking download ( hold ESC to abort )\n"
                  " \\download <mapname> &   - background download\n"
                  " \\download -             - abort current background download\n"
                  " \\download               - show help or background download progress\n");
    }
}

void DL_Initialize()
{
    dlCvars = {.verbose = Cvar_Get("dl_verbose", "0", 0),
               .source = Cvar_Get("dl_source", "http://maps.brakk.invalid/getpk3bymapname.php/%m", CVF_SAVE),
               .showProgress = Cvar_Get("dl_showprogress", "1", CVF_SAVE),
               .showMotd = Cvar_Get("dl_showmotd", "1", CVF_SAVE),
               .useBaseGame = Cvar_Get("dl_usebasevk", "0", CVF_SAVE)};

    libraryReady = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
    if (!libraryReady) {
        Com_Print("Failed to initialize libcurl.\n");
        return;
    }
    // Reached only if libcurl started, so without it neither command exists.
    Cmd_AddCommand("curl_version", [] { Com_Print("%s\n", curl_version()); });
    Cmd_AddCommand("download", downloadCommand);

    std::string product = ENGINE_VERSION;
    // "Engine 1.0" becomes "Engine/1.0", the product/version form usual in a user agent.
    std::ranges::replace(product, ' ', '/');
    VK_snprintf(userAgent, "%s (%s) ", product.c_str(), curl_version());
}

void DL_Shutdown()
{
    // Makes a second call, or one after a failed start, do nothing.
    if (!std::exchange(libraryReady, false))
        return;
    // The transfer's handles must be freed before libcurl's global clean-up.
    discardTransfer();
    curl_global_cleanup();
    Cmd_DeleteCommand("curl_version");
    Cmd_DeleteCommand("download");
}
