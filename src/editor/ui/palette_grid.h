#pragma once
// The palette grid "suiDrawGrid1" and the read-out of one palette colour (index, levels and a
// swatch). The drawing editor and the effect editor pick colours with them.

#include <QTableWidget>
#include <QWidget>
#include <cstdint>

class QFrame;
class QLabel;

namespace daved {

// Four columns of 64 rows; each cell is painted in the palette colour it stands for
// (`ColourOfCell`), the current one framed.
class PaletteGrid : public QTableWidget {
  Q_OBJECT

 public:
  explicit PaletteGrid(QWidget* parent);
  // Makes the cell of `colour` current, which also chooses it.
  void SelectColour(uint8_t colour);

 signals:
  // A cell was made current, by the mouse or the keys, or clicked while current (which gives
  // its colour back after the drawing editor's eyedropper moved away from it).
  void colourChosen(uint8_t colour);
};

// Labels for a colour's index and its red, green and blue levels beside their captions, and a
// swatch painted in it.
class ColourReadout : public QWidget {
 public:
  ColourReadout(const QString& indexCaption, const QString& redCaption, QWidget* parent);
  void Show(uint8_t colour);

 private:
  QLabel* Label34 = nullptr;  // the index
  QLabel* Label13 = nullptr;  // red
  QLabel* Label22 = nullptr;  // green
  QLabel* Label24 = nullptr;  // blue
  QFrame* Panel1 = nullptr;   // the swatch
};

}  // namespace daved
