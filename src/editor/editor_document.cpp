/*
 * Holds the drawing being edited together with the pending clicks, the selection and its backup,
 * the index of the polyline in progress, and the undo history. Keeps these consistent when the
 * drawing is replaced or points are removed. Changes go through RecordUndoStep, which snapshots
 * the drawing and marks it modified. Undo and Redo swap a snapshot in through ReplaceDrawing,
 * which drops every index into the old drawing.
 */
#include "editor/editor_document.h"

#include <cstdint>

namespace daved {

std::string EditorDocument::fileName() const {
  return filePath.empty() ? std::string(kNewDrawingName) : filePath.filename().string();
}

void EditorDocument::AddPending(QPoint at) {
  // The click takes the current colour; the first pending click is blank and later ones are not.
  pending.push_back({at.x(), at.y(), kLinePoint, colour, kStateNormal,
                     uint8_t(pending.empty() ? 1 : 0)});
}

Object* EditorDocument::polyline() {
  // polyline_ is an index, checked against the size because the drawing can shrink under it; out
  // of range gives nullptr.
  if (!polyline_ || *polyline_ >= drawing.size()) return nullptr;
  return &drawing[*polyline_];
}

void EditorDocument::StartPolyline(Object first) {
  drawing.push_back(std::move(first));
  // An index is kept rather than a pointer, since later push_backs may reallocate the drawing.
  polyline_ = drawing.size() - 1;
}

void EditorDocument::RecordUndoStep() {
  history_.Record(drawing);
  modified = true;
}

bool EditorDocument::Undo() {
  std::optional<Drawing> snapshot = history_.Undo();
  if (!snapshot) return false;
  ReplaceDrawing(std::move(*snapshot));
  return true;
}

bool EditorDocument::Redo() {
  std::optional<Drawing> snapshot = history_.Redo();
  if (!snapshot) return false;
  ReplaceDrawing(std::move(*snapshot));
  return true;
}

// The selection, backup, pending clicks and polyline index all point into the old drawing, so each
// is dropped.
void EditorDocument::ReplaceDrawing(Drawing replacement) {
  drawing = std::move(replacement);
  selection.clear();
  selectionBackup.clear();
  pending.clear();
  polyline_.reset();
}

void EditorDocument::DeselectAll() {
  for (const PointRef& ref : selection) {
    // The bounds check skips refs left stale by a changed drawing; they are dropped with the rest.
    if (ref.object < drawing.size() && ref.point < drawing[ref.object].size()) {
      at(ref).state = kStateNormal;
    }
  }
  selection.clear();
}

void EditorDocument::Select(PointRef ref) {
  // at(ref) is unchecked, so ref must be in range.
  at(ref).state = kStateSelected;
  selection.push_back(ref);
}

// Example: states [N, D, N] give moved = [0, gone, 1] and an object of two points; a selected ref
// to point 2 becomes point 1, and a ref to point 1 is dropped. Objects left empty stay in the
// drawing.
void EditorDocument::RemoveDeletedPoints() {
  // New index of every surviving point, per object, so the selection follows its points.
  std::vector<std::vector<std::size_t>> moved(drawing.size());
  constexpr std::size_t kGone = SIZE_MAX;
  bool any = false;
  for (std::size_t o = 0; o < drawing.size(); ++o) {
    Object& object = drawing[o];
    moved[o].resize(object.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < object.size(); ++i) {
      if (object[i].state == kStateDeleted) {
        moved[o][i] = kGone;
        any = true;
      } else {
        moved[o][i] = kept;
        object[kept++] = object[i];
      }
    }
    object.resize(kept);
  }
  // When nothing was deleted, the selection is left as it is.
  if (!any) return;
  std::vector<PointRef> still;
  for (const PointRef& ref : selection) {
    if (ref.object < moved.size() && ref.point < moved[ref.object].size() &&
        moved[ref.object][ref.point] != kGone) {
      still.push_back({ref.object, moved[ref.object][ref.point]});
    }
  }
  selection = std::move(still);
}

bool EditorDocument::SaveToMemory() {
  // An empty drawing leaves the earlier memory in place and reports false.
  if (drawing.empty()) return false;
  memory = Snapshot(drawing);
  return true;
}

void EditorDocument::LoadFromMemory() {
  // Pasted objects are appended as copies with all their points selected, so a following Muovi
  // acts on the paste; the paste is one undo step.
  DeselectAll();
  for (const Object& object : memory) {
    drawing.push_back(object);
    const std::size_t o = drawing.size() - 1;
    for (std::size_t i = 0; i < object.size(); ++i) Select({o, i});
  }
  RecordUndoStep();
}

}  // namespace daved
