#pragma once
// Laser DACs faked at their real boundary, on loopback: an Ether Dream that keeps a buffer and
// answers every command with its status, and an IDN receiver that decodes the stream.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "output/dac_points.h"
#include "output/devices/net_socket.h"

namespace daved::testing {

// Binds a UDP port on loopback and gives it back, free for whoever binds it next.
uint16_t FreeUdpPort();

class FakeEtherDream {
 public:
  FakeEtherDream();
  ~FakeEtherDream();

  uint16_t port() const { return port_; }
  // One broadcast datagram, as the DAC sends once a second, to 127.0.0.1:`to_port`.
  void Broadcast(uint16_t to_port) const;
  // The commands taken, one text each: "p", "b 30000", "d 5", "q 24000", "s", "c", "?".
  std::vector<std::string> Commands() const;
  std::vector<DacPoint> Points() const;
  std::size_t PointCount() const;
  // The points of the data commands that carried the rate change flag on their first point.
  int RateChanges() const;
  uint64_t underruns() const { return underruns_.load(); }
  // Closes the connection under way, as a pulled cable would.
  void CutLink() { cut_.store(true); }
  void SetEmergencyStop();

  static constexpr uint16_t kCapacity = 1799;

 private:
  void Serve(std::stop_token stop);
  bool Handle(int fd);
  void Drain();  // the points drawn since the last look
  std::vector<uint8_t> Reply(uint8_t response, uint8_t command);

  Socket listener_;
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> commands_;
  std::vector<DacPoint> points_;
  int rate_changes_ = 0;
  uint8_t light_engine_ = 0, playback_ = 0;
  uint32_t rate_ = 0;
  double fullness_ = 0;
  std::chrono::steady_clock::time_point drained_at_ = std::chrono::steady_clock::now();
  std::atomic<uint64_t> underruns_{0};
  std::atomic<bool> cut_{false};
  std::jthread server_;
};

// An IDN unit: answers scan requests with its host name and decodes every stream message.
class FakeIdn {
 public:
  explicit FakeIdn(std::string host_name = "bench");
  ~FakeIdn();
  uint16_t port() const { return port_; }

  struct Message {
    uint8_t command = 0;
    uint16_t sequence = 0;
    bool config = false;              // carried the channel configuration
    std::vector<uint16_t> descriptors;
    uint8_t service_mode = 0;
    uint32_t timestamp = 0;
    uint32_t duration = 0;
    std::vector<DacPoint> points;     // colour levels 8-bit, scaled to 16 (×257)
  };
  std::vector<Message> Messages() const;
  std::vector<DacPoint> Points() const;

 private:
  void Serve(std::stop_token stop);

  std::string host_name_;
  Socket socket_;
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::vector<Message> messages_;
  std::jthread server_;
};

}  // namespace daved::testing
