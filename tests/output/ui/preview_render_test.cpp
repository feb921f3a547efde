// The preview picture the output settings and play windows show of a posted frame (its row
// number needs the application's fonts).

#include <gtest/gtest.h>

#include "output/preview_board.h"

namespace daved {
namespace {

QColor Level(const ColourScale& scale, uint8_t colour) {
  const Rgb level = ScaleColour(scale, colour);
  return QColor(level.r, level.g, level.b);
}

bool AnyLitPixel(const QImage& image, const QRect& area) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (image.pixelColor(x, y) != QColor(Qt::black)) return true;
    }
  }
  return false;
}

TEST(PreviewRender, LinesInTheLevelsSentToTheControllersAndTheRowNumber) {
  const Point blankStart{60, 100, 0, 9, 0, 1};
  const Point lineEnd{200, 100, 0, 9, 0, 0};
  const Point nextObject{200, 200, 0, 2, 0, 0};  // the beam goes on, lit, from (200, 100)
  PreviewFrame frame{{{blankStart, lineEnd}, {nextObject}}, 3, "a.sec", 0};
  const ColourScale scale{.red_depth = 50, .green_depth = 100, .blue_depth = 100, .brightness = 80};

  const QImage picture = RenderPreview(frame, scale);
  ASSERT_EQ(picture.size(), QSize(256, 256));
  EXPECT_EQ(picture.pixelColor(120, 100), Level(scale, 9));
  EXPECT_NE(Level(scale, 9), Level({}, 9)) << "the depths change the picture";
  EXPECT_EQ(picture.pixelColor(200, 150), Level(scale, 2));
  EXPECT_EQ(picture.pixelColor(120, 101), QColor(Qt::black));
  const QRect corner(0, 0, 24, 14);
  EXPECT_TRUE(AnyLitPixel(picture, corner)) << "row 1 written at the top left";

  frame.row = -1;
  EXPECT_FALSE(AnyLitPixel(RenderPreview(frame, scale), corner));
}

}  // namespace
}  // namespace daved
