// The four grid directions of a tile map and their unit vectors. A helper of the game's
// map math, so it keeps the game's Math namespace although it sits in the framework.
#pragma once

#include "engine/math/Vector.h"

#include <array>

namespace Client::Game::Math {

class Dir {
public:
    static constexpr int Up = 0;     // towards +y
    static constexpr int Right = 1;  // towards +x
    static constexpr int Down = 2;   // towards -y
    static constexpr int Left = 3;   // towards -x
    static constexpr int Num = 4;
    static constexpr int None = 4;

    static constexpr Engine::Vector3 UpVector{0, 1, 0};
    static constexpr Engine::Vector3 RightVector{1, 0, 0};
    static constexpr Engine::Vector3 DownVector{0, -1, 0};
    static constexpr Engine::Vector3 LeftVector{-1, 0, 0};
    // Clockwise from Up.
    static constexpr std::array<int, 4> Around{Up, Right, Down, Left};

    // The unit vector of a direction; the zero vector for any other value.
    static Engine::Vector3 Dir2Vector(int dir);
    // The direction of the vector in the x-y plane: None for no x and y; otherwise the
    // larger component wins, and a diagonal goes to Right or Left.
    static int Vector2Dir(Engine::Vector3 vec);
    static int RevDir(int dir) { return (dir + 2) % 4; }
    static int RightDir(int dir) { return (dir + 1) % 4; }
    static int LeftDir(int dir) { return dir == 0 ? 3 : dir - 1; }
};

} // namespace Client::Game::Math
