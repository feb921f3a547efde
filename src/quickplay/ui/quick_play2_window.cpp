/*
 * A Qt main window that runs a keyboard-style play console. The constructor builds a toolbar, a
 * keyboard of slot thumbnails with names, and a preview column with a hold slider and colour panel
 * buttons. `pages_` provides the tabs, the page, each slot's thumbnail and item, and the selected
 * slot; `play_` plays the selected slot's file. `Timer1` calls `play_.Tick`, while `Timer2` polls
 * for a new frame to preview and stops both timers once the play is no longer this window's. Keys
 * pressed in any child control reach `HandleKey` through an event filter, and colour mode and play
 * toggles are stored in shared output settings that other windows also write.
 */
#include "quickplay/ui/quick_play2_window.h"

#include <QAction>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "formats/text_encoding.h"
#include "model/palette.h"
#include "output/output_settings_controls.h"
#include "output/point_pipeline.h"
#include "ui/named_controls.h"
#include "ui/window_items.h"

namespace daved {
namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;
constexpr int kSide = QuickPlay2Pages::kThumbnailSide;
constexpr int kPreviewSide = 256;
// Each timer starts with its first interval, and its handler then shortens it.
constexpr int kFirstTickMs = 100, kTickMs = 5;
constexpr int kFirstPreviewMs = 50, kPreviewMs = 1;

// `fromStdString` reads the bytes as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The keyboard rows: their first slot and how far each row is set in, as on a keyboard.
struct KeyRow {
  // `first` is the row's first slot, `count` its number of keys, and `indent` the leading spacing
  // in pixels.
  int first, count, indent;
};
// The rows hold 12 + 13 + 11 + 10 = 46 slots, numbered without gaps (0, 12, 25, 36).
constexpr std::array<KeyRow, 4> kKeyRows = {{{0, 12, 0}, {12, 13, 34}, {25, 11, 50}, {36, 10, 68}}};

// The panels of this console's colour mode: those of the output settings window, whose
// "Bianco " keeps its space here.
QString PanelCaption(const ColourPanel& panel) {
  // Mode 1 gets its caption here; every other panel uses its own caption.
  return panel.mode == 1 ? QStringLiteral("Bianco ") : QString::fromUtf8(panel.caption);
}

QImage EmptySlotPicture() {
  QImage image(kSide, kSide, QImage::Format_RGB32);
  image.fill(QColor(128, 128, 128));
  return image;
}

// A slot as shown: its thumbnail (grey without an item), its key in white, and a red frame
// 2 pixels wide along the edges of the selected one.
QImage SlotPicture(const SlotThumbnail& thumbnail, int slot, bool selected) {
  // Works on a copy, so drawing the caption and frame leaves the stored thumbnail unchanged.
  QImage image = thumbnail.picture.isNull() ? EmptySlotPicture() : thumbnail.picture.copy();
  QPainter painter(&image);
  QFont font = painter.font();
  font.setPointSize(10);
  painter.setFont(font);
  painter.setPen(Qt::white);
  const std::string_view caption = SlotCaption(slot);
  // `fromLatin1` is given an explicit size because the `string_view` need not end with a null.
  painter.drawText(QRect(2, 2, kSide - 2, kSide - 2), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromLatin1(caption.data(), qsizetype(caption.size())));
  if (selected) {
    constexpr int kFrame = 2;
    // Top, bottom, left and right strips, painted over both the picture and the caption.
    for (const QRect& edge : {QRect(0, 0, kSide, kFrame), QRect(0, kSide - kFrame, kSide, kFrame),
                              QRect(0, 0, kFrame, kSide), QRect(kSide - kFrame, 0, kFrame, kSide)}) {
      painter.fillRect(edge, Qt::red);
    }
  }
  return image;
}

}  // namespace

