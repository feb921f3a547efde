/*
 * Passes frames from a player thread to window timers. Post wraps each frame in a shared pointer
 * to const, swaps it in under the mutex and only then bumps the version. Each PreviewReader
 * compares that version with the one it last saw and fetches the frame only when they differ, so
 * of several posts between two ticks only the last is shown. RenderPreview turns a frame into the
 * window picture.
 */
#include "output/preview_board.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <optional>

namespace daved {

void PreviewBoard::Post(PreviewFrame frame) {
  // Built before the lock, so the move and the allocation never hold up a reader.
  auto posted = std::make_shared<const PreviewFrame>(std::move(frame));
  {
    std::lock_guard lock(mutex_);
    latest_ = std::move(posted);
  }
  version_.fetch_add(1, std::memory_order_release);
}

std::shared_ptr<const PreviewFrame> PreviewBoard::Latest() const {
  std::lock_guard lock(mutex_);
  return latest_;
}

std::shared_ptr<const PreviewFrame> PreviewReader::TakeNew(const PreviewBoard& board) {
  const uint64_t version = board.version();
  // Both counts start at 0, so nothing is handed out before the first post.
  if (version == seen_) return nullptr;
  seen_ = version;
  return board.Latest();
}

QImage RenderPreview(const PreviewFrame& frame, const ColourScale& scale) {
  if (!frame.picture.isNull()) return frame.picture;
  constexpr int kSide = 256;
  QImage image(kSide, kSide, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  // The pen goes on from object to object, as the beam does; the first point only places it.
  std::optional<QPoint> pen;
  for (const Object& object : frame.drawing) {
    for (const Point& p : object) {
      // A deleted point neither draws nor moves the pen.
      if (p.state == kStateDeleted) continue;
      // Off-field values sit on the edge: x = 300 draws at 255, and x = -4 draws at 0.
      const QPoint here(std::clamp(p.x, 0, kSide - 1), std::clamp(p.y, 0, kSide - 1));
      const Rgb level = ScaleColour(scale, p.colour);
      painter.setPen(QPen(QColor(level.r, level.g, level.b), 0));
      if (p.blank) {
        painter.drawEllipse(here, 1, 1);  // where a dark move lands
      } else if (pen) {
        painter.drawLine(*pen, here);
      }
      pen = here;
    }
  }
  if (frame.row >= 0) {
    QFont font = painter.font();
    font.setPointSize(5);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(1, 1, kSide, kSide), Qt::AlignLeft | Qt::AlignTop,
                     QString::number(frame.row + 1));
  }
  return image;
}

}  // namespace daved
