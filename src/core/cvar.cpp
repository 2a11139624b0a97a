/*
 * Keeps the console variables in one fixed table and finds them by name through hash chains that
 * ignore case. Cvar_Get registers a cvar for code, and the other setters end in Cvar_Set2; both
 * make missing records through create. A new value goes through assign, which refreshes the
 * numbers and the change count, and modules hold copies that Cvar_Update refreshes when that count
 * differs. Cvar_Startup must run before a checked set can reach a cheat cvar, because the
 * protection test reads the sv_cheats record.
 */
#include "core/cvar.h"

#include "core/cvar_table.h"
#include "core/error.h"
#include "core/info.h"
#include "core/limits.h"
#include "core/numeric.h"
#include "core/print.h"
#include "core/secret.h"
#include "core/text.h"
#include "core/zone.h"

#include <algorithm>
#include <cstring>
#include <utility>

constexpr int HASH_BUCKETS = 256;

// Slots are handed out in order and never reused, so an index can serve as a lasting handle. Each
// live record is on two lists: all cvars from the newest, through next, and its bucket, through
// hashLink.
static struct {
    cvarRecord_t records[MAX_CVARS];
    int recordsUsed;
    cvarRecord_t* newest;
    cvarRecord_t* buckets[HASH_BUCKETS];
    cvarRecord_t* cheats;
} cvars;

static uint32_t Cvar_HashName(const char* name)
{
    // Lower case puts names that differ only in case into one bucket. "ab" gives 97 * 119 + 98 *
    // 120 = 23303, and 23303 % 256 is bucket 7.
    uint32_t hash = 0;
    for (uint32_t i = 0; name[i]; i++)
        hash += static_cast<uint32_t>(VK_tolower(name[i])) * (i + 119);
    return hash % HASH_BUCKETS;
}

static const char* checkedName(const char* name)
{
    // A quote or a semicolon would change how a command line is split. Every refused name becomes
    // BADNAME, so they all share one record.
    if (!std::strpbrk(name, "\\\";"))
        return name;
    Com_Print("invalid cvar name string: %s\n", name);
    return "BADNAME";
}

// A null text only frees. The new text may be the old one.
static void replaceText(const char*& field, const char* text)
{
    // The copy is made before the old text is freed, which is what lets the new text be the old
    // one.
    if (const char* old = std::exchange(field, text ? Z_StrDup(text) : nullptr))
        Z_Free(old);
}

void Cvar_DropLatched(cvarRecord_t& cvar)
{
    replaceText(cvar.latched, nullptr);
}

static void markModified(cvarRecord_t& cvar)
{
    cvar.modified = true;
    // The count may wrap, because Cvar_Update only asks whether it differs.
    cvar.modifiedCount = Math_WrapAdd(cvar.modifiedCount, 1);
}

static void assign(cvarRecord_t& cvar, const char* value)
{
    replaceText(cvar.string, value);
    // Read from the record's own copy, since value may have pointed at the text just freed.
    cvar.value = static_cast<float>(VK_atof(cvar.string));
    cvar.integer = VK_atoi(cvar.string);
    markModified(cvar);
}

static cvarRecord_t* create(const char* name, const char* value, int32_t flags)
{
    if (cvars.recordsUsed == MAX_CVARS)
        Com_RaiseError(ERRLVL_FATAL, "MAX_CVARS");

    cvarRecord_t& cvar = cvars.records[cvars.recordsUsed++];
    cvar = {.name = Z_StrDup(name), .defaultString = Z_StrDup(value), .flags = flags};
    assign(cvar, value);
    cvar.next = std::exchange(cvars.newest, &cvar);
    cvar.hashLink = std::exchange(cvars.buckets[Cvar_HashName(name)], &cvar);
    return &cvar;
}

// The member pointer chooses the list. The record must be on it, as the walk has no test for the
// end.
static void unlink(cvarRecord_t*& head, cvarRecord_t* cvarRecord_t::*next, cvarRecord_t& cvar)
{
    cvarRecord_t** link = &head;
    while (*link != &cvar)
        link = &((*link)->*next);
    *link = cvar.*next;
}

// The caller must know that no code keeps a pointer to the record. The bucket is found from the
// name, so unlinking comes before the texts are freed. The slot stays blank, and Cvar_Update
// passes over its null string.
void Cvar_Remove(cvarRecord_t& cvar)
{
    unlink(cvars.newest, &cvarRecord_t::next, cvar);
    unlink(cvars.buckets[Cvar_HashName(cvar.name)], &cvarRecord_t::hashLink, cvar);
    for (const char** text : {&cvar.name, &cvar.string, &cvar.defaultString, &cvar.latched})
        replaceText(*text, nullptr);
    cvar = {};
}

