/*
 * Looks up map entities by class or target name and turns their text values into origins, numbers,
 * models and travel flags for the link finders. The searches walk the entities until the next
 * number is 0, which is why 0 can also mean that none was found. Missing values become defaults
 * here, so callers need no checks of their own. A trigger's box is turned into a list of areas by
 * linking it into the world for a moment.
 */
#include "botlib/aas/reach/entity_tools.h"

#include "botlib/aas/area_links.h"
#include "botlib/aas/format.h"
#include "botlib/services.h"
#include "core/text.h"

std::vector<int> AAS_EntitiesOfClass(std::span<const std::string_view> classNames)
{
    std::vector<int> entities;
    for (int entity = AAS_BspEntityAfter(0); entity; entity = AAS_BspEntityAfter(entity)) {
        if (std::ranges::count(classNames, AAS_BspEntityText(entity, "classname").value_or("")))
            entities.push_back(entity);
    }
    return entities;
}

std::vector<int> AAS_EntitiesOfClass(std::string_view className)
{
    return AAS_EntitiesOfClass(std::span(&className, 1));
}

int AAS_EntityNamed(std::string_view name, std::optional<std::string_view> className)
{
    for (int entity = AAS_BspEntityAfter(0); entity; entity = AAS_BspEntityAfter(entity)) {
        // An entity without a "targetname" never matches, not even an empty name, because an empty
        // optional differs from every value.
        if (AAS_BspEntityText(entity, "targetname") == name &&
            (!className || AAS_BspEntityText(entity, "classname") == className))
            return entity;
    }
    return 0;
}

vec3f_t AAS_MapEntityOrigin(int entity)
{
    return AAS_BspEntityVector(entity, "origin").value_or(vec3f_t{});
}

float AAS_MapEntityNumber(int entity, std::string_view key, float fallback)
{
    const float number = AAS_BspEntityFloat(entity, key).value_or(0);
    return number != 0 ? number : fallback;
}

int AAS_MapEntityModel(int entity)
{
    const std::string_view text = AAS_BspEntityText(entity, "model").value_or("");
    // The first character is dropped unchecked, so the number has to begin at the second.
    return text.empty() ? 0 : VK_atoi(text.substr(1));
}

int AAS_MoverModel(int entity, const char* className)
{
    // Negative numbers are refused along with 0. The two messages below tell a bad value from a
    // missing key.
    if (const int model = AAS_MapEntityModel(entity); model > 0)
        return model;
    if (AAS_BspEntityText(entity, "model"))
        BotLibPrint(BOTPRINT_ERROR, "%s with invalid model number\n", className);
    else
        BotLibPrint(BOTPRINT_ERROR, "%s without model\n", className);
    return 0;
}

int AAS_EntityTeamTravelBits(int entity)
{
    const int team = AAS_BspEntityInt(entity, "bot_notteam").value_or(0);
    return team == 1 ? TT_NOTTEAM1 : team == 2 ? TT_NOTTEAM2 : 0;
}

std::vector<int> AAS_AreasAtTrigger(const bounds_t& trigger)
{
    // The chain lives only as long as this call, so the area numbers are copied out of it.
    const aas_areachain_t chain = AAS_LinkPresenceBox(trigger, AAS_TEMPORARY_BOX, PRES_CROUCH);
    std::vector<int> areas;
    for (const aas_arealink_t* link = chain.get(); link; link = link->nextArea)
        areas.push_back(link->areaNum);
    return areas;
}
