/*
 * Streams points to IDN units over UDP and finds them by broadcast scan. IdnLink turns each piece
 * of points into one channel message. The message has a size and timestamp header, a channel
 * configuration when the stream starts or is due again, and a wave chunk of 7-byte samples. The
 * link tracks where the sent samples end, both as a clock time for pacing and as the timestamp
 * written in the message. IdnFinder's thread broadcasts scan requests and records each responder.
 */
#include "output/devices/idn_dac.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>

namespace daved {
namespace {

constexpr uint8_t kScanRequest = 0x10;
constexpr uint8_t kScanResponse = 0x11;
constexpr uint8_t kChannelMessage = 0x40;
constexpr uint8_t kChannelClose = 0x44;
constexpr uint16_t kContentChannelMessage = 0x8000;
constexpr uint16_t kContentConfig = 0x4000;
constexpr uint8_t kChunkWave = 0x01;
constexpr uint8_t kConfigRouting = 0x01;
constexpr uint8_t kServiceId = 1;          // the unit's first service, on channel 0
constexpr uint8_t kModeContinuous = 0x01;  // wave samples, drawn as they come
// X and Y with 16-bit precision, red 638 nm, green 532 nm, blue 460 nm, a void to fill the word.
constexpr std::array<uint16_t, 8> kDescriptors = {0x4200, 0x4010, 0x4210, 0x4010,
                                                  0x527E, 0x5214, 0x51CC, 0x0000};

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, uint16_t(v >> 16));
  Put16(out, uint16_t(v));
}
uint32_t Micros(StopCheck::Clock::time_point t) {
  return uint32_t(std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch())
                      .count());
}

}  // namespace

IdnLink::IdnLink(sockaddr_in address) : address_(address) {}

// The socket is bound to an ephemeral port on first use, and again if it is found closed. Each
// datagram starts with the command, a zero byte and a big-endian 16-bit sequence number that wraps
// after 65535.
bool IdnLink::SendDatagram(uint8_t command, std::span<const uint8_t> body) {
  if (!socket_.open()) {
    socket_ = BindUdp(0);
    if (!socket_.open()) return Fail("nessun socket di rete");
  }
  std::vector<uint8_t> datagram{command, 0, uint8_t(sequence_ >> 8), uint8_t(sequence_)};
  ++sequence_;
  datagram.insert(datagram.end(), body.begin(), body.end());
  const bool sent = ::sendto(socket_.fd(), datagram.data(), datagram.size(), 0,
                             reinterpret_cast<const sockaddr*>(&address_),
                             sizeof(address_)) == ssize_t(datagram.size());
  return sent || Fail("invio non riuscito (rete non raggiungibile?)");
}

bool IdnLink::SendMessage(std::span<const DacPoint> samples, int rate) {
  const Clock::time_point now = Clock::now();
  if (!streaming_ || stream_end_ < now) {
    // A fresh start, or the player fell behind: the stream restarts from now.
    timestamp_ = Micros(now);
    stream_end_ = now;
  }
  const bool config = !streaming_ || now - config_at_ >= kConfigEvery;
  // 180 samples at 30000 points per second last 6000 µs; a rate below 1 counts as 1.
  const auto duration = uint32_t(double(samples.size()) * 1e6 / std::max(rate, 1));
  message_.clear();
  Put16(message_, 0);  // total size, filled in below
  Put16(message_, uint16_t(kContentChannelMessage | (config ? kContentConfig : 0) | kChunkWave));
  Put32(message_, timestamp_);
  if (config) {
    // The first byte is half the descriptor count, 4 for 8 descriptors, since two 16-bit
    // descriptors fill each 32-bit word.
    message_.insert(message_.end(),
                    {uint8_t(kDescriptors.size() / 2), kConfigRouting, kServiceId, kModeContinuous});
    for (const uint16_t d : kDescriptors) Put16(message_, d);
  }
  Put32(message_, std::min<uint32_t>(duration, 0xFFFFFF));  // flags 0, duration in µs
  // With 180 samples of 7 bytes each, a message is 32 + 1260 = 1292 bytes with the configuration
  // and 1272 without.
  for (const DacPoint& p : samples) {
    Put16(message_, uint16_t(p.x));
    Put16(message_, uint16_t(p.y));
    message_.insert(message_.end(), {uint8_t(p.r >> 8), uint8_t(p.g >> 8), uint8_t(p.b >> 8)});
  }
  message_[0] = uint8_t(message_.size() >> 8);
  message_[1] = uint8_t(message_.size());
  // After a failed send nothing below changes. The next message then reuses this timestamp and
  // still carries a configuration that was due.
  if (!SendDatagram(kChannelMessage, message_)) return false;
  if (config) config_at_ = now;
  streaming_ = true;
  timestamp_ += duration;
  stream_end_ += std::chrono::microseconds(duration);
  return true;
}

