#pragma once
// Ether Dream DACs on the network: found by the broadcast each sends once a second (UDP 7654),
// driven over TCP 7765. The link keeps the DAC's buffer at a target fullness from the status
// each reply carries. On a lost link it assumes nothing about what the DAC plays: on reconnect
// it clears an emergency stop if one is set and starts a fresh stream (prepare, begin).

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "output/devices/dac_link.h"
#include "output/devices/net_socket.h"

namespace daved {

inline constexpr uint16_t kEtherDreamPort = 7765;
inline constexpr uint16_t kEtherDreamBroadcastPort = 7654;

// The DAC's state as every reply reports it.
struct EtherDreamStatus {
  uint8_t light_engine = 0;  // 0 ready, 1 warm-up, 2 cool-down, 3 emergency stop
  uint8_t playback = 0;      // 0 idle, 1 prepared, 2 playing
  uint16_t fullness = 0;     // points in its buffer
  uint32_t rate = 0;
};

class EtherDreamLink : public DacLink {
 public:
  // `capacity`: the points the DAC's buffer holds, as its broadcast says.
  EtherDreamLink(sockaddr_in address, int capacity = 1799);

  bool Play(std::span<const DacPoint> points, int rate, const StopCheck& stop) override;
  bool Stop() override;

  // How long a reply may take before the link counts as lost.
  // On a local network a reply takes milliseconds; this bounds what a silent DAC can hold up.
  static constexpr auto kReplyLimit = std::chrono::milliseconds(250);
  // A lost DAC is tried again at most this often, so a player does not wait on it each packet.
  static constexpr auto kRetryEvery = std::chrono::seconds(1);

 private:
  bool Connect();
  void Drop() { socket_.Close(); }
  // Sends one command and reads its reply; false when the link is lost or the DAC refused it.
  bool Command(std::span<const uint8_t> bytes);
  // Makes the DAC ready for data: clears an emergency stop, prepares an idle stream.
  bool Ready();
  // The points the DAC holds now, from the last reply and the time since.
  int Fullness() const;
  int Target() const;  // the points it keeps in the DAC's buffer

  sockaddr_in address_;
  int capacity_;
  Socket socket_;
  StopCheck::Clock::time_point last_try_{};
  EtherDreamStatus status_;
  StopCheck::Clock::time_point status_at_{};
  uint8_t reply_ = 0;
  int rate_ = 0;             // the rate the stream was begun or last queued with
  bool rate_queued_ = false;  // a queued rate change waits for the next point to carry its flag
  std::vector<uint8_t> message_;
};

// Listens for the DACs' broadcasts on its own thread; Find() lists those heard in the last
// few seconds.
class EtherDreamFinder : public DacFinder {
 public:
  explicit EtherDreamFinder(uint16_t broadcast_port = kEtherDreamBroadcastPort,
                            uint16_t tcp_port = kEtherDreamPort);
  ~EtherDreamFinder() override;
  std::vector<FoundDac> Find() override;

 private:
  void Listen(std::stop_token stop);

  uint16_t tcp_port_;
  Socket socket_;
  HeardDacs heard_;
  std::jthread listener_;
};

// "aa:bb:cc:dd:ee:ff" of a broadcast's first six bytes.
std::string MacText(std::span<const uint8_t, 6> mac);

}  // namespace daved
