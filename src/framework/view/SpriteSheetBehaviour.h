// A sprite view that takes its images from one sprite sheet: the base of the map cells and of
// the frame-by-frame sprite animator.
#pragma once

#include "framework/view/SpriteBehaviour.h"

#include <string>

namespace Client::Framework::View {

class SpriteSheetBehaviour : public SpriteBehaviour {
public:
    void SetSpriteSheetFile(const std::string& file) { spriteSheetFile = file; }

    std::string spriteSheetFile;
};

} // namespace Client::Framework::View
