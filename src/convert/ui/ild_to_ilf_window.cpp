/*
 * Runs the "ILD to ilf" dialog: twenty thumbnails in rows of 7, 7 and 6 page through the frames of
 * an IldToIlfSession, a slider sets the session's point-reduction threshold, and buttons reduce
 * the selected frame or every frame before OK saves the frames under the Frames folder. The
 * session owns the frames, the page and the selected slot. This class keeps only the rendered
 * thumbnails_ and the labels. Each action calls the session first, then redraws one slot
 * (ShowSlot) or the whole page (RebuildPage). Callers set the name with SetFrameListName and load
 * frames with Prepare; frameListWritten is emitted only after a successful save.
 */
#include "convert/ui/ild_to_ilf_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "convert/ui/preview_picture.h"
#include "formats/text_encoding.h"
#include "model/thumbnail.h"
#include "ui/named_controls.h"

namespace daved {
namespace {

// Slots are numbered left to right, then top to bottom; 7+7+6 gives the twenty slots built in the
// constructor.
constexpr int kRowLengths[] = {7, 7, 6};

// Stands in for slots past the last frame, so an empty slot never shows an old picture.
QImage GreyPicture() {
  QImage grey(kPreviewSide, kPreviewSide, QImage::Format_RGB32);
  grey.fill(Qt::gray);
  return grey;
}

// The picture is taken by value, so the stored thumbnail stays unmarked; the selection border is
// drawn on a copy each time it is shown.
QImage WithRedBorder(QImage picture) {
  QPainter painter(&picture);
  painter.setPen(QPen(Qt::red, 2));
  painter.drawPolyline(QPolygon({{0, 0}, {0, 128}, {128, 128}, {128, 0}, {0, 0}}));
  return picture;
}

}  // namespace

TForm22::TForm22(WindowServices& services, QWidget* parent)
    : QDialog(parent), services_(services) {
  setObjectName("TForm22");
  setWindowTitle("ILD to ilf");

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->setSpacing(4);
  int slot = 0;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < kRowLengths[row]; ++column, ++slot) {
      const std::string n = std::to_string(slot + 1);
      // Widget names count from 1 ("Image1"), while the index label starts at the 0-based slot.
      // The event filter turns clicks on the picture into slot selection.
      images_[slot] = MakePreviewPicture(("Image" + n).c_str(), this);
      images_[slot]->installEventFilter(this);
      indexLabels_[slot] = NamedLabel(("IndexLabel" + n).c_str(), QString::number(slot), this);
      countLabels_[slot] = NamedLabel(("CountLabel" + n).c_str(), {}, this);
      auto* box = new QVBoxLayout;
      box->setSpacing(0);
      box->addWidget(images_[slot]);
      auto* labels = new QHBoxLayout;
      labels->addWidget(indexLabels_[slot]);
      labels->addStretch();
      labels->addWidget(countLabels_[slot]);
      box->addLayout(labels);
      grid->addLayout(box, row, column);
    }
  }
  layout->addLayout(grid);

  PageLabel = NamedLabel("PageLabel", {}, this);
  BitBtn2 = NamedButton("BitBtn2", "<", this);
  BitBtn1 = NamedButton("BitBtn1", ">", this);
  RiduciQuesto = NamedButton("RiduciQuesto", "Riduci punti per questo frame", this);
  RiduciTutti = NamedButton("RiduciTutti", "Riduci punti di tutti i frame", this);
  Ok = NamedButton("Ok", "&Ok", this);
  Cancella = NamedButton("Cancella", "&Cancella", this);
  TrackBar1 = Named<QSlider>("TrackBar1", Qt::Horizontal, this);
  TrackBar1->setRange(0, IldToIlfSession::kMaxThreshold);
  Label43 = NamedLabel("Label43", "0", this);
  Label49 = NamedLabel("Label49", {}, this);
  CheckBox1 = Named<QCheckBox>("CheckBox1", "Crea files ddr", this);
  CheckBox1->setChecked(true);

  auto* pages = new QHBoxLayout;
  pages->addWidget(BitBtn2);
  pages->addWidget(PageLabel);
  pages->addWidget(BitBtn1);
  pages->addSpacing(24);
  pages->addWidget(new QLabel("Nome:", this));
  pages->addWidget(Label49, 1);
  pages->addWidget(CheckBox1);
  layout->addLayout(pages);
  auto* reduce = new QHBoxLayout;
  reduce->addWidget(new QLabel("0", this));
  reduce->addWidget(TrackBar1, 1);
  reduce->addWidget(new QLabel("300", this));
  reduce->addWidget(Label43);
  reduce->addWidget(RiduciQuesto);
  reduce->addWidget(RiduciTutti);
  reduce->addSpacing(24);
  reduce->addWidget(Ok);
  reduce->addWidget(Cancella);
  layout->addLayout(reduce);

  connect(BitBtn2, &QPushButton::clicked, this, &TForm22::PreviousPageClick);
  connect(BitBtn1, &QPushButton::clicked, this, &TForm22::NextPageClick);
  connect(RiduciQuesto, &QPushButton::clicked, this, &TForm22::ReduceOneClick);
  connect(RiduciTutti, &QPushButton::clicked, this, &TForm22::ReduceAllClick);
  connect(Ok, &QPushButton::clicked, this, &TForm22::OkClick);
  connect(Cancella, &QPushButton::clicked, this, &QDialog::reject);
  // Moving the slider only sets the threshold; no frame changes until one of the reduce buttons is
  // pressed.
  connect(TrackBar1, &QSlider::valueChanged, this, [this](int value) {
    session_.SetThreshold(value);
    Label43->setText(QString::number(value));
  });
  // At construction the session has no frames loaded yet, so every slot should show grey until
  // Prepare rebuilds the page.
  RebuildPage();
}

