#pragma once
// The laser controllers on USB (vendor 0x9999, product 0x6666), through libusb-1.0. The first
// scan names them "ezusb-0", "ezusb-1"... in bus order; later each keeps its number while it
// stays plugged in and a new one takes the lowest free number. Pipe N is the N-th endpoint of
// interface 0. Handles stay open between writes (opening a device per packet would cost more
// than drawing it); a controller that was unplugged fails its writes quietly until a rescan
// finds it again.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "output/controller_bus.h"
#include "output/device_numbering.h"

struct libusb_context;

namespace daved {

class UsbControllerBus : public ControllerBus {
 public:
  UsbControllerBus();
  ~UsbControllerBus() override;
  UsbControllerBus(const UsbControllerBus&) = delete;
  UsbControllerBus& operator=(const UsbControllerBus&) = delete;

  // Lists the controllers that open, at most 128, by number.
  std::vector<std::string> scan() override;
  // A bulk OUT transfer of the whole packet to the pipe's endpoint, then a zero-length packet
  // when the length is a multiple of the endpoint's packet size, so the controller sees the end.
  // The transfer is cancelled when `stop` ends it.
  bool write(const std::string& device, int pipe, std::span<const uint8_t> bytes,
             const StopCheck& stop = {}) override;
  // A clear halt on the pipe's endpoint: host and controller both start the endpoint afresh
  // (data toggle and the data it holds), as after a cancelled transfer they must.
  bool abortPipe(const std::string& device, int pipe) override;
  // The vendor request 0xA0 on 0x7F92 (the controller's CPU control register): hold, release.
  bool reset(const std::string& device) override;

  struct Controller;

 private:
  std::shared_ptr<Controller> Find(const std::string& device);
  // One bulk OUT transfer, cancelled on `stop`; true when all of it went out.
  bool Transfer(Controller& controller, uint8_t address, std::span<const uint8_t> bytes,
                const StopCheck& stop);

  libusb_context* context_ = nullptr;
  std::mutex mutex_;  // guards the table; transfers run outside it
  std::map<std::string, std::shared_ptr<Controller>> controllers_;
  DeviceNumbering numbering_;
};

}  // namespace daved
