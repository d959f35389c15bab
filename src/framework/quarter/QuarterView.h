// Conversions between map-data cells and the quarter view, the 2:1 diamond projection of
// the grid, in both directions. One instance per program, for the map on show.
#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector.h"

#include <memory>

namespace Client::Game::Math {

class QuarterView {
public:
    // Made on first use with zero sizes and zero matrices.
    static QuarterView& Instance();

    // Setting the sizes does not recompute the matrices: Initialize does.
    Engine::Vector3 MapSize() const { return _mapSize; }
    void SetMapSize(Engine::Vector3 mapSize) { _mapSize = mapSize; }
    Engine::Vector2 TilePixelSize() const { return _tilePixelSize; }
    void SetTilePixelSize(Engine::Vector2 pixelSize) { _tilePixelSize = pixelSize; }

    // Stores both sizes and computes the projection: the map's centre to the origin, a
    // 45 degree turn, then a scale to the tile width, halved vertically.
    void Initialize(Engine::Vector3 mapSize, Engine::Vector2 pixelSize);
    // The position moved so that the map's centre is at the corner.
    Engine::Vector3 WorldToQuarterPosition(Engine::Vector3 position) const;
    // The quarter-view position of a data position; z is a depth that grows up the screen.
    Engine::Vector3 DataToQuarterPosition(Engine::Vector3 position) const;
    // The data cell under a quarter-view position (whole coordinates, z 0).
    Engine::Vector3 QuarterToDataPosition(Engine::Vector3 position) const;

    const Engine::Matrix4x4& matrix() const { return _matrix; }
    const Engine::Matrix4x4& invMatrix() const { return _invMatrix; }

    // Drops the instance (tests, a new map of another program state).
    static void ResetInstance() { instance.reset(); }

private:
    static Engine::Matrix4x4 Zero();

    Engine::Vector3 _mapSize;
    Engine::Vector2 _tilePixelSize;
    Engine::Matrix4x4 _matrix = Zero();
    Engine::Matrix4x4 _invMatrix = Zero();

    static inline std::unique_ptr<QuarterView> instance;
};

} // namespace Client::Game::Math
