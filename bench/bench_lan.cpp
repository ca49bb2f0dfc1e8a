// The LAN server's frame with 100 clients connected over loopback, each sending a message
// every frame: the frame as a frontend calls it (the network polled, the messages read, the
// scene stepped and drawn; argument 1), and the step alone without the drawing (argument 0),
// the network's share of it. Reports the median and the worst frame besides the mean.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "game/game.hpp"
#include "net/servidor.hpp"
#include "platform/net/posix_network.hpp"
#include "platform/services/recording_games_service.hpp"
#include "platform/store/storage.hpp"

namespace {

namespace pn = orb::platform::net;

void BM_LanServerFrame100Clients(benchmark::State& state) {
    pn::PosixNetwork server_net, clients_net;
    orb::store::MemoryStorage storage;
    orb::platform::RecordingDevice device;
    orb::platform::RecordingGamesService games;
    orb::GameConfig cfg;
    cfg.seed = 1;
    cfg.start_scene = "Servidor";
    cfg.network = &server_net;
    cfg.lan.port = 0;
    orb::Game game(storage, device, games, nullptr, cfg);
    orb::render::Canvas canvas;
    auto* server = game.engine().first<orb::net::Servidor>();
    if (!server || !server->listening()) {
        state.SkipWithError("the server could not listen");
        return;
    }
    constexpr int kClients = orb::net::Servidor::kMaxConnections;
    std::vector<pn::Id> clients;
    for (int i = 0; i < kClients; ++i) clients.push_back(clients_net.connect({pn::kLoopback, server->port()}));
    for (int f = 0; f < 500 && server->open_connections() < kClients; ++f) {
        clients_net.poll();
        game.frame({}, canvas);
    }
    clients_net.poll();
    if (server->open_connections() != kClients) {
        state.SkipWithError("the clients did not all connect");
        return;
    }

    std::vector<double> frame_us;
    std::uint8_t colour = 0;
    for (auto _ : state) {
        // Every client's message of this frame (the held one's recolour the planet), sent
        // before the frame is timed, as other machines' would be.
        colour = static_cast<std::uint8_t>((colour + 1) % 4);
        const std::uint8_t message[] = {2, 2, colour};
        for (const pn::Id c : clients) clients_net.send(c, message);
        clients_net.poll();
        const auto t0 = std::chrono::steady_clock::now();
        if (state.range(0))
            game.frame({}, canvas);
        else
            game.step({});
        const auto t1 = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        frame_us.push_back(s * 1e6);
        benchmark::DoNotOptimize(canvas.rgba());
    }
    if (frame_us.empty()) return;
    std::sort(frame_us.begin(), frame_us.end());
    state.counters["median_us"] = frame_us[frame_us.size() / 2];
    state.counters["worst_us"] = frame_us.back();
    state.counters["clients"] = server->open_connections();
}
BENCHMARK(BM_LanServerFrame100Clients)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000)->Arg(1)->Arg(0);

}  // namespace