static void registerAgain(cvarRecord_t& cvar, const char* defaultValue, int32_t flags)
{
    // Code takes over a cvar that a set command made: after "set foo 5", Cvar_Get with the default
    // "1" leaves the value at "5" and makes the default "1".
    if ((cvar.flags & CVF_USERMADE) && !(flags & CVF_USERMADE) && *defaultValue) {
        cvar.flags &= ~CVF_USERMADE;
        replaceText(cvar.defaultString, defaultValue);
        cvar_modifiedFlags |= flags;
    }
    cvar.flags |= flags;

    if (!*cvar.defaultString)
        replaceText(cvar.defaultString, defaultValue);
    else if (*defaultValue && std::strcmp(cvar.defaultString, defaultValue) != 0)
        Com_DevPrint("Warning: cvar \"%s\" given initial values: \"%s\" and \"%s\"\n", cvar.name,
                     Com_ShownValue(cvar.name, cvar.defaultString), Com_ShownValue(cvar.name, defaultValue));

    // Taken out of the record first, because Cvar_Set2 returns early when the value is already
    // current and would leave it waiting.
    if (const zoneText_t latched{std::exchange(cvar.latched, nullptr)})
        Cvar_SetForced(cvar.name, latched.get());
}

cvarRecord_t* Cvar_Get(const char* name, const char* defaultValue, int32_t flags)
{
    if (!name || !defaultValue)
        Com_RaiseError(ERRLVL_FATAL, "Cvar_Get: NULL parameter");
    name = checkedName(name);

    cvarRecord_t* cvar = Cvar_Find(name);
    if (cvar)
        registerAgain(*cvar, defaultValue, flags);
    else
        cvar = create(name, defaultValue, flags);
    cvar->registered = true;
    return cvar;
}

void Cvar_Startup()
{
    cvars.cheats = Cvar_Get("sv_cheats", "1", CVF_SYSTEMINFO | CVF_READONLY);
    Cvar_AddCommands();
}

cvarRecord_t* Cvar_Newest()
{
    return cvars.newest;
}

cvarRecord_t* Cvar_Find(const char* name)
{
    cvarRecord_t* cvar = cvars.buckets[Cvar_HashName(name)];
    while (cvar && VK_strcmpi(cvar->name, name) != 0)
        cvar = cvar->hashLink;
    return cvar;
}

float Cvar_ValueOf(const char* name)
{
    const cvarRecord_t* cvar = Cvar_Find(name);
    return cvar ? cvar->value : 0;
}

int32_t Cvar_IntOf(const char* name)
{
    const cvarRecord_t* cvar = Cvar_Find(name);
    return cvar ? cvar->integer : 0;
}

const char* Cvar_TextOf(const char* name)
{
    const cvarRecord_t* cvar = Cvar_Find(name);
    return cvar ? cvar->string : "";
}

void Cvar_CopyText(const char* name, std::span<char> dest)
{
    VK_strncpyz(dest, Cvar_TextOf(name));
}

void Cvar_ForEachName(const nameVisitor_t& visit)
{
    for (const cvarRecord_t* cvar = cvars.newest; cvar; cvar = cvar->next)
        visit(cvar->name);
}

int Cvar_FreeRecords()
{
    return MAX_CVARS - cvars.recordsUsed;
}

bool Cvar_HasRoomFor(const char* name, const char* value)
{
    constexpr size_t BLOCK_OVERHEADS = 256; // of the name, the value and the default
    // A new cvar stores its value twice, as text and as default. A name of 8 and a value of 10
    // characters ask for 8 + 20 + 256 = 284 bytes. An existing cvar needs no free record.
    return (Cvar_FreeRecords() > 0 || Cvar_Find(name)) &&
           Z_HasRoom(std::strlen(name) + 2 * std::strlen(value) + BLOCK_OVERHEADS, ZTAG_SMALL);
}

// Says why when the user may not change the cvar.
static bool isProtected(const cvarRecord_t& cvar)
{
    if (cvar.flags & CVF_READONLY)
        Com_Print("%s is read only.\n", cvar.name);
    else if (cvar.flags & CVF_SETONCE)
        Com_Print("%s is write protected.\n", cvar.name);
    else if ((cvar.flags & CVF_CHEAT) && !cvars.cheats->integer)
        Com_Print("%s is cheat protected.\n", cvar.name);
    else
        return false;
    return true;
}

static void latch(cvarRecord_t& cvar, const char* value)
{
    if (cvar.latched && std::strcmp(cvar.latched, value) == 0)
        return;
    Com_Print("%s will be changed upon restarting.\n", cvar.name);
    replaceText(cvar.latched, value);
    markModified(cvar);
}

cvarRecord_t* Cvar_Set2(const char* name, const char* value, bool force)
{
    Com_DevPrint("Cvar_Set2: %s %s\n", name, value ? Com_ShownValue(name, value) : "");
    name = checkedName(name);

    cvarRecord_t* cvar = Cvar_Find(name);
    if (!cvar)
        return value ? create(name, value, force ? 0 : CVF_USERMADE) : nullptr;
    if (!value)
        value = cvar->defaultString;
    if (std::strcmp(value, cvar->string) == 0)
        return cvar;

    // Noted before the checks, so that a latched value counts as a change too; Cvar_SaveVars
    // writes it in place of the current one.
    cvar_modifiedFlags |= cvar->flags;
    if (!force && isProtected(*cvar))
        return cvar;
    if (!force && (cvar->flags & CVF_LATCHED)) {
        latch(*cvar, value);
        return cvar;
    }
    // Setting directly also discards a waiting value. The copy is made first, so value may be the
    // latched text itself.
    assign(*cvar, value);
    Cvar_DropLatched(*cvar);
    return cvar;
}

