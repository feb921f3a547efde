#pragma once
// The little of POSIX sockets the network DACs need: every wait is bounded and ends on a stop.

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "output/controller_bus.h"

namespace daved {

class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() { Close(); }
  Socket(Socket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Socket& operator=(Socket&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  int fd() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  void Close();

 private:
  int fd_ = -1;
};

// "192.168.1.20" or a host name, IPv4.
std::optional<sockaddr_in> ResolveIpv4(const std::string& host, uint16_t port);
std::string AddressText(const sockaddr_in& address);  // "192.168.1.20"

// A TCP connection, given up after `limit`.
Socket ConnectTcp(const sockaddr_in& address, std::chrono::milliseconds limit);
// A UDP socket bound to `port` (0: any) on every address, broadcasts allowed.
Socket BindUdp(uint16_t port);

// Waits until the socket can be read (or written); false on time out or stop.
bool WaitReady(int fd, bool for_writing, StopCheck::Clock::time_point deadline,
               const StopCheck& stop);
bool SendAll(int fd, std::span<const uint8_t> bytes, StopCheck::Clock::time_point deadline,
             const StopCheck& stop);
bool ReceiveExactly(int fd, std::span<uint8_t> bytes, StopCheck::Clock::time_point deadline,
                    const StopCheck& stop);
// One datagram into `buffer` when one comes within `wait`: its length, and its sender in `from`.
std::optional<std::size_t> ReceiveDatagram(int fd, std::span<uint8_t> buffer, sockaddr_in& from,
                                           std::chrono::milliseconds wait);

}  // namespace daved
