/*
 * Keeps the two pack lists that a server sends, orders and limits the mounted packs by them, and
 * writes the lists that describe this side's packs. Server texts are split by the command parser
 * into fs.pure, which governs what may be read and in what order, and fs.referenced, from which
 * missing packs are worked out. The outgoing texts follow the search path, so a restart or a
 * reordering changes them.
 */
#include "filesystem/pure.h"

#include "core/print.h"
#include "filesystem/state.h"

#include <algorithm>

namespace {

// Fills a buffer with whole entries only. Nothing follows one that did not fit, since peers pair lists by position.
class entryList_t {
public:
    explicit entryList_t(std::span<char> buffer) : chars(buffer)
    {
        if (!chars.empty())
            chars[0] = '\0';
    }

    void add(std::string_view entry)
    {
        // An entry as long as the free space is refused too, as the terminator needs a place. With
        // 8 characters, "123 " leaves 4, so "4567 " is dropped, and full then keeps out even a
        // shorter "5 ".
        full = full || entry.size() >= chars.size() - length;
        if (!full) {
            length += entry.copy(chars.data() + length, entry.size());
            chars[length] = '\0';
        }
    }

    void addNumber(int32_t number) { add(std::to_string(number) + ' '); }
    void addWord(std::string_view word) { add(std::string(empty() ? "" : " ").append(word)); }

    bool empty() const { return length == 0; }

private:
    std::span<char> chars;
    size_t length = 0;
    bool full = false;
};

} // namespace

bool FS_PakAllowedByServer(const fsPack_t& pack)
{
    return !FS_IsPure() || std::ranges::find(fs.pure.checksums, pack.checksum) != fs.pure.checksums.end();
}

void FS_ReorderPurePaks()
{
    // Everything before front is in its final place. With a directory D and packs A and B mounted
    // as D A B, the list B A gives B D A and then B A D: what is not listed moves back but keeps
    // its own order. A checksum that no pack has is passed over.
    auto front = fs.searchPath.begin();
    for (const int32_t checksum : fs.pure.checksums) {
        const auto found = std::find_if(front, fs.searchPath.end(), [=](const fsSearchPath_t& node) {
            return node.pack && node.pack->checksum == checksum;
        });
        if (found != fs.searchPath.end())
            std::rotate(front++, found, found + 1);
    }
    fs.reordered = front != fs.searchPath.begin();
}

static nameList_t splitWords(const char* text)
{
    nameList_t words;
    // Null or empty text leaves the command arguments as they are. Otherwise each word is copied,
    // because the next parse replaces them.
    if (text && *text) {
        Cmd_ParseArgs(text);
        for (int i = 0; i < Cmd_ArgCount(); ++i)
            words.emplace_back(Cmd_Arg(i));
    }
    return words;
}

static serverPakList_t parsePakList(const char* checksums, const char* names)
{
    serverPakList_t list;
    for (const std::string& word : splitWords(checksums))
        list.checksums.push_back(VK_atoi(word));
    list.names = splitWords(names);
    return list;
}

void FS_SetServerPaks(const char* checksums, const char* names)
{
    fs.pure = parsePakList(checksums, names);
    if (FS_IsPure()) {
        Com_DevPrint("Connected to a pure server.\n");
    } else if (fs.reordered) {
        // Rotating lost the mount order, so it takes mounting everything anew to bring it back.
        // The pure list is already empty here, so the restart leaves fs.reordered false.
        Com_DevPrint("FS search reorder is required\n");
        FS_RestartForGame(fs.checksumFeed);
    }
}

void FS_SetServerReferencedPaks(const char* checksums, const char* names)
{
    fs.referenced = parsePakList(checksums, names);
}

void FS_ResetPakReferences(int32_t bits)
{
    // Clears the given bits and keeps the rest: references 5 with bits 4 leaves 1.
    FS_ForEachPack([=](fsPack_t& pack) { pack.references &= bits != 0 ? ~bits : 0; });
}

// Every pack of a modification counts, those of the base game only once they are used.
static bool isReferenced(const fsPack_t& pack)
{
    return pack.references != 0 || !VK_StartsWithNoCase(pack.gameDir.view(), BASE_GAME);
}

static std::string qualifiedName(const fsPack_t& pack)
{
    return std::string(pack.gameDir.view()) + '/' + pack.baseName.c_str();
}

// Each caller's lambda has a type of its own, and so gets a buffer of its own.
template <typename Describe>
static const char* listPacks(Describe describe)
{
    static char text[BIG_STRING_CHARS];
    entryList_t list(text);
    FS_ForEachPack([&](const fsPack_t& pack) { describe(list, pack); });
    return text;
}

const char* FS_LoadedPakSums()
{
    return listPacks([](entryList_t& list, const fsPack_t& pack) { list.addNumber(pack.checksum); });
}

const char* FS_LoadedPakPureSums()
{
    return listPacks([](entryList_t& list, const fsPack_t& pack) { list.addNumber(pack.pureChecksum); });
}

