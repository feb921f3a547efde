#pragma once
// The ILD to ilf step: the frames of an ILDA file shown by pages of 20, thinned out frame by
// frame or all at once, always from the untouched source frames.

#include <filesystem>
#include <optional>

#include "formats/status.h"
#include "model/point.h"

namespace daved {

class IldToIlfSession {
 public:
  static constexpr int kSlots = 20;
  static constexpr int kMaxThreshold = 300;

  // Takes the source frames and a fresh working copy; the page is limited to the new last page,
  // the selected slot and the threshold stay.
  void Prepare(FrameList source);

  const FrameList& source() const { return source_; }
  const FrameList& working() const { return working_; }
  // ceil(frames / 20) - 1: -1 without frames.
  int lastPage() const;
  int page() const { return page_; }
  int selectedSlot() const { return selected_; }
  int threshold() const { return threshold_; }

  void PreviousPage();
  void NextPage();
  void SelectSlot(int slot);
  void SetThreshold(int threshold);
  // The frame shown in `slot` of the current page, when there is one.
  std::optional<std::size_t> FrameAt(int slot) const;

  // Rebuilds the selected slot's working frame from its source frame; false when the slot is
  // empty.
  bool ReduceSelected();
  // Rebuilds every working frame from its source frame.
  void ReduceAll();

  // Writes the working frames as a frame list file.
  Status Save(const std::filesystem::path& path) const;

 private:
  FrameList source_;
  FrameList working_;
  int page_ = 0;
  int selected_ = 0;
  int threshold_ = 0;
};

}  // namespace daved
