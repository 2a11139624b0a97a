// pack_sample PACK NAVIGATION DATA_DIRECTORY MODULE...: writes the sample's pack. NAVIGATION is the map's navigation
// file with its links, or "-" for one without.
#include "sample/content/content.h"

#include <cstdio>
#include <set>

namespace fs = std::filesystem;

// In the order of their names, so that the pack's checksum does not depend on the disk.
static void addDirectory(packWriter_t& pack, const fs::path& directory)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
        if (entry.is_regular_file())
            names.insert(entry.path().lexically_relative(directory).generic_string());
    }
    for (const std::string& name : names)
        pack.add(name, loadFile(directory / name));
}

int main(int count, char** arguments)
try {
    if (count < 4)
        throw std::invalid_argument("usage: pack_sample PACK NAVIGATION DATA_DIRECTORY MODULE...");
    packWriter_t pack;
    addDirectory(pack, arguments[3]);
    for (const fs::path module : std::span(arguments + 4, arguments + count))
        pack.add("vm/" + module.filename().string(), loadFile(module));
    for (const auto add : {addFont, addModels, addSounds, addTextures})
        add(pack);
    addMap(pack, arguments[2] == std::string_view("-") ? bytes_t() : loadFile(arguments[2]));
    saveFile(arguments[1], pack.build());
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
}
