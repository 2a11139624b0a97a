// What libcurl hands over during a transfer: the reply's headers and data, none of which can be trusted.
#include "client/http/transfer.h"
#include "core/print.h"
#include "filesystem/filesystem.h"

#include <algorithm>

constexpr std::string_view PACK_ENDING = ".pk3";
constexpr std::string_view LINE_ENDS = "\r\n";
// The colon and the space belong to the match, so what follows it is the bare message.
constexpr std::string_view MOTD_HEADER = "x-brakk-motd: ";

// Keeps the first failure and ignores later ones, so that a consequence cannot hide its cause. It
// neither throws nor ends the transfer: callers return by themselves, and runInCallback and
// DL_Finish act on the text.
void DL_Fail(const char* format, ...)
{
    if (!transfer.errorText.empty())
        return;
    va_list arguments;
    va_start(arguments, format);
    VK_vsnprintf(transfer.errorText.chars, format, arguments);
    va_end(arguments);
}

// Whether the transfer may go on after the work.
template <typename Work>
static bool runInCallback(Work work) noexcept
{
    // libcurl is C code, which an exception must not unwind through. It is kept in transfer.raised
    // and thrown again by stepTransfer once curl_multi_perform has returned; until then further
    // work is skipped.
    try {
        if (!transfer.raised)
            work();
    } catch (...) {
        transfer.raised = std::current_exception();
    }
    return !transfer.raised && transfer.errorText.empty();
}

// The type is null if the reply named none. The whole text is compared, so a type with parameters
// after it does not count.
static bool replyIsPack()
{
    const char* type = nullptr;
    curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_TYPE, &type);
    return type && (VK_EqualNoCase(type, "application/octet-stream") || VK_EqualNoCase(type, "application/zip"));
}

// Runs when the first data arrives, not when the transfer begins, because the content type and a
// file name from the server are known only after the headers. Each refusal comes before a file is
// created and leaves transfer.file at 0.
static void openDestination()
{
    const char* const name = transfer.fileName.c_str();
    const std::string_view nameText = name;
    const char* const gameDir = dlCvars.useBaseGame->integer ? BASE_GAME : FS_GameDirName();

    if (!replyIsPack())
        return DL_Fail("No pk3 returned - requested map is probably unknown.");
    // The name may come from the server's headers, so it is checked before it becomes part of a
    // path.
    if (!FS_IsPlainName(name))
        return DL_Fail("Destination filename \"%s\" is not valid.", name);
    if (nameText.size() <= PACK_ENDING.size() || !nameText.ends_with(PACK_ENDING))
        return DL_Fail("Returned file \"%s\" has wrong extension.", name);
    if (VK_snprintf(transfer.packPath.chars, "%s/%s", gameDir, name) >= MAX_OSPATH)
        return DL_Fail("Returned filename is too large.");
    // An existing pack is not overwritten. installPack asks again, since one may appear while the
    // data is coming in.
    if (FS_HomePathExists(transfer.packPath.c_str()))
        return DL_Fail("Failed to download \"%s\", a pk3 by that name exists locally.", transfer.packPath.c_str());

    // "base/duel.pk3" has 13 characters; less 4 for the ending, the stem is "base/duel" and the
    // temporary file "base/duel.tmp".
    const auto stemLength = static_cast<int>(transfer.packPath.view().size() - PACK_ENDING.size());
    VK_snprintf(transfer.tempPath.chars, "%.*s.tmp", stemLength, transfer.packPath.c_str());
    transfer.file = FS_SV_FOpenFileWrite(transfer.tempPath.c_str());
    if (!transfer.file)
        return DL_Fail("Failed to open \"%s\" for writing.\n", transfer.tempPath.c_str());
    Com_Print("Writing to: %s\n", transfer.tempPath.c_str());
}

// libcurl ends the transfer with a write error if the result differs from the bytes offered. After
// a failure written is still 0, which brings that about.
static size_t Curl_WriteCallback_f(char* data, size_t size, size_t count, void*)
{
    int written = 0;
    runInCallback([&] {
        if (!transfer.file)
            openDestination();
        if (transfer.file)
            written = FS_Write(data, static_cast<int>(size * count), transfer.file);
    });
    return static_cast<size_t>(written);
}

