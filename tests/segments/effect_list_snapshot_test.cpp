/*
 * Tests the effect list handed from the window to a player. The window builds an effect list
 * snapshot from named effect lines and a selected index, and publishes it through a publisher. A
 * player takes the latest snapshot, looks effects up by name without regard to case, or uses the
 * selected one. A snapshot that was taken stays whole while newer ones are published. A last test
 * runs a player thread against many publishes.
 */
#include "segments/effect_list_snapshot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace daved {
namespace {

EffectList TwoWaves() {
  // "wave.ect" and "WAVE.ect" differ only in case, so a lookup must return the first; "spin.ect"
  // carries the malformed line "bad".
  return {{"wave.ect", {"hb:64"}}, {"spin.ect", {"ro:128,128,64", "bad"}}, {"WAVE.ect", {"vb:1"}}};
}

TEST(EffectListSnapshot, FindsEffectsByNameIgnoringCaseFirstMatchWins) {
  const EffectListSnapshot list = MakeEffectListSnapshot(TwoWaves(), 1);
  const ParsedEffect* wave = list->find("Wave.ECT");
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->lines, ParseEffect({"hb:64"}).lines);
  EXPECT_EQ(list->find("null"), nullptr);
  ASSERT_NE(list->selectedEffect(), nullptr);
  EXPECT_EQ(list->selectedEffect()->lines.size(), 1u);  // the bad line is gone
  // Index -1, and index 3 (one past the last of three), select nothing.
  EXPECT_EQ(MakeEffectListSnapshot(TwoWaves(), -1)->selectedEffect(), nullptr);
  EXPECT_EQ(MakeEffectListSnapshot(TwoWaves(), 3)->selectedEffect(), nullptr);
}

TEST(EffectListPublisher, APassKeepsItsSnapshotWhileTheWindowPublishes) {
  EffectListPublisher publisher;
  // Before anything is published, take still returns an empty list.
  EXPECT_TRUE(publisher.take()->effects.empty());

  publisher.publish(MakeEffectListSnapshot(TwoWaves(), 0));
  const EffectListSnapshot pass = publisher.take();
  // Publishing a new, empty list does not change the snapshot already taken.
  publisher.publish(MakeEffectListSnapshot({}, -1));
  EXPECT_EQ(pass->effects.size(), 3u);
  EXPECT_NE(pass->find("spin.ect"), nullptr);
  EXPECT_TRUE(publisher.take()->effects.empty());
}

// A player takes a snapshot per pass and runs it while the window keeps publishing; the
// sanitizer builds check that nothing is shared unguarded.
TEST(EffectListPublisher, PlayerAndWindowRunTogether) {
  EffectListPublisher publisher;
  std::atomic<bool> done{false};
  std::thread player([&] {
    TEffectState state;
    state.beginRow(100);
    while (!done.load()) {
      const EffectListSnapshot pass = publisher.take();
      const ParsedEffect* effect = pass->selectedEffect();
      for (int64_t i = 0; i < 100 && effect; ++i) {
        double x = 10, y = 20;
        int32_t mode = 257;
        state.nextPoint(false);
        state.apply(*effect, i, x, y, mode);
      }
    }
  });
  // Cycles the selection through 0, 1 and 2 (the last being "WAVE.ect") while the player keeps
  // taking snapshots.
  for (int i = 0; i < 200; ++i) publisher.publish(MakeEffectListSnapshot(TwoWaves(), i % 3));
  done = true;
  player.join();
}

}  // namespace
}  // namespace daved
