/*
 * Edits the selection of an EditorDocument: selecting points or whole objects by click or box,
 * deleting them, and mirroring, rotating, scaling or moving them in place or, in copy mode, as new
 * objects. The two-press tools keep their first press in document.pending; for move and scale that
 * press also saves the selected points' positions in selectionBackup, entry i belonging to
 * selection[i]. Move redraws the points from that backup while the mouse travels, and the second
 * press restores the backup, applies the final map once and records an undo step; the right button
 * abandons, restoring the backup.
 */
#include "editor/selection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include <QPainter>

#include "model/thumbnail.h"

namespace daved {
namespace {

constexpr int kMirrorSum = 510;      // the canvas' last grid line: 0 and 510 swap
constexpr double kScalePerPixel = 0.02;  // 50 pixels of travel make a factor of 1
constexpr double kPi = 3.1415926;

// Truncates toward zero; coordinates scaled far off the canvas stop at the int range.
int Truncate(double value) {
  // NaN gives 0, and the clamp keeps the conversion to int defined for values past the int32
  // range.
  constexpr double kLow = std::numeric_limits<int32_t>::min();
  constexpr double kHigh = std::numeric_limits<int32_t>::max();
  if (std::isnan(value)) return 0;
  return int(std::trunc(std::clamp(value, kLow, kHigh)));
}

// Within the box of the two corners, edges included.
bool InBox(const Point& p, QPoint a, QPoint b) {
  // A negative or zero product means v lies between from and to in either order: with from 10, to
  // 2 and v 5 it is 5 * -3 = -15. The 64-bit type keeps the product of two int32 distances from
  // overflowing.
  const auto across = [](int64_t from, int64_t to, int64_t v) { return (from - v) * (to - v) <= 0; };
  return across(a.x(), b.x(), p.x) && across(a.y(), b.y(), p.y);
}

QPoint At(const Point& p) { return QPoint(p.x, p.y); }

}  // namespace

void SelectAll(EditorDocument& document) {
  document.DeselectAll();
  for (std::size_t o = 0; o < document.drawing.size(); ++o) {
    for (std::size_t i = 0; i < document.drawing[o].size(); ++i) document.Select({o, i});
  }
}

void DeleteSelection(EditorDocument& document) {
  // The references are dropped before RemoveDeletedPoints because removing points shifts the
  // indexes they name.
  for (const PointRef& ref : document.selection) document.at(ref).state = kStateDeleted;
  document.selection.clear();
  document.selectionBackup.clear();
  document.RemoveDeletedPoints();
  document.RecordUndoStep();
}

// Objects with no selected point give no copy, and every copied point is normal, so the copies
// come out unselected.
Drawing TransformedCopies(const EditorDocument& document, const PointMap& map) {
  Drawing copies;
  for (const Object& object : document.drawing) {
    Object copy;
    for (const Point& p : object) {
      if (p.state != kStateSelected) continue;
      const QPoint to = map(At(p));
      copy.push_back({to.x(), to.y(), p.kind, p.colour, kStateNormal, p.blank});
    }
    if (!copy.empty()) copies.push_back(std::move(copy));
  }
  return copies;
}

void TransformSelection(EditorDocument& document, const PointMap& map) {
  // In copy mode the originals and the selection stay put, and the transformed copies are appended
  // as new objects.
  if (document.copyMode) {
    for (Object& copy : TransformedCopies(document, map)) {
      document.drawing.push_back(std::move(copy));
    }
    return;
  }
  for (const PointRef& ref : document.selection) {
    Point& p = document.at(ref);
    const QPoint to = map(At(p));
    p.x = to.x();
    p.y = to.y();
  }
}

bool MirrorSelection(EditorDocument& document, Mirror mirror) {
  if (document.selection.empty()) return false;
  TransformSelection(document, [mirror](QPoint p) {
    return mirror == Mirror::TopToBottom ? QPoint(p.x(), kMirrorSum - p.y())
                                         : QPoint(kMirrorSum - p.x(), p.y());
  });
  document.RecordUndoStep();
  return true;
}

QPoint RotatePoint(QPoint point, QPoint centre, double degrees) {
  const double theta = degrees * kPi / 180;
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  const double x = point.x(), y = point.y(), cx = centre.x(), cy = centre.y();
  // A turn about the centre, expanded: x' = cx + (x - cx)cos - (y - cy)sin. Turning (10, 0) by 90
  // degrees about (0, 0) gives a cosine near 0 and a sine of 1, so x truncates to 0 and y is 10;
  // with y growing downwards a positive angle turns clockwise on screen.
  return QPoint(Truncate(x * c - y * s + cx * (1 - c) + cy * s),
                Truncate(x * s + y * c + cy * (1 - c) - cx * s));
}

double RotationDegrees(int position, bool anticlockwise) {
  return anticlockwise ? -position : position;
}

bool RotateSelection(EditorDocument& document, QPoint centre, double degrees) {
  if (document.selection.empty()) return false;
  TransformSelection(document, [=](QPoint p) { return RotatePoint(p, centre, degrees); });
  document.RecordUndoStep();
  return true;
}

QImage RotationPreview(const EditorDocument& document, QPoint centre, double degrees) {
  constexpr int kHalf = 2;  // the preview shows the canvas at half scale
  QImage image(kRotationPreviewSize, kRotationPreviewSize, QImage::Format_RGB32);
  image.fill(Qt::black);
  Object selection;
  for (const PointRef& ref : document.selection) {
    Point p = document.drawing[ref.object][ref.point];
    p.state = kStateNormal;
    selection.push_back(p);
  }
  Object turned = selection;
  // The centre is in preview pixels, where the red square is drawn, while the points are canvas
  // coordinates drawn at half scale, so the centre is doubled before turning.
  const QPoint canvasCentre = centre * kHalf;
  for (Point& p : turned) {
    const QPoint to = RotatePoint(QPoint(p.x, p.y), canvasCentre, degrees);
    p.x = to.x();
    p.y = to.y();
  }
  // In copy mode the originals stay where they are, so they are drawn under the turned points.
  if (document.copyMode) DrawPointList(image, selection, 0, kHalf);
  DrawPointList(image, turned, 0, kHalf);
  QPainter painter(&image);
  painter.setPen(QPen(QColor(255, 0, 0), 0));
  painter.drawRect(QRect(centre - QPoint(kHalf, kHalf), centre + QPoint(kHalf, kHalf)));
  return image;
}

QPoint ScaleTravel(QPoint travel, bool keepRatio) {
  if (!keepRatio) return travel;
  const int dx = travel.x(), dy = travel.y();
  // The larger travel is copied to the other axis with that axis's sign: (10, -30) becomes (30,
  // -30) and (-40, 5) becomes (-40, 40).
  if (std::abs(dx) < std::abs(dy)) return QPoint(dx > 0 ? std::abs(dy) : -std::abs(dy), dy);
  return QPoint(dx, dy > 0 ? std::abs(dx) : -std::abs(dx));
}

QPoint ScalePoint(QPoint point, QPoint centre, QPoint travel) {
  const double cx = centre.x(), cy = centre.y();
  // Each axis scales by travel * 0.02 about the centre: with centre x 100, point x 120 and travel
  // x 100 the factor is 2 and x becomes 140; a travel of 50 leaves it unchanged.
  return QPoint(Truncate(cx + (point.x() - cx) * travel.x() * kScalePerPixel),
                Truncate(cy + (point.y() - cy) * travel.y() * kScalePerPixel));
}

// --- The tools -----------------------------------------------------------------------------

void SelectionTools::Press(Kind kind, bool left, QPoint at, bool ctrl) {
  EditorDocument& doc = document_;
  if (!left) {
    // Selecting with nothing pending: the right button clears the selection.
    if ((kind == Kind::SelectPoint || kind == Kind::SelectObject) && doc.pending.empty()) {
      doc.DeselectAll();
    }
    Abandon(kind);
    return;
  }
  if (kind == Kind::Move || kind == Kind::Scale) {
    PressTransform(kind, at, ctrl);
  } else {
    PressSelect(kind, at);
  }
}

void SelectionTools::Abandon(Kind kind) {
  EditorDocument& doc = document_;
  // One pending press means a move or scale is under way, and Move may already have shifted the
  // points.
  if ((kind == Kind::Move || kind == Kind::Scale) && doc.pending.size() == 1) RestoreBackup();
  doc.selectionBackup.clear();
  doc.pending.clear();
}

void SelectionTools::PressSelect(Kind kind, QPoint at) {
  EditorDocument& doc = document_;
  doc.AddPending(at);
  Drawing& drawing = doc.drawing;
  // Selects the not yet selected points of an object.
  const auto selectObject = [&](std::size_t o) {
    for (std::size_t i = 0; i < drawing[o].size(); ++i) {
      if (drawing[o][i].state != kStateSelected) doc.Select({o, i});
    }
  };

  // A second press closes a box from the previous press to this one; points already selected are
  // passed over.
  if (doc.pending.size() >= 2) {
    const QPoint a = At(doc.pending[doc.pending.size() - 2]);
    const QPoint b = at;
    for (std::size_t o = 0; o < drawing.size(); ++o) {
      const Object& object = drawing[o];
      if (kind == Kind::SelectObject) {
        if (std::any_of(object.begin(), object.end(),
                        [&](const Point& p) { return InBox(p, a, b); })) {
          selectObject(o);
        }
        continue;
      }
      for (std::size_t i = 0; i < object.size(); ++i) {
        if (object[i].state != kStateSelected && InBox(object[i], a, b)) doc.Select({o, i});
      }
    }
    doc.pending.clear();
    return;
  }

  bool hit = false;
  for (std::size_t o = 0; o < drawing.size(); ++o) {
    if (kind == Kind::SelectObject) {
      if (FindSegmentHit(drawing[o], at)) {
        selectObject(o);
        hit = true;
      }
      continue;
    }
    for (std::size_t i = 0; i < drawing[o].size(); ++i) {
      Point& p = drawing[o][i];
      if (!PointHit(p, at)) continue;
      hit = true;
      if (p.state == kStateSelected) {
        p.state = kStateNormal;
        std::erase(doc.selection, PointRef{o, i});
      } else {
        doc.Select({o, i});
      }
    }
  }
  // A click that hits nothing stays pending, so the next click completes a box from it.
  if (hit) doc.pending.clear();
}

void SelectionTools::PressTransform(Kind kind, QPoint at, bool ctrl) {
  EditorDocument& doc = document_;
  if (doc.pending.empty()) {
    doc.AddPending(at);
    doc.selectionBackup.clear();
    for (const PointRef& ref : doc.selection) doc.selectionBackup.push_back(At(doc.at(ref)));
    return;
  }
  const PointMap map = MapFor(kind, at, ctrl);
  // Restoring first makes the map apply to the original positions; applied to the dragged
  // positions, a move would count its travel twice.
  RestoreBackup();
  TransformSelection(doc, map);
  if (!doc.selection.empty()) doc.RecordUndoStep();
  doc.selectionBackup.clear();
  doc.pending.clear();
}

PointMap SelectionTools::MapFor(Kind kind, QPoint at, bool ctrl) const {
  const QPoint first = At(document_.pending.front());
  const QPoint travel = at - first;
  // Both maps measure travel from the first press, and scaling keeps that press as its fixed
  // centre.
  if (kind == Kind::Move) return [travel](QPoint p) { return p + travel; };
  const QPoint scaled = ScaleTravel(travel, ctrl);
  return [first, scaled](QPoint p) { return ScalePoint(p, first, scaled); };
}

void SelectionTools::RestoreBackup() {
  EditorDocument& doc = document_;
  const std::size_t n = std::min(doc.selection.size(), doc.selectionBackup.size());
  for (std::size_t i = 0; i < n; ++i) {
    Point& p = doc.at(doc.selection[i]);
    p.x = doc.selectionBackup[i].x();
    p.y = doc.selectionBackup[i].y();
  }
}

bool SelectionTools::Move(Kind kind, QPoint at, bool ctrl) {
  EditorDocument& doc = document_;
  // Copy mode leaves the drawing alone during the drag, and PreviewAt shows the copies instead.
  if (!Confining(kind) || doc.copyMode || doc.selection.empty()) return false;
  const PointMap map = MapFor(kind, at, ctrl);
  const std::size_t n = std::min(doc.selection.size(), doc.selectionBackup.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Each motion starts from the backup, so successive calls do not accumulate.
    const QPoint to = map(doc.selectionBackup[i]);
    Point& p = doc.at(doc.selection[i]);
    p.x = to.x();
    p.y = to.y();
  }
  return true;
}

Preview SelectionTools::PreviewAt(Kind kind, QPoint at, bool ctrl) const {
  const EditorDocument& doc = document_;
  Preview preview;
  if (doc.pending.empty()) return preview;
  if (kind == Kind::SelectPoint || kind == Kind::SelectObject) {
    const QPoint first = At(doc.pending.front());
    // Built from min and max so the box is right whichever way the mouse was dragged.
    preview.box = QRect(QPoint(std::min(first.x(), at.x()), std::min(first.y(), at.y())),
                        QPoint(std::max(first.x(), at.x()), std::max(first.y(), at.y())));
    return preview;
  }
  // With copy mode the drawing stays as it is and the copies follow the mouse on top of it.
  if (!doc.copyMode || doc.selection.empty()) return preview;
  const PointMap map = MapFor(kind, at, ctrl);
  const PointRef first = doc.selection.front();
  // The whole preview takes the colour of the first selected point, and each copied point gets a
  // square mark of size 3.
  preview.colour = doc.drawing[first.object][first.point].colour;
  for (const QPoint& p : doc.selectionBackup) {
    preview.line.push_back(map(p));
    preview.marks.push_back({preview.line.back(), 3, MarkShape::Square});
  }
  return preview;
}

}  // namespace daved
