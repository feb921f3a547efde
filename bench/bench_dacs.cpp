// Three network laser DACs fed at 30,000 points a second each from one player: the CPU the
// player's thread spends on them, the rate each gets and the times one ran dry. The DACs are
// the loopback fakes of the tests. (How far ahead of the beam the points go is set, not
// measured: Ether Dream keeps its buffer 100 points short of full, IDN runs 60 ms ahead.)

#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>

#include "output/devices/ether_dream.h"
#include "output/devices/idn_dac.h"
#include "output/devices/joined_controller_bus.h"
#include "output/fake_dacs.h"

namespace daved {
namespace {

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::unique_ptr<DacFinder> Fixed(std::string key, std::function<std::unique_ptr<DacLink>()> open) {
  return std::make_unique<FixedDac>(FoundDac{key, key, std::move(open)});
}

// Each iteration plays one second: 60 frames of 500 points to each of the three DACs.
void BM_ThreeNetworkDacsAt30000(benchmark::State& state) {
  testing::FakeEtherDream first, second;
  testing::FakeIdn third;
  const sockaddr_in a = *ResolveIpv4("127.0.0.1", first.port());
  const sockaddr_in b = *ResolveIpv4("127.0.0.1", second.port());
  const sockaddr_in c = *ResolveIpv4("127.0.0.1", third.port());
  std::vector<std::unique_ptr<DacFinder>> finders;
  finders.push_back(Fixed("ed-1", [a] { return std::make_unique<EtherDreamLink>(a); }));
  finders.push_back(Fixed("ed-2", [b] { return std::make_unique<EtherDreamLink>(b); }));
  finders.push_back(Fixed("idn", [c] { return std::make_unique<IdnLink>(c); }));
  JoinedControllerBus bus(nullptr, std::move(finders));
  const std::vector<std::string> devices = bus.scan();
  std::vector<uint8_t> frame;
  for (int i = 0; i < 500; ++i) frame.insert(frame.end(), {15, 0, uint8_t(i), uint8_t(i / 4)});
  for (const std::string& device : devices) bus.write(device, 2, std::vector<uint8_t>{100, 125});

  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const double cpu_start = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < 60; ++f) {
      for (const std::string& device : devices) bus.write(device, 2, frame);
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += ThreadCpuSeconds() - cpu_start;
  }
  state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / wall;
  state.counters["points_per_second_per_dac"] = double(first.PointCount()) / wall;
  state.counters["underruns"] = double(first.underruns() + second.underruns());
}
BENCHMARK(BM_ThreeNetworkDacsAt30000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace daved
