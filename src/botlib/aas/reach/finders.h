// The finders, each of which recognises one way of getting from area to area and adds its pending links. Those that
// return a bool say whether they made one. When the heap is empty they simply make none.
#pragma once

// For one ordered pair of areas.
bool AAS_FindSwimLink(int from, int to);
bool AAS_FindFloorWalkLink(int from, int to);
bool AAS_FindStepOrLedgeLink(int from, int to);
bool AAS_FindLadderLinks(int from, int to); // a pair of links, one each way
bool AAS_FindJumpLink(int from, int to);
bool AAS_FindRocketJumpLink(int from, int to);

// Aims at the walls and ceilings of the second area; a link leads to wherever one drops from the hook.
void AAS_FindGrappleLinks(int from, int aimedAt);

// Over the rims of the area's floor.
void AAS_FindLedgeDropLinks(int area);

// For all of the map's entities of one kind.
void AAS_FindJumpPadLinks();
void AAS_FindTeleporterLinks();
void AAS_FindPlatLinks();
void AAS_FindBobbingLinks();

// Gives AFL_WEAPONJUMP to the areas that are worth a rocket jump.
void AAS_MarkWeaponJumpAreas();
