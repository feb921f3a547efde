/*
 * Turns a quick play list and a copy of the live state into pixel points, and paints those points,
 * a segment frame or an ILDA frame onto black square images with Qt. LivePreviewPoints runs each
 * point through the live shape and the output transform and stops after the reveal count.
 * RenderLivePreview paints that result, while the segment and ILDA renderers paint their frames
 * directly. All three painters share PenWalk, which keeps the last pen position so that lit points
 * are joined by lines and blank points only move the pen. Each painter ends by writing a frame
 * number in white at the top left.
 */
#include "quickplay/live_preview.h"

#include <QFont>
#include <QPainter>
#include <algorithm>

#include "model/palette.h"
#include "segments/effects.h"

namespace daved {
namespace {

// Maps a colour index through the scale's levels. The live and segment previews use it; the ILDA
// browser uses the fixed palette table instead.
QColor Levels(const ColourScale& scale, uint8_t colour) {
  const Rgb c = ScaleColour(scale, colour);
  return QColor(c.r, c.g, c.b);
}

QColor TableColour(uint8_t colour) {
  const Rgb c = PaletteColour(colour);
  return QColor(c.r, c.g, c.b);
}

void SolidPen(QPainter& painter, const QColor& colour) {
  painter.setPen(QPen(colour, 0, Qt::SolidLine));
}

void Circle(QPainter& painter, QPoint centre, int radius) {
  painter.drawEllipse(centre, radius, radius);
}

// Every renderer calls this last, so the 5-point font and white pen it leaves on the painter
// affect nothing else.
void FrameNumber(QPainter& painter, int32_t number) {
  QFont font = painter.font();
  font.setPointSize(5);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QPoint(1, 8), QString::number(number));
}

// Draws one point: in dot mode a circle of radius 2; else a blank point moves the pen and gets a
// circle of radius 1, and a lit one draws a line from the pen. The first point only moves it.
struct PenWalk {
  PenWalk(QPainter& p, bool d) : painter(p), dots(d) {}
  QPainter& painter;
  bool dots;
  bool first = true;
  QPoint pen;

  // Example: lit points A (first) and B, then blank C, then lit D. Nothing is drawn at A, a line
  // joins A and B, a radius-1 circle is drawn at C, and a line joins C and D.
  void Add(QPoint here, bool blank) {
    if (dots) {
      Circle(painter, here, 2);
    } else if (blank || first) {
      if (blank) Circle(painter, here, 1);
    } else {
      painter.drawLine(pen, here);
    }
    // The pen follows every point, blank or lit, so the next lit point's line starts at the
    // previous point.
    pen = here;
    first = false;
  }
};

QImage BlackPicture(int side) {
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(Qt::black);
  return image;
}

}  // namespace

Drawing LivePreviewPoints(const Drawing& play_list, const LiveState& state,
                          const LivePreviewOptions& options) {
  // The screen shows the controller picture turned: the offsets go the other way, the
  // live pipeline inverts before the transform.
  TransformSettings t = options.transform;
  // The invert flags reach ApplyLiveShape below from the untouched options.transform, so the
  // transform applied afterwards must not apply them again.
  t.invert_x = t.invert_y = false;
  t.horizontal_offset = -t.horizontal_offset;
  t.vertical_offset = -t.vertical_offset;
  const int32_t fold = 510;
  // The move passed is the fold minus the state's move, so move_x 10 gives 500.
  const LiveShapeParams shape =
      PrepareLiveShape(state, Degrees(), fold - state.move_x, fold - state.move_y);
  Drawing shown;
  int64_t index = 0;
  // The running colour starts at the offset and rises once per point across all objects, so
  // running-colour modes carry on from one object to the next instead of restarting.
  int64_t running = state.colour_offset;
  for (const Object& object : play_list) {
    Object& out = shown.emplace_back();
    for (const Point& p : object) {
      // Points with an index up to and including state.reveal are kept: reveal 0 keeps only the
      // first point. The object being filled is returned as it stands, possibly empty.
      if (index > state.reveal) return shown;
      // x is mirrored as 255 - x. y is mirrored too, unless the list holds ILDA coordinates, which
      // already run upwards.
      const LiveShapedPoint w = ApplyLiveShape(shape, options.transform.invert_x,
                                               options.transform.invert_y, 255 - p.x,
                                               options.ilda ? p.y : 255 - p.y);
      const ControllerPoint at = TransformPoint(t, double(w.x), double(w.y));
      const uint8_t colour =
          resolveColour(options.colour_mode, p.colour, state.colour_offset, running);
      // Kind and blank pass through unchanged; the state is always kStateNormal.
      out.push_back({at.x, at.y, p.kind, colour, kStateNormal, p.blank});
      ++index;
      ++running;
    }
  }
  return shown;
}

QImage RenderLivePreview(const Drawing& shown, const LivePreviewOptions& options) {
  QImage image = BlackPicture(256);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  // One walk covers the whole drawing, so a line can join the last point of one object to the
  // first point of the next.
  PenWalk walk{painter, options.dots};
  for (const Object& object : shown) {
    for (const Point& p : object) {
      SolidPen(painter, Levels(options.colour, p.colour));
      walk.Add(QPoint(p.x, p.y), p.blank != 0);
    }
  }
  if (options.frame_number > 0) FrameNumber(painter, options.frame_number);
  return image;
}

QImage RenderSegmentPreview(const PreviewFrame& frame, const ColourScale& colour, bool dots) {
  QImage image = BlackPicture(256);
  QPainter painter(&image);
  painter.setBrush(Qt::NoBrush);
  for (const Object& object : frame.drawing) {
    // A new walk starts for each object: each object's first point only moves the pen, so separate
    // objects are never joined by a line.
    PenWalk walk{painter, dots};
    for (const Point& p : object) {
      SolidPen(painter, Levels(colour, p.colour));
      // Clamping to 0..255 puts out-of-range points on the image edge instead of off the image.
      walk.Add(QPoint(std::clamp(p.x, 0, 255), std::clamp(p.y, 0, 255)), p.blank != 0);
    }
  }
  // row is zero-based, so row 0 shows 1; a negative row writes no number.
  if (frame.row >= 0) FrameNumber(painter, frame.row + 1);
  return image;
}

QImage RenderIldaBrowserFrame(const TILDAframe& frame, int32_t index) {
  QImage image = BlackPicture(128);
  QPainter painter(&image);
  painter.setBrush(Qt::NoBrush);
  PenWalk walk{painter, false};
  // ILDA coordinates are centred on 0, so they are shifted by 128, halved, and y is flipped. (0,
  // 0) lands at (64, 64) and (-128, 127) at (0, 0).
  for (const Point& p : frame.points) {
    SolidPen(painter, TableColour(p.colour));
    // Integer division truncates toward zero, as the picture has always been placed.
    walk.Add(QPoint((p.x + 128) / 2, (128 - p.y) / 2), p.blank != 0);
  }
  // index is zero-based. Unlike the other renderers, this one always writes the number.
  FrameNumber(painter, index + 1);
  return image;
}

}  // namespace daved
