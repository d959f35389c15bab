// Grid directions and their vectors.
#include "framework/quarter/Dir.h"

#include <cmath>

namespace Client::Game::Math {

namespace {

// Vectors this close count as equal, as the platform's vector comparison has it.
constexpr float kSameSquared = 9.9999994e-11f;

float SquaredDistance(Engine::Vector3 a, Engine::Vector3 b) {
    const Engine::Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

} // namespace

Engine::Vector3 Dir::Dir2Vector(int dir) {
    switch (dir) {
    case Up: return UpVector;
    case Right: return RightVector;
    case Down: return DownVector;
    case Left: return LeftVector;
    default: return Engine::Vector3::Zero();
    }
}

int Dir::Vector2Dir(Engine::Vector3 vec) {
    // The second round always ends: an axis-aligned vector normalises onto an axis, or
    // to zero.
    for (int round = 0; round < 3; ++round) {
        if (vec.x == 0.0f && vec.y == 0.0f) return None;
        const Engine::Vector3 n = Engine::Vector3{vec.x, vec.y, 0}.Normalized();
        for (int dir : Around)
            if (SquaredDistance(n, Dir2Vector(dir)) < kSameSquared) return dir;
        vec = std::fabs(n.x) < std::fabs(n.y) ? Engine::Vector3{0, n.y, 0} : Engine::Vector3{n.x, 0, 0};
    }
    return None;
}

} // namespace Client::Game::Math
