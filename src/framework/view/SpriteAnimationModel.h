// One frame-by-frame animation: the image names of a sprite sheet shown in turn, how long
// each stays and what happens at the end. The framework's animators play it, so it sits in
// the framework, keeping the game's Model namespace that it is known by.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Client::Game::Model {

class SpriteAnimationModel {
public:
    enum class PlayType { Once = 0, Loop = 1, Return = 2 };

    SpriteAnimationModel(std::string motionKey, float secondsPerFrame, PlayType type,
                         const std::vector<std::string>& names)
        : key(std::move(motionKey)), interval(secondsPerFrame), playType(type), spriteNameList(names) {}

    std::string key;
    float interval = 0.0f;  // seconds per frame
    PlayType playType = PlayType::Once;
    std::vector<std::string> spriteNameList;
};

} // namespace Client::Game::Model
