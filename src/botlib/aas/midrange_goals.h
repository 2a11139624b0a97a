// Goals part of the way along other routes than the shortest.
#pragma once

// For a loaded world.
void AAS_InitMidrangeGoals();

// Called before every map load and at shutdown, whether or not the tables exist.
void AAS_FreeMidrangeGoals();
