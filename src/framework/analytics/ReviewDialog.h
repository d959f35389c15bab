// Asks the store for its rating prompt at the game's review moments (only the end of the
// tutorial). The store decides whether anything is shown; the game gets no answer.
#pragma once

#include "framework/core/Singletons.h"

#include "engine/routine/Routine.h"

#include <cstdint>
#include <vector>

namespace Client::Framework::Analytics {

class ReviewDialog : public SceneSingleton<ReviewDialog> {
public:
    // The occasions that ask for a review.
    static inline const std::vector<std::int32_t> reviewTimingList{0};

    // Starts the review routine when `count` is one of the occasions.
    void Execute(std::int32_t count);
    // Starts the review routine whatever the occasion.
    void _ExecuteAndroid();

private:
    Engine::Routine _ShowAndroidReviewRoutine();
};

} // namespace Client::Framework::Analytics
