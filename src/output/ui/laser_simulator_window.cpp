/*
 * Shows one BeamField per simulated controller, four to a row inside a scroll area, each with its
 * name above and a points-per-second rate below. A precise timer calls RefreshPictures every
 * kRefreshMs. That method reads each device's state from the bus, hands its segments to the field
 * and feeds its point count to that view's meter. A field repaints only when its segments change.
 */
#include "output/ui/laser_simulator_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace daved {
namespace {

constexpr int kColumns = 4;  // controllers side by side before a new row starts
// Room for the window frame and a task bar on a 1366 x 768 screen.
constexpr QSize kMaxSize(1300, 680);

}  // namespace

BeamField::BeamField(QWidget* parent) : QWidget(parent) {
  setMinimumSize(256, 256);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void BeamField::SetSegments(std::vector<BeamSegment> segments) {
  // An unchanged frame schedules no repaint, so a still picture costs nothing at each tick.
  if (segments == segments_) return;
  segments_ = std::move(segments);
  update();
}

void BeamField::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  // The 256-unit field is fitted into the largest centred square: a 600 x 400 widget gets side
  // 400, is shifted 100 to the right and is scaled by 1.5625.
  const int side = std::min(width(), height());
  painter.translate((width() - side) / 2.0, (height() - side) / 2.0);
  painter.scale(side / 256.0, side / 256.0);
  painter.setRenderHint(QPainter::Antialiasing);
  for (const BeamSegment& s : segments_) {
    QPen pen(QColor(s.colour.r, s.colour.g, s.colour.b));
    pen.setWidthF(1.5);
    pen.setCapStyle(Qt::RoundCap);  // a segment of no length still shows as a dot
    painter.setPen(pen);
    // The half unit puts each point in the middle of its cell once the painter is scaled.
    painter.drawLine(QPointF(s.x0 + 0.5, s.y0 + 0.5), QPointF(s.x1 + 0.5, s.y1 + 0.5));
  }
}

LaserSimulatorWindow::LaserSimulatorWindow(SimulatedControllerBus& bus, QWidget* parent)
    : QWidget(parent), bus_(bus) {
  setObjectName("LaserSimulatorWindow");
  setWindowTitle("Simulatore laser");
  // Many controllers scroll: the window stays within a laptop screen.
  auto* fields = new QWidget;
  auto* grid = new QGridLayout(fields);
  int index = 0;
  // The views are made here once, for the devices the bus lists now; RefreshPictures visits only
  // these.
  for (const std::string& device : bus_.Devices()) {
    auto* column = new QVBoxLayout;
    auto* name = new QLabel(QString::fromStdString(device), fields);
    name->setObjectName(QString::fromStdString("Name_" + device));
    auto* field = new BeamField(fields);
    field->setObjectName(QString::fromStdString("Field_" + device));
    auto* rate = new QLabel(fields);
    rate->setObjectName(QString::fromStdString("Rate_" + device));
    column->addWidget(name);
    column->addWidget(field, 1);
    column->addWidget(rate);
    // The fifth controller (index 4) starts row 1, column 0.
    grid->addLayout(column, index / kColumns, index % kColumns);
    views_.push_back({device, field, rate, {}});
    ++index;
  }
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setWidget(fields);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
  const QSize whole = fields->sizeHint() + QSize(4, 4);
  // Each side is capped at kMaxSize; a larger grid scrolls.
  resize(std::min(whole.width(), kMaxSize.width()), std::min(whole.height(), kMaxSize.height()));

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setTimerType(Qt::PreciseTimer);
  Timer1->setInterval(kRefreshMs);
  connect(Timer1, &QTimer::timeout, this, &LaserSimulatorWindow::RefreshPictures);
  Timer1->start();
  // The pictures are drawn once right away, so the window does not wait a full interval for its
  // first one.
  RefreshPictures();
}

void LaserSimulatorWindow::RefreshPictures() {
  const auto now = FeedMeter::Clock::now();
  for (View& view : views_) {
    const std::optional<SimulatedController> controller = bus_.Controller(view.device);
    // A device the bus does not report keeps its last picture and rate.
    if (!controller) continue;
    view.field->SetSegments(BeamSegments(controller->frame));
    const double rate = view.meter.Update(controller->points, now);
    view.rate->setText(controller->plugged
                           ? QString("%1 punti/s").arg(qRound64(rate))
                           : QString("scollegato"));
  }
}

}  // namespace daved
