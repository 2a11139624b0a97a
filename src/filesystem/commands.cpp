// The console commands that show the search path and what is on it.
#include "core/print.h"
#include "filesystem/state.h"

#include <algorithm>

static void FS_DirCmd()
{
    // The count includes the command's own name, so this takes one or two arguments.
    if (Cmd_ArgCount() < 2 || Cmd_ArgCount() > 3) {
        Com_Print("usage: dir <directory> [extension]\n");
        return;
    }
    Com_Print("Directory of %s %s\n", Cmd_Arg(1), Cmd_Arg(2));
    Com_Print("---------------\n");
    for (const std::string& name : FS_CollectFiles(Cmd_Arg(1), Cmd_Arg(2)))
        Com_Print("%s\n", name.c_str());
}

static void FS_FdirCmd()
{
    if (Cmd_ArgCount() < 2) {
        Com_Print("usage: fdir <filter>\n");
        Com_Print("example: fdir *vkdm*.bsp\n");
        return;
    }
    Com_Print("---------------\n");
    // Empty directory and extension leave the filter as the only restriction. The list is local,
    // so it can be sorted and rewritten here.
    nameList_t names = FS_CollectFiles("", "", Cmd_Arg(1));
    FS_SortFileList(names);
    for (std::string& name : names) {
        std::ranges::replace_if(name, COM_IsPathSeparator, '/');
        Com_Print("%s\n", name.c_str());
    }
    Com_Print("%d files listed\n", static_cast<int>(names.size()));
}

static void FS_PathCmd()
{
    Com_Print("Current search path:\n");
    // An entry holds either a directory or a pack, so pack is only used once directory is ruled
    // out.
    for (const auto& [pack, directory] : fs.searchPath) {
        if (directory) {
            Com_Print("%s/%s\n", directory->root.c_str(), directory->gameDir.c_str());
            continue;
        }
        Com_Print("%s (%i files)\n", pack->osPath.c_str(), pack->entryCount);
        if (FS_IsPure())
            Com_Print(FS_PakAllowedByServer(*pack) ? "    on the pure list\n" : "    not on the pure list\n");
    }

    Com_Print("\n");
    // Handle 0 means none, so the walk starts at 1.
    for (fsHandle_t handle = 1; handle < MAX_FILE_HANDLES; ++handle)
        if (fs.files[handle].inUse)
            Com_Print("handle %i: %s\n", handle, fs.files[handle].name.c_str());
}

static void FS_TouchFileCmd()
{
    if (Cmd_ArgCount() != 2) {
        Com_Print("Usage: touchFile <file>\n");
        return;
    }
    // Only the opening counts: nothing is read here, and the handle closes at the end of the
    // scope. A missing file leaves handle 0.
    ownedHandle_t file;
    FS_FOpenFileRead(Cmd_Arg(1), file.out(), false);
}

// Adding and removing share this table, so a new command needs just one line here.
constexpr cmdEntry_t COMMANDS[] = {
    {"path", FS_PathCmd},
    {"dir", FS_DirCmd},
    {"fdir", FS_FdirCmd},
    {"touchFile", FS_TouchFileCmd},
};

void FS_AddCommands()
{
    Cmd_AddCommands(COMMANDS);
}

void FS_RemoveCommands()
{
    Cmd_DeleteCommands(COMMANDS);
}
