#pragma once
// The 128 x 128 picture boxes of the converter's windows, black until something is drawn.

#include <QLabel>

namespace daved {

inline constexpr int kPreviewSide = 128;

inline QLabel* MakePreviewPicture(const char* name, QWidget* parent) {
  auto* picture = new QLabel(parent);
  picture->setObjectName(QString::fromLatin1(name));
  picture->setFixedSize(kPreviewSide, kPreviewSide);
  QPixmap black(kPreviewSide, kPreviewSide);
  black.fill(Qt::black);
  picture->setPixmap(black);
  return picture;
}

}  // namespace daved
