/*
 * Keeps the animation's frame list, a current page of 24 slots and a 1-based selected frame, and
 * converts frames to and from the canvas drawing. Frames go to the canvas through FrameToCanvas
 * and come back through CanvasToFrame, which clamps and halves the coordinates and drops deleted
 * points. New and Open first pass through MayDrop, which asks the modified question and may call
 * Save. Save turns into SaveAs while the name is still the new-list name, and WriteTo records the
 * path and clears the modified flag only after a successful write.
 */
#include "editor/frame_pages.h"

#include <algorithm>
#include <system_error>

#include "formats/drawing_file.h"
#include "model/thumbnail.h"

namespace daved {
namespace {

constexpr int kFramePixels = 510;  // the canvas positions a frame can hold: 0..255 doubled
constexpr int kHatchStep = 8;       // the spacing of the selection mark's lines
const QColor kMarkColour(255, 0, 0);

// The state is reset to normal in both directions, so a point selected on the canvas enters the
// frame unselected; kind, colour and blank carry over.
Point Copied(const Point& p, int32_t x, int32_t y) {
  return {.x = x, .y = y, .kind = p.kind, .colour = p.colour, .state = kStateNormal,
          .blank = p.blank};
}

}  // namespace

Drawing FrameToCanvas(const Drawing& frame) {
  Drawing canvas;
  canvas.reserve(frame.size());
  for (const Object& object : frame) {
    Object& copy = canvas.emplace_back();
    copy.reserve(object.size());
    for (const Point& p : object) {
      copy.push_back(Copied(p, p.x * kEditorScale, p.y * kEditorScale));
    }
  }
  return canvas;
}

Drawing CanvasToFrame(const Drawing& canvas) {
  // Canvas values are clamped before halving: 515 becomes 510 and then 255, -4 becomes 0, and an
  // odd 7 truncates to 3.
  const auto toLaser = [](int32_t v) { return std::clamp(v, 0, kFramePixels) / kEditorScale; };
  Drawing frame;
  frame.reserve(canvas.size());
  for (const Object& object : canvas) {
    Object& copy = frame.emplace_back();
    copy.reserve(object.size());
    for (const Point& p : object) {
      // Only the points are skipped, so an object whose points were all deleted stays in the frame
      // as an empty object.
      if (p.state == kStateDeleted) continue;
      copy.push_back(Copied(p, toLaser(p.x), toLaser(p.y)));
    }
  }
  return frame;
}

QImage FrameThumbnail(const Drawing& frame) {
  Drawing copy = frame;  // the drawer takes out deleted points; a frame has none to lose
  return RenderDrawing(copy, 0, kThumbnailDivisor);
}

void MarkSelected(QImage& thumbnail) {
  const int w = thumbnail.width();
  const int h = thumbnail.height();
  if (w == 0 || h == 0) return;
  // A flood fill of the centre's colour: lines of the frame that enclose the centre stop it.
  const QPoint seed(w / 2, h / 2);
  const QRgb surface = thumbnail.pixel(seed);
  std::vector<bool> seen(std::size_t(w) * std::size_t(h), false);
  std::vector<QPoint> todo{seed};
  // Marking each pixel when it is pushed, the seed included, keeps any pixel from entering the
  // stack twice.
  seen[std::size_t(seed.y()) * std::size_t(w) + std::size_t(seed.x())] = true;
  while (!todo.empty()) {
    const QPoint p = todo.back();
    todo.pop_back();
    // Pixels on the diagonals where x + y or x - y is a multiple of 8 are painted, and adding h
    // keeps the left side non-negative. At (2, 10) in a 64-high thumbnail, 2 - 10 + 64 = 56, so
    // that pixel turns red.
    if ((p.x() + p.y()) % kHatchStep == 0 || (p.x() - p.y() + h) % kHatchStep == 0) {
      thumbnail.setPixelColor(p, kMarkColour);
    }
    for (const QPoint next : {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1),
                              p - QPoint(0, 1)}) {
      if (next.x() < 0 || next.y() < 0 || next.x() >= w || next.y() >= h) continue;
      const std::size_t at = std::size_t(next.y()) * std::size_t(w) + std::size_t(next.x());
      // Only pixels already visited are painted, so the red lines never block the fill, which
      // compares against the centre's original colour.
      if (seen[at] || thumbnail.pixel(next) != surface) continue;
      seen[at] = true;
      todo.push_back(next);
    }
  }
}

FramePages::FramePages() { New(); }

int FramePages::pageCount() const {
  // Rounds up: 24 frames give 1 page, 25 give 2, and an empty list gives 0.
  return int((frames_.size() + kFramesPerPage - 1) / kFramesPerPage);
}

std::size_t FramePages::selectedPointCount() const {
  if (selected_ == 0) return 0;
  return CountPoints(frames_[std::size_t(selected_ - 1)]);
}

std::string FramePages::fileName() const {
  return path_.empty() ? std::string(kNewFrameListName) : path_.filename().string();
}

std::vector<std::size_t> FramePages::PageFrames() const {
  std::vector<std::size_t> shown;
  const std::size_t first = std::size_t(page_) * kFramesPerPage;
  for (std::size_t i = first; i < frames_.size() && i < first + kFramesPerPage; ++i) {
    shown.push_back(i);
  }
  return shown;
}

