#include "output/devices/ether_dream.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>

namespace daved {
namespace {

constexpr std::size_t kReplySize = 22;      // response, command, 20 bytes of status
constexpr std::size_t kBroadcastSize = 36;  // MAC, revisions, capacity, max rate, status
constexpr std::size_t kPointSize = 18;
constexpr uint16_t kRateChangeFlag = 0x8000;

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, uint16_t(v));
  Put16(out, uint16_t(v >> 16));
}
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return Get16(p) | uint32_t(Get16(p + 2)) << 16; }

EtherDreamStatus ParseStatus(const uint8_t* p) {
  return {p[1], p[2], Get16(p + 10), Get32(p + 12)};
}

}  // namespace

std::string MacText(std::span<const uint8_t, 6> mac) {
  char text[18];
  std::snprintf(text, sizeof(text), "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2],
                mac[3], mac[4], mac[5]);
  return text;
}

EtherDreamLink::EtherDreamLink(sockaddr_in address, int capacity)
    : address_(address), capacity_(std::max(capacity, 100)) {}

bool EtherDreamLink::Connect() {
  const auto now = StopCheck::Clock::now();
  if (now - last_try_ < kRetryEvery && last_try_ != StopCheck::Clock::time_point{}) return false;
  last_try_ = now;
  socket_ = ConnectTcp(address_, kReplyLimit);
  if (!socket_.open()) return Fail("non raggiungibile");
  // The DAC greets a new connection with a reply as to a ping.
  std::array<uint8_t, kReplySize> greeting{};
  if (!ReceiveExactly(socket_.fd(), greeting, StopCheck::Clock::now() + kReplyLimit, {})) {
    Drop();
    return Fail("non risponde");
  }
  status_ = ParseStatus(greeting.data() + 2);
  status_at_ = StopCheck::Clock::now();
  rate_ = 0;
  rate_queued_ = false;
  // A fresh stream: whatever the DAC was playing before the link was lost is ended.
  if (status_.playback != 0) {
    const uint8_t stop = 's';
    if (!Command({&stop, 1})) return false;
  }
  return true;
}

bool EtherDreamLink::Command(std::span<const uint8_t> bytes) {
  const auto deadline = StopCheck::Clock::now() + kReplyLimit;
  std::array<uint8_t, kReplySize> reply{};
  // Never cut short by a stop: half a command would put the stream out of step.
  if (!SendAll(socket_.fd(), bytes, deadline, StopCheck())) {
    Drop();
    return Fail("collegamento perso");
  }
  if (!ReceiveExactly(socket_.fd(), reply, deadline, StopCheck())) {
    Drop();
    return Fail("nessuna risposta o risposta troncata");
  }
  if (reply[1] != bytes[0]) {  // a reply to another command: the stream is out of step
    Drop();
    return Fail("risposta non valida");
  }
  reply_ = reply[0];
  status_ = ParseStatus(reply.data() + 2);
  status_at_ = StopCheck::Clock::now();
  if (reply_ == 'a') return true;
  return Fail(std::string("ha rifiutato il comando '") + char(bytes[0]) + "'");
}

bool EtherDreamLink::Ready() {
  if (!socket_.open() && !Connect()) return false;
  if (status_.light_engine == 3) {
    const uint8_t clear = 'c';
    if (!Command({&clear, 1})) return false;
  }
  if (status_.playback == 0) {
    const uint8_t prepare = 'p';
    if (!Command({&prepare, 1})) return false;
    rate_ = 0;
  }
  return true;
}

int EtherDreamLink::Fullness() const {
  if (status_.playback != 2) return status_.fullness;
  const double seconds = std::chrono::duration<double>(StopCheck::Clock::now() - status_at_).count();
  return std::max(0, int(status_.fullness - seconds * status_.rate));
}

int EtherDreamLink::Target() const {
  // Nearly the whole buffer (60 ms at 30,000 points a second): a packet is drawn within one
  // buffer of being written, and a player that also waits on other DACs does not run it dry.
  return std::max(capacity_ - 100, 100);
}

