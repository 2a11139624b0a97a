/*
 * Reads the item and the weapon configuration into arrays on the hunk. Tables of field
 * descriptions, derived from the record types, tell Struct_Read where each value belongs. Records
 * gather in ordinary containers first and reach the hunk once the whole file has been accepted; a
 * file that fails yields no configuration. Weapons name their projectiles, and these names are
 * resolved after reading, so a projectile may be defined below the weapon that uses it.
 */
#include "botlib/ai/config_files.h"

#include "botlib/ai/file_reader.h"
#include "botlib/script/structure.h"
#include "botlib/services.h"
#include "botlib/variables.h"
#include "core/limits.h"
#include "core/text.h"

#include <map>

namespace {

// The kind of a field follows from the type of its member.
template <typename Member>
constexpr fieldDesc_t describeField(const char* name, size_t offset)
{
    // A member of a type not listed here reaches no return, so the constexpr tables below would
    // not compile.
    if constexpr (std::is_same_v<Member, vec3f_t>)
        return {name, offset, FIELD_FLOAT | FIELD_ARRAY, 3};
    else if constexpr (std::is_same_v<Member, char[FIELD_STRING_SIZE]>)
        return {name, offset, FIELD_STRING};
    else if constexpr (std::is_same_v<Member, float>)
        return {name, offset, FIELD_FLOAT};
    else if constexpr (std::is_same_v<Member, int32_t>)
        return {name, offset, FIELD_INT};
}

// The member's own name is the name of the field in the file, so renaming a member changes the
// file format.
#define FIELD(record, member) describeField<decltype(record::member)>(#member, offsetof(record, member))
#define ITEM(member) FIELD(iteminfo_t, member)
#define PROJECTILE(member) FIELD(projectileinfo_t, member)
#define WEAPON(member) FIELD(weaponinfo_t, member)

// The classname and number are not fields: readItem sets them, from the string after "iteminfo"
// and from the item's place in the file.
constexpr fieldDesc_t ITEM_FIELDS[] = {
    ITEM(name), ITEM(model), ITEM(modelindex), ITEM(type), ITEM(index), ITEM(respawntime), ITEM(mins), ITEM(maxs),
};

constexpr fieldDesc_t PROJECTILE_FIELDS[] = {
    PROJECTILE(name),       PROJECTILE(model),     PROJECTILE(flags),      PROJECTILE(gravity),    PROJECTILE(damage),
    PROJECTILE(radius),     PROJECTILE(visdamage), PROJECTILE(damagetype), PROJECTILE(healthinc),  PROJECTILE(push),
    PROJECTILE(detonation), PROJECTILE(bounce),    PROJECTILE(bouncefric), PROJECTILE(bouncestop),
};

// The members valid and proj are left out, as readWeapon and attachProjectile fill them in.
constexpr fieldDesc_t WEAPON_FIELDS[] = {
    WEAPON(number),         WEAPON(name),         WEAPON(level),          WEAPON(model),    WEAPON(weaponindex),
    WEAPON(flags),          WEAPON(projectile),   WEAPON(numprojectiles), WEAPON(hspread),  WEAPON(vspread),
    WEAPON(speed),          WEAPON(acceleration), WEAPON(recoil),         WEAPON(offset),   WEAPON(angleoffset),
    WEAPON(extrazvelocity), WEAPON(ammoamount),   WEAPON(ammoindex),      WEAPON(activate), WEAPON(reload),
    WEAPON(spinup),         WEAPON(spindown),
};

// What has been read of a weapon file. Nothing goes on the hunk until all of it is known to be sound.
struct weaponFile_t {
    fixedText_t<MAX_VKPATH> name;
    // Also the size of the finished array, so with the default of 32 the weapon numbers run from 0
    // to 31.
    int slotCount = BotVar_DeclaredCount("max_weaponinfo", "32");
    int maxProjectiles = BotVar_DeclaredCount("max_projectileinfo", "32");
    // Keyed by weapon number, so a later definition with the same number replaces the earlier one.
    std::map<int, weaponinfo_t> weapons;
    std::vector<projectileinfo_t> projectiles;
};

} // namespace

template <typename Record>
static bool readRecord(botFileReader_t& reader, std::span<const fieldDesc_t> fields, Record& record)
{
    // The reservation comes first; if it is refused, the record is not touched.
    return reader.reserveRecord() && Struct_Read(reader.source(), {sizeof record, fields}, &record);
}

// Reads one definition: the word iteminfo, a quoted class name, then the fields. The limit is
// checked before anything is added, so the list never exceeds it.
static bool readItem(botFileReader_t& reader, std::vector<iteminfo_t>& items, int limit)
{
    if (reader.token.text != "iteminfo")
        return reader.fail("unknown definition %s\n", reader.token.text.c_str());
    if (std::ssize(items) >= limit)
        return reader.fail("more than %d item info defined\n", limit);
    if (!reader.expect(TOK_STRING))
        return false;
    // The size is taken before the item is added, so numbers start at 0 and equal the index in the
    // array.
    iteminfo_t& item = items.emplace_back(iteminfo_t{.number = static_cast<int32_t>(items.size())});
    VK_strncpyz(item.classname, Tok_StripQuotes(reader.token.text));
    return readRecord(reader, ITEM_FIELDS, item);
}

