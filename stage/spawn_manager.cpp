#include "stage/spawn_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

bool SpawnManager::InRegion(const glm::vec3& point) const {
    const glm::vec3 centre = transform().position();
    const float distance = glm::length(glm::vec2(point.x - centre.x, point.z - centre.z));
    return distance >= radius_inner && distance <= radius_outer && point.x >= min_x &&
           point.x <= max_x && point.z >= centre.z;
}

// Uniform in distance, not in area: points gather toward the centre. A region that allows no
// point would make the draw repeat for ever, so it gives up after kMaxDraws.
glm::vec3 SpawnManager::GenerateSpawnPoint() {
    const glm::vec3 centre = transform().position();
    platform::Random& random = engine().random();
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        const float angle = glm::radians(random.Range(0.0f, 360.0f));
        const float distance = random.Range(0.0f, radius_outer);
        const float x = centre.x + distance * std::cos(angle);
        const float z = centre.z + distance * std::sin(angle);
        if (distance < radius_inner || x < min_x || x > max_x || z < centre.z) continue;
        return glm::vec3(x, yPosition, z);
    }
    if (!warned_) {
        engine().log().Warning("SpawnManager on '{}': the landing region allows no point",
                               Object().name());
        warned_ = true;
    }
    return FallbackPoint();
}

// Straight ahead on the inner ring (the nearest ring point ahead of the centre), held to the
// x limits; with crossed limits their middle.
glm::vec3 SpawnManager::FallbackPoint() const {
    const glm::vec3 centre = transform().position();
    const float x = min_x <= max_x ? std::clamp(centre.x, min_x, max_x) : 0.5f * (min_x + max_x);
    const float dx = x - centre.x;
    const float ring = std::max(radius_inner, 0.0f);
    const float dz = std::sqrt(std::max(ring * ring - dx * dx, 0.0f));
    return glm::vec3(x, yPosition, centre.z + dz);
}

void SpawnManager::DrawGizmos(std::vector<GizmoSphere>& out) const {
    const glm::vec3 centre = transform().position();
    out.push_back(GizmoSphere{centre, radius_outer, kOuterGuideColor});
    out.push_back(GizmoSphere{centre, radius_inner, kInnerGuideColor});
}
