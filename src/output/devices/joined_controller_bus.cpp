#include "output/devices/joined_controller_bus.h"

#include <algorithm>

namespace daved {

// A DAC while it stays found: its link and what the packets told it.
struct JoinedControllerBus::Dac {
  std::string readable;
  std::function<std::unique_ptr<DacLink>()> open;
  std::mutex mutex;  // one packet at a time: the player's, the park, a reset
  std::unique_ptr<DacLink> link;
  int max_rate = kDefaultDacMaxRate;
  int rate = kDefaultDacMaxRate;  // until a settings packet says otherwise
  std::vector<DacPoint> points;   // gathered until a batch is worth a round trip
  std::string last_problem;       // told to the user already

  DacLink& Link() {
    if (!link) link = open();
    return *link;
  }
};

std::size_t BatchPoints(int rate) { return std::size_t(std::max(rate / 500, 1)); }

JoinedControllerBus::JoinedControllerBus(std::unique_ptr<ControllerBus> usb,
                                         std::vector<std::unique_ptr<DacFinder>> finders)
    : usb_(std::move(usb)), finders_(std::move(finders)) {}

JoinedControllerBus::~JoinedControllerBus() = default;

void JoinedControllerBus::SetMaxRates(std::map<std::string, int> rates) {
  std::vector<std::shared_ptr<Dac>> dacs;
  {
    std::lock_guard lock(mutex_);
    max_rates_ = rates;
    for (const auto& [key, dac] : dacs_) dacs.push_back(dac);
  }
  // A DAC's lock is never taken under the table's (a write notes problems the other way round).
  for (const auto& dac : dacs) {
    const auto it = rates.find(dac->readable);
    std::lock_guard dac_lock(dac->mutex);
    dac->max_rate = it == rates.end() ? kDefaultDacMaxRate : it->second;
    dac->rate = std::min(dac->rate, dac->max_rate);
  }
}

std::vector<std::string> JoinedControllerBus::scan() {
  const std::vector<std::string> usb = usb_ ? usb_->scan() : std::vector<std::string>{};
  std::vector<FoundDac> found;
  for (const auto& finder : finders_) {
    for (FoundDac& dac : finder->Find()) {
      // The same DAC reached twice (a command line name and discovery) plays once.
      const bool seen = std::any_of(found.begin(), found.end(),
                                    [&](const FoundDac& f) { return f.key == dac.key; });
      if (!seen) found.push_back(std::move(dac));
    }
  }
  std::vector<std::string> keys;
  for (const std::string& name : usb) keys.push_back("usb:" + name);
  for (const FoundDac& dac : found) keys.push_back(dac.key);
  const std::vector<int> numbers = numbering_.Assign(keys);

  std::lock_guard lock(mutex_);
  std::map<std::string, std::shared_ptr<Dac>> kept;
  devices_.clear();
  std::vector<std::pair<int, std::string>> named;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (numbers[i] < 0) continue;  // beyond ezusb-127
    const std::string name = "ezusb-" + std::to_string(numbers[i]);
    Entry entry;
    if (i < usb.size()) {
      entry.inner = usb[i];
    } else {
      FoundDac& dac = found[i - usb.size()];
      std::shared_ptr<Dac>& slot = kept[dac.key];
      if (const auto it = dacs_.find(dac.key); it != dacs_.end()) {
        slot = it->second;  // still there: keeps its link and rate
      } else {
        slot = std::make_shared<Dac>();
        slot->readable = dac.readable;
        slot->open = std::move(dac.open);
        if (const auto rate = max_rates_.find(dac.readable); rate != max_rates_.end()) {
          slot->max_rate = slot->rate = rate->second;
        }
      }
      entry.dac = slot;
    }
    devices_[name] = std::move(entry);
    named.emplace_back(numbers[i], name);
  }
  dacs_ = std::move(kept);
  std::sort(named.begin(), named.end());
  std::vector<std::string> names;
  for (auto& [number, name] : named) names.push_back(std::move(name));
  return names;
}

std::optional<JoinedControllerBus::Entry> JoinedControllerBus::Find(
    const std::string& device) const {
  std::lock_guard lock(mutex_);
  const auto it = devices_.find(device);
  if (it == devices_.end()) return std::nullopt;
  return it->second;
}

bool JoinedControllerBus::write(const std::string& device, int pipe,
                                std::span<const uint8_t> bytes, const StopCheck& stop) {
  const std::optional<Entry> entry = Find(device);
  if (!entry) return false;
  if (!entry->dac) return usb_->write(entry->inner, pipe, bytes, stop);
  DacLevels levels;
  {
    std::lock_guard lock(mutex_);
    levels = levels_;
  }
  Dac& dac = *entry->dac;
  std::lock_guard lock(dac.mutex);
  switch (KindOfPacket(bytes)) {
    case PacketKind::Settings: {
      // The output delay (byte 0) is left alone: what it means to the USB controller is not
      // known, and read as a colour shift it would misplace colour.
      const int rate = DacPointRate(bytes[1], dac.max_rate);
      if (rate != dac.rate && !dac.points.empty()) {
        // What was gathered plays at the rate it was built for.
        const bool ok = Noted(dac, dac.Link().Play(dac.points, dac.rate, stop));
        dac.points.clear();
        if (!ok) return false;
      }
      dac.rate = rate;
      return true;
    }
    case PacketKind::ColourSettings:
      return true;  // the levels come through setColourScale
    case PacketKind::Park:
      dac.points.clear();  // stopping: what was gathered is not drawn
      return Noted(dac, dac.Link().Stop());
    case PacketKind::Data: {
      AppendDacPoints(bytes, levels, dac.points);
      if (dac.points.size() < BatchPoints(dac.rate)) return true;
      const bool ok = Noted(dac, dac.Link().Play(dac.points, dac.rate, stop));
      dac.points.clear();
      return ok;
    }
    case PacketKind::Unknown:
      break;
  }
  return false;
}

bool JoinedControllerBus::abortPipe(const std::string& device, int pipe) {
  const std::optional<Entry> entry = Find(device);
  if (!entry) return false;
  // A DAC link never holds part of a packet: each write is whole when it returns.
  return entry->dac ? true : usb_->abortPipe(entry->inner, pipe);
}

bool JoinedControllerBus::reset(const std::string& device) {
  const std::optional<Entry> entry = Find(device);
  if (!entry) return false;
  if (!entry->dac) return usb_->reset(entry->inner);
  std::lock_guard lock(entry->dac->mutex);
  return Noted(*entry->dac, entry->dac->Link().Stop());
}

bool JoinedControllerBus::Noted(Dac& dac, bool ok) {
  std::string problem = dac.Link().TakeProblem();
  if (ok) {
    dac.last_problem.clear();
  } else if (!problem.empty() && problem != dac.last_problem) {
    dac.last_problem = problem;
    std::lock_guard lock(mutex_);
    problems_.push_back(dac.readable + ": " + problem);
  }
  return ok;
}

std::vector<std::string> JoinedControllerBus::TakeProblems() {
  std::lock_guard lock(mutex_);
  return std::exchange(problems_, {});
}

void JoinedControllerBus::setColourScale(const ColourScale& scale) {
  std::lock_guard lock(mutex_);
  levels_ = LevelsOfScale(scale);
}

std::string JoinedControllerBus::readableName(const std::string& device) const {
  const std::optional<Entry> entry = Find(device);
  return entry && entry->dac ? entry->dac->readable : std::string();
}

}  // namespace daved
