// Our stand-in for the in-app review SDK: a request for the review flow, then its launch,
// each an operation that finishes in a later frame. The store decides whether anything is
// shown; on the desktop nothing is. The store's failures can be asked for (a setting of
// the game), so that the game's handling of them can be seen.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace Engine::Review {

enum class ReviewErrorCode { NoError, PlayStoreNotFound, ErrorRequestingFlow, ErrorLaunchingFlow };

std::string_view ToString(ReviewErrorCode code);

// What the stand-in store does with the requests.
enum class StoreFailure { None, Request, Launch };

// What a successful request returns; the launch needs it.
class PlayReviewInfo {};

// A request in flight: done from the frame after it was made.
template <class T>
class PlayAsyncOperation {
public:
    PlayAsyncOperation(std::int64_t frame, ReviewErrorCode error) : frame_(frame), error_(error) {}

    bool IsDone() const;
    bool IsSuccessful() const { return IsDone() && error_ == ReviewErrorCode::NoError; }
    // NoError until done.
    ReviewErrorCode Error() const { return IsDone() ? error_ : ReviewErrorCode::NoError; }
    T GetResult() const { return T{}; }

private:
    std::int64_t frame_;
    ReviewErrorCode error_;
};

struct VoidResult {};

class ReviewManager {
public:
    PlayAsyncOperation<PlayReviewInfo> RequestReviewFlow();
    PlayAsyncOperation<VoidResult> LaunchReviewFlow(const PlayReviewInfo& info);

    static void SetStoreFailure(StoreFailure failure);
    static StoreFailure storeFailure();
};

namespace detail {
std::int64_t FrameCount();
}

template <class T>
bool PlayAsyncOperation<T>::IsDone() const {
    return detail::FrameCount() > frame_;
}

} // namespace Engine::Review
