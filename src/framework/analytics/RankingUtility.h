// The leaderboard facade: its operations exist so that the game's calls have a place, and
// do nothing; no leaderboard traffic happens.
#pragma once

#include <cstdint>
#include <string>

namespace Client::Framework::Analytics {

class RankingUtility {
public:
    RankingUtility() = delete;

    // The sign-in, called once by the start-up.
    static void Auth();
    static void ProcessAuthentication(bool success);
    static void ShowLeaderboardUI();
    static void ReportScore(const std::string& leader_board_id, std::int64_t score);
};

} // namespace Client::Framework::Analytics
