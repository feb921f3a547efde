/*
 * Loopback fakes of two network laser DACs that tests drive and then inspect. FakeEtherDream
 * accepts one TCP connection at a time and greets it with a status reply. It then reads
 * single-letter commands, keeps a playback state and a buffer fullness that drains at the set
 * rate, records each known command as text with the points it accepted, and answers each command
 * with a status reply. FakeIdn answers scan requests on its UDP port with a response naming its
 * host, and parses every other datagram into a Message of header fields, config descriptors and
 * points. Each fake starts its server thread in the constructor and stops and joins it in the
 * destructor; the mutex guards what the server writes, and the getters return copies.
 */
#include "output/fake_dacs.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>

namespace daved::testing {
namespace {

// FakeEtherDream reads little-endian values and FakeIdn reads big-endian ones: Get16 of {0x34,
// 0x12} is 0x1234, while Big16 of the same bytes is 0x3412.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return Get16(p) | uint32_t(Get16(p + 2)) << 16; }
uint16_t Big16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t Big32(const uint8_t* p) { return uint32_t(Big16(p)) << 16 | Big16(p + 2); }

// Reads back the port the system gave a socket bound to port 0, in host byte order.
uint16_t PortOf(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof(address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

// Fails when the bytes don't all arrive within two seconds, and Handle treats that as the end of
// the connection.
bool ReadAll(int fd, uint8_t* data, std::size_t size) {
  return ReceiveExactly(fd, {data, size}, StopCheck::Clock::now() + std::chrono::seconds(2), {});
}

}  // namespace

// Binding to port 0 lets the system pick a port that is free at that moment; the port is read
// while the socket is still bound.
uint16_t FreeUdpPort() {
  Socket socket = BindUdp(0);
  return PortOf(socket.fd());
}

FakeEtherDream::FakeEtherDream()
    : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  const sockaddr_in address = Loopback(0);
  ::bind(listener_.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  ::listen(listener_.fd(), 4);
  port_ = PortOf(listener_.fd());
  // The listener is bound and listening before the server thread starts, so Serve never polls an
  // unbound socket.
  server_ = std::jthread([this](std::stop_token stop) { Serve(stop); });
}

// Serve polls with a 20 ms timeout, so it sees the stop request within about that long and join
// returns.
FakeEtherDream::~FakeEtherDream() {
  server_.request_stop();
  server_.join();
}

void FakeEtherDream::Broadcast(uint16_t to_port) const {
  // A 36-byte status datagram whose bytes 10 and 11 carry kCapacity, low byte first; the leading
  // bytes stay as initialised.
  std::array<uint8_t, 36> datagram{0x00, 0x04, 0xa3, 0x12, 0x34, 0x56};
  datagram[10] = uint8_t(kCapacity);
  datagram[11] = uint8_t(kCapacity >> 8);
  Socket socket = BindUdp(0);
  const sockaddr_in to = Loopback(to_port);
  ::sendto(socket.fd(), datagram.data(), datagram.size(), 0,
           reinterpret_cast<const sockaddr*>(&to), sizeof(to));
}

std::vector<std::string> FakeEtherDream::Commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

std::vector<DacPoint> FakeEtherDream::Points() const {
  std::lock_guard lock(mutex_);
  return points_;
}

std::size_t FakeEtherDream::PointCount() const {
  std::lock_guard lock(mutex_);
  return points_.size();
}

int FakeEtherDream::RateChanges() const {
  std::lock_guard lock(mutex_);
  return rate_changes_;
}

void FakeEtherDream::SetEmergencyStop() {
  std::lock_guard lock(mutex_);
  // Light engine 3 makes every later 'p' answer '!' until a 'c' command clears it.
  light_engine_ = 3;
  playback_ = 0;
}

// The buffer empties at rate_ points per second only while playing (playback 2): 0.1 s at 30000
// drains 3000 points. drained_at_ moves on in every state, so idle time is never drained later.
void FakeEtherDream::Drain() {
  const auto now = std::chrono::steady_clock::now();
  if (playback_ == 2) {
    fullness_ -= std::chrono::duration<double>(now - drained_at_).count() * rate_;
    if (fullness_ < 0) {
      // Run dry: the real DAC then stops and waits for a fresh prepare.
      underruns_.fetch_add(1);
      fullness_ = 0;
      playback_ = 0;
    }
  }
  drained_at_ = now;
}

// Builds the 22-byte status reply from these parts in order: response, command, light engine and
// playback among zeros, the fullness rounded to nearest (2.6 gives 3) in two bytes low first, the
// rate in four bytes low first, and four zero bytes.
std::vector<uint8_t> FakeEtherDream::Reply(uint8_t response, uint8_t command) {
  std::vector<uint8_t> reply{response, command, 0, light_engine_, playback_, 0, 0, 0, 0, 0, 0, 0};
  const auto fullness = uint16_t(fullness_ + 0.5);
  reply.push_back(uint8_t(fullness));
  reply.push_back(uint8_t(fullness >> 8));
  for (int i = 0; i < 4; ++i) reply.push_back(uint8_t(rate_ >> (8 * i)));
  for (int i = 0; i < 4; ++i) reply.push_back(0);
  return reply;
}

void FakeEtherDream::Serve(std::stop_token stop) {
  while (!stop.stop_requested()) {
    pollfd entry{listener_.fd(), POLLIN, 0};
    if (::poll(&entry, 1, 20) <= 0) continue;
    // Only one connection is served at a time; others wait in the listen queue until this one
    // ends.
    Socket connection(::accept(listener_.fd(), nullptr, nullptr));
    if (!connection.open()) continue;
    // cut_ is cleared for each new connection; setting it ends the inner loop below.
    cut_.store(false);
    {
      std::lock_guard lock(mutex_);
      Drain();
      const std::vector<uint8_t> greeting = Reply('a', '?');
      ::send(connection.fd(), greeting.data(), greeting.size(), MSG_NOSIGNAL);
    }
    while (!stop.stop_requested() && !cut_.load()) {
      pollfd client{connection.fd(), POLLIN, 0};
      if (::poll(&client, 1, 20) <= 0) continue;
      if (!Handle(connection.fd())) break;
    }
  }
}

// Reads the command and its arguments before taking the lock, so the getters aren't held up by a
// slow client; any short read returns false and ends the connection.
bool FakeEtherDream::Handle(int fd) {
  uint8_t command = 0;
  if (!ReadAll(fd, &command, 1)) return false;
  std::array<uint8_t, 6> args{};
  std::vector<uint8_t> data;
  if (command == 'b' && !ReadAll(fd, args.data(), 6)) return false;
  if (command == 'q' && !ReadAll(fd, args.data(), 4)) return false;
  if (command == 'd') {
    if (!ReadAll(fd, args.data(), 2)) return false;
    // Each 'd' point is 18 bytes, and the two-byte little-endian count before them says how many:
    // a count of 3 reads 54 bytes.
    data.resize(std::size_t(Get16(args.data())) * 18);
    if (!ReadAll(fd, data.data(), data.size())) return false;
  }
  std::lock_guard lock(mutex_);
  Drain();
  uint8_t response = 'a';
  std::string text(1, char(command));
  switch (command) {
    case 'p':
      // Prepare works only when stopped and not in emergency stop; emergency stop answers '!', and
      // a DAC that is already prepared or playing answers 'I'.
      if (light_engine_ == 3 || playback_ != 0) response = light_engine_ == 3 ? '!' : 'I';
      else playback_ = 1;
      break;
    case 'b':
      // Begin needs a prepared DAC and takes its rate from argument bytes 2 to 5; the text records
      // that rate even when the answer is 'I'.
      if (playback_ != 1) response = 'I';
      else playback_ = 2, rate_ = Get32(args.data() + 2);
      text += " " + std::to_string(Get32(args.data() + 2));
      break;
    case 'q':
      text += " " + std::to_string(Get32(args.data()));
      if (playback_ == 0) response = 'I';
      else rate_ = Get32(args.data());
      break;
    case 'd': {
      const std::size_t count = data.size() / 18;
      text += " " + std::to_string(count);
      // Data is taken while the DAC is prepared or playing; a batch that would push the fullness
      // past kCapacity is answered 'F', and none of it is kept.
      if (playback_ == 0) {
        response = 'I';
      } else if (fullness_ + double(count) > kCapacity) {
        response = 'F';
      } else {
        for (std::size_t i = 0; i < count; ++i) {
          const uint8_t* p = data.data() + i * 18;
          // Only the first point's 0x8000 control bit counts as a rate change; each point takes x,
          // y and the three colours from bytes 2 to 11.
          if (i == 0 && (Get16(p) & 0x8000)) ++rate_changes_;
          points_.push_back({int16_t(Get16(p + 2)), int16_t(Get16(p + 4)), Get16(p + 6),
                             Get16(p + 8), Get16(p + 10)});
        }
        fullness_ += double(count);
      }
      break;
    }
    case 's':
      // Stop empties the buffer, so the next prepare starts from zero fullness.
      playback_ = 0;
      fullness_ = 0;
      break;
    case 'c':
      light_engine_ = 0;
      break;
    case '?':
      break;
    default:
      return false;  // the real DAC closes the connection on an unknown command
  }
  // Only known commands reach here, and each is recorded whatever its response; the result is true
  // only when the whole reply was sent.
  commands_.push_back(text);
  const std::vector<uint8_t> reply = Reply(response, command);
  return ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) == ssize_t(reply.size());
}

FakeIdn::FakeIdn(std::string host_name)
    : host_name_(std::move(host_name)), socket_(BindUdp(0)), port_(PortOf(socket_.fd())) {
  server_ = std::jthread([this](std::stop_token stop) { Serve(stop); });
}

FakeIdn::~FakeIdn() {
  server_.request_stop();
  server_.join();
}

std::vector<FakeIdn::Message> FakeIdn::Messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

// Joins the points of every message in arrival order, taken from a copy made under the lock.
std::vector<DacPoint> FakeIdn::Points() const {
  std::vector<DacPoint> points;
  for (const Message& m : Messages()) points.insert(points.end(), m.points.begin(), m.points.end());
  return points;
}

void FakeIdn::Serve(std::stop_token stop) {
  std::array<uint8_t, 2048> buffer{};
  while (!stop.stop_requested()) {
    pollfd entry{socket_.fd(), POLLIN, 0};
    if (::poll(&entry, 1, 20) <= 0) continue;
    sockaddr_in from{};
    socklen_t length = sizeof(from);
    const ssize_t got = ::recvfrom(socket_.fd(), buffer.data(), buffer.size(), 0,
                                   reinterpret_cast<sockaddr*>(&from), &length);
    // Datagrams shorter than four bytes are dropped without being recorded.
    if (got < 4) continue;
    const uint8_t* p = buffer.data();
    if (p[0] == 0x10) {  // scan request: a scan response of 40 bytes
      // The response echoes bytes 1 to 3 of the request, then adds a 16-byte unit field and the
      // host name cut or zero-padded to 20 bytes.
      std::vector<uint8_t> reply{0x11, p[1], p[2], p[3], 40, 0x10, 0x01, 0};
      std::array<uint8_t, 16> unit{7, 1, 'u', 'n', 'i', 't', '1'};
      reply.insert(reply.end(), unit.begin(), unit.end());
      std::array<uint8_t, 20> name{};
      std::copy_n(host_name_.begin(), std::min<std::size_t>(host_name_.size(), 20), name.begin());
      reply.insert(reply.end(), name.begin(), name.end());
      ::sendto(socket_.fd(), reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from),
               length);
      continue;
    }
    Message message;
    message.command = p[0];
    message.sequence = Big16(p + 2);
    // Messages shorter than 12 bytes are recorded with only their command and sequence.
    if (got >= 12) {
      const std::size_t total = Big16(p + 4);
      const uint16_t content = Big16(p + 6);
      message.timestamp = Big32(p + 8);
      std::size_t at = 12;
      // Parsing stops at the shorter of the declared length and the bytes received: a total of 20
      // with 30 bytes received ends at byte 24.
      const std::size_t end = std::min<std::size_t>(4 + total, std::size_t(got));
      // Content flag 0x4000 marks a config header: p[12] holds a word count and p[15] the service
      // mode, and each word gives two 16-bit descriptors, cut off at end.
      if (content & 0x4000) {
        message.config = true;
        const std::size_t words = p[at];
        message.service_mode = p[at + 3];
        at += 4;
        for (std::size_t i = 0; i < words * 2 && at + 2 <= end; ++i, at += 2) {
          message.descriptors.push_back(Big16(p + at));
        }
      }
      if (at + 4 <= end) {
        // The duration is the low 24 bits of the next four bytes. Each 7-byte point follows, with
        // colour bytes scaled by 257 so that 255 becomes 0xFFFF, and a tail under 7 bytes is
        // dropped.
        message.duration = Big32(p + at) & 0xFFFFFF;
        at += 4;
        for (; at + 7 <= end; at += 7) {
          message.points.push_back({int16_t(Big16(p + at)), int16_t(Big16(p + at + 2)),
                                    uint16_t(p[at + 4] * 257), uint16_t(p[at + 5] * 257),
                                    uint16_t(p[at + 6] * 257)});
        }
      }
    }
    // The lock is held only to append, so parsing never holds up Messages.
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
  }
}

}  // namespace daved::testing
