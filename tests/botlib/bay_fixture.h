// A started library for maps made of bays, and their links as text. In a bay the areas are lettered from a, along x and
// then upward, so "a>b walk 1" is a link of that type and time from the first area to the second.
#pragma once

#include "botlib/aas/sampling.h"
#include "botlib/aas/world.h"
#include "tests/botlib/bay.h"
#include "tests/botlib/fixture.h"

#include <set>

class bayFixture_t : public botFixture_t {
protected:
    using links_t = std::multiset<std::string>;

    void SetUp() override { startLibrary(); }

    // What an earlier map printed is forgotten.
    void compute(const mapDescription_t& map, const navigationOptions_t& options = {})
    {
        botHost.takePrints();
        ASSERT_EQ(loadBareMap("bays", map, options), BOTERR_NONE) << botHost.prints;
        runUntilReady();
    }

    static int firstAreaOf(int bay)
    {
        int area = 1;
        while (area < aasworld.numAreas() && aasworld.areas[area].center.x < bayPoint(bay, 0, 0).x)
            area++;
        return area;
    }

    static links_t linksOf(int bay = 0)
    {
        static const std::map<int, const char*> NAMES = {
            {TT_WALK, "walk"},           {TT_BARRIERJUMP, "barrier"}, {TT_JUMP, "jump"},
            {TT_LADDER, "ladder"},       {TT_WALKOFFLEDGE, "drop"},   {TT_SWIM, "swim"},
            {TT_WATERJUMP, "waterjump"}, {TT_TELEPORT, "teleport"},   {TT_ELEVATOR, "lift"},
            {TT_ROCKETJUMP, "rocket"},   {TT_GRAPPLEHOOK, "grapple"}, {TT_JUMPPAD, "pad"},
            {TT_FUNCBOB, "bobber"}};
        const int first = firstAreaOf(bay);
        links_t links;
        for (int area = first; area < firstAreaOf(bay + 1); area++) {
            for (const aas_reachlink_t& link : AAS_AreaLinks(area))
                links.insert(Com_Fmt("%c>%c %s %d", 'a' + area - first, 'a' + link.areaNum - first,
                                     NAMES.at(link.type()), link.travelTime));
        }
        return links;
    }

    // The first of that type that leaves the area.
    static aas_reachlink_t linkFrom(int bay, char letter, int type)
    {
        for (const aas_reachlink_t& link : AAS_AreaLinks(firstAreaOf(bay) + letter - 'a')) {
            if (link.type() == type)
                return link;
        }
        ADD_FAILURE() << "no link of type " << type << " leaves " << letter;
        return {};
    }
};

// For a point of the navigation world, where everything stops a fraction of a unit short.
MATCHER_P(IsAbout, point, "")
{
    return Vec3_Distance(arg, point) < 0.75f;
}
