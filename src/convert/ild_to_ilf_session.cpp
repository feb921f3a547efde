/*
 * Keeps the loaded frames untouched in source_ and edits a working copy, shown kSlots frames per
 * page. Each reduction starts again from the source frame, so trying several thresholds never
 * compounds their effects. Save writes only the working copy.
 */
#include "convert/ild_to_ilf_session.h"

#include <algorithm>

#include "convert/point_reduction.h"
#include "formats/drawing_file.h"

namespace daved {

void IldToIlfSession::Prepare(FrameList source) {
  source_ = std::move(source);
  working_ = source_;
  for (Drawing& frame : working_) {
    for (Object& object : frame) {
      // Only the working copy is reset to kStateNormal; source_ keeps the states it came with.
      for (Point& p : object) p.state = kStateNormal;
    }
  }
  page_ = std::clamp(page_, 0, std::max(lastPage(), 0));
}

int IldToIlfSession::lastPage() const {
  // Rounds up to whole pages, so an empty list gives -1, which Prepare clamps to page 0.
  return (int(working_.size()) + kSlots - 1) / kSlots - 1;
}

void IldToIlfSession::PreviousPage() {
  if (page_ > 0) --page_;
}

void IldToIlfSession::NextPage() {
  if (page_ < lastPage()) ++page_;
}

void IldToIlfSession::SelectSlot(int slot) { selected_ = std::clamp(slot, 0, kSlots - 1); }

void IldToIlfSession::SetThreshold(int threshold) {
  threshold_ = std::clamp(threshold, 0, kMaxThreshold);
}

std::optional<std::size_t> IldToIlfSession::FrameAt(int slot) const {
  const std::size_t index = std::size_t(page_) * kSlots + std::size_t(slot);
  if (slot < 0 || slot >= kSlots || index >= working_.size()) return std::nullopt;
  return index;
}

bool IldToIlfSession::ReduceSelected() {
  const auto index = FrameAt(selected_);
  if (!index) return false;
  working_[*index] = ReduceDrawing(source_[*index], threshold_);
  return true;
}

void IldToIlfSession::ReduceAll() {
  for (std::size_t i = 0; i < source_.size(); ++i) {
    working_[i] = ReduceDrawing(source_[i], threshold_);
  }
}

Status IldToIlfSession::Save(const std::filesystem::path& path) const {
  return SaveFrameList(path, working_);
}

}  // namespace daved
