/*
 * Thin wrappers over non-blocking POSIX sockets: resolving and printing IPv4 addresses, opening
 * TCP and UDP sockets, and moving bytes. Every blocking step runs through WaitReady, which polls
 * in short slices and gives up at a deadline or when the StopCheck reports a stop. SendAll and
 * ReceiveExactly loop until the whole span has gone through, waiting only when the kernel reports
 * EAGAIN or EINTR. Socket owns its descriptor, so returning an empty Socket from a failed call
 * closes whatever was opened.
 */
#include "output/devices/net_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace daved {

void Socket::Close() {
  // Setting -1 afterwards makes a second Close, or the destructor after Close, do nothing.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::optional<sockaddr_in> ResolveIpv4(const std::string& host, uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* result = nullptr;
  // The service is left null and the port set afterwards, so `host` alone is resolved; only the
  // first result is used.
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || result == nullptr) {
    return std::nullopt;
  }
  sockaddr_in address{};
  // With AF_INET in the hints, ai_addr holds a sockaddr_in, so copying its size is exact.
  std::memcpy(&address, result->ai_addr, sizeof(address));
  ::freeaddrinfo(result);
  address.sin_port = htons(port);
  return address;
}

std::string AddressText(const sockaddr_in& address) {
  // Zero-filled so that a failed inet_ntop yields an empty string.
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
  return text;
}

Socket ConnectTcp(const sockaddr_in& address, std::chrono::milliseconds limit) {
  // Non-blocking from the start, so connect returns at once and the wait below can be bounded and
  // stopped.
  Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!socket.open()) return socket;
  const int one = 1;
  ::setsockopt(socket.fd(), IPPROTO_TCP, 1 /* TCP_NODELAY */, &one, sizeof(one));
  if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    // Returning an empty Socket lets the local `socket` close the descriptor in its destructor.
    if (errno != EINPROGRESS) return {};
    if (!WaitReady(socket.fd(), true, StopCheck::Clock::now() + limit, StopCheck())) return {};
    int error = 0;
    socklen_t length = sizeof(error);
    // A non-blocking connect reports its outcome through SO_ERROR once the socket turns writable;
    // nonzero means it was refused or failed.
    if (::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
      return {};
    }
  }
  return socket;
}

Socket BindUdp(uint16_t port) {
  Socket socket(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!socket.open()) return socket;
  const int one = 1;
  ::setsockopt(socket.fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  ::setsockopt(socket.fd(), SOL_SOCKET, SO_REUSEPORT, &one, sizeof(one));
  ::setsockopt(socket.fd(), SOL_SOCKET, SO_BROADCAST, &one, sizeof(one));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(port);
  if (::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    return {};
  }
  return socket;
}

bool WaitReady(int fd, bool for_writing, StopCheck::Clock::time_point deadline,
               const StopCheck& stop) {
  for (;;) {
    if (stop.stopped()) return false;
    const auto now = StopCheck::Clock::now();
    if (now >= deadline) return false;
    // Polling at most kSlice at a time is what lets a stop be seen before the deadline.
    const auto slice = std::min<StopCheck::Clock::duration>(deadline - now, StopCheck::kSlice);
    pollfd entry{fd, short(for_writing ? POLLOUT : POLLIN), 0};
    // Rounded up so a remainder under a millisecond, such as 0.4 ms, waits 1 ms instead of
    // busy-looping with 0.
    const int timeout_ms = int(std::chrono::ceil<std::chrono::milliseconds>(slice).count());
    const int ready = ::poll(&entry, 1, timeout_ms);
    // Error or hang-up events also count as ready; the following send or recv then reports the
    // failure.
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

bool SendAll(int fd, std::span<const uint8_t> bytes, StopCheck::Clock::time_point deadline,
             const StopCheck& stop) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE.
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes = bytes.subspan(std::size_t(sent));
    } else if (sent < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!WaitReady(fd, true, deadline, stop)) return false;
    } else {
      // A zero-byte send or any other error ends the transfer as failed.
      return false;
    }
  }
  return true;
}

bool ReceiveExactly(int fd, std::span<uint8_t> bytes, StopCheck::Clock::time_point deadline,
                    const StopCheck& stop) {
  while (!bytes.empty()) {
    const ssize_t got = ::recv(fd, bytes.data(), bytes.size(), 0);
    if (got > 0) {
      bytes = bytes.subspan(std::size_t(got));
    } else if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!WaitReady(fd, false, deadline, stop)) return false;
    } else {
      return false;  // closed by the peer, or an error
    }
  }
  return true;
}

std::optional<std::size_t> ReceiveDatagram(int fd, std::span<uint8_t> buffer, sockaddr_in& from,
                                           std::chrono::milliseconds wait) {
  pollfd entry{fd, POLLIN, 0};
  // Unlike WaitReady this wait ignores stops, so callers keep `wait` short; a timeout or poll
  // error both give nullopt.
  if (::poll(&entry, 1, int(wait.count())) <= 0) return std::nullopt;
  socklen_t length = sizeof(from);
  const ssize_t got = ::recvfrom(fd, buffer.data(), buffer.size(), 0,
                                 reinterpret_cast<sockaddr*>(&from), &length);
  if (got < 0) return std::nullopt;
  return std::size_t(got);
}

}  // namespace daved