TForm29::TForm29(WindowServices& services, QWidget* parent)
    : QMainWindow(parent),
      services_(services),
      pages_(services.programFolder / "quickframe"),
      play_(services.output, [&services] { services.music.Stop(); }) {
  setObjectName("TForm29");
  setWindowTitle("Riproduzione veloce II");
  Timer1 = Named<QTimer>("Timer1", this);
  Timer2 = Named<QTimer>("Timer2", this);
  // `PreciseTimer` is set for the short 5 ms and 1 ms intervals set in the timer handlers.
  for (QTimer* timer : {Timer1, Timer2}) timer->setTimerType(Qt::PreciseTimer);
  connect(Timer1, &QTimer::timeout, this, &TForm29::Timer1Timer);
  connect(Timer2, &QTimer::timeout, this, &TForm29::Timer2Timer);

  BuildToolBar();
  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* columns = new QHBoxLayout(central);
  columns->addWidget(BuildKeyboard());
  columns->addWidget(BuildPreviewColumn());

  // The output settings and play windows repeat this play with their toggles.
  services_.playOwners.Register(kPlayOwnerQuickPlay2, [this] { ToolButton1Click(); });
  // `setChecked` emits `toggled` only when the state changes, and the lambdas connected in
  // `BuildToolBar` then store the shared flags.
  services_.playOwners.RegisterToggles(kPlayOwnerQuickPlay2, [this](const PlayToggles& t) {
    ToolButton5->setChecked(t.loop);
    ToolButton9->setChecked(t.invert_x);
    ToolButton3->setChecked(t.invert_y);
    ToolButton10->setChecked(t.pause);
  });

  // The tabs are the sub-folders present now; the first is opened.
  pages_.ReadTabs();
  {
    // Without the blocker, the first `addTab` would emit `currentChanged` and call `OpenTab`
    // halfway through the fill.
    QSignalBlocker quiet(PageControl2);
    for (const std::string& tab : pages_.tabs()) PageControl2->addTab(Q(DecodeLine(tab)));
  }
  ShowPage();
  // With no tabs, this text replaces any error `ShowPage` has just shown.
  if (pages_.tabs().empty()) {
    Label40->setText("Nessuna scheda: ogni sottocartella di quickframe diventa una scheda");
  }
  ShowColourMode();

  // Every key reaches the window first, whatever control has the focus.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

TForm29::~TForm29() {
  // The timers stop before the players, so no tick or preview poll runs while the players are
  // stopping.
  Timer1->stop();
  Timer2->stop();
  services_.output.players().StopAndWait();
}

// ---- Building ----

void TForm29::BuildToolBar() {
  QToolBar* bar = addToolBar("Strumenti");
  bar->setObjectName("ToolBar1");
  bar->setMovable(false);
  // Play and Stop are needed only for their connections; the four toggles and Setting are kept as
  // members.
  auto* play = NamedToolButton("ToolButton1", "Playing ", false, bar);
  auto* stop = NamedToolButton("ToolButton8", "Stop", false, bar);
  ToolButton5 = NamedToolButton("ToolButton5", "Loop", true, bar);
  ToolButton9 = NamedToolButton("ToolButton9", "Invert X", true, bar);
  ToolButton3 = NamedToolButton("ToolButton3", "Invert Y", true, bar);
  ToolButton10 = NamedToolButton("ToolButton10", "Pause", true, bar);
  ToolButton2 = NamedToolButton("ToolButton2", "Setting", false, bar);
  ToolButton2->setEnabled(false);  // until SetWindows finds the output settings window
  OutputFlags& flags = services_.output.flags;
  connect(play, &QToolButton::clicked, this, &TForm29::ToolButton1Click);
  connect(stop, &QToolButton::clicked, this, &TForm29::ToolButton8Click);
  const std::array<std::pair<QToolButton*, std::atomic<bool>*>, 4> toggles = {{
      {ToolButton5, &flags.loop},
      {ToolButton9, &flags.invert_x},
      {ToolButton3, &flags.invert_y},
      {ToolButton10, &flags.pause},
  }};
  for (const auto& [button, flag] : toggles) {
    // Each toggle writes its flag as soon as it changes, not only when a play starts.
    connect(button, &QToolButton::toggled, this, [flag](bool on) { flag->store(on, kRelaxed); });
  }
  // Only reachable while the button is enabled, that is, once `SetWindows` has found the window.
  connect(ToolButton2, &QToolButton::clicked, this, [this] { ShowWindow(settingsWindow_); });
}

QWidget* TForm29::BuildKeyboard() {
  auto* panel = new QWidget(this);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  PageControl2 = Named<QTabBar>("PageControl2", panel);
  PageControl2->setExpanding(false);
  column->addWidget(PageControl2);
  connect(PageControl2, &QTabBar::currentChanged, this, &TForm29::OpenTab);

  // One Play and one Stop action, shared by the context menus of all thumbnails.
  auto* playItem = new QAction(QString::fromUtf8("播放"), this);
  playItem->setObjectName("N1");
  auto* stopItem = new QAction(QString::fromUtf8("停止"), this);
  stopItem->setObjectName("N2");
  connect(playItem, &QAction::triggered, this, &TForm29::ToolButton1Click);
  connect(stopItem, &QAction::triggered, this, &TForm29::ToolButton8Click);

  QFont nameFont = panel->font();
  nameFont.setPointSizeF(nameFont.pointSizeF() * 0.8);
  for (const KeyRow& row : kKeyRows) {
    auto* keys = new QHBoxLayout;
    keys->setSpacing(4);
    keys->addSpacing(row.indent);
    for (int slot = row.first; slot < row.first + row.count; ++slot) {
      auto* key = new QVBoxLayout;
      key->setSpacing(1);
      const std::string image = SlotImageName(slot);
      images_[slot] = NamedPicture(image.c_str(), kSide, panel);
      images_[slot]->setContextMenuPolicy(Qt::ActionsContextMenu);
      // A right click opens this menu without selecting the slot, since the event filter selects
      // on the left button only; Play then plays whichever slot is selected.
      images_[slot]->addActions({playItem, stopItem});
      const std::string name = image + "Name";
      names_[slot] = NamedLabel(name.c_str(), QString(), panel);
      // The name takes the thumbnail's width; `ShowPage` puts the full text in the tooltip.
      names_[slot]->setFixedWidth(kSide);
      names_[slot]->setFont(nameFont);
      key->addWidget(images_[slot]);
      key->addWidget(names_[slot]);
      keys->addLayout(key);
    }
    keys->addStretch();
    column->addLayout(keys);
  }

  auto* pages = new QHBoxLayout;
  suiButton1 = NamedButton("suiButton1", "Pagina su", panel);
  suiButton2 = NamedButton("suiButton2", "Pagina giu", panel);
  pages->addWidget(suiButton1);
  pages->addWidget(suiButton2);
  pages->addWidget(new QLabel("Pagina:", panel));
  Label1 = NamedLabel("Label1", "0", panel);
  Label3 = NamedLabel("Label3", "0", panel);
  pages->addWidget(Label1);
  pages->addWidget(new QLabel("/", panel));
  pages->addWidget(Label3);
  pages->addSpacing(16);
  Label40 = NamedLabel("Label40", QString(), panel);
  Label40->setStyleSheet("color: red");
  pages->addWidget(Label40, 1);
  column->addLayout(pages);
  column->addStretch();
  connect(suiButton1, &QPushButton::clicked, this, &TForm29::PageUp);
  connect(suiButton2, &QPushButton::clicked, this, &TForm29::PageDown);
  return panel;
}

QWidget* TForm29::BuildPreviewColumn() {
  auto* panel = new QWidget(this);
  panel->setFixedWidth(kPreviewSide + 8);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  Image37 = NamedPicture("Image37", kPreviewSide, panel);
  column->addWidget(Image37);
  auto* count = new QHBoxLayout;
  count->addWidget(new QLabel("Conteggio Punti", panel));
  Label56 = NamedLabel("Label56", "0", panel);
  count->addWidget(Label56);
  count->addStretch();
  column->addLayout(count);

  column->addWidget(new QLabel("Tempo dissolvenza", panel));
  auto* hold = new QHBoxLayout;
  TrackBar1 = Named<QSlider>("TrackBar1", Qt::Horizontal, panel);
  // `setValue` runs before the connect below, so `play_` gets the default hold directly.
  TrackBar1->setRange(0, kQuickPlay2MaxHold);
  TrackBar1->setValue(kQuickPlay2DefaultHold);
  Label53 = NamedLabel("Label53", QString::number(kQuickPlay2DefaultHold), panel);
  Label53->setMinimumWidth(24);
  hold->addWidget(TrackBar1);
  hold->addWidget(Label53);
  column->addLayout(hold);
  play_.SetHold(kQuickPlay2DefaultHold);
  connect(TrackBar1, &QSlider::valueChanged, this, [this](int ticks) {
    play_.SetHold(ticks);
    Label53->setNum(ticks);
  });

  auto* colours = new QGridLayout;
  colours->setSpacing(2);
  for (std::size_t i = 0; i < kColourPanels.size(); ++i) {
    const ColourPanel& p = kColourPanels[i];
    auto* button = Named<QPushButton>(p.name, PanelCaption(p), panel);
    button->setCheckable(true);
    // Only palette modes 0..255 get a coloured background; other modes keep the default look.
    if (p.mode >= 0 && p.mode <= 255) {
      const Rgb c = PaletteColour(uint8_t(p.mode));
      // Example: rgb(255, 0, 0) sums to 255 < 384, so the caption is white.
      const bool dark = c.r + c.g + c.b < 3 * 128;
      button->setStyleSheet(QString("QPushButton { background-color: rgb(%1, %2, %3); color: %4 }"
                                    "QPushButton:checked { border: 2px inset gray }")
                                .arg(c.r).arg(c.g).arg(c.b).arg(dark ? "white" : "black"));
    }
    const int32_t mode = p.mode;
    connect(button, &QPushButton::clicked, this, [this, mode] { SetColourMode(mode); });
    colourPanels_.emplace_back(button, mode);
    // Three panels per row. Example: i = 4 goes to row 1, column 1.
    colours->addWidget(button, int(i / 3), int(i % 3));
  }
  column->addLayout(colours);
  column->addStretch();
  return panel;
}

void TForm29::SetWindows(const std::vector<QWidget*>& windows) {
  // Looks the window up by its object name; a null result keeps Setting disabled.
  settingsWindow_ = FindWindow(windows, "TForm13");
  ToolButton2->setEnabled(settingsWindow_ != nullptr);
}

// ---- Pages ----

void TForm29::OpenTab(int tab) {
  pages_.OpenTab(tab);
  ShowPage();
}

void TForm29::ReadFolder() {
  pages_.Reread();
  ShowPage();
}

void TForm29::ShowPage() {
  for (int slot = 0; slot < kQuickPlay2Slots; ++slot) {
    ShowSlot(slot);
    const auto item = pages_.SlotItem(slot);
    // A slot without an item shows an empty name.
    names_[slot]->setText(item ? Q(DecodeLine(pages_.items()[*item])) : QString());
    names_[slot]->setToolTip(names_[slot]->text());
  }
  Label1->setNum(pages_.page());
  Label3->setNum(pages_.last_page());
  // Only a non-empty error replaces `Label40`'s text.
  if (const std::string error = pages_.first_error(); !error.empty()) Label40->setText(Q(error));
}

void TForm29::ShowSlot(int slot) {
  images_[slot]->setPixmap(QPixmap::fromImage(
      SlotPicture(pages_.thumbnail(slot), slot, slot == pages_.selected_slot())));
}

void TForm29::SelectSlot(int slot) {
  // Read before the change, so redrawing the old slot removes its red frame. Reselecting the same
  // slot just draws it twice.
  const int previous = pages_.selected_slot();
  pages_.SelectSlot(slot);
  ShowSlot(previous);
  ShowSlot(slot);
}

void TForm29::PageUp() {
  // The keyboard is redrawn only when the page actually changed.
  if (pages_.PreviousPage()) ShowPage();
}

void TForm29::PageDown() {
  if (pages_.NextPage()) ShowPage();
}

// ---- Colours ----

void TForm29::SetColourMode(int32_t mode) {
  // The buttons are checkable but not exclusive: a click on a checked one unchecks it, and
  // `ShowColourMode` checks it again.
  services_.output.settings.quick_play2_colour_mode.store(mode, kRelaxed);
  ShowColourMode();
}

void TForm29::ShowColourMode() {
  // The output settings window's panels set this mode too.
  const int32_t mode = services_.output.settings.quick_play2_colour_mode.load(kRelaxed);
  // If no panel has the stored mode, none is checked.
  for (const auto& [panel, value] : colourPanels_) panel->setChecked(value == mode);
}

// ---- Play ----

void TForm29::ToolButton1Click() {
  // Writes the buttons' states back to the shared flags before playing, since other windows change
  // those flags too.
  ApplyPlayToggles({ToolButton5->isChecked(), ToolButton9->isChecked(), ToolButton3->isChecked(),
                    ToolButton10->isChecked()},
                   services_.output.flags);
  const std::filesystem::path file = pages_.current_item();
  const QuickPlay2Start start = play_.Play(file);
  Label40->setText(Q(start.message));
  if (!start.playing) {
    // What played has stopped; an empty slot starts nothing, a bad file says why.
    Timer1->stop();
    Timer2->stop();
    play_.ClearTick();
    // The message box appears only for an actual file; an empty slot shows its message in
    // `Label40` only.
    if (!file.empty()) services_.dialogs.Message(this, Q(start.message));
    return;
  }
  Timer1->start(kFirstTickMs);
  Timer2->start(kFirstPreviewMs);
}

// The timers keep running until `Timer2` finds that the play has ended.
void TForm29::ToolButton8Click() { play_.Stop(); }

void TForm29::Timer1Timer() {
  // Set on every tick, so after the first 100 ms the interval is 5 ms.
  Timer1->setInterval(kTickMs);
  play_.Tick();
}

void TForm29::Timer2Timer() {
  Timer2->setInterval(kPreviewMs);
  // The timers follow the play started on them: when it ended, or another window's play
  // replaced it, they stop and feed nobody.
  if (!play_.OwnPlayRunning()) {
    Timer1->stop();
    Timer2->stop();
    play_.ClearTick();
    Label40->setText(kQuickPlay2Over);
    return;
  }
  // The preview and the point count are updated only when a new frame has arrived.
  if (const auto frame = play_.TakeNewFrame()) {
    Image37->setPixmap(QPixmap::fromImage(
        RenderPreview(*frame, TakeColourScale(services_.output.settings))));
    Label56->setNum(int(frame->point_count));
  }
}

// ---- Keys and mouse ----

bool TForm29::HandleKey(const QKeyEvent* event) {
  // Ctrl and Alt combinations go on to normal handling.
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ToolButton1Click();
      return true;
    case Qt::Key_PageUp:
      PageUp();
      return true;
    case Qt::Key_PageDown:
      PageDown();
      return true;
    default:
      break;
  }
  if (const auto slot = SlotOfKey(event->key())) {
    // A slot key only selects; Enter plays.
    SelectSlot(*slot);
    return true;
  }
  return false;
}

void TForm29::keyPressEvent(QKeyEvent* event) {
  if (!HandleKey(event)) QMainWindow::keyPressEvent(event);
}

bool TForm29::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // A handled key returns true, so the focused control never receives it.
  if (type == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event))) return true;
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    for (int slot = 0; slot < kQuickPlay2Slots; ++slot) {
      // Only a left press on a thumbnail selects. A double click arrives after its first press,
      // which has already selected the slot, and then plays it.
      if (watched != images_[slot] || mouse->button() != Qt::LeftButton) continue;
      SelectSlot(slot);
      if (type == QEvent::MouseButtonDblClick) ToolButton1Click();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm29::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The output settings window may have changed the mode while this window was hidden.
  ShowColourMode();
}

}  // namespace daved
