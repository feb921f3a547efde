// The laser DACs through the joined bus, each faked on loopback speaking its protocol.

#include <gtest/gtest.h>

#include <thread>

#include "output/devices/ether_dream.h"
#include "output/devices/idn_dac.h"
#include "output/devices/joined_controller_bus.h"
#include "output/devices/simulated_controller_bus.h"
#include "output/drawing_player.h"
#include "output/fake_dacs.h"

namespace daved {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::FakeEtherDream;
using testing::FakeIdn;

std::unique_ptr<DacFinder> EtherDreamAt(uint16_t port) {
  const sockaddr_in address = *ResolveIpv4("127.0.0.1", port);
  return std::make_unique<FixedDac>(FoundDac{"etherdream:test", "EtherDream-test", [address] {
                                               return std::make_unique<EtherDreamLink>(address);
                                             }});
}

std::unique_ptr<JoinedControllerBus> BusOf(std::unique_ptr<DacFinder> finder,
                                           std::unique_ptr<ControllerBus> usb = nullptr) {
  std::vector<std::unique_ptr<DacFinder>> finders;
  finders.push_back(std::move(finder));
  return std::make_unique<JoinedControllerBus>(std::move(usb), std::move(finders));
}

// A data packet of `count` lit white points along the diagonal.
Bytes Frame(int count) {
  Bytes frame;
  for (int i = 0; i < count; ++i) frame.insert(frame.end(), {15, 0, uint8_t(i), uint8_t(i)});
  return frame;
}

// Waits until `done` holds, for at most two seconds.
template <typename Done>
bool Eventually(Done done) {
  for (int i = 0; i < 200; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(EtherDreamTest, ItsBroadcastIsFoundAndNumberedAfterTheUsbControllers) {
  FakeEtherDream dac;
  const uint16_t port = testing::FreeUdpPort();
  auto bus = BusOf(std::make_unique<EtherDreamFinder>(port, dac.port()),
                   std::make_unique<SimulatedControllerBus>(SimulationOptions{.numbers = {0, 2}}));
  EXPECT_EQ(bus->scan(), (std::vector<std::string>{"ezusb-0", "ezusb-1"}));
  dac.Broadcast(port);
  std::vector<std::string> found;
  EXPECT_TRUE(Eventually([&] { return (found = bus->scan()).size() == 3; }));
  EXPECT_EQ(found, (std::vector<std::string>{"ezusb-0", "ezusb-1", "ezusb-2"}));
  EXPECT_EQ(bus->readableName("ezusb-2"), "EtherDream-00:04:a3:12:34:56");
  EXPECT_EQ(bus->readableName("ezusb-0"), "");
  // The DAC found by its broadcast plays through its TCP port.
  EXPECT_TRUE(bus->write("ezusb-2", 2, Bytes{100, 150}));
  EXPECT_TRUE(bus->write("ezusb-2", 2, Frame(100)));
  EXPECT_EQ(dac.Commands(), (std::vector<std::string>{"p", "d 100", "b 24000"}));
  // A new rate while it plays is queued and taken with the next point. The 100 points last
  // 4 ms: when this thread is held up longer (a loaded machine, ThreadSanitizer), the DAC has
  // gone idle and refuses the data, and a fresh stream begins at the new rate instead.
  EXPECT_TRUE(bus->write("ezusb-2", 2, Bytes{100, 100}));
  EXPECT_TRUE(bus->write("ezusb-2", 2, Frame(100)));
  const std::vector<std::string> queued{"p", "d 100", "b 24000", "q 30000", "d 100"};
  std::vector<std::string> ran_dry = queued;
  ran_dry.insert(ran_dry.end(), {"p", "d 100", "b 30000"});
  const std::vector<std::string> commands = dac.Commands();
  if (commands == ran_dry) {
    EXPECT_EQ(dac.RateChanges(), 0);
  } else {
    EXPECT_EQ(commands, queued);
    EXPECT_EQ(dac.RateChanges(), 1);
  }
}

TEST(EtherDreamTest, ADrawingPlaysAsPointsAndStopEndsTheStream) {
  FakeEtherDream dac;
  auto bus = BusOf(EtherDreamAt(dac.port()));
  OutputSettings settings;
  settings.scan_speed = 150;  // 24,000 points a second
  settings.red_depth = 50;
  OutputFlags flags;
  OutputTargets targets;
  targets.SetCurrentController(bus->scan().at(0));
  const Drawing drawing = {{{10, 250, kVertex, 2, 0, 0}, {128, 128, kLinePoint, 1, 0, 1}}};
  DrawingPlayer player({settings, flags, targets, *bus}, drawing);
  player.start();
  // 2 points a pass: gathered until 2 ms of drawing (60 points at 30,000 a second) go at once.
  for (int pass = 0; pass < 40; ++pass) ASSERT_TRUE(player.runPass());
  player.finish();
  // The drawing player asks for speed 0: 60,000 points a second, capped at 30,000. The 20
  // points gathered at the stop are not drawn.
  EXPECT_EQ(dac.Commands(), (std::vector<std::string>{"p", "d 60", "b 30000", "s"}));
  // Colour 2 (red at half depth) at 255 - 10, 255 - 250; then a blank point at the centre.
  const DacPoint red{int16_t((128 - 245) * 256), int16_t((5 - 128) * 256), 32767, 0, 0};
  const std::vector<DacPoint> points = dac.Points();
  ASSERT_EQ(points.size(), 60u);
  EXPECT_EQ(points[0], red);
  EXPECT_EQ(points[1], (DacPoint{256, -256, 0, 0, 0}));
  EXPECT_EQ(points[2], red);
}

TEST(EtherDreamTest, ALinkCutMidPlayFailsQuietlyAndComesBackWithAFreshStream) {
  FakeEtherDream dac;
  auto bus = BusOf(EtherDreamAt(dac.port()));
  const std::string device = bus->scan().at(0);
  const Bytes frame = Frame(100);
  EXPECT_TRUE(bus->write(device, 2, frame));
  dac.CutLink();
  // Written on a closed link, or refused while it reconnects: never an error a user sees.
  EXPECT_TRUE(Eventually([&] { return !bus->write(device, 2, frame); }));
  dac.SetEmergencyStop();
  EXPECT_TRUE(Eventually([&] { return bus->write(device, 2, frame); }));
  const std::vector<std::string> commands = dac.Commands();
  ASSERT_GE(commands.size(), 6u) << ::testing::PrintToString(commands);
  EXPECT_EQ(std::vector<std::string>(commands.end() - 4, commands.end()),
            (std::vector<std::string>{"c", "p", "d 100", "b 30000"}))
      << ::testing::PrintToString(commands);
}

TEST(EtherDreamTest, ADacThatRanDryTakesAFreshStreamWithoutATroubleToTell) {
  FakeEtherDream dac;
  auto bus = BusOf(EtherDreamAt(dac.port()));
  const std::string device = bus->scan().at(0);
  ASSERT_TRUE(bus->write(device, 2, Frame(100)));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // 100 points last 3 ms
  EXPECT_TRUE(bus->write(device, 2, Frame(100)));
  EXPECT_EQ(dac.underruns(), 1u);
  EXPECT_EQ(dac.Commands(), (std::vector<std::string>{"p", "d 100", "b 30000", "d 100", "p",
                                                      "d 100", "b 30000"}));
  EXPECT_TRUE(bus->TakeProblems().empty());
}

TEST(EtherDreamTest, TheBufferPacesThePlayerAtTheDacsRate) {
  FakeEtherDream dac;
  auto bus = BusOf(EtherDreamAt(dac.port()));
  const std::string device = bus->scan().at(0);
  ASSERT_TRUE(bus->write(device, 2, Bytes{100, 0}));  // 30,000 points a second
  Bytes frame;
  for (int i = 0; i < 1000; ++i) frame.insert(frame.end(), {15, 0, uint8_t(i), uint8_t(i * 7)});
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(bus->write(device, 2, frame));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // 15,000 points at 30,000 a second, less what the buffer holds ahead (generous bounds).
  EXPECT_GT(seconds, 0.3);
  EXPECT_LT(seconds, 2.0);
  EXPECT_EQ(dac.underruns(), 0u);
  EXPECT_EQ(dac.Points().size(), 15000u);
}

// A DAC that accepts the connection and then says `replies`, one after each thing it is sent
// (nothing at all when `replies` is empty), on a thread of its own.
class ScriptedDac {
 public:
  explicit ScriptedDac(std::vector<Bytes> replies)
      : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address = *ResolveIpv4("127.0.0.1", 0);
    ::bind(listener_.fd(), reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener_.fd(), 1);
    socklen_t length = sizeof(address);
    ::getsockname(listener_.fd(), reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::jthread([this, replies](std::stop_token stop) {
      Socket client;
      while (!stop.stop_requested() && !client.open()) {
        if (WaitReady(listener_.fd(), false, StopCheck::Clock::now() + std::chrono::milliseconds(20),
                      {})) {
          client = Socket(::accept(listener_.fd(), nullptr, nullptr));
        }
      }
      for (const Bytes& reply : replies) {
        if (!reply.empty()) ::send(client.fd(), reply.data(), reply.size(), MSG_NOSIGNAL);
        std::array<uint8_t, 256> sink{};
        while (!stop.stop_requested() &&
               !WaitReady(client.fd(), false, StopCheck::Clock::now() + std::chrono::milliseconds(20), {})) {
        }
        if (::recv(client.fd(), sink.data(), sink.size(), 0) <= 0) return;
      }
      while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
  }
  uint16_t port() const { return port_; }

 private:
  Socket listener_;
  uint16_t port_ = 0;
  std::jthread thread_;
};

// A reply: response byte, the command it answers, a status of an idle, ready DAC.
Bytes Reply(uint8_t response, uint8_t command) {
  Bytes reply(22, 0);
  reply[0] = response;
  reply[1] = command;
  return reply;
}

TEST(EtherDreamTest, SilentTruncatedOrWrongRepliesFailQuicklyWithAMessageForTheUser) {
  struct Case {
    std::vector<Bytes> replies;
    std::string problem;
  };
  const Bytes truncated(10, 'a');
  for (const Case& c : {Case{{}, "EtherDream-test: non risponde"},
                        Case{{Reply('a', '?'), truncated},
                             "EtherDream-test: nessuna risposta o risposta troncata"},
                        Case{{Reply('a', '?'), Reply('a', 'x')},
                             "EtherDream-test: risposta non valida"},
                        Case{{Reply('a', '?'), Reply('I', 'p'), Reply('I', 'p')},
                             "EtherDream-test: ha rifiutato il comando 'p'"}}) {
    ScriptedDac dac(c.replies);
    auto bus = BusOf(EtherDreamAt(dac.port()));
    const std::string device = bus->scan().at(0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(bus->write(device, 2, Frame(100)));
    EXPECT_FALSE(bus->write(device, 2, Frame(100)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // Told once, however often it fails.
    EXPECT_EQ(bus->TakeProblems(), std::vector<std::string>{c.problem});
    EXPECT_TRUE(bus->TakeProblems().empty());
  }
}

// A show's worth of output: two Ether Dreams and an IDN unit at 30,000 points a second each
// from one player, for a minute, none of them running dry and none refusing a packet. The
// bound on running dry is generous: on a machine busy with other work (a load of 12 on two
// cores) the player thread misses the 40 ms the buffers leave it a few times a minute; the DAC
// then takes a fresh stream at once.
TEST(DacPlayTest, ThreeNetworkDacsAt30000PointsASecondForAMinuteWithoutUnderruns) {
#if defined(__SANITIZE_THREAD__)
  // The other tests here look for races; this one needs the player at full speed, which
  // ThreadSanitizer takes away several times over. The plain and AddressSanitizer runs keep it.
  GTEST_SKIP() << "a minute at full rate is not measured under ThreadSanitizer";
#endif
  FakeEtherDream first, second;
  FakeIdn third;
  std::vector<std::unique_ptr<DacFinder>> finders;
  finders.push_back(EtherDreamAt(first.port()));
  const sockaddr_in b = *ResolveIpv4("127.0.0.1", second.port());
  const sockaddr_in c = *ResolveIpv4("127.0.0.1", third.port());
  finders.push_back(std::make_unique<FixedDac>(
      FoundDac{"ed-2", "ed-2", [b] { return std::make_unique<EtherDreamLink>(b); }}));
  finders.push_back(std::make_unique<FixedDac>(
      FoundDac{"idn", "idn", [c] { return std::make_unique<IdnLink>(c); }}));
  JoinedControllerBus bus(nullptr, std::move(finders));
  const std::vector<std::string> devices = bus.scan();
  ASSERT_EQ(devices.size(), 3u);
  for (const std::string& device : devices) ASSERT_TRUE(bus.write(device, 2, Bytes{100, 125}));
  const Bytes frame = Frame(500);
  const auto start = std::chrono::steady_clock::now();
  int frames = 0, refused = 0;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
    for (const std::string& device : devices) refused += !bus.write(device, 2, frame);
    ++frames;
  }
  EXPECT_LE(first.underruns(), 8u);
  EXPECT_LE(second.underruns(), 8u);
  EXPECT_EQ(refused, 0) << ::testing::PrintToString(bus.TakeProblems());
  // The unit's stream never restarted: each chunk began where the one before ended.
  const std::vector<FakeIdn::Message> messages = third.Messages();
  int gaps = 0;
  for (std::size_t i = 0; i + 1 < messages.size(); ++i) {
    gaps += messages[i + 1].timestamp != messages[i].timestamp + messages[i].duration;
  }
  EXPECT_LE(gaps, 8);
  // Paced by the DACs: a minute's worth of frames, give or take the buffers.
  EXPECT_GE(frames, 60 * 60 - 20);
  EXPECT_LE(frames, 60 * 60 + 20);
}

TEST(IdnTest, AScanFindsTheUnitByItsHostName) {
  FakeIdn unit("stage-left");
  auto bus = BusOf(std::make_unique<IdnFinder>("127.0.0.1", unit.port()));
  std::vector<std::string> found;
  EXPECT_TRUE(Eventually([&] { return !(found = bus->scan()).empty(); }));
  EXPECT_EQ(found, std::vector<std::string>{"ezusb-0"});
  EXPECT_EQ(bus->readableName("ezusb-0"), "IDN-stage-left");
  EXPECT_TRUE(bus->write("ezusb-0", 2, Frame(100)));
  EXPECT_TRUE(Eventually([&] { return unit.Points().size() == 100; }));
}

TEST(IdnTest, TheStreamCarriesItsConfigurationTimestampsAndPointsAndEndsDark) {
  FakeIdn unit;
  const sockaddr_in address = *ResolveIpv4("127.0.0.1", unit.port());
  auto bus = BusOf(std::make_unique<FixedDac>(
      FoundDac{"idn:test", "IDN-test", [address] { return std::make_unique<IdnLink>(address); }}));
  const std::string device = bus->scan().at(0);
  ASSERT_TRUE(bus->write(device, 2, Bytes{0, 150}));  // 24,000 points a second
  Bytes frame;
  for (int i = 0; i < 400; ++i) frame.insert(frame.end(), {uint8_t(i % 2 ? 4 : 1), 0, 10, 20});
  // 24 frames of 400 points: 0.4 s of drawing, in messages of at most 180 samples.
  for (int i = 0; i < 24; ++i) ASSERT_TRUE(bus->write(device, 2, frame));
  ASSERT_TRUE(bus->write(device, 2, kParkPacket));
  ASSERT_TRUE(Eventually([&] {
    const auto m = unit.Messages();
    return !m.empty() && m.back().command == 0x44;
  }));
  const std::vector<FakeIdn::Message> messages = unit.Messages();
  ASSERT_GE(messages.size(), 3u);
  const FakeIdn::Message& first = messages.front();
  EXPECT_TRUE(first.config);
  EXPECT_EQ(first.service_mode, 1);
  EXPECT_EQ(first.descriptors, (std::vector<uint16_t>{0x4200, 0x4010, 0x4210, 0x4010, 0x527E,
                                                      0x5214, 0x51CC, 0x0000}));
  EXPECT_EQ(first.points.size(), 180u);
  EXPECT_EQ(first.duration, 7500u);  // 180 samples at 24,000 a second
  EXPECT_EQ(first.points[0], (DacPoint{int16_t(118 * 256), int16_t(-108 * 256), 0, 0, 0}));
  EXPECT_EQ(first.points[1], (DacPoint{int16_t(118 * 256), int16_t(-108 * 256), 0, 0xFFFF, 0}));
  int configs = 0;
  std::size_t points = 0;
  for (std::size_t i = 0; i + 1 < messages.size(); ++i) {
    configs += messages[i].config;
    points += messages[i].points.size();
    EXPECT_EQ(messages[i + 1].sequence, uint16_t(messages[i].sequence + 1));
    // Each chunk starts where the one before ended.
    if (messages[i + 1].command == 0x40) {
      EXPECT_EQ(messages[i + 1].timestamp, messages[i].timestamp + messages[i].duration) << i;
    }
  }
  EXPECT_EQ(points, 24u * 400 + 4);
  // Sent over 0.4 s, with the configuration renewed every 250 ms.
  EXPECT_GE(configs, 2);
  EXPECT_LE(configs, 3);
  // The park: dark samples at the centre, then the channel closed.
  const FakeIdn::Message& dark = messages[messages.size() - 2];
  EXPECT_EQ(dark.points, std::vector<DacPoint>(4, DacPoint{}));
}

}  // namespace
}  // namespace daved