const char* FS_LoadedPakNameList()
{
    return listPacks([](entryList_t& list, const fsPack_t& pack) { list.addWord(pack.baseName.view()); });
}

// Filters as FS_ReferencedPakNameList does and in the same order, so that a number and a name at
// the same position belong to one pack.
const char* FS_ReferencedPakSums()
{
    return listPacks([](entryList_t& list, const fsPack_t& pack) {
        if (isReferenced(pack))
            list.addNumber(pack.checksum);
    });
}

const char* FS_ReferencedPakNameList()
{
    return listPacks([](entryList_t& list, const fsPack_t& pack) {
        if (isReferenced(pack))
            list.addWord(qualifiedName(pack));
    });
}

const char* FS_ReferencedPakPureSums()
{
    static char text[BIG_STRING_CHARS];
    entryList_t report(text);
    const auto addFakeChecksum = [&] {
        if (fs.fakeChecksum != 0)
            report.addNumber(fs.fakeChecksum);
    };

    for (const int32_t bit : {PAKREF_CGAME, PAKREF_UI}) {
        // Just the first pack in search order is reported for each module; where none has the bit,
        // its number is left out.
        if (const fsPack_t* first = FS_FindPack([=](const fsPack_t& pack) { return pack.references & bit; }))
            report.addNumber(first->pureChecksum);
        addFakeChecksum();
    }

    report.add("@ ");
    // The check value folds in the feed, the pure checksums of the packs in general use and their
    // count, but not the fake checksum. Feed 5 with checksums 12 and 10 gives 5 ^ 12 = 9, then 9 ^
    // 10 = 3, and with the count 3 ^ 2 = 1.
    int32_t check = fs.checksumFeed, count = 0;
    FS_ForEachPack([&](const fsPack_t& pack) {
        if (pack.references & PAKREF_GENERAL) {
            report.addNumber(pack.pureChecksum);
            check ^= pack.pureChecksum;
            ++count;
        }
    });
    addFakeChecksum();
    report.addNumber(check ^ count);
    return text;
}

// Visits the name and checksum of each pack that the server uses, this side lacks, and may be downloaded.
template <typename Visit>
static void forEachMissingPak(Visit visit)
{
    const auto& [checksums, names] = fs.referenced;
    for (size_t i = 0; i < std::min(checksums.size(), names.size()); ++i) {
        const int32_t checksum = checksums[i];
        // The checksum alone decides: a mounted pack that has it is enough, whatever its name.
        const auto isSame = [=](const fsPack_t& pack) { return pack.checksum == checksum; };
        if (FS_IsPlainPakName(names[i]) && !FS_IsStockPak(names[i]) && !FS_FindPack(isSame))
            visit(names[i], checksum);
    }
}

bool FS_MissingPaksForDownload(std::span<char> list, bool forDownload)
{
    // Returns before the buffer is cleared, so its text has a meaning only after true.
    if (fs.referenced.checksums.empty())
        return false;

    entryList_t missing(list);
    forEachMissingPak([&](const std::string& name, int32_t checksum) {
        const std::string remote = name + ".pk3";
        // Where the name is taken, the local name carries the checksum so that the two do not
        // collide: "mod/a" with 0x1a2b is listed as "@mod/a.pk3@mod/a.00001a2b.pk3".
        const bool nameTaken = FS_HomePathExists(remote.c_str());
        if (!forDownload)
            missing.add(remote + (nameTaken ? " (local file exists with wrong checksum)\n" : "\n"));
        else if (nameTaken)
            missing.add('@' + remote + '@' + Com_Fmt("%s.%08x.pk3", name.c_str(), static_cast<unsigned>(checksum)));
        else
            missing.add('@' + remote + '@' + remote);
    });
    return !missing.empty();
}

bool FS_IsMissingPak(std::string_view name, int32_t checksum)
{
    bool found = false;
    forEachMissingPak([&](const std::string& announced, int32_t announcedChecksum) {
        found = found || (announcedChecksum == checksum && !FS_PathsDiffer(announced + ".pk3", name));
    });
    return found;
}

int FS_OpenPakForDownload(std::string_view name, fsHandle_t* handle)
{
    FS_RequireReady();
    *handle = 0;
    // The name only picks among the mounted packs; the path that is opened is the pack's own.
    const fsPack_t* served =
        FS_FindPack([&](const fsPack_t& pack) { return !FS_PathsDiffer(qualifiedName(pack) + ".pk3", name); });
    openedFile_t file = served && !FS_IsStockPak(name) ? FS_OpenOSFile(served->osPath.c_str()) : openedFile_t{};
    if (!file)
        return -1;
    *handle = FS_AdoptFile(std::move(file), name);
    return fs.files[*handle].length;
}

std::optional<int32_t> FS_HomePakChecksum(const char* name)
{
    FS_RequireReady();
    const auto osPath = FS_MakeRootPath(fs.homePath->string, name);
    return osPath ? FS_PackFileChecksum(osPath->c_str()) : std::nullopt;
}
