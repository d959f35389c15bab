// The store review stand-in: each operation finishes in the frame after it was asked
// for, and fails where the store is told to.
#include "engine/review/ReviewManager.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine::Review;

// Runs a review request and then a launch through the manager, once with no failure set and once
// for each step told to fail. The failure is static state shared by all managers, so it is chosen
// before each round and reset when the fixture goes.
class ReviewManagerTest : public Testing::EngineTest {
protected:
    ~ReviewManagerTest() override { ReviewManager::SetStoreFailure(StoreFailure::None); }
};

TEST_F(ReviewManagerTest, EachStepFinishesInTheNextFrameAndFailsWhereAsked) {
    struct Case { StoreFailure failure; ReviewErrorCode request; ReviewErrorCode launch; };
    const Case cases[] = {
        {StoreFailure::None, ReviewErrorCode::NoError, ReviewErrorCode::NoError},
        {StoreFailure::Request, ReviewErrorCode::ErrorRequestingFlow, ReviewErrorCode::NoError},
        {StoreFailure::Launch, ReviewErrorCode::NoError, ReviewErrorCode::ErrorLaunchingFlow},
    };
    for (const Case& c : cases) {
        ReviewManager::SetStoreFailure(c.failure);
        ReviewManager manager;
        auto request = manager.RequestReviewFlow();
        // Until the frame has run, the error reads NoError even in the round where the request
        // will fail, so it means nothing before IsDone.
        EXPECT_FALSE(request.IsDone());
        EXPECT_EQ(request.Error(), ReviewErrorCode::NoError);
        RunFrames(1);
        EXPECT_TRUE(request.IsDone());
        EXPECT_EQ(request.Error(), c.request);
        EXPECT_EQ(request.IsSuccessful(), c.request == ReviewErrorCode::NoError);
        // The launch is made even after a failed request, and in that round it still ends with
        // NoError: its outcome follows the Launch setting alone.
        auto launch = manager.LaunchReviewFlow(request.GetResult());
        RunFrames(1);
        EXPECT_EQ(launch.Error(), c.launch) << ToString(c.launch);
    }
}

} // namespace
