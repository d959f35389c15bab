// The HTTP helpers against a real server on the loopback address: answers, error
// statuses, form posts, the 5-second time-out, the worker pool, and the engine's own
// limits on a request's time and size.
#include "framework/data/Rest.h"
#include "framework/data/Restful.h"

#include "TestHttpServer.h"
#include "engine/core/Time.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using Client::Framework::Core::Restful;
using Client::Framework::Dao::PostFields;
using Client::Framework::Dao::Rest;
using Client::Framework::Dao::WebRequestPtr;

// The server answers in real time, while the callbacks of Rest and Restful come from stepped
// frames. A test therefore starts a request, runs frames until its callback has come, and then
// checks the request, the console lines and the workers.
class RestTest : public Testing::EngineTest {
protected:
    RestTest() {
        auto& http = server.server();
        http.Get("/quick", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        http.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        http.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        http.Get("/never", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the answer back, so the request stays open while the test waits for the
            // time-out.
            server.Hold();
            res.set_content("too late", "text/plain");
        });
        http.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            // Exactly 64 KiB, so a limit can be set right at the size of the body.
            res.set_content(std::string(64 * 1024, 'x'), "text/plain");
        });
        server.Start();
    }

    // Frames with a short real pause between them, so the server gets its turn; at most
    // 4 s of game time, within the helpers' time-out.
    int CountLines(const std::string& text) const {
        // Compares the whole line, so a longer line that contains the text isn't counted; the
        // helper below compares the beginning alone.
        return static_cast<int>(std::count_if(console.lines().begin(), console.lines().end(),
                                              [&](const auto& line) { return line.second == text; }));
    }
    int CountLinesStarting(const std::string& text) const {
        return static_cast<int>(std::count_if(console.lines().begin(), console.lines().end(),
                                              [&](const auto& line) { return line.second.starts_with(text); }));
    }

    Testing::ConsoleCapture console;
    Testing::TestHttpServer server;
};

// One request and its outcome. An empty path asks for the address where nobody listens, and logged
// is a beginning because the wording of a connection error may vary.
struct RestCase {
    const char* name;
    const char* path;
    bool post;
    const char* logged;     // the start of Dao::Rest's result line
    bool failed;            // the request carries an error
    const char* text;       // its response text
    friend void PrintTo(const RestCase& c, std::ostream* out) { *out << c.name; }
};

class RestCases : public RestTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestCases, TheCallbackGetsTheRequestInTheFrameItIsSeenDone) {
    const RestCase& c = GetParam();
    WebRequestPtr seen;
    // No frame has the number -1, so a callback that didn't come can't match.
    std::int64_t calledInFrame = -1;
    auto callback = [&](const WebRequestPtr& request) {
        seen = request;
        calledInFrame = Engine::Time::Main().frameCount();
    };
    // Both fields need encoding: the kana become six percent-coded bytes, the space a plus sign,
    // and & and = are escaped, since unescaped they would split the fields in the wrong place.
    const PostFields fields = {{"name", "リス 1"}, {"a&b", "=x"}};
    // Port 1 of the loopback address: nobody listens there.
    const std::string url = c.path[0] == '\0' ? "http://127.0.0.1:1/" : server.Url(c.path);
    WebRequestPtr request = c.post ? Rest::Instance().POST(url, fields, callback) : Rest::Instance().GET(url, callback);
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->isDone());  // returned before anything was received
    EXPECT_FALSE(seen);
    ASSERT_TRUE(RunUntil([&] { return seen != nullptr; }));
    EXPECT_EQ(seen, request);
    EXPECT_TRUE(request->isDone());
    // The frame that ended the wait is the one the callback noted, so the result wasn't handed
    // over in an earlier frame.
    EXPECT_EQ(calledInFrame, Engine::Time::Main().frameCount());
    EXPECT_EQ(request->error().has_value(), c.failed);
    EXPECT_EQ(request->text(), c.text);
    // Exactly one result line: a callback or log made twice would show here.
    EXPECT_EQ(CountLinesStarting(c.logged), 1);
    EXPECT_FALSE(console.Contains("TimeOut"));
}

