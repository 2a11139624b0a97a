// Writing, renaming and removing, all of which stay under the home root, and the files that are named from a root.
#include "core/error.h"
#include "core/print.h"
#include "filesystem/host.h"
#include "filesystem/state.h"

static std::optional<osPath_t> inGameDir(const char* gamePath)
{
    return FS_MakeOSPath(fs.homePath->string, {}, gamePath);
}

// A name here starts at the home root itself, so it carries its own game directory, as in
// "mod/notes.cfg", where inGameDir takes the path inside one.
static std::optional<osPath_t> inHomeRoot(const char* name)
{
    return FS_MakeRootPath(fs.homePath->string, name);
}

// Downloaded packs arrive this way, so only native code is refused.
static std::optional<osPath_t> writableInHomeRoot(const char* name)
{
    // The last argument is the verdict on the name: this route refuses native code only, where
    // createInGameDir refuses whatever FS_IsProtectedName names.
    return FS_CheckWritePath(inHomeRoot(name), name, FS_IsNativeCodeName(name));
}

// Shared by writing and appending; a refused or unbuildable path gives handle 0, and nothing is
// created.
static fsHandle_t createInGameDir(const char* gamePath, fsMode_t mode)
{
    const auto osPath = FS_CheckWritePath(inGameDir(gamePath), gamePath, FS_IsProtectedName(gamePath));
    if (!osPath)
        return 0;
    if (fs.debug->integer)
        Com_Print(mode == FS_WRITE ? "FS_FOpenFileWrite: %s\n" : "FS_FOpenFileAppend: %s\n", osPath->c_str());
    return FS_CreateFile(*osPath, mode, gamePath);
}

fsHandle_t FS_FOpenFileWrite(const char* gamePath)
{
    FS_RequireReady();
    return createInGameDir(gamePath, FS_WRITE);
}

fsHandle_t FS_FOpenFileAppend(const char* gamePath)
{
    FS_RequireReady();
    // An append clears the sound output first, as reads and renames below the home root do.
    S_ClearOutputBuffer();
    return createInGameDir(gamePath, FS_APPEND);
}

bool FS_WriteFile(const char* gamePath, const void* buffer, int length)
{
    FS_RequireReady();
    if (!gamePath || !buffer)
        Com_RaiseError(ERRLVL_FATAL, "FS_WriteFile: NULL parameter");
    // A negative length never reaches the open call, so no file is created for it; handle 0 then
    // takes the same exit as a failed open.
    const ownedHandle_t file(length >= 0 ? FS_FOpenFileWrite(gamePath) : 0);
    if (!file) {
        Com_Print("Failed to open %s\n", gamePath);
        return false;
    }
    FS_SetUnbuffered(file.get()); // so that a full disk is reported
    // A partial write counts as failure: 60 bytes stored out of 100 answer false, though the file
    // stays on disk with what was written.
    return FS_Write(buffer, length, file.get()) == length;
}

// Existence is tested by opening, so a file that is there but cannot be opened counts as absent.
// No handle is taken from the table.
bool FS_HomeFileExists(const char* gamePath)
{
    FS_RequireReady();
    return bool(FS_OpenOSFile(inGameDir(gamePath)));
}

bool FS_HomePathExists(const char* name)
{
    FS_RequireReady();
    return bool(FS_OpenOSFile(inHomeRoot(name)));
}

// Answers 0 when the path is refused. The name recorded with the handle is the caller's, not the
// full path.
fsHandle_t FS_SV_FOpenFileWrite(const char* name)
{
    FS_RequireReady();
    const auto osPath = writableInHomeRoot(name);
    if (!osPath)
        return 0;
    if (fs.debug->integer)
        Com_Print("FS_SV_FOpenFileWrite: %s\n", osPath->c_str());
    Com_DevPrint("writing to: %s\n", osPath->c_str());
    return FS_CreateFile(*osPath, FS_WRITE, name);
}

