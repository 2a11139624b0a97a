/*
 * Measures the loaded world's faces and areas, with floor area and volume both summed from the
 * area of single faces, which must be convex.
 */
#include "botlib/aas/measures.h"

#include "botlib/aas/world.h"

float AAS_PolygonFaceArea(const aas_face_t& face)
{
    const std::span<const int32_t> edges = AAS_FaceEdges(face);
    float area = 0;
    // A fan of triangles from the first corner: a square takes two, and fewer than three edges
    // give 0.
    for (size_t i = 1; i + 1 < edges.size(); i++) {
        const vec3f_t& hub = AAS_EdgeStart(edges[0]);
        area += 0.5f * Vec3_Length(Vec3_Cross(AAS_EdgeStart(edges[i]) - hub, AAS_EdgeEnd(edges[i]) - hub));
    }
    return area;
}

vec3f_t AAS_FaceMidpoint(int signedFace)
{
    const aas_face_t& face = AAS_Face(signedFace);
    vec3f_t sum{};
    for (const int edge : AAS_FaceEdges(face)) {
        sum += AAS_EdgeStart(std::abs(edge));
        sum += AAS_EdgeEnd(std::abs(edge));
    }
    // Each corner is summed twice, once per adjoining edge, hence the half.
    return face.edgeCount ? sum * (0.5f / static_cast<float>(face.edgeCount)) : sum;
}

// The sum of the pyramids from one corner to every face.
float AAS_AreaConvexVolume(int area)
{
    const std::span<const int32_t> faces = AAS_AreaFaces(area);
    if (faces.empty() || AAS_Face(faces[0]).edgeCount == 0)
        return 0;
    const vec3f_t& corner = AAS_EdgeStart(std::abs(AAS_FaceEdges(AAS_Face(faces[0]))[0]));
    float sum = 0;
    for (const int number : faces) {
        const aas_face_t& face = AAS_Face(number);
        // The odd or even partner plane is picked so that the normal points out of the area. The
        // corner's negated distance is then the pyramid's height.
        const aas_plane_t& outward = aasworld.planes[face.plane ^ (face.backArea != area)];
        sum += -outward.distanceTo(corner) * AAS_PolygonFaceArea(face);
    }
    return sum / 3;
}

float AAS_AreaFloorArea(int area)
{
    float sum = 0;
    for (const int face : AAS_AreaFaces(area)) {
        if (AAS_Face(face).faceFlags & FACEFL_GROUND)
            sum += AAS_PolygonFaceArea(AAS_Face(face));
    }
    return sum;
}