std::optional<int> FramePages::MarkedSlot() const {
  // Selected frame 30 is index 29, which lies on page 1 (29 / 24) in slot 5 (29 % 24).
  if (selected_ == 0 || (selected_ - 1) / kFramesPerPage != page_) return std::nullopt;
  return (selected_ - 1) % kFramesPerPage;
}

bool FramePages::SelectSlot(int slot) {
  const std::vector<std::size_t> shown = PageFrames();
  if (slot < 0 || std::size_t(slot) >= shown.size()) return false;
  selected_ = int(shown[std::size_t(slot)]) + 1;
  return true;
}

bool FramePages::PreviousPage() {
  if (page_ <= 0) return false;
  --page_;
  return true;
}

bool FramePages::NextPage() {
  if (page_ >= pageCount() - 1) return false;
  ++page_;
  return true;
}

void FramePages::New() {
  frames_.assign(kFramesPerPage, Drawing{});
  page_ = 0;
  selected_ = 0;
  path_.clear();
  modified_ = false;
}

CommandResult FramePages::New(const FilePrompts& prompts) {
  CommandResult result;
  if (!MayDrop(prompts, result)) return CommandResult::Stopped(result.error);
  New();
  return CommandResult::Done();
}

void FramePages::Append() {
  frames_.emplace_back();
  modified_ = true;
}

void FramePages::Insert() {
  if (selected_ == 0) {
    Append();
    page_ = 0;
    return;
  }
  // The new frame takes the selected frame's index, so selected_ keeps its value and now names the
  // inserted empty frame.
  frames_.insert(frames_.begin() + (selected_ - 1), Drawing{});
  modified_ = true;
}

bool FramePages::Remove() {
  if (selected_ == 0) return false;
  frames_.erase(frames_.begin() + (selected_ - 1));
  modified_ = true;
  // Clamping to the new size moves a selection past the end onto the last frame: removing frame 5
  // of 5 selects frame 4, and removing the only frame leaves 0, no selection.
  selected_ = std::min(selected_, int(frames_.size()));
  KeepPageInRange();
  return true;
}

// The upper bound is held at 0 or more because std::clamp needs it not below the lower bound,
// which pageCount() - 1 would break on an empty list.
void FramePages::KeepPageInRange() { page_ = std::clamp(page_, 0, std::max(pageCount() - 1, 0)); }

bool FramePages::SendToDrawing(EditorDocument& document) const {
  if (selected_ == 0) return false;
  document.ReplaceDrawing(FrameToCanvas(frames_[std::size_t(selected_ - 1)]));
  return true;
}

bool FramePages::TakeFromDrawing(const Drawing& canvas) {
  if (selected_ == 0) return false;
  frames_[std::size_t(selected_ - 1)] = CanvasToFrame(canvas);
  modified_ = true;
  return true;
}

bool FramePages::MayDrop(const FilePrompts& prompts, CommandResult& result) {
  return MayDropUnsaved(modified_, prompts, kAnimationQuestion, [&] { return Save(prompts); },
                        result);
}

CommandResult FramePages::Open(const FilePrompts& prompts) {
  CommandResult asked;
  if (!MayDrop(prompts, asked)) return CommandResult::Stopped(asked.error);
  const std::optional<std::filesystem::path> path = ChooseOpenPath(prompts);
  if (!path) return CommandResult::Stopped();
  std::error_code ec;
  // The error_code form does not throw; a failed check counts as a missing file, so the frames
  // stay and only the name is adopted.
  if (std::filesystem::exists(*path, ec)) {
    // Read aside, so that a bad file leaves the frames, the name and the page as they were.
    FrameList loaded;
    const Status status = LoadFrameList(*path, loaded);
    if (!status.ok()) return CommandResult::Stopped(status.error);
    frames_ = std::move(loaded);
    modified_ = false;
  }
  path_ = *path;
  page_ = 0;
  selected_ = 0;
  return CommandResult::Done();
}

CommandResult FramePages::Save(const FilePrompts& prompts) {
  if (fileName() == kNewFrameListName) return SaveAs(prompts);
  return WriteTo(path_);
}

CommandResult FramePages::SaveAs(const FilePrompts& prompts) {
  const std::optional<std::filesystem::path> path = ChooseSavePath(prompts);
  if (!path) return CommandResult::Stopped();
  return WriteTo(*path);
}

CommandResult FramePages::WriteTo(const std::filesystem::path& path) {
  // path_ and modified_ change only after a successful write, so a failed Save As keeps the
  // previous name.
  const Status status = SaveFrameList(path, frames_);
  if (!status.ok()) return CommandResult::Stopped(status.error);
  path_ = path;
  modified_ = false;
  return CommandResult::Done();
}

CloseDecision FramePages::QueryClose(const FilePrompts& prompts) {
  if (!modified_) return CloseDecision::Closes(ModalResult::None);
  switch (prompts.ask(kAnimationQuestion)) {
    case Reply::Cancel:
      return CloseDecision::Stays();
    case Reply::No:
      // After No, modified() reports the frames as unchanged.
      modified_ = false;
      return CloseDecision::Closes(ModalResult::No);
    case Reply::Yes: {
      const CommandResult saved = Save(prompts);
      if (!saved.done) return CloseDecision::Stays(saved.error);
      return CloseDecision::Closes(ModalResult::Yes);
    }
  }
  return CloseDecision::Stays();
}

}  // namespace daved
