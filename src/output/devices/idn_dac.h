#pragma once
// DACs speaking ILDA's network standard (IDN) on UDP 7255: found by IDN-Hello scan requests,
// fed IDN-Stream messages on one realtime channel: a channel configuration (X and Y in 16 bits,
// red, green and blue in 8) resent every 250 ms, then wave sample chunks, each timestamped where
// the one before ended. UDP has no reply to pace by, so the link keeps its stream a fixed time
// ahead of the clock.

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "output/devices/dac_link.h"
#include "output/devices/net_socket.h"

namespace daved {

inline constexpr uint16_t kIdnPort = 7255;

class IdnLink : public DacLink {
 public:
  explicit IdnLink(sockaddr_in address);

  bool Play(std::span<const DacPoint> points, int rate, const StopCheck& stop) override;
  // Dark centre samples, then the channel is closed.
  bool Stop() override;

  static constexpr std::size_t kSamplesPerMessage = 180;  // one message fits an Ethernet frame
  static constexpr auto kConfigEvery = std::chrono::milliseconds(250);
  static constexpr auto kLead = std::chrono::milliseconds(60);  // how far the stream runs ahead

 private:
  bool SendMessage(std::span<const DacPoint> samples, int rate);
  bool SendDatagram(uint8_t command, std::span<const uint8_t> body);

  using Clock = StopCheck::Clock;
  sockaddr_in address_;
  Socket socket_;
  uint16_t sequence_ = 0;
  bool streaming_ = false;
  Clock::time_point config_at_{};
  Clock::time_point stream_end_{};  // when the samples sent so far will have been drawn
  uint32_t timestamp_ = 0;          // µs, where the next chunk starts
  std::vector<uint8_t> message_;
};

// Sends a scan request to `broadcast` once a second on its own thread and lists the units that
// answered lately.
class IdnFinder : public DacFinder {
 public:
  explicit IdnFinder(std::string broadcast = "255.255.255.255", uint16_t port = kIdnPort);
  ~IdnFinder() override;
  std::vector<FoundDac> Find() override;

 private:
  void Scan(std::stop_token stop);
  std::optional<sockaddr_in> broadcast_;
  Socket socket_;
  HeardDacs heard_;
  std::jthread scanner_;
};

}  // namespace daved
