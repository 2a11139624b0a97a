// From the scene's entities to draw surfaces.
#pragma once

void R_AddEntitySurfaces();
