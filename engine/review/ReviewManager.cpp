// The store review stand-in: operations that finish a frame later, failing where the store is told to.
#include "engine/review/ReviewManager.h"

#include "engine/core/Time.h"

namespace Engine::Review {
namespace {

// Read when an operation is created, so changing it leaves operations already in flight as they
// are.
StoreFailure g_failure = StoreFailure::None;

} // namespace

std::string_view ToString(ReviewErrorCode code) {
    switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
    case ReviewErrorCode::ErrorRequestingFlow: return "ErrorRequestingFlow";
    case ReviewErrorCode::ErrorLaunchingFlow: return "ErrorLaunchingFlow";
    }
    // Reached only by a value outside the enumerators.
    return "NoError";
}

// Defined here so that the header's IsDone template needs no Time include.
std::int64_t detail::FrameCount() { return Time::Main().frameCount(); }

PlayAsyncOperation<PlayReviewInfo> ReviewManager::RequestReviewFlow() {
    // An operation made in frame 10 is not done while the count is 10 and is done from 11; its
    // error is fixed here but stays hidden until then.
    return {detail::FrameCount(),
            g_failure == StoreFailure::Request ? ReviewErrorCode::ErrorRequestingFlow : ReviewErrorCode::NoError};
}

PlayAsyncOperation<VoidResult> ReviewManager::LaunchReviewFlow(const PlayReviewInfo&) {
    return {detail::FrameCount(),
            g_failure == StoreFailure::Launch ? ReviewErrorCode::ErrorLaunchingFlow : ReviewErrorCode::NoError};
}

void ReviewManager::SetStoreFailure(StoreFailure failure) { g_failure = failure; }
StoreFailure ReviewManager::storeFailure() { return g_failure; }

} // namespace Engine::Review