bool EtherDreamLink::Play(std::span<const DacPoint> points, int rate, const StopCheck& stop) {
  if (!Ready()) return false;
  if (status_.playback == 2 && rate != rate_) {
    message_.clear();
    message_.push_back('q');
    Put32(message_, uint32_t(rate));
    if (Command(message_)) {
      rate_ = rate;
      rate_queued_ = true;
    } else if (!socket_.open() || reply_ != 'I' || status_.playback != 0) {
      return false;
    } else {
      TakeProblem();  // ran dry meanwhile: the fresh stream below begins at the new rate
    }
  }
  const int target = Target();
  return SendInPieces(points, std::size_t(target), [&](std::span<const DacPoint> piece) {
    // Wait for room: the DAC draws `rate` points a second from what it holds.
    for (int room = target - Fullness(); room < int(piece.size()); room = target - Fullness()) {
      const double seconds = double(int(piece.size()) - room) / std::max<uint32_t>(status_.rate, 1);
      const auto wait = std::chrono::duration_cast<StopCheck::Clock::duration>(
          std::chrono::duration<double>(seconds));
      if (!stop.SleepUntil(StopCheck::Clock::now() + wait)) return false;
      if (status_.playback != 2) break;  // not drawing yet: nothing drains
    }
    message_.resize(3 + piece.size() * kPointSize);
    message_[0] = 'd';
    uint8_t* out = message_.data() + 1;
    const auto put = [&out](uint16_t v) {
      *out++ = uint8_t(v);
      *out++ = uint8_t(v >> 8);
    };
    put(uint16_t(piece.size()));
    for (std::size_t i = 0; i < piece.size(); ++i) {
      const DacPoint& p = piece[i];
      put(i == 0 && rate_queued_ ? kRateChangeFlag : 0);
      put(uint16_t(p.x));
      put(uint16_t(p.y));
      put(p.r);
      put(p.g);
      put(p.b);
      put(std::max({p.r, p.g, p.b}));  // intensity
      put(0);
      put(0);
    }
    if (!Command(message_)) {
      // Run dry meanwhile (the player was held up elsewhere): the DAC went idle and refused
      // the data. A fresh stream takes it; anything else is a real failure.
      const uint8_t prepare = 'p';
      if (!socket_.open() || reply_ != 'I' || status_.playback != 0 ||
          !Command({&prepare, 1}) || !Command(message_)) {
        return false;
      }
      TakeProblem();  // recovered: nothing to tell
    }
    rate_queued_ = false;
    if (status_.playback != 2) {
      message_.clear();
      message_.push_back('b');
      Put16(message_, 0);
      Put32(message_, uint32_t(rate));
      if (!Command(message_)) return false;
      rate_ = rate;
    }
    return true;
  });
}

bool EtherDreamLink::Stop() {
  // After a lost link nothing is known of what the DAC plays: it gets the stop all the same.
  if (!socket_.open() && !Connect()) return false;
  const uint8_t stop = 's';
  return Command({&stop, 1});
}

EtherDreamFinder::EtherDreamFinder(uint16_t broadcast_port, uint16_t tcp_port)
    : tcp_port_(tcp_port), socket_(BindUdp(broadcast_port)) {
  if (socket_.open()) listener_ = std::jthread([this](std::stop_token stop) { Listen(stop); });
}

EtherDreamFinder::~EtherDreamFinder() {
  listener_.request_stop();
  if (listener_.joinable()) listener_.join();
}

void EtherDreamFinder::Listen(std::stop_token stop) {
  std::array<uint8_t, 512> buffer{};
  while (!stop.stop_requested()) {
    sockaddr_in from{};
    const auto got = ReceiveDatagram(socket_.fd(), buffer, from, std::chrono::milliseconds(50));
    if (!got || *got < kBroadcastSize) continue;  // nothing, or not a DAC's broadcast
    from.sin_port = htons(tcp_port_);
    const std::string mac = MacText(std::span<const uint8_t, 6>(buffer.data(), 6));
    const int capacity = Get16(buffer.data() + 10);
    heard_.Heard({"etherdream:" + mac, "EtherDream-" + mac, [from, capacity] {
                    return std::make_unique<EtherDreamLink>(from, capacity);
                  }});
  }
}

std::vector<FoundDac> EtherDreamFinder::Find() { return heard_.Recent(); }

}  // namespace daved