// A name found here replaces the one that DL_BeginMapDownload made from the map.
static void takeFileName(std::string_view disposition)
{
    constexpr std::string_view KEY = "filename=";
    const size_t keyStart = disposition.find(KEY);
    if (keyStart == disposition.npos)
        return;

    std::string_view name = disposition.substr(keyStart + KEY.size());
    // Cuts at the matching quote and then drops the opening one: "duel.pk3" in quotes gives
    // duel.pk3. If the closing quote is missing, find returns npos and the rest of the line is
    // kept.
    if (name.starts_with('"') || name.starts_with('\''))
        name = name.substr(0, name.find(name[0], 1)).substr(1);

    // Bytes above 127 are caught whether char is signed or not: they are either negative, and so
    // below a space, or above '~'.
    const auto isUnprintable = [](char c) { return c < ' ' || c > '~'; };
    if (name.empty() || name.size() >= MAX_OSPATH || std::ranges::any_of(name, isUnprintable))
        return DL_Fail("Server returned an invalid filename.");
    transfer.fileName = osPath_t(name);
}

// A message that is too long is dropped without failing the download.
static void takeMotd(std::string_view text)
{
    if (text.size() < sizeof transfer.motd.chars) {
        VK_strncpyz(transfer.motd.chars, text);
        Cvar_SetForced("cl_downloadMotd", transfer.motd.c_str());
    } else if (dlCvars.showMotd->integer) {
        Com_Print("Warning: server motd string too large.\n");
    }
}

static void takeHeader(std::string_view line)
{
    if (line.size() >= MAX_STRING_CHARS)
        return DL_Fail("Curl_HeaderCallback_f() overflow.");
    // For a line of nothing but line ends the search gives npos, and npos + 1 is 0, so the blank
    // line that closes the headers becomes empty.
    line = line.substr(0, line.find_last_not_of(LINE_ENDS) + 1);
    if (line.empty())
        return;

    if (dlCvars.verbose->integer > 0)
        Com_Print("< %s\n", fixedText_t<MAX_STRING_CHARS>(line).c_str());
    if (VK_StartsWithNoCase(line, "content-disposition:"))
        takeFileName(line);
    else if (VK_StartsWithNoCase(line, MOTD_HEADER))
        takeMotd(line.substr(MOTD_HEADER.size()));
}

// Redirects are followed and libcurl passes on the headers of every reply, so a later file name or
// message replaces an earlier one. Returning 0 for a line ends the transfer.
static size_t Curl_HeaderCallback_f(char* data, size_t size, size_t count, void*)
{
    return runInCallback([&] { takeHeader({data, size * count}); }) ? size * count : 0;
}

static void printSentHeaders(std::string_view text)
{
    while (!text.empty()) {
        const fixedText_t<MAX_STRING_CHARS> line(text.substr(0, text.find_first_of(LINE_ENDS)));
        // Removes the line and one end character. After "\r\n" the leftover "\n" makes an empty
        // line, which is not printed; min covers a last line without an end.
        text.remove_prefix(std::min(line.view().size() + 1, text.size()));
        if (!line.empty())
            Com_Print("> %s\n", line.c_str());
    }
}

static int Curl_VerboseCallback_f(CURL*, curl_infotype kind, char* text, size_t size, void*)
{
    // Level 1 shows the headers sent, level 2 adds libcurl's own remarks. Headers received are
    // printed by takeHeader instead.
    const int level = dlCvars.verbose->integer;
    if (!(kind == CURLINFO_HEADER_OUT && level > 0) && !(kind == CURLINFO_TEXT && level > 1))
        return 0;

    runInCallback([&] {
        if (size >= MAX_STRING_CHARS)
            Com_Print("Curl_VerboseCallback_f() warning: overflow.\n");
        else if (kind == CURLINFO_TEXT)
            Com_Print("%.*s", static_cast<int>(size), text);
        else
            printSentHeaders({text, size});
    });
    return 0;
}

static int Curl_ProgressCallback_f(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // Only leaves a note; stepTransfer prints after libcurl has returned. A result other than 0
    // would cancel the transfer.
    transfer.progressed = true;
    return 0;
}

void DL_SetCallbacks()
{
    CURL* const easy = transfer.easy;
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Curl_WriteCallback_f);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, Curl_HeaderCallback_f);
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, Curl_VerboseCallback_f);
    // libcurl calls the debug function only while this is on, so it stays on and dl_verbose
    // decides what is printed. The progress function likewise needs NOPROGRESS at 0.
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, Curl_ProgressCallback_f);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
}
