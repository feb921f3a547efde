#include "output/player_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>

#include "output/devices/simulated_controller_bus.h"
#include "output/drawing_player.h"

namespace daved {
namespace {

// Passes writes on to the simulated bus and records how many were ever in flight at once.
class OverlapProbeBus : public ControllerBus {
 public:
  explicit OverlapProbeBus(ControllerBus& inner) : inner_(inner) {}
  std::vector<std::string> scan() override { return inner_.scan(); }
  bool write(const std::string& device, int pipe, std::span<const uint8_t> bytes,
             const StopCheck& stop = {}) override {
    const int now = ++in_flight_;
    int seen = most_.load();
    while (now > seen && !most_.compare_exchange_weak(seen, now)) {
    }
    const bool ok = inner_.write(device, pipe, bytes, stop);
    --in_flight_;
    return ok;
  }
  bool abortPipe(const std::string& device, int pipe) override {
    return inner_.abortPipe(device, pipe);
  }
  bool reset(const std::string& device) override { return inner_.reset(device); }
  int most_in_flight() const { return most_.load(); }

 private:
  ControllerBus& inner_;
  std::atomic<int> in_flight_{0};
  std::atomic<int> most_{0};
};

const std::vector<uint8_t> kPark = {0, 1, 128, 128, 0, 1, 128, 128};

// Waits for `done`, at most `limit`: a player that never ends fails the test instead of
// hanging the suite.
template <typename Done>
bool Eventually(Done done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

struct ThreadsFixture : ::testing::Test {
  ThreadsFixture() { targets.SetCurrentController("ezusb-0"); }
  std::unique_ptr<PlayerLoop> Drawing(int32_t x) {
    return std::make_unique<DrawingPlayer>(OutputContext{settings, flags, targets, probe},
                                           daved::Drawing{{{x, 10, kVertex, 1, 0, 0}}});
  }
  SimulatedControllerBus bus{{.controllers = 1, .paced = false, .keep_writes = true}};
  OverlapProbeBus probe{bus};
  OutputSettings settings;
  OutputFlags flags;
  OutputTargets targets;
};

TEST_F(ThreadsFixture, PlayStopReplayChurnNeverOverlapsAndAlwaysParks) {
  {
    PlayerHost host(flags);
    for (int i = 0; i < 200; ++i) {
      const uint64_t started = bus.Controller("ezusb-0")->settings_packets;
      host.Play(kDrawingPlayer, Drawing(i % 200));
      // Every other play gets going before the next one; the rest are stopped at once.
      if (i % 2 == 0) {
        ASSERT_TRUE(
            Eventually([&] { return bus.Controller("ezusb-0")->settings_packets > started; }));
      }
      settings.scan_speed = uint8_t(1 + i % 229);  // the main thread keeps moving a track bar
      flags.invert_x = i % 2 == 0;
      if (i % 3 == 0) host.Stop();
    }
  }  // the host's end stops the last play
  EXPECT_EQ(probe.most_in_flight(), 1);
  const std::vector<CapturedWrite> writes = bus.Writes();
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.back().bytes, kPark);
  // Every play began with its own settings packet and ended parked, in that order.
  int plays = 0;
  bool parked = true;
  for (const CapturedWrite& w : writes) {
    if (w.bytes.size() == 2 && w.bytes[1] == 0) {
      EXPECT_TRUE(parked) << "a play started before the previous one parked";
      ++plays;
      parked = false;
    }
    if (w.bytes == kPark) parked = true;
  }
  // A play stopped before its thread got going sends nothing at all, not even a park.
  EXPECT_GE(plays, 100);
  EXPECT_LE(plays, 200);
  EXPECT_TRUE(parked);
  EXPECT_FALSE(flags.player_running);
}

TEST_F(ThreadsFixture, StopEndsTheDrawingPlayerWhichThenSaysOver) {
  std::latch over(1);
  PlayerHost host(flags);
  host.Play(kDrawingPlayer, Drawing(5), [&] { over.count_down(); });
  host.Stop();
  ASSERT_TRUE(Eventually([&] { return over.try_wait(); }));
  EXPECT_FALSE(flags.player_running);
}

TEST_F(ThreadsFixture, AStopRightAfterAPlayStartIsNotLost) {
  PlayerHost host(flags);
  for (int i = 0; i < 50; ++i) {
    std::latch over(1);
    host.Play(kDrawingPlayer, Drawing(5), [&] { over.count_down(); });
    host.Stop();
    // Would never come if the new loop cleared the request.
    ASSERT_TRUE(Eventually([&] { return over.try_wait(); }));
  }
}

TEST_F(ThreadsFixture, UnknownTypesRunNothing) {
  mythread idle(11, Drawing(5), flags);
  idle.join();
  TCustomMyThread none(4, Drawing(5), flags);
  none.join();
  EXPECT_TRUE(bus.Writes().empty());
}

TEST_F(ThreadsFixture, AShowRunsThreeTracksUntilStopped) {
  PlayerHost host(flags);
  host.PlayShow({Drawing(1), Drawing(2), Drawing(3)});
  ASSERT_TRUE(Eventually([&] { return bus.Controller("ezusb-0")->data_packets >= 30; }));
  host.StopAndWait();
  EXPECT_EQ(bus.Writes().back().bytes, kPark);
}

// At 4,800 points a second a 16,384-point frame takes 3.4 s to draw, and the controller holds
// the next one meanwhile: a Stop, and a new play, must not wait for that.
TEST(PlayerThreads, StopAtTheSlowestSpeedParksAndANewPlayStartsAtOnce) {
  SimulatedControllerBus bus({.controllers = 1, .keep_writes = true});  // paced
  OutputSettings settings;
  OutputFlags flags;
  OutputTargets targets;
  targets.SetCurrentController("ezusb-0");
  settings.scan_speed = 230;  // 4,800 points a second
  daved::Drawing big(1);
  for (int i = 0; i < 16384; ++i) big[0].push_back({i % 256, 10, kLinePoint, 1, 0, 0});
  const auto play = [&] {
    return std::make_unique<DrawingPlayer>(OutputContext{settings, flags, targets, bus}, big);
  };
  PlayerHost host(flags);
  host.Play(kDrawingPlayer, play());
  // The first frame is taken at once; the second waits for it to be drawn.
  ASSERT_TRUE(Eventually([&] { return bus.Controller("ezusb-0")->data_packets >= 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));

  const auto before = std::chrono::steady_clock::now();
  host.Play(kDrawingPlayer, play());  // stops the old player, waits for it, starts anew
  const auto took = std::chrono::steady_clock::now() - before;
  EXPECT_LT(took, std::chrono::seconds(2)) << "measured in bench_output: within 100 ms";
  ASSERT_TRUE(Eventually([&] { return bus.Controller("ezusb-0")->settings_packets >= 2; }));
  host.StopAndWait();

  // Settings, frame, park, then the new play's settings: the frame cut off by the stop was
  // dropped by the abort, so the park went in as a packet of its own.
  std::vector<std::size_t> sizes;
  for (const CapturedWrite& w : bus.Writes()) sizes.push_back(w.bytes.size());
  ASSERT_GE(sizes.size(), 4u);
  EXPECT_EQ(std::vector<std::size_t>(sizes.begin(), sizes.begin() + 4),
            (std::vector<std::size_t>{2, 65536, 8, 2}));
  EXPECT_EQ(bus.Writes()[2].bytes, kPark);
  const SimulatedController c = *bus.Controller("ezusb-0");
  EXPECT_EQ(c.frame, (std::vector<OutputRecord>{kParkRecord, kParkRecord}));
  EXPECT_TRUE(c.unfinished.empty());
}

}  // namespace
}  // namespace daved
