// The reference clock behind DateTimeEx: the HTTP Date header of the master-data server on
// the loopback address, the device clock when the server is down, and the header accessor
// of the engine's web request that it reads.
#include "config/Settings.h"
#include "engine/net/WebRequest.h"
#include "framework/boot/Boot.h"
#include "framework/data/DateTimeEx.h"
#include "framework/data/TestHttpServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace {

using Client::Framework::Dao::DateTimeEx;

constexpr std::int64_t kServerTime = 784'111'777;  // Sun, 06 Nov 1994 08:49:37 GMT
// Only a fragment of the warning: Warnings() looks for it anywhere in a line, so the rest of the
// message may change freely.
constexpr const char* kUnreachable = "the reference clock could not be reached";

// Each test gets its own loopback server whose Date is fixed in 1994, far from any plausible
// device time, so a clock taken from the server cannot be mistaken for the local one.
class ReferenceClockTest : public Testing::EngineTest {
protected:
    ReferenceClockTest() {
        server.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Date", "Sun, 06 Nov 1994 08:49:37 GMT");
            res.set_header("X-Mixed-Case", "kept");
            res.set_content("ok", "text/plain");
        });
        server.Start();
    }
    // Settings outlive a test, and the boot test points masterServer at this fixture's server, so
    // the defaults go back before that server is gone.
    ~ReferenceClockTest() override {
        Settings::Apply(Settings{});
    }

    bool RunUntil(const std::function<bool()>& done) { return EngineTest::RunUntil(done, 600); }

    // Initialize answers through a callback, so frames run until it fires. It has to fire on
    // failure too, since the test with the stopped server waits here as well. Set the reference
    // clock before calling this.
    bool Synchronise() {
        bool completed = false;
        DateTimeEx::Instance().Initialize([&] { completed = true; });
        return RunUntil([&] { return completed; });
    }

    // Counts matching lines, not matches: a line holding the fragment twice adds one, and other
    // log levels add nothing.
    std::size_t Warnings(const std::string& fragment) const {
        std::size_t count = 0;
        for (const auto& [level, line] : console.lines())
            if (level == Engine::LogLevel::Warning && line.find(fragment) != std::string::npos) ++count;
        return count;
    }

    // Declared before the server, so the capture starts first and is still in place while the
    // server is destroyed.
    Testing::ConsoleCapture console;
    Testing::TestHttpServer server;
};

TEST(HttpDate, ReadsTheThreeFormsHttpAllowsAndRefusesEverythingElse) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> unix;
    };
    // Expected values sit on boundaries: 1'709'251'199 is one second before 1 March 2024, and
    // 23:59:60 gives the same value as 23:59:59. Two-digit years need a century: 94 becomes 1994
    // and 14 becomes 2014. The asctime form pads a one-digit day with a space, so a single space
    // before the 6 is refused.
    const Case cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", kServerTime},
        {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
        {"Thu, 29 Feb 2024 23:59:59 GMT", 1'709'251'199},
        {"Sat, 31 Dec 2016 23:59:60 GMT", 1'483'228'799},  // a leap second: the minute's last
        {"Sunday, 06-Nov-94 08:49:37 GMT", kServerTime},  // RFC 850 form
        {"Sun Nov  6 08:49:37 1994", kServerTime},        // asctime form
        {"Thu Feb 29 23:59:59 2024", 1'709'251'199},
        {"Wednesday, 31-Dec-14 23:59:59 GMT", 1'420'070'399},
        {"Sun, 06-Nov-94 08:49:37 GMT", std::nullopt},     // RFC 850 wants the whole day name
        {"Sunday, 06 Nov 1994 08:49:37 GMT", std::nullopt},
        {"Sun Nov 6 08:49:37 1994", std::nullopt},
        {"Wed Feb 29 08:49:37 2023", std::nullopt},
        {"Sun Nov  6 08:49:37 1994 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37 UTC", std::nullopt},
        {"Sun, 06 nov 1994 08:49:37 GMT", std::nullopt},
        {"Fun, 06 Nov 1994 08:49:37 GMT", std::nullopt},
        {"Fri, 30 Feb 2024 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:4x:37 GMT", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(DateTimeEx::ParseHttpDate(c.text), c.unix) << c.text;
}

TEST_F(ReferenceClockTest, AWebRequestKeepsTheResponseHeadersByNameInAnyCase) {
    auto request = Engine::WebRequest::Get(server.Url("/"));
    ASSERT_TRUE(RunUntil([&] {
        // The wait itself drives the request, polling before each look at isDone.
        Engine::WebRequest::Poll();
        return request->isDone();
    }));
    EXPECT_EQ(request->header("Date"), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(request->header("x-mixed-CASE"), "kept");
    EXPECT_EQ(request->header("X-Absent"), std::nullopt);
}

TEST_F(ReferenceClockTest, TheServersDateMovesNowThere) {
    DateTimeEx::SetReferenceClock(DateTimeEx::HttpDateClock(server.Url("/")));
    ASSERT_TRUE(Synchronise());
    EXPECT_EQ(DateTimeEx::serverUnixTime, kServerTime);
    // serverUnixTime is the exact value read, while Now() keeps running after it, hence the five
    // seconds of tolerance.
    EXPECT_NEAR(static_cast<double>(DateTimeEx::ToUnixTime(DateTimeEx::Now())), static_cast<double>(kServerTime), 5.0);
    EXPECT_EQ(Warnings(kUnreachable), 0u);
}

TEST_F(ReferenceClockTest, AServerThatIsDownLeavesTheDeviceClockWithOneWarning) {
    // Taken while the server still runs, so the address is one that really was served and then
    // went quiet.
    const std::string url = server.Url("/");
    server.Stop();
    DateTimeEx::SetReferenceClock(DateTimeEx::HttpDateClock(url));
    ASSERT_TRUE(Synchronise());
    // With no answer the offset stays zero and the device time stands in as the server time.
    EXPECT_EQ(DateTimeEx::diffUnixTime, 0);
    EXPECT_EQ(DateTimeEx::serverUnixTime, kStartTime);
    EXPECT_EQ(Warnings(kUnreachable), 1u);
}

TEST_F(ReferenceClockTest, BootTakesTheClockFromTheMasterServerOnlyWhenOneIsSet) {
    using Client::Framework::Boot;
    Boot::Instance().Initialize({});
    // Gives an unwanted synchronisation some frames in which to show itself before the zero is
    // checked.
    RunFrames(5);
    EXPECT_EQ(DateTimeEx::serverUnixTime, 0);  // no server: Boot leaves the clock alone

    Settings settings;
    settings.masterServer = server.Url("");
    Settings::Apply(settings);
    Boot::ResetProcess();  // the next start
    Boot::Instance().Initialize({});
    // Boot hands this test no completion callback, so a change from the zero seen above marks the
    // arrival of the server's time.
    EXPECT_TRUE(RunUntil([] { return DateTimeEx::serverUnixTime != 0; }));
    EXPECT_EQ(DateTimeEx::serverUnixTime, kServerTime);
}

} // namespace
