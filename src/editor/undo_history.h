#pragma once
// The editor's undo history: the drawing as it was after each recorded edit.
//
// Snapshots share what an edit left unchanged, so a small edit of a large drawing costs a few
// kilobytes instead of another full copy of the drawing.

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "model/point.h"

namespace daved {

// A deep copy with every point in the normal state.
Drawing Snapshot(const Drawing& drawing);

class UndoHistory {
 public:
  static constexpr std::size_t kCapacity = 400;

  // Drops the snapshots after the current one, appends this one and makes it current; the
  // oldest goes when there are more than kCapacity.
  void Record(const Drawing& drawing);
  // The snapshot before the current one, now current, as a drawing of its own (every point in
  // the normal state); nothing when there is none.
  std::optional<Drawing> Undo();
  // The snapshot after the current one, now current; nothing when there is none.
  std::optional<Drawing> Redo();
  void Clear();

  std::size_t size() const { return snapshots_.size(); }
  // -1 when empty, else the index of the current snapshot.
  int position() const { return position_; }

 private:
  // A snapshot is a small tree: a list of groups of blocks of objects, each large object cut
  // into pieces of kPiece points. Every part is shared while unchanged, so a small edit stores
  // one object or piece, one block, one group and the list of groups.
  static constexpr std::size_t kPiece = 64;      // points
  static constexpr std::size_t kFanOut = 64;     // objects in a block, blocks in a group
  using Piece = std::shared_ptr<const Object>;
  // One object: kept whole when it fits one piece (most objects), else as its pieces.
  struct Kept {
    Object whole;
    std::vector<Piece> pieces;
  };
  using Block = std::vector<std::shared_ptr<const Kept>>;
  using Group = std::vector<std::shared_ptr<const Block>>;
  using Shared = std::vector<std::shared_ptr<const Group>>;

  // The drawing as a snapshot, reusing every part of `previous` that it still holds.
  static Shared Share(const Drawing& drawing, const Shared* previous);
  static Drawing Materialize(const Shared& snapshot);

  std::deque<Shared> snapshots_;
  int position_ = -1;
};

}  // namespace daved
