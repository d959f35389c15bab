// The empty leaderboard facade.
#include "framework/analytics/RankingUtility.h"

#include "log/Debug.h"

namespace Client::Framework::Analytics {

void RankingUtility::Auth() {}

void RankingUtility::ProcessAuthentication(bool success) {
    // The outcome only picks the log text: nothing is stored and no further call follows, so a
    // failed sign-in changes no state here.
    Debug::Log(success ? "Authenticated, checking achievements" : "Failed to authenticate");
}

void RankingUtility::ShowLeaderboardUI() {}

void RankingUtility::ReportScore(const std::string& /*leader_board_id*/, std::int64_t /*score*/) {}

} // namespace Client::Framework::Analytics