// Answers the length, which is 0 both for an empty file and for one that was not found; only the
// handle tells them apart, being 0 when nothing was opened.
int FS_SV_FOpenFileRead(const char* name, fsHandle_t* handle)
{
    FS_RequireReady();
    S_ClearOutputBuffer();
    *handle = 0;

    // The home root comes first, so a file there hides those of the same name under the other two
    // roots.
    for (const cvarRecord_t* root : {fs.homePath, fs.basePath, fs.cdPath}) {
        const auto osPath = FS_MakeRootPath(root->string, name);
        // When the base path is the same folder as the home path, it has just been tried, and a
        // second attempt could find nothing new.
        if (!osPath || (root == fs.basePath && Sys_SameRoot(root->string, fs.homePath->string)))
            continue;
        if (fs.debug->integer)
            Com_Print(root == fs.homePath   ? "FS_SV_FOpenFileRead (fs_homepath): %s\n"
                      : root == fs.basePath ? "FS_SV_FOpenFileRead (fs_basepath): %s\n"
                                            : "FS_SV_FOpenFileRead (fs_cdpath) : %s\n",
                      osPath->c_str());
        if (openedFile_t file = FS_OpenOSFile(osPath)) {
            *handle = FS_AdoptFile(std::move(file), name);
            // The length is read from the table because the opened file has been moved into it.
            return fs.files[*handle].length;
        }
    }
    return 0;
}

// Takes complete OS paths and does no checking of names, which is left to the callers. A source or
// destination that cannot be opened gives false, while a short read or write is fatal.
bool FS_Copyfiles(const char* from, const char* to)
{
    Com_Print("copy %s to %s\n", from, to);
    // Both names are needed, since "journaldata.dat" does not contain "journal.dat". The match is
    // anywhere in the path, directories included.
    if (std::strstr(from, "journal.dat") || std::strstr(from, "journaldata.dat")) {
        Com_Print("Ignoring journal files\n");
        return false;
    }

    // Read whole before the destination is opened, which may be the same file by another name.
    openedFile_t source = FS_OpenOSFile(from);
    if (!source)
        return false;
    std::string contents(static_cast<size_t>(source.length), '\0');
    if (std::fread(contents.data(), 1, contents.size(), source.stream.get()) != contents.size())
        Com_RaiseError(ERRLVL_FATAL, "Short read in FS_Copyfiles()\n");
    // Lets go of the source before the destination is opened, so that one file under two names is
    // not open twice.
    source = {};

    const stream_t dest = FS_CreatePath(to) ? Sys_OpenFile(to, FS_WRITE) : nullptr;
    if (!dest)
        return false;
    // The flush pushes buffered bytes out while the result can still be tested; otherwise a full
    // disk would show only at closing.
    if (std::fwrite(contents.data(), 1, contents.size(), dest.get()) != contents.size() || std::fflush(dest.get()) != 0)
        Com_RaiseError(ERRLVL_FATAL, "Short write in FS_Copyfiles()\n");
    return true;
}

bool FS_SV_Rename(const char* from, const char* to)
{
    FS_RequireReady();
    S_ClearOutputBuffer();
    // The write check applies to the destination, the name under which the contents will be found
    // afterwards.
    const auto source = inHomeRoot(from), dest = writableInHomeRoot(to);
    if (!source || !dest)
        return false;
    if (fs.debug->integer)
        Com_Print("FS_SV_Rename: %s --> %s\n", source->c_str(), dest->c_str());

    // A rename can fail where a copy succeeds, for example between two volumes, so failure leads
    // to the copy below.
    if (std::rename(source->c_str(), dest->c_str()) == 0)
        return true;
    if (!FS_Copyfiles(source->c_str(), dest->c_str()))
        return false;
    // Reached only after a complete copy, so a failed move leaves the source in place. The answer
    // speaks for the destination and does not depend on this removal.
    Sys_RemoveFile(source->c_str());
    return true;
}

// The reason why the file may not be removed, or null.
static const char* deleteRefusal(const char* name)
{
    // The name is tested as given before it is brought into canonical form for the two tests
    // below.
    if (FS_IsEscapingPath(name))
        return "Warning: attempted to remove file with invalid path.\n";
    const std::string path = FS_CanonicalPath(name);
    // Without a '/' the file would lie directly in the home root: "notes.cfg" is refused,
    // "mod/notes.cfg" goes on to the next test.
    if (path.find('/') == path.npos)
        return "Warning: attempted to remove file from base directory.\n";
    if (path.ends_with(PACK_EXTENSION) && FS_IsStockPak(path))
        return "Warning: attempted to remove Orvant's game packs.\n";
    return nullptr;
}

bool FS_DeleteGameFile(const char* name)
{
    FS_RequireReady();
    if (const char* refusal = deleteRefusal(name)) {
        Com_Print("%s", refusal);
        return false;
    }
    const auto osPath = inHomeRoot(name);
    // Without a path the removal is not attempted, and the warning below covers both cases.
    const bool removed = osPath && Sys_RemoveFile(osPath->c_str());
    if (!removed)
        Com_Print("Warning: failed to remove file: %s\n", name);
    return removed;
}