void TForm22::SetFrameListName(const std::string& name) {
  frameListName_ = name;
  Label49->setText(QString::fromStdString(DecodeLine(name)));
}

void TForm22::Prepare(FrameList source) {
  session_.Prepare(std::move(source));
  RebuildPage();
}

bool TForm22::CreateDrawings() const { return CheckBox1->isChecked(); }

bool TForm22::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    const auto it = std::find(images_.begin(), images_.end(), watched);
    if (it != images_.end()) {
      const int old = session_.selectedSlot();
      session_.SelectSlot(int(it - images_.begin()));
      // Only the old and the new slot are redrawn, which moves the red border without rendering
      // the page again.
      ShowSlot(old);
      ShowSlot(session_.selectedSlot());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TForm22::PreviousPageClick() {
  session_.PreviousPage();
  RebuildPage();
}

void TForm22::NextPageClick() {
  session_.NextPage();
  RebuildPage();
}

void TForm22::ReduceOneClick() {
  // The slot is read before reducing. If ReduceSelected reports no change, nothing is redrawn;
  // otherwise only that thumbnail is rendered again.
  const int slot = session_.selectedSlot();
  if (!session_.ReduceSelected()) return;
  Drawing frame = session_.working()[*session_.FrameAt(slot)];
  thumbnails_[slot] = RenderDrawing(frame, 0, 2);
  ShowSlot(slot);
}

void TForm22::ReduceAllClick() {
  RiduciTutti->setEnabled(false);
  // ReduceAll can change any frame, so the whole page is rendered again.
  session_.ReduceAll();
  RebuildPage();
  RiduciTutti->setEnabled(true);
}

void TForm22::OkClick() {
  const std::filesystem::path path =
      services_.programFolder / "Frames" / frameListName_;
  // A failed save shows the path and the error and keeps the dialog open.
  if (const Status s = session_.Save(path); !s.ok()) {
    // The window stays, so nothing is lost and the converter writes no drawings.
    services_.dialogs.Message(this, QString::fromStdString(DecodeLine(path.string() + ": " + s.error)));
    return;
  }
  // The signal is emitted only after a successful save, before the dialog closes.
  emit frameListWritten();
  accept();
}

void TForm22::RebuildPage() {
  for (int slot = 0; slot < IldToIlfSession::kSlots; ++slot) {
    const auto index = session_.FrameAt(slot);
    if (!index) {
      // An empty slot shows the grey picture and, in ShowSlot, an empty point count.
      thumbnails_[slot] = GreyPicture();
    } else {
      Drawing frame = session_.working()[*index];
      thumbnails_[slot] = RenderDrawing(frame, 0, 2);
    }
    ShowSlot(slot);
  }
  PageLabel->setText(QString("Page %1/%2").arg(session_.page()).arg(session_.lastPage()));
}

void TForm22::ShowSlot(int slot) {
  const auto index = session_.FrameAt(slot);
  indexLabels_[slot]->setText(
      QString::number(session_.page() * IldToIlfSession::kSlots + slot));
  countLabels_[slot]->setText(
      index ? QString::number(CountPoints(session_.working()[*index])) : QString());
  const QImage& picture = thumbnails_[slot];
  // The red border is added only at display time, on the selected slot.
  images_[slot]->setPixmap(QPixmap::fromImage(
      slot == session_.selectedSlot() ? WithRedBorder(picture) : picture));
}

}  // namespace daved