// ErrorStatus carries both an error and a text: the body of a 404 is kept, so a non-empty text
// alone doesn't mean success.
INSTANTIATE_TEST_SUITE_P(
    Answers, RestCases,
    ::testing::Values(
        RestCase{"Quick", "/quick", false, "WWW Success: hello", false, "hello"},
        RestCase{"ErrorStatus", "/missing", false, "WWW Error: HTTP 404", true, "not here"},
        // The fields go form-encoded, in the order given.
        RestCase{"FormPost", "/echo", true,
                 "WWW Success: application/x-www-form-urlencoded|name=%E3%83%AA%E3%82%B9+1&a%26b=%3Dx", false,
                 "application/x-www-form-urlencoded|name=%E3%83%AA%E3%82%B9+1&a%26b=%3Dx"},
        RestCase{"NoServer", "", false, "WWW Error: ", true, ""}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(RestTest, ANothingAnsweringServerIsGivenUpAfterFiveSecondsWithOneTimeOut) {
    int calls = 0;
    WebRequestPtr seen;
    Rest::Instance().GET(server.Url("/never"), [&](const WebRequestPtr& request) {
        ++calls;
        seen = request;
    });
    RunFrames(290);  // 4.83 s
    EXPECT_EQ(calls, 0);
    // 310 frames at 60 a second make 5.17 s, so the limit of 5 s falls within these 20 frames.
    RunFrames(20);
    ASSERT_EQ(calls, 1);
    // After a time-out the callback gets a request that isn't done and has no error, so a callback
    // that needs an answer must look at isDone as well.
    EXPECT_FALSE(seen->isDone());
    EXPECT_FALSE(seen->error());
    EXPECT_EQ(seen->text(), "");
    EXPECT_EQ(CountLines("TimeOut"), 1);
    EXPECT_EQ(CountLines("WWW Success: "), 1);  // abandoned: no error and an empty text
    // One more second of frames, in which a second call or a second TimeOut line would show.
    RunFrames(60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(CountLines("TimeOut"), 1);
}

TEST_F(RestTest, ThreeRequestsInOneFrameGetThreeWorkersAndALaterOneReusesTheFirst) {
    Restful& restful = Restful::Instance();
    int done = 0;
    // No frame runs between the calls, so no worker is free again and each request needs a new
    // one.
    for (int i = 0; i < 3; ++i) restful.GET(server.Url("/quick"), [&](const WebRequestPtr&) { ++done; });
    ASSERT_EQ(restful.restObjectList.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        Client::Framework::Core::Rest* worker = restful.restObjectList[i].get();
        ASSERT_NE(worker, nullptr);
        EXPECT_EQ(worker->gameObject().name(), "Rest" + std::to_string(i));
        EXPECT_EQ(worker->gameObject().parent(), &restful.gameObject());
        EXPECT_TRUE(worker->gameObject().activeSelf());
    }
    ASSERT_TRUE(RunUntil([&] { return done == 3; }));
    // An inactive game object marks a worker as free; it stays in the list for the next request.
    for (auto& worker : restful.restObjectList) EXPECT_FALSE(worker->gameObject().activeSelf());
    EXPECT_EQ(CountLines("Rest WaitForRequest : Rest1"), 1);

    std::string echoed;
    restful.POST(server.Url("/echo"), {{"k", "v"}}, [&](const WebRequestPtr& request) { echoed = request->text(); });
    EXPECT_TRUE(console.Contains("Post Create:" + server.Url("/echo")));
    // All three workers are free, so the first is taken and the list doesn't grow.
    ASSERT_EQ(restful.restObjectList.size(), 3u);
    EXPECT_TRUE(restful.restObjectList[0]->gameObject().activeSelf());
    EXPECT_FALSE(restful.restObjectList[1]->gameObject().activeSelf());
    ASSERT_TRUE(RunUntil([&] { return !echoed.empty(); }));
    EXPECT_EQ(echoed, "application/x-www-form-urlencoded|k=v");
    EXPECT_FALSE(restful.restObjectList[0]->gameObject().activeSelf());

    // An empty callback is allowed; the worker still goes back.
    restful.GET(server.Url("/quick"), nullptr);
    ASSERT_TRUE(RunUntil([&] { return !restful.restObjectList[0]->gameObject().activeSelf(); }));
    // Rest0 has served three requests: one of the first three, the form post and the GET without a
    // callback.
    EXPECT_EQ(CountLines("Rest WaitForRequest : Rest0"), 3);
}

// The engine ends a request by its own limits, whoever waits for it.
TEST_F(RestTest, TheEngineCutsOffASlowOrOversizedAnswerAndRefusesOtherSchemes) {
    // 0.2 s is far less than the helpers' 5 s, and no frame is stepped below, so what ends this
    // request is the engine's own limit.
    auto slow = Engine::WebRequest::Get(server.Url("/never"), {.timeLimitSeconds = 0.2});
    auto huge = Engine::WebRequest::Get(server.Url("/huge"), {.maxBodyBytes = 1024});
    // The body is as large as the limit and must pass: the limit is the largest size allowed, not
    // the first one refused.
    auto fine = Engine::WebRequest::Get(server.Url("/huge"), {.maxBodyBytes = 64 * 1024});
    auto file = Engine::WebRequest::Get("file:///etc/hostname");
    // Polls until nothing is in flight. The cap of 3000 rounds keeps a request that doesn't end
    // from hanging the test; the isDone checks then fail.
    for (int i = 0; i < 3000 && Engine::WebRequest::InFlight() > 0; ++i) {
        Engine::WebRequest::Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(slow->isDone());
    EXPECT_TRUE(slow->error());
    EXPECT_EQ(slow->text(), "");
    ASSERT_TRUE(huge->isDone());
    EXPECT_EQ(huge->error().value_or(""), "response larger than 1024 bytes");
    // What had arrived before the limit is dropped, so a caller doesn't see a part of an answer.
    EXPECT_EQ(huge->text(), "");
    ASSERT_TRUE(fine->isDone());
    EXPECT_FALSE(fine->error());
    EXPECT_EQ(fine->text().size(), 64u * 1024u);
    EXPECT_EQ(fine->responseCode(), 200);
    // A scheme other than HTTP still gives a request object that ends with an error, so callers
    // can treat it like any failed request.
    ASSERT_TRUE(file->isDone());
    EXPECT_TRUE(file->error());
    EXPECT_EQ(file->text(), "");
}

} // namespace
