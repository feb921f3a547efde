// The undo history shares unchanged objects between snapshots; every undo and redo must still
// give back exactly the drawing that was recorded, whatever the edits did to it.

#include "editor/undo_history.h"

#include <gtest/gtest.h>

#include <random>

namespace daved {
namespace {

// 300 objects of 10 points: several blocks of shared objects.
Drawing LargeDrawing() {
  Drawing drawing(300);
  for (std::size_t o = 0; o < drawing.size(); ++o) {
    for (int i = 0; i < 10; ++i) {
      drawing[o].push_back(
          {int32_t(o), i, kLinePoint, uint8_t(o % 7), kStateNormal, uint8_t(i == 0)});
    }
  }
  return drawing;
}

// One small edit of the kinds the tools make, chosen by `kind`.
void Edit(Drawing& drawing, unsigned kind, std::mt19937& random) {
  const auto pick = [&](std::size_t n) {
    return std::size_t(random() % std::max<std::size_t>(n, 1));
  };
  Object& object = drawing[pick(drawing.size())];
  switch (kind % 7) {
    case 0: if (!object.empty()) object[pick(object.size())].x += 3; break;  // move a point
    case 1: for (Point& p : object) p.colour = uint8_t(random()); break;       // colour
    case 2: if (!object.empty()) object.back().blank ^= 1; break;               // blank
    case 3: drawing.push_back({{1, 2, kDot, 4, kStateNormal, 1}}); break;       // a new object
    case 4: object.clear(); break;                                            // deleted points
    case 5: for (Point& p : object) p.state = kStateSelected; break;            // selection only
    case 6:  // the drawing replaced by a shorter one, then an object put in front
      drawing.resize(drawing.size() / 2 + 1);
      drawing.insert(drawing.begin(), Object{{9, 9, kVertex, 1, kStateNormal, 0}});
      break;
  }
}

TEST(UndoHistorySharing, FourHundredSmallEditsUndoAndRedoExactly) {
  std::mt19937 random(7);
  UndoHistory history;
  Drawing drawing = LargeDrawing();
  std::vector<Drawing> recorded;
  for (int step = 0; step < 450; ++step) {  // the first 50 fall out of the history
    Edit(drawing, unsigned(random() % (step % 50 == 49 ? 7 : 6)), random);
    history.Record(drawing);
    recorded.push_back(Snapshot(drawing));
  }
  ASSERT_EQ(history.size(), UndoHistory::kCapacity);
  drawing.clear();  // snapshots do not depend on the drawing they were taken of

  for (std::size_t i = recorded.size() - 1; i > recorded.size() - UndoHistory::kCapacity; --i) {
    const std::optional<Drawing> back = history.Undo();
    ASSERT_TRUE(back) << i;
    ASSERT_EQ(*back, recorded[i - 1]) << i;
  }
  EXPECT_FALSE(history.Undo());
  for (std::size_t i = recorded.size() - UndoHistory::kCapacity + 1; i < recorded.size(); ++i) {
    const std::optional<Drawing> forward = history.Redo();
    ASSERT_TRUE(forward) << i;
    ASSERT_EQ(*forward, recorded[i]) << i;
  }
  EXPECT_FALSE(history.Redo());
}

TEST(UndoHistorySharing, AnEditAfterUndoStartsFromTheSnapshotUndoneTo) {
  UndoHistory history;
  Drawing drawing = LargeDrawing();
  history.Record(drawing);
  drawing[5][0].x = 100;
  history.Record(drawing);
  Drawing undone = *history.Undo();
  undone[6][0].x = 200;  // the redo branch, with object 5 changed, is dropped
  history.Record(undone);
  ASSERT_TRUE(history.Undo());
  const Drawing redone = *history.Redo();
  EXPECT_EQ(redone[5][0].x, 5);
  EXPECT_EQ(redone[6][0].x, 200);
  EXPECT_EQ(redone, Snapshot(undone));
}

}  // namespace
}  // namespace daved
