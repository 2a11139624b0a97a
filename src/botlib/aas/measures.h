// Sizes and middles of the faces and areas of the loaded world. What has no edges or no faces, as after optimisation,
// measures zero.
#pragma once

#include "botlib/aas/format.h"

float AAS_PolygonFaceArea(const aas_face_t& face);

// The mean of the ends of its edges.
vec3f_t AAS_FaceMidpoint(int signedFace);

float AAS_AreaConvexVolume(int area);
float AAS_AreaFloorArea(int area);
