// The quarter-view projection and its inverse.
#include "framework/quarter/QuarterView.h"

#include "engine/math/Quaternion.h"

#include <cmath>

namespace Client::Game::Math {

QuarterView& QuarterView::Instance() {
    if (!instance) instance = std::make_unique<QuarterView>();
    return *instance;
}

Engine::Matrix4x4 QuarterView::Zero() {
    Engine::Matrix4x4 zero;
    for (auto& column : zero.m)
        for (float& value : column) value = 0.0f;
    return zero;
}

void QuarterView::Initialize(Engine::Vector3 mapSize, Engine::Vector2 pixelSize) {
    _mapSize = mapSize;
    _tilePixelSize = pixelSize;
    const Engine::Vector3 none{0, 0, 0};
    const Engine::Matrix4x4 toCentre =
        Engine::Matrix4x4::TRS({-mapSize.x / 2.0f, -mapSize.y / 2.0f, 0}, Engine::Quaternion::Identity(), {1, 1, 1});
    const Engine::Matrix4x4 turn =
        Engine::Matrix4x4::TRS(none, Engine::Quaternion::AngleAxis(-45.0f, {0, 0, -1}), {1, 1, 1});
    // The tile's diagonal spans its width: one cell side is width / sqrt 2.
    const float side = pixelSize.x / 1.4142135f;
    const Engine::Matrix4x4 scale =
        Engine::Matrix4x4::TRS(none, Engine::Quaternion::Identity(), {side, -side / 2.0f, 1});
    _matrix = scale * turn * toCentre;
    // A zero tile width flattens the map to a point: like the platform, no inverse (zero).
    _invMatrix = side != 0.0f ? _matrix.Inverse() : Zero();
}

Engine::Vector3 QuarterView::WorldToQuarterPosition(Engine::Vector3 position) const {
    return {position.x + _mapSize.x * 0.5f, position.y + _mapSize.y * 0.5f, 0};
}

Engine::Vector3 QuarterView::DataToQuarterPosition(Engine::Vector3 position) const {
    const Engine::Vector3 v = _matrix.MultiplyPoint3x4(position);
    return {v.x, v.y, _mapSize.y + v.y};
}

Engine::Vector3 QuarterView::QuarterToDataPosition(Engine::Vector3 position) const {
    const Engine::Vector3 u = _invMatrix.MultiplyPoint3x4(position);
    return {std::floor(u.x), std::floor(u.y), 0};
}

} // namespace Client::Game::Math