std::optional<bot_itemconfig_t> BotReadItemFile(std::string_view fileName)
{
    const int limit = BotVar_DeclaredCount("max_iteminfo", "256");
    // A string_view need not end in a terminator, so the name is copied before it is used as a C
    // string.
    const fixedText_t<MAX_VKPATH> name(fileName);
    botFileReader_t reader(name.c_str());
    if (!reader)
        return std::nullopt;
    std::vector<iteminfo_t> items;
    if (!reader.readEach([&] { return readItem(reader, items, limit); }))
        return std::nullopt;
    // A file without items is still a valid one: it gets a warning and an empty configuration.
    if (items.empty())
        BotLibPrint(BOTPRINT_WARNING, "no item info loaded\n");
    BotLibPrint(BOTPRINT_MESSAGE, "loaded %s\n", name.c_str());
    return bot_itemconfig_t::hunkCopy(items);
}

// Reads the fields into a local record and stores it once its number has passed the check.
static bool readWeapon(botFileReader_t& reader, weaponFile_t& file)
{
    weaponinfo_t weapon = {.valid = true};
    if (!readRecord(reader, WEAPON_FIELDS, weapon))
        return false;
    // The number later serves as an index into the slots, so it must be in range before the weapon
    // is stored.
    if (weapon.number < 0 || weapon.number >= file.slotCount) {
        BotLibPrint(BOTPRINT_ERROR, "weapon info number %d out of range in %s\n", weapon.number, file.name.c_str());
        return false;
    }
    file.weapons[weapon.number] = weapon;
    return true;
}

// Goes by the definition's first word. An unknown word or one projectile too many prints its
// message and falls through to false, which gives up the whole file.
static bool readDefinition(botFileReader_t& reader, weaponFile_t& file)
{
    if (reader.token.text == "weaponinfo")
        return readWeapon(reader, file);
    if (reader.token.text != "projectileinfo")
        BotLibPrint(BOTPRINT_ERROR, "unknown definition %s in %s\n", reader.token.text.c_str(), file.name.c_str());
    else if (std::ssize(file.projectiles) >= file.maxProjectiles)
        BotLibPrint(BOTPRINT_ERROR, "more than %d projectiles defined in %s\n", file.maxProjectiles, file.name.c_str());
    else
        return readRecord(reader, PROJECTILE_FIELDS, file.projectiles.emplace_back());
    return false;
}

// Gives the weapon its own copy of the projectile it names. The name must match exactly, letter
// case included, and of two projectiles with one name the first in the file is taken.
static bool attachProjectile(weaponinfo_t& weapon, const weaponFile_t& file)
{
    const auto projectile =
        std::ranges::find(file.projectiles, std::string_view(weapon.projectile),
                          [](const projectileinfo_t& other) { return std::string_view(other.name); });
    // Checked before the other two, whose messages print the weapon's name. The search above is
    // harmless for an empty projectile name, as its result is not looked at then.
    if (!weapon.name[0]) {
        BotLibPrint(BOTPRINT_ERROR, "weapon %d has no name in %s\n", weapon.number, file.name.c_str());
    } else if (!weapon.projectile[0]) {
        BotLibPrint(BOTPRINT_ERROR, "weapon %s has no projectile in %s\n", weapon.name, file.name.c_str());
    } else if (projectile == file.projectiles.end()) {
        BotLibPrint(BOTPRINT_ERROR, "weapon %s uses undefined projectile in %s\n", weapon.name, file.name.c_str());
    } else {
        // A copy, because the list of projectiles is gone when BotReadWeaponFile returns. Weapons
        // that share a projectile each hold their own.
        weapon.proj = *projectile;
        return true;
    }
    return false;
}

std::optional<bot_weaponconfig_t> BotReadWeaponFile(std::string_view fileName)
{
    // Only the name is given; the limits come from the library variables through the member
    // initializers.
    weaponFile_t file = {fixedText_t<MAX_VKPATH>(fileName)};
    botFileReader_t reader(file.name.c_str());
    if (!reader)
        return std::nullopt;
    if (!reader.readEach([&] { return readDefinition(reader, file); }))
        return std::nullopt;
    // One weapon without a name or a known projectile makes the whole file fail, before the hunk
    // is used.
    for (auto& [number, weapon] : file.weapons) {
        if (!attachProjectile(weapon, file))
            return std::nullopt;
    }

    // The array has a slot for each possible number, not just for the weapons defined: numbers 2
    // and 5 go to slots 2 and 5, and the loop does not write the slots between.
    auto slots = bot_weaponconfig_t::onHunk(file.slotCount);
    for (const auto& [number, weapon] : file.weapons)
        slots[number] = weapon;
    if (slots.empty())
        BotLibPrint(BOTPRINT_WARNING, "no weapon info loaded\n");
    BotLibPrint(BOTPRINT_MESSAGE, "loaded %s\n", file.name.c_str());
    return slots;
}
