#pragma once
// The 128 x 128 picture boxes of the converter's windows, black until something is drawn.

#include <QLabel>

#include "ui/named_controls.h"

namespace daved {

inline constexpr int kPreviewSide = 128;

inline QLabel* MakePreviewPicture(const char* name, QWidget* parent) {
  return NamedPicture(name, kPreviewSide, parent);
}

}  // namespace daved