void Cvar_SetForced(const char* name, const char* value)
{
    Cvar_Set2(name, value, true);
}

void Cvar_SetChecked(const char* name, const char* value)
{
    Cvar_Set2(name, value, false);
}

void Cvar_SetNumber(const char* name, float value)
{
    char text[64];
    // 3.0 becomes "3" and 0.5 becomes "0.500000". The longest result, a negative number with 39
    // digits and six decimals, needs 48 characters with its terminator.
    if (const int32_t whole = Math_FloatToInt(value); static_cast<float>(whole) == value)
        VK_snprintf(text, "%i", whole);
    else
        VK_snprintf(text, "%f", double{value});
    Cvar_SetForced(name, text);
}

void Cvar_RestoreDefault(const char* name)
{
    Cvar_SetChecked(name, nullptr);
}

void Cvar_ResetCheats()
{
    for (cvarRecord_t* cvar = cvars.newest; cvar; cvar = cvar->next) {
        if (!(cvar->flags & CVF_CHEAT))
            continue;
        // A waiting value would otherwise come into force at the next Cvar_Get.
        Cvar_DropLatched(*cvar);
        if (std::strcmp(cvar->string, cvar->defaultString) != 0)
            Cvar_SetForced(cvar->name, cvar->defaultString);
    }
}

template <size_t Size>
static const char* buildInfo(int32_t flags, bool (*set)(std::span<char, Size>, std::string_view, std::string_view))
{
    static char info[Size];
    info[0] = '\0';
    for (const cvarRecord_t* cvar = cvars.newest; cvar; cvar = cvar->next) {
        if (cvar->flags & flags)
            set(std::span(info), cvar->name, cvar->string);
    }
    return info;
}

const char* Cvar_BuildInfo(int32_t flags)
{
    return buildInfo(flags, Info_SetValueForKey);
}

const char* Cvar_BuildBigInfo(int32_t flags)
{
    return buildInfo(flags, Info_SetBigValue);
}

void Cvar_CopyInfo(int32_t flags, std::span<char> dest)
{
    VK_strncpyz(dest, Cvar_BuildInfo(flags));
}

void Cvar_LinkModuleVar(moduleCvar_t* copy, const char* name, const char* defaultValue, int32_t flags)
{
    const cvarRecord_t* cvar = Cvar_Get(name, defaultValue, flags);
    if (!copy)
        return;
    copy->handle = static_cast<int32_t>(cvar - cvars.records);
    // A new cvar counts from 1, so -1 makes the first update copy the value.
    copy->modifiedCount = -1;
    Cvar_Update(*copy);
}

void Cvar_Update(moduleCvar_t& copy)
{
    if (copy.handle < 0 || copy.handle >= cvars.recordsUsed)
        Com_RaiseError(ERRLVL_DROP, "Cvar_Update: handle out of range");
    const cvarRecord_t& cvar = cvars.records[copy.handle];
    if (cvar.modifiedCount == copy.modifiedCount || !cvar.string)
        return;

    // Stored before the length test, so an overlong value raises the error once and not at each
    // later update.
    copy.modifiedCount = cvar.modifiedCount;
    if (const auto length = static_cast<int>(std::strlen(cvar.string)); length >= MAX_CVAR_VALUE_STRING)
        Com_RaiseError(ERRLVL_DROP, "Cvar_Update: src %s length %d exceeds MAX_CVAR_VALUE_STRING",
                       Com_ShownValue(cvar.name, cvar.string), length);
    VK_strncpyz(copy.string, cvar.string);
    copy.value = cvar.value;
    copy.integer = cvar.integer;
}

// Whether the name and the quoted value would be read back as the same two arguments.
static bool survivesSaving(std::string_view name, std::string_view value)
{
    // Blanks end an unquoted word, and comment marks cut it off. In the value a quote would end
    // the argument and a line break would end the line even inside quotes, whereas a quoted
    // semicolon is kept.
    const bool isOneWord = !name.empty() && std::ranges::none_of(name, VK_isblank) && name.find("//") == name.npos &&
                           name.find("/*") == name.npos;
    return isOneWord && value.find_first_of("\"\n\r") == value.npos;
}

void Cvar_SaveVars(const std::function<void(std::string_view line)>& write)
{
    for (const cvarRecord_t* cvar = cvars.newest; cvar; cvar = cvar->next) {
        if (!(cvar->flags & CVF_SAVE))
            continue;
        const char* value = cvar->latched ? cvar->latched : cvar->string;
        char line[MAX_STRING_CHARS];
        // Cbuf_Run cuts lines to this size, so a longer one would come back without its end.
        const bool fits = VK_snprintf(line, "seta %s \"%s\"\n", cvar->name, value) < MAX_STRING_CHARS;
        if (fits && survivesSaving(cvar->name, value))
            write(line);
        else
            Com_Print("WARNING: %s is not saved: it would not read back as one line\n", cvar->name);
    }
}
