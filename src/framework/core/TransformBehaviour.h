// A component base that keeps a scale and a mirror flag for its object: mirroring is a
// negative x scale, so that a flipped object keeps its scale and vice versa.
#pragma once

#include "framework/core/SystemBehaviour.h"

#include "engine/math/Vector.h"

namespace Client::Framework::View {

class TransformBehaviour : public SystemBehaviour {
public:
    Engine::Vector3 scale() const { return _scale; }
    void SetScale(Engine::Vector3 scale);
    bool flip() const { return _flip < 0.0f; }
    void SetFlip(bool flip);

private:
    void ApplyScale();

    float _flip = 1.0f;
    Engine::Vector3 _scale{1, 1, 1};
};

} // namespace Client::Framework::View
