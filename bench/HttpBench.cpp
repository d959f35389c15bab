// What polling the web requests costs a frame: 100 requests in flight to a loopback
// listener that never answers (the kernel accepts the connections; nobody reads them),
// against polling with nothing in flight. And building a master table of 10 000 records
// from its JSON text, as a release build does (no debug log).
#include "engine/core/Application.h"
#include "engine/net/WebRequest.h"
#include "framework/data/MasterManager.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A listening socket on 127.0.0.1 at a port the system picks, closed when it goes.
class SilentListener {
public:
    SilentListener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 256);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { close(fd_); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/dao/get_master.php"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

void BM_PollWithRequestsInFlight(benchmark::State& state) {
    SilentListener listener;
    std::vector<std::shared_ptr<Engine::WebRequest>> requests;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) requests.push_back(Engine::WebRequest::Get(listener.Url(), {.timeLimitSeconds = 120}));
    // Let the connections open and the requests go out before measuring the steady state.
    for (int i = 0; i < 200; ++i) Engine::WebRequest::Poll();
    for (auto _ : state) Engine::WebRequest::Poll();
    state.counters["in_flight"] = static_cast<double>(Engine::WebRequest::InFlight());
    // Closing the listener resets the connections; the requests end with an error.
    requests.clear();
}
BENCHMARK(BM_PollWithRequestsInFlight)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_LoadMasterTable(benchmark::State& state) {
    Engine::Application::SetDevelopmentBuild(false);
    nlohmann::json records = nlohmann::json::array();
    for (int i = 0; i < 10'000; ++i) records.push_back({{"id", i}, {"Data1", i * 3}, {"Data2", "record " + std::to_string(i)}});
    const std::string text = records.dump();
    auto& manager = Client::Framework::Dao::MasterManager::Instance();
    auto& heap = Client::Framework::Dao::Heap::Instance();
    for (auto _ : state) {
        heap.AllClear();
        manager.CreateHeap("TestMaster", text, "Client.Game.Model.Master");
    }
    state.counters["records"] = static_cast<double>(
        manager.Get<Client::Game::Model::Master::TestMaster>()->Count());
    heap.AllClear();
}
BENCHMARK(BM_LoadMasterTable)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
