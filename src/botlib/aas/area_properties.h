// One-line questions about an area of the loaded world. Only AAS_AreaReachability checks the number.
#pragma once

#include "botlib/aas/world.h"

// How many links leave the area. Reports a number out of range; area 0 is in range.
inline int AAS_AreaReachability(int area)
{
    if (aasworld.areas.hasIndex(area))
        return aasworld.areaProps[area].reachCount;
    AAS_Fatal("AAS_AreaReachability: areanum %d out of range", area);
    return 0;
}

// Whether it has any of the AFL_ or ACONT_ bits.
inline bool AAS_AreaHasFlags(int area, int flags)
{
    return aasworld.areaProps[area].areaFlags & flags;
}

inline bool AAS_AreaHasContents(int area, int contents)
{
    return aasworld.areaProps[area].contents & contents;
}

inline bool AAS_AreaCrouchOnly(int area)
{
    return !(aasworld.areaProps[area].presenceType & PRES_NORMAL);
}

inline bool AAS_AreaIsLiquid(int area)
{
    return AAS_AreaHasFlags(area, AFL_LIQUID);
}

inline bool AAS_AreaIsGrounded(int area)
{
    return AAS_AreaHasFlags(area, AFL_GROUNDED);
}

inline bool AAS_AreaIsLadder(int area)
{
    return AAS_AreaHasFlags(area, AFL_LADDER);
}

inline bool AAS_AreaHasJumpPad(int area)
{
    return AAS_AreaHasContents(area, ACONT_JUMPPAD);
}

inline bool AAS_AreaHasTeleporter(int area)
{
    return AAS_AreaHasContents(area, ACONT_TELEPORTER);
}

inline bool AAS_AreaIsClusterPortal(int area)
{
    return AAS_AreaHasContents(area, ACONT_CLUSTERPORTAL);
}

inline bool AAS_AreaIsDoNotEnter(int area)
{
    return AAS_AreaHasContents(area, ACONT_DONOTENTER);
}

inline bool AAS_AreaHasLava(int area)
{
    return AAS_AreaHasContents(area, ACONT_LAVA);
}

inline bool AAS_AreaHasSlime(int area)
{
    return AAS_AreaHasContents(area, ACONT_SLIME);
}

// A player can stay there, standing or swimming.
inline bool AAS_AreaSupportsPlayer(int area)
{
    return AAS_AreaHasFlags(area, AFL_GROUNDED | AFL_LIQUID);
}
