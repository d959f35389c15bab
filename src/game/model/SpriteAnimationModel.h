// The frame-by-frame animation record, which lives with the framework's animators that play it.
#pragma once

#include "framework/view/SpriteAnimationModel.h"
