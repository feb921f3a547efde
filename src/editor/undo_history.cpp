/*
 * Keeps the editor's undo snapshots as shared trees. Record builds each new snapshot from the
 * drawing, reusing every group, block, object and piece of the current snapshot whose points are
 * unchanged. Undo and Redo move the position and rebuild a full drawing from the tree. Comparisons
 * and copies ignore each point's state and store it as normal, so selecting points alone makes no
 * new parts. Parts are matched by index, so a part is reused only when the object at the same
 * place still holds the same points.
 */
#include "editor/undo_history.h"

#include <algorithm>

namespace daved {
namespace {

// Snapshots keep every point in the normal state, so selection alone is no change.
bool SameAsKept(const Point* begin, const Point* end, const Object& kept) {
  // Compares position, kind, colour and blank; the two ranges must also be the same length.
  return std::equal(begin, end, kept.begin(), kept.end(), [](const Point& p, const Point& k) {
    return p.x == k.x && p.y == k.y && p.kind == k.kind && p.colour == k.colour &&
           p.blank == k.blank;
  });
}

Object NormalCopy(const Point* begin, const Point* end) {
  Object copy(begin, end);
  for (Point& p : copy) p.state = kStateNormal;
  return copy;
}

std::shared_ptr<const Object> KeptCopy(const Point* begin, const Point* end) {
  return std::make_shared<const Object>(NormalCopy(begin, end));
}

// One level of the tree: `count` children made by `make(i, old child or null)`, sharing the old
// node whole when every child came back the same.
template <typename Node, typename Make>
std::shared_ptr<const Node> ShareLevel(std::size_t count, const std::shared_ptr<const Node>& old,
                                       Make make) {
  Node node;
  node.reserve(count);
  // Counts as unchanged only when the old node exists with the same child count, so a level that
  // grew or shrank is always rebuilt, even though its common children are still shared.
  bool unchanged = old && old->size() == count;
  for (std::size_t i = 0; i < count; ++i) {
    const typename Node::value_type none;
    const auto& before = old && i < old->size() ? (*old)[i] : none;
    node.push_back(make(i, before));
    // This is pointer equality: make returns the old child itself when it reused it.
    unchanged = unchanged && node.back() == before;
  }
  return unchanged ? old : std::make_shared<const Node>(std::move(node));
}

}  // namespace

Drawing Snapshot(const Drawing& drawing) {
  Drawing copy = drawing;
  for (Object& object : copy) {
    for (Point& p : object) p.state = kStateNormal;
  }
  return copy;
}

// Objects are matched by their place in the drawing: edits change objects in place and append
// new ones (a deleted object stays as an empty one), so unchanged objects keep their index.
UndoHistory::Shared UndoHistory::Share(const Drawing& drawing, const Shared* previous) {
  // At 64 × 64, one group covers 4096 objects. A drawing of 5000 objects gets two groups; the
  // second holds 904 objects in 15 blocks, the last block with 8.
  const std::size_t perGroup = kFanOut * kFanOut;
  const auto shareObject = [&](const Object& object, const std::shared_ptr<const Kept>& old) {
    const Point* const points = object.data();
    // An object of up to 64 points, including an empty one, is kept whole. It is reused only when
    // the old one was also kept whole with the same points.
    if (object.size() <= kPiece) {
      if (old && old->pieces.empty() && SameAsKept(points, points + object.size(), old->whole)) {
        return old;
      }
      return std::make_shared<const Kept>(Kept{NormalCopy(points, points + object.size()), {}});
    }
    Kept kept;
    // For 150 points this is 3 pieces of 64, 64 and 22 points. Each piece is reused or copied on
    // its own, and the old object is kept only when it had 3 pieces and all of them were reused.
    bool unchanged = old && old->pieces.size() == (object.size() + kPiece - 1) / kPiece;
    for (std::size_t first = 0; first < object.size(); first += kPiece) {
      const Point* end = points + std::min(object.size(), first + kPiece);
      const std::size_t k = first / kPiece;
      const Piece before = old && k < old->pieces.size() ? old->pieces[k] : nullptr;
      kept.pieces.push_back(before && SameAsKept(points + first, end, *before)
                                ? before
                                : KeptCopy(points + first, end));
      unchanged = unchanged && kept.pieces.back() == before;
    }
    return unchanged ? old : std::make_shared<const Kept>(std::move(kept));
  };
  const auto shareBlock = [&](std::size_t first, const std::shared_ptr<const Block>& old) {
    const std::size_t count = std::min(kFanOut, drawing.size() - first);
    return ShareLevel<Block>(count, old, [&](std::size_t i, const std::shared_ptr<const Kept>& k) {
      return shareObject(drawing[first + i], k);
    });
  };
  const auto shareGroup = [&](std::size_t first, const std::shared_ptr<const Group>& old) {
    const std::size_t objects = std::min(perGroup, drawing.size() - first);
    return ShareLevel<Group>((objects + kFanOut - 1) / kFanOut, old,
                             [&](std::size_t b, const std::shared_ptr<const Block>& before) {
                               return shareBlock(first + b * kFanOut, before);
                             });
  };
  Shared shared;
  for (std::size_t g = 0; g * perGroup < drawing.size(); ++g) {
    const std::shared_ptr<const Group> none;
    const auto& before = previous && g < previous->size() ? (*previous)[g] : none;
    shared.push_back(shareGroup(g * perGroup, before));
  }
  return shared;
}

Drawing UndoHistory::Materialize(const Shared& snapshot) {
  Drawing drawing;
  for (const auto& group : snapshot) {
    for (const auto& block : *group) {
      for (const auto& kept : *block) {
        // A large object's whole is empty, so its points come only from the pieces appended after
        // it.
        Object& object = drawing.emplace_back(kept->whole);
        for (const Piece& piece : kept->pieces) {
          object.insert(object.end(), piece->begin(), piece->end());
        }
      }
    }
  }
  return drawing;
}

void UndoHistory::Record(const Drawing& drawing) {
  // The base is the current snapshot rather than the newest, since after an Undo the drawing
  // derives from the current one.
  Shared snapshot = Share(drawing, position_ >= 0 ? &snapshots_[std::size_t(position_)] : nullptr);
  // Dropping the snapshots after the current one means a new edit made after Undo ends Redo.
  snapshots_.resize(std::size_t(position_ + 1));
  snapshots_.push_back(std::move(snapshot));
  ++position_;
  // At 401 snapshots the oldest goes, and the position moves back with it so that it still names
  // the same snapshot.
  if (snapshots_.size() > kCapacity) {
    snapshots_.pop_front();
    --position_;
  }
}

std::optional<Drawing> UndoHistory::Undo() {
  // Position 0 is the oldest kept state; it can be reached but not undone.
  if (position_ < 1) return std::nullopt;
  --position_;
  return Materialize(snapshots_[std::size_t(position_)]);
}

std::optional<Drawing> UndoHistory::Redo() {
  if (position_ + 1 >= int(snapshots_.size())) return std::nullopt;
  ++position_;
  return Materialize(snapshots_[std::size_t(position_)]);
}

void UndoHistory::Clear() {
  snapshots_.clear();
  position_ = -1;
}

}  // namespace daved