bool IdnLink::Play(std::span<const DacPoint> points, int rate, const StopCheck& stop) {
  return SendInPieces(points, kSamplesPerMessage, [&](std::span<const DacPoint> piece) {
    // Keep no more than the lead ahead of the clock: the unit's buffer paces the player.
    if (streaming_ && !stop.SleepUntil(stream_end_ - kLead)) return false;
    return SendMessage(piece, rate);
  });
}

bool IdnLink::Stop() {
  const std::array<DacPoint, 4> dark{};
  // Four all-zero points at 30000 per second last 133 µs. The close is sent even if they were not.
  const bool ok = SendMessage(dark, 30000);
  // An empty close message ends the session: the unit goes dark and frees the channel.
  const bool closed = SendDatagram(kChannelClose, {});
  // With streaming_ false, the next Play restarts the timestamp from now and resends the
  // configuration.
  streaming_ = false;
  return ok && closed;
}

IdnFinder::IdnFinder(std::string broadcast, uint16_t port)
    : broadcast_(ResolveIpv4(broadcast, port)), socket_(BindUdp(0)) {
  if (socket_.open() && broadcast_) {
    scanner_ = std::jthread([this](std::stop_token stop) { Scan(stop); });
  }
}

IdnFinder::~IdnFinder() {
  // Joining here ends the scan before any member it uses is destroyed.
  scanner_.request_stop();
  if (scanner_.joinable()) scanner_.join();
}

void IdnFinder::Scan(std::stop_token stop) {
  uint16_t sequence = 0;
  auto next_request = StopCheck::Clock::now();
  std::array<uint8_t, 512> buffer{};
  while (!stop.stop_requested()) {
    if (StopCheck::Clock::now() >= next_request) {
      const std::array<uint8_t, 4> request{kScanRequest, 0, uint8_t(sequence >> 8),
                                           uint8_t(sequence)};
      ++sequence;
      ::sendto(socket_.fd(), request.data(), request.size(), 0,
               reinterpret_cast<const sockaddr*>(&*broadcast_), sizeof(*broadcast_));
      next_request += std::chrono::seconds(1);
    }
    sockaddr_in from{};
    // The 50 ms wait bounds how late a stop request or the next scan request is noticed.
    const auto got = ReceiveDatagram(socket_.fd(), buffer, from, std::chrono::milliseconds(50));
    // Packet header, then a scan response of 40 bytes ending with a 20-byte host name.
    if (!got || *got < 44 || buffer[0] != kScanResponse || buffer[4] < 40) continue;
    // The 20 bytes from offset 24 are the host name, cut at its first NUL.
    std::string name(reinterpret_cast<const char*>(buffer.data() + 24), 20);
    name.erase(std::find(name.begin(), name.end(), '\0'), name.end());
    // The key and the link both use the address and port the response came from. An empty name
    // falls back to the address.
    const std::string where = AddressText(from) + ":" + std::to_string(ntohs(from.sin_port));
    heard_.Heard({"idn:" + where, "IDN-" + (name.empty() ? AddressText(from) : name),
                  [from] { return std::make_unique<IdnLink>(from); }});
  }
}

std::vector<FoundDac> IdnFinder::Find() { return heard_.Recent(); }

}  // namespace daved
