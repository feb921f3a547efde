#include "lamp/termios_serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace daved {
namespace {

using Clock = std::chrono::steady_clock;

std::string SystemError(int error) { return std::strerror(error); }

// A poll slice: Stop is noticed within this time even when nothing else happens.
constexpr std::chrono::milliseconds kSlice{20};

int Remaining(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return int(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, kSlice.count()));
}

}  // namespace

Status TermiosSerialPort::OpenSerial(const std::string& name) {
  if (fd_ >= 0) return Status::Failed("la porta è già aperta");
  const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    std::string why = name + ": " + SystemError(error);
    if (error == EACCES) why += " (aggiungere l'utente al gruppo dialout)";
    return Status::Failed(why);
  }
  const auto fail = [&](const char* what) {
    const int error = errno;
    ::close(fd);
    return Status::Failed(name + ": " + what + ": " + SystemError(error));
  };
  if (!::isatty(fd)) {
    errno = ENOTTY;
    return fail("non è una porta seriale");
  }
  // TIOCEXCL keeps other programs out (root passes it); the lock keeps out those that lock too.
  if (::ioctl(fd, TIOCEXCL) != 0) return fail("TIOCEXCL");
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return fail("porta in uso");
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) return fail("tcgetattr");
  // Raw: cooked mode would echo, strip bit 7 and turn CR into LF. Parity and RTS/CTS go off
  // because a port keeps what the last program left.
  ::cfmakeraw(&settings);
  settings.c_cflag &= ~tcflag_t(PARENB | CSTOPB | CRTSCTS | CSIZE);
  settings.c_cflag |= CS8 | CLOCAL | CREAD;
  settings.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  ::cfsetispeed(&settings, B38400);
  ::cfsetospeed(&settings, B38400);
  if (::tcsetattr(fd, TCSANOW, &settings) != 0) return fail("tcsetattr");
  int dtr = TIOCM_DTR;
  ::ioctl(fd, TIOCMBIC, &dtr);  // a pseudo-terminal has no DTR line and refuses: no matter
  ::tcflush(fd, TCIOFLUSH);
  fd_ = fd;
  return {};
}

Status TermiosSerialPort::WriteSerial(std::span<const uint8_t> bytes) {
  if (fd_ < 0) return Status::Failed("la porta non è aperta");
  const auto deadline = Clock::now() + writeTimeout_;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
    if (n > 0) {
      written += std::size_t(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return Status::Failed(SystemError(errno), written);
    if (Clock::now() >= deadline) return Status::Failed("tempo scaduto", written);
    pollfd out{fd_, POLLOUT, 0};
    ::poll(&out, 1, Remaining(deadline) + 1);
    if (out.revents & (POLLHUP | POLLERR)) return Status::Failed("linea interrotta", written);
  }
  return {};
}

std::size_t TermiosSerialPort::ReadSerial(std::span<uint8_t> buffer) {
  if (fd_ < 0 || buffer.empty()) return 0;
  const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
  return n > 0 ? std::size_t(n) : 0;
}

void TermiosSerialPort::CloseSerial() {
  if (fd_ < 0) return;
  ::tcflush(fd_, TCIOFLUSH);
  ::close(fd_);  // also drops the lock
  fd_ = -1;
}

InputWait TermiosSerialPort::WaitForInput(std::chrono::milliseconds timeout, std::stop_token stop,
                                          std::string& error) {
  const auto deadline = Clock::now() + timeout;
  while (!stop.stop_requested()) {
    pollfd in{fd_, POLLIN, 0};
    const int ready = ::poll(&in, 1, Remaining(deadline));
    if (ready < 0 && errno != EINTR) {
      error = SystemError(errno);
      return InputWait::HungUp;
    }
    if (ready > 0) {
      // A line that hung up may still report input it can never deliver.
      if (in.revents & (POLLHUP | POLLERR | POLLNVAL)) {
        error = SystemError(EIO) + (in.revents & POLLHUP ? " (linea interrotta)" : "");
        return InputWait::HungUp;
      }
      if (in.revents & POLLIN) return InputWait::Ready;
    }
    if (Clock::now() >= deadline) return InputWait::TimedOut;
  }
  return InputWait::Stopped;
}

void TermiosSerialPort::FlushInput() {
  if (fd_ >= 0) ::tcflush(fd_, TCIFLUSH);
}

}  // namespace daved
