// The store review routine: request the flow, then launch it; failures are logged.
#include "framework/analytics/ReviewDialog.h"

#include "engine/review/ReviewManager.h"
#include "log/Debug.h"

#include <algorithm>
#include <string>

namespace Client::Framework::Analytics {

void ReviewDialog::Execute(std::int32_t count) {
    // The list holds only 0, so Execute(0) goes on and Execute(1) returns without even a log line.
    if (std::find(reviewTimingList.begin(), reviewTimingList.end(), count) == reviewTimingList.end()) return;
    Debug::Log("ReviewDialog.Execute");
    StartRoutine(_ShowAndroidReviewRoutine());
}

void ReviewDialog::_ExecuteAndroid() { StartRoutine(_ShowAndroidReviewRoutine()); }

Engine::Routine ReviewDialog::_ShowAndroidReviewRoutine() {
    // As a local of the coroutine, the manager stays alive across the frames spent waiting for
    // both operations.
    Engine::Review::ReviewManager reviewManager;
    auto requestFlowOperation = reviewManager.RequestReviewFlow();
    while (!requestFlowOperation.IsDone()) co_await Engine::NextFrame();
    // The error is read only after the wait has ended. A failed request stops the routine here,
    // before its result is used for the launch.
    if (requestFlowOperation.Error() != Engine::Review::ReviewErrorCode::NoError) {
        Debug::LogError("Review request Error:" + std::string(Engine::Review::ToString(requestFlowOperation.Error())));
        co_return;
    }
    const auto reviewInfo = requestFlowOperation.GetResult();
    auto launchFlowOperation = reviewManager.LaunchReviewFlow(reviewInfo);
    while (!launchFlowOperation.IsDone()) co_await Engine::NextFrame();
    // A failed launch is only logged; there is no retry, and the caller of Execute is not told.
    if (launchFlowOperation.Error() != Engine::Review::ReviewErrorCode::NoError)
        Debug::LogError("Review launch Error:" + std::string(Engine::Review::ToString(launchFlowOperation.Error())));
}

} // namespace Client::Framework::Analytics
