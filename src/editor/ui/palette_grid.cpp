/*
 * Shows the palette as a table whose cells paint themselves in their colours and turns changes of
 * the current cell into colour choices. It also provides a read-out that lists one colour's index
 * and levels beside a swatch. A delegate does all the cell painting, so the table holds no items.
 * Cells map to colours through ColourOfCell and back through CellOfColour, so SelectColour lands
 * on the cell that reports the same colour only while the two stay inverse.
 */
#include "editor/ui/palette_grid.h"

#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "editor/colour_tools.h"
#include "model/palette.h"

namespace daved {
namespace {

constexpr int kCellWidth = 30;
constexpr int kCellHeight = 18;
constexpr int kVisibleRows = 12;

QColor ScreenColour(uint8_t index) {
  const Rgb c = PaletteColour(index);
  return QColor(c.r, c.g, c.b);
}

// Each cell is its palette colour; the selected one keeps it and gets a dotted frame.
class PaletteCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Fills the whole cell rectangle itself, so no item text or style background shows.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    painter->fillRect(option.rect, ScreenColour(ColourOfCell({index.column(), index.row()})));
    if (option.state.testFlag(QStyle::State_Selected)) {
      painter->setPen(QPen(Qt::white, 1, Qt::DotLine));
      // Inset by one on the left and top and by two on the right and bottom, so the one-pixel
      // dotted frame stays inside the cell and off the grid lines.
      painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
    }
  }
};

}  // namespace

PaletteGrid::PaletteGrid(QWidget* parent) : QTableWidget(kGridRows, kGridColumns, parent) {
  setObjectName("suiDrawGrid1");
  horizontalHeader()->hide();
  verticalHeader()->hide();
  // A minimum section size of 1 keeps the 18-pixel rows and 30-pixel columns below from being
  // raised to the style's minimum.
  horizontalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setDefaultSectionSize(kCellWidth);
  verticalHeader()->setDefaultSectionSize(kCellHeight);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setItemDelegate(new PaletteCellDelegate(this));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The width fits every column plus the always-on vertical scroll bar, so no horizontal scrolling
  // is needed; the height shows exactly twelve rows, 12 × 18 = 216 pixels plus the frame.
  setFixedSize(kGridColumns * kCellWidth + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
               kVisibleRows * kCellHeight + 2 * frameWidth());
  const auto choose = [this](int row, int column) {
    // Row or column is -1 when the table has no current cell, and then nothing is chosen.
    if (row >= 0 && column >= 0) emit colourChosen(ColourOfCell({column, row}));
  };
  connect(this, &QTableWidget::currentCellChanged, this, choose);
  connect(this, &QTableWidget::cellClicked, this, choose);
}

void PaletteGrid::SelectColour(uint8_t colour) {
  const GridCell cell = CellOfColour(colour);
  // Qt reports a current-cell change only when the cell differs, so selecting the colour that is
  // already current emits no colourChosen.
  setCurrentCell(cell.row, cell.column);
}

ColourReadout::ColourReadout(const QString& indexCaption, const QString& redCaption,
                             QWidget* parent)
    : QWidget(parent) {
  auto* levels = new QGridLayout(this);
  levels->setContentsMargins(0, 0, 0, 0);
  const auto add = [&](const QString& caption, const char* name, int row) {
    levels->addWidget(new QLabel(caption, this), row, 0);
    auto* label = new QLabel(this);
    label->setObjectName(name);
    levels->addWidget(label, row, 1);
    return label;
  };
  Label34 = add(indexCaption, "Label34", 0);
  Label13 = add(redCaption, "Label13", 1);
  Label22 = add("G:", "Label22", 2);
  Label24 = add("B:", "Label24", 3);
  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameShape(QFrame::Box);
  Panel1->setFixedSize(40, 40);
  // Needed so the Window colour set in Show fills the swatch.
  Panel1->setAutoFillBackground(true);
  levels->addWidget(Panel1, 0, 2, 4, 1);
}

void ColourReadout::Show(uint8_t colour) {
  const Rgb levels = PaletteColour(colour);
  Label34->setText(QString::number(colour));
  Label13->setText(QString::number(levels.r));
  Label22->setText(QString::number(levels.g));
  Label24->setText(QString::number(levels.b));
  QPalette swatch = Panel1->palette();
  swatch.setColor(QPalette::Window, ScreenColour(colour));
  Panel1->setPalette(swatch);
}

}  // namespace daved
