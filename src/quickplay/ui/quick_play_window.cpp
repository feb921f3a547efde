/*
 * Builds and runs a Qt main window for quick play: the user picks a drawing from a paged thumbnail
 * library, an ILDA file from a browsable folder, or a segment file, and plays it through engine_
 * onto the shared output. The constructor builds four columns of controls and then the menus,
 * registers hand-offs with the play owners, and fills the lists. ToolButton1Click chooses the
 * engine call from the checked radio button and starts Timer1, which writes frame ticks into the
 * output flags, and Timer2, which draws the preview and notices when the play has ended. Timer3
 * separately steps the ILDA browser preview while the window is shown. Toolbar toggles, Run menu
 * items and output flags are kept in step through signal connections, and state shared with other
 * windows lives in services_ atomics.
 */
#include "quickplay/ui/quick_play_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStorageInfo>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/file_commands.h"
#include "editor/ui/drawing_editor_window.h"
#include "formats/ilda_file.h"
#include "output/output_settings_controls.h"
#include "quickplay/live_preview.h"
#include "ui/named_controls.h"
#include "ui/window_items.h"

namespace daved {
namespace {

namespace fs = std::filesystem;
// Every atomic load and store below uses this relaxed ordering: each flag or setting is read or
// written on its own, with no ordering guarantee against other memory.
constexpr auto kRelaxed = std::memory_order_relaxed;

// Converts through UTF-8, as QString::fromStdString does.
QString Q(const std::string& s) { return QString::fromStdString(s); }
fs::path PathOf(const QString& s) { return fs::path(s.toStdString()); }

// The live track bars, in the console's order.
struct LiveTrack {
  // Text shown on the row above the bar.
  const char* caption;
  // Object name of the slider.
  const char* bar;
  // Object name of the label that shows the slider's value.
  const char* label;
  // Engine control that the slider writes.
  LiveControl control;
};
// Each entry takes two grid rows in BuildLiveControls: the caption, then the bar and its value
// label. Entry i therefore sits on rows 2i and 2i+1.
constexpr std::array<LiveTrack, kLiveControlCount> kLiveTracks = {{
    {"Rotazione", "TrackBar2", "Label10", kLiveRotation},
    {"Disegno lento", "TrackBar5", "Label15", kLiveSlowDraw},
    {"Strech orizzontale", "TrackBar10", "Label49", kLiveStretchX},
    {"Strech verticale", "TrackBar7", "Label45", kLiveStretchY},
    {"Rotazione Orizzontale", "TrackBar4", "Label12", kLiveTurnX},
    {"Rotazione Verticale", "TrackBar3", "Label11", kLiveTurnY},
    {"Movimento Orizzontale", "TrackBar8", "Label41", kLiveMoveX},
    {"Movimento Verticale", "TrackBar9", "Label37", kLiveMoveY},
    {"Zoom", "TrackBar6", "Label52", kLiveZoom},
    {"Velocità canali", "suiTrackBar3", "Label61", kLiveChannelSpeed},
}};

// The "Colore(&C)" items, one for each visible palette panel, in the panels' order.
struct ColourItem {
  // Object name of the menu item.
  const char* name;
  // Menu text; '&' marks the mnemonic letter.
  const char* text;
};
// BuildMenus pairs entry i with kColourPanels[i].mode, so this order must follow the panels'
// order.
constexpr std::array<ColourItem, 12> kColourItems = {{
    {"OriginalcolorAuto1", "Original color(Auto)(&A)"},
    {"SegnalecolorealternatoRAND11", "Segnale colore alternato RAND 1(&Q)"},
    {"ColorimultiplialternatiRAND21", "Colori multipli alternati RAND 2(&E)"},
    {"AmbulatorycolorRnd31", "Ambulatory color(Rnd3)(&F)"},
    {"Black1", "Black(&B)"},
    {"Bianco1", "Bianco(&W)"},
    {"Rosso1", "Rosso(&R)"},
    {"Giallo1", "Giallo(&Y)"},
    {"Verde1", "Verde (&G)"},
    {"Ciano1", "Ciano(&C)"},
    {"Blu1", "Blu(&L)"},
    {"Magenta1", "Magenta(&M)"},
}};
// Panels that are never visible, and the colour each would choose.
constexpr std::array<int32_t, 9> kHiddenColours = {21, 32, 43, 54, 65, 207, 220, 228, 243};

struct WindowItem {
  // Object name of the menu item.
  const char* name;
  // Menu text.
  const char* text;
  // Object name of the window that windowLinks_ shows; it is looked up among the windows given to
  // SetWindows.
  const char* window;
};
constexpr std::array<WindowItem, 6> kWindowItems = {{
    {"Modificafigura1", "Modifica figura(&D)", "TForm1"},
    {"Modifcasegmento1", "Modifca segmento(&Y)", "TForm5"},
    {"Visualizzamodifica1", "Visualizza modifica(&U)", "TForm8"},
    {"Converti1", "Converti(&I)", "TForm9"},
    {"Modificatesto1", "Modifica testo", "TForm6"},
    {"Finestraprincipale1", "Finestra principale(&K)", "TForm15"},
}};

// Scan speed slider positions run from 20 to 250, and the label shows position × 240, so 4800 to
// 60000, matching the end labels. scan_speed is stored as 250 − position: the start position 150
// stores 100 and shows 36000.
constexpr int kSpeedMin = 20, kSpeedMax = 250, kSpeedInitial = 150, kSpeedRate = 240;
constexpr int kThumbnailSide = 64;
constexpr int kPreviewSide = 256;
// At most 60 preview pictures a second, however fast the player runs.
constexpr qint64 kPictureSpacingMs = 16;

// Grey square shown for a page slot that holds no file.
QImage EmptySlotPicture() {
  QImage image(kThumbnailSide, kThumbnailSide, QImage::Format_RGB32);
  image.fill(QColor(128, 128, 128));
  return image;
}

// Draws a 2-pixel red frame on the copy it is given, to mark the selected slot.
QImage Framed(QImage image) {
  QPainter painter(&image);
  painter.setPen(QPen(Qt::red, 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(0, 0, kThumbnailSide, kThumbnailSide));
  return image;
}

// Single selection, so currentItem() is always the one entry that plays.
QListWidget* List(const char* name, QWidget* parent) {
  auto* list = Named<QListWidget>(name, parent);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  return list;
}

// Selects the row holding `name` (letter case ignored), else the first; none in an empty list.
void SelectName(QListWidget* list, const QString& name) {
  int row = list->count() > 0 ? 0 : -1;
  for (int i = 0; i < list->count(); ++i) {
    // A later match overwrites an earlier one, so with rows "a.ild" and "A.ILD" and name "a.ild"
    // row 1 is chosen.
    if (list->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) row = i;
  }
  // -1 clears the current row, which happens only for an empty list.
  list->setCurrentRow(row);
}

}  // namespace

// The engine's stop callback captures services by reference, so services must outlive this window.
// The drawing library is rooted at programFolder/Drawing, and the ILDA browser starts in
// programFolder/ILDAimage.
TForm4::TForm4(WindowServices& services, QWidget* parent)
    : QMainWindow(parent),
      services_(services),
      engine_(services.output, [&services] { services.music.Stop(); }),
      library_(services.programFolder / "Drawing"),
      ildaFolder_(services.programFolder / "ILDAimage") {
  setObjectName("TForm4");
  setWindowTitle("Riproduzione veloce");
  Timer1 = Named<QTimer>("Timer1", this);
  Timer2 = Named<QTimer>("Timer2", this);
  Timer3 = Named<QTimer>("Timer3", this);
  // Timer2 runs down to 1 ms intervals, which coarse timers would stretch.
  for (QTimer* timer : {Timer1, Timer2, Timer3}) timer->setTimerType(Qt::PreciseTimer);
  // Timer3 steps the ILDA browser preview every 20 ms; Activate starts it and hideEvent stops it.
  Timer3->setInterval(20);
  connect(Timer1, &QTimer::timeout, this, &TForm4::Timer1Timer);
  connect(Timer2, &QTimer::timeout, this, &TForm4::Timer2Timer);
  connect(Timer3, &QTimer::timeout, this, &TForm4::Timer3Timer);

  // BuildMenus comes last because it uses widgets the other builders create: RadioGroup1, the
  // toolbar buttons and suiCheckBox1.
  BuildToolBar();
  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* columns = new QHBoxLayout(central);
  columns->addWidget(BuildLiveControls());
  columns->addWidget(BuildThumbnails());
  columns->addWidget(BuildIldaBrowser());
  columns->addWidget(BuildSegmentsAndPreview());
  BuildMenus();

  // The play owner's hand-offs: the output settings and play windows repeat this play with
  // their toggles, and their Loop buttons set this window's own.
  services_.playOwners.Register(kPlayOwnerQuickPlay, [this] { ToolButton1Click(); });
  // setChecked fires each button's toggled handler, so the incoming toggles also reach the output
  // flags and the Run menu checks.
  services_.playOwners.RegisterToggles(kPlayOwnerQuickPlay, [this](const PlayToggles& t) {
    ToolButton5->setChecked(t.loop);
    ToolButton9->setChecked(t.invert_x);
    ToolButton3->setChecked(t.invert_y);
    ToolButton10->setChecked(t.pause);
  });
  services_.playOwners.RegisterQuickPlayLoop([this](bool on) { ToolButton5->setChecked(on); });

  // An empty name selects the first ILDA file. The drawing thumbnails are then filled, and the
  // colour panel that matches the stored mode is checked.
  ReadIldaFolder(QString());
  ReadSegmentFolder();
  RebuildDrawings();
  ShowColourMode();
}

TForm4::~TForm4() {
  // Timers stop first so no tick runs while the window is torn down.
  Timer1->stop();
  Timer2->stop();
  Timer3->stop();
  // The engine's loop reads its live state: it ends before the engine goes.
  engine_.Stop();
  // Also waits for the output players to finish before the window goes.
  services_.output.players().StopAndWait();
}

// ---- Building ----

void TForm4::BuildToolBar() {
  // Toolbar with the play, stop, toggle and settings buttons; the toggles write the output flags
  // directly.
  QToolBar* bar = addToolBar("Strumenti");
  bar->setObjectName("ToolBar1");
  bar->setMovable(false);
  // The third argument says whether the button is checkable; only Loop, Invert X, Invert Y and
  // Pause are.
  auto* play = NamedToolButton("ToolButton1", "Playing", false, bar);
  ToolButton5 = NamedToolButton("ToolButton5", "Loop", true, bar);
  auto* stop = NamedToolButton("ToolButton8", "Stop", false, bar);
  ToolButton9 = NamedToolButton("ToolButton9", "Invert X", true, bar);
  ToolButton3 = NamedToolButton("ToolButton3", "Invert Y", true, bar);
  ToolButton10 = NamedToolButton("ToolButton10", "Pause", true, bar);
  ToolButton2 = NamedToolButton("ToolButton2", "Setting", false, bar);
  for (QToolButton* b : {play, ToolButton5, stop, ToolButton9, ToolButton3, ToolButton10, ToolButton2}) {
    b->setToolTip(b->text());
  }
  ToolButton2->setEnabled(false);  // until SetWindows finds the output settings window
  OutputFlags& flags = services_.output.flags;
  connect(play, &QToolButton::clicked, this, &TForm4::ToolButton1Click);
  connect(stop, &QToolButton::clicked, this, &TForm4::ToolButton8Click);
  // Each toggle writes its output flag and mirrors its state into the Run menu item. The item
  // pointers are still null while the toolbar is built before BuildMenus, which is why each is
  // tested.
  connect(ToolButton5, &QToolButton::toggled, this, [this, &flags](bool on) {
    flags.loop.store(on, kRelaxed);
    if (loopItem_) loopItem_->setChecked(on);
  });
  connect(ToolButton9, &QToolButton::toggled, this, [this, &flags](bool on) {
    flags.invert_x.store(on, kRelaxed);
    if (invertXItem_) invertXItem_->setChecked(on);
  });
  connect(ToolButton3, &QToolButton::toggled, this, [this, &flags](bool on) {
    flags.invert_y.store(on, kRelaxed);
    if (invertYItem_) invertYItem_->setChecked(on);
  });
  connect(ToolButton10, &QToolButton::toggled, this, [this, &flags](bool on) {
    flags.pause.store(on, kRelaxed);
    if (pauseItem_) pauseItem_->setChecked(on);
  });
  connect(ToolButton2, &QToolButton::clicked, this, [this] { ShowWindow(settingsWindow_); });
}

// Left column: the live track bars, scan speed, dot mode, play mode radio buttons and colour
// palette panels.
QWidget* TForm4::BuildLiveControls() {
  auto* panel = new QWidget(this);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  auto* tracks = new QGridLayout;
  tracks->setVerticalSpacing(1);
  int row = 0;
  for (const LiveTrack& t : kLiveTracks) {
    tracks->addWidget(new QLabel(QString::fromUtf8(t.caption), panel), row, 0, 1, 2);
    auto* bar = Named<QSlider>(t.bar, Qt::Horizontal, panel);
    // Bars start at 0, and no control is written until a bar is moved.
    bar->setRange(0, 255);
    bar->setFixedWidth(180);
    auto* value = NamedLabel(t.label, "0", panel);
    value->setMinimumWidth(28);
    tracks->addWidget(bar, row + 1, 0);
    tracks->addWidget(value, row + 1, 1);
    const LiveControl control = t.control;
    // Each move writes the engine control and shows the raw 0–255 value beside the bar.
    connect(bar, &QSlider::valueChanged, this, [this, value, control](int v) {
      engine_.controls().Set(control, v);
      value->setText(QString::number(v));
    });
    row += 2;
  }
  column->addLayout(tracks);

  column->addWidget(new QLabel(QString::fromUtf8("Velocità di scansione"), panel));
  auto* speed = new QHBoxLayout;
  speed->addWidget(new QLabel("4800", panel));
  suiTrackBar9 = Named<QSlider>("suiTrackBar9", Qt::Horizontal, panel);
  suiTrackBar9->setRange(kSpeedMin, kSpeedMax);
  suiTrackBar9->setValue(kSpeedInitial);  // placed before it is wired: no scan speed written
  speed->addWidget(suiTrackBar9);
  speed->addWidget(new QLabel("60000", panel));
  column->addLayout(speed);
  Label92 = NamedLabel("Label92", QString::number(kSpeedInitial * kSpeedRate), panel);
  column->addWidget(Label92);
  // Inverted store: position 250 writes scan_speed 0, and position 20 writes 230.
  connect(suiTrackBar9, &QSlider::valueChanged, this, [this](int position) {
    services_.output.settings.scan_speed.store(uint8_t(kSpeedMax - position), kRelaxed);
    Label92->setText(QString::number(position * kSpeedRate));
  });

  suiCheckBox3 = Named<QCheckBox>("suiCheckBox3", "Punti", panel);
  column->addWidget(suiCheckBox3);
  // dot_mode is also read by the preview drawing in Timer2Timer and DrawTextPreview.
  connect(suiCheckBox3, &QCheckBox::toggled, this,
          [this](bool on) { engine_.controls().dot_mode.store(on, kRelaxed); });

  auto* group = Named<QGroupBox>("RadioGroup1", "Riproduci selezione", panel);
  auto* groupLayout = new QHBoxLayout(group);
  RadioGroup1 = new QButtonGroup(group);
  // Button ids 0, 1 and 2 double as play modes: ToolButton1Click switches on checkedId(), and
  // SetPlayMode(mode) finds its button by the same id.
  const std::array<const char*, 3> modes = {"Disegna", "ILDA", "segmento"};
  for (int i = 0; i < 3; ++i) {
    auto* button = new QRadioButton(modes[i], group);
    button->setObjectName(QString("RadioGroup1Item%1").arg(i));
    RadioGroup1->addButton(button, i);
    groupLayout->addWidget(button);
  }
  RadioGroup1->button(0)->setChecked(true);
  // idClicked fires only on a user click, never on setChecked, so SetPlayMode's own setChecked
  // does not call it again.
  connect(RadioGroup1, &QButtonGroup::idClicked, this, &TForm4::SetPlayMode);
  column->addWidget(group);

  auto* palette = new QGridLayout;
  palette->setSpacing(2);
  // Modes in 0..255 get their palette colour as the background. Text is white when r+g+b is below
  // 384: for example, (200, 50, 50) sums to 300 and gets white text. Other modes keep the default
  // look. Every panel, hidden or not, goes into colourPanels_, so ShowColourMode can check it.
  const auto addPanel = [&](const char* name, const QString& caption, int32_t mode, int index) {
    auto* button = Named<QPushButton>(name, caption, panel);
    button->setCheckable(true);
    button->setFixedHeight(22);
    if (mode >= 0 && mode <= 255) {
      const Rgb c = PaletteColour(uint8_t(mode));
      const bool dark = c.r + c.g + c.b < 3 * 128;
      button->setStyleSheet(QString("QPushButton { background-color: rgb(%1, %2, %3); color: %4 }"
                                    "QPushButton:checked { border: 2px inset gray }")
                                .arg(c.r).arg(c.g).arg(c.b).arg(dark ? "white" : "black"));
    }
    connect(button, &QPushButton::clicked, this, [this, mode] { SetColourMode(mode); });
    colourPanels_.emplace_back(button, mode);
    if (index >= 0) {
      // Four panels per row: index 5 sits at row 1, column 1.
      palette->addWidget(button, index / 4, index % 4);
    } else {
      button->hide();
    }
  };
  for (std::size_t i = 0; i < kColourPanels.size(); ++i) {
    addPanel(kColourPanels[i].name, kColourPanels[i].caption, kColourPanels[i].mode, int(i));
  }
  for (std::size_t i = 0; i < kHiddenColours.size(); ++i) {
    // Hidden panels are named and captioned by their colour number, for example PanelColour21.
    const QByteArray name = "PanelColour" + QByteArray::number(kHiddenColours[i]);
    addPanel(name.constData(), QString::number(kHiddenColours[i]), kHiddenColours[i], -1);
  }
  column->addLayout(palette);
  column->addStretch();
  return panel;
}

// Middle column: the thumbnail grid of the current page, paging and search buttons, and the
// selected drawing's point count and file name.
QWidget* TForm4::BuildThumbnails() {
  auto* panel = new QWidget(this);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  auto* grid = new QGridLayout;
  grid->setSpacing(3);
  // One set of actions is shared by every thumbnail. A right click does not select a slot (the
  // event filter takes only the left button), so these act on whichever drawing is already
  // selected.
  auto* playItem = new QAction("play", this);
  playItem->setObjectName("play1");
  auto* stopItem = new QAction("stop", this);
  stopItem->setObjectName("stop1");
  auto* refreshItem = new QAction("refresh", this);
  refreshItem->setObjectName("refresh1");
  connect(playItem, &QAction::triggered, this, &TForm4::StopAndPlay);
  connect(stopItem, &QAction::triggered, this, &TForm4::ToolButton8Click);
  connect(refreshItem, &QAction::triggered, this, &TForm4::OpenInEditor);
  // Names run Image4…, Label96… by slot. Six slots per row, each picture row followed by its name
  // row: slot 7 uses rows 2 and 3, column 1.
  for (int k = 0; k < DrawingLibrary::kSlots; ++k) {
    const QByteArray image = "Image" + QByteArray::number(4 + k);
    const QByteArray label = "Label" + QByteArray::number(96 + k);
    thumbnails_[k] = NamedPicture(image.constData(), kThumbnailSide, panel);
    // The event filter turns a left click into a slot selection and a double click into a play.
    thumbnails_[k]->installEventFilter(this);
    thumbnails_[k]->setContextMenuPolicy(Qt::ActionsContextMenu);
    thumbnails_[k]->addActions({playItem, stopItem, refreshItem});
    thumbnailNames_[k] = NamedLabel(label.constData(), QString(), panel);
    thumbnailNames_[k]->setFixedWidth(kThumbnailSide + 12);
    grid->addWidget(thumbnails_[k], (k / 6) * 2, k % 6, Qt::AlignHCenter);
    grid->addWidget(thumbnailNames_[k], (k / 6) * 2 + 1, k % 6, Qt::AlignHCenter);
  }
  column->addLayout(grid);
  auto* pages = new QHBoxLayout;
  suiButton4 = NamedButton("suiButton4", "<", panel);
  suiButton5 = NamedButton("suiButton5", ">", panel);
  auto* refresh = NamedButton("suiButton6", "&Aggiorna", panel);
  auto* find = NamedButton("suiButton2", "Trova", panel);
  pages->addWidget(suiButton4);
  pages->addWidget(suiButton5);
  pages->addWidget(new QLabel("Pagina:", panel));
  // Label87 is the current page and Label86 the page count; both start at 1.
  Label87 = NamedLabel("Label87", "1", panel);
  Label86 = NamedLabel("Label86", "1", panel);
  pages->addWidget(Label87);
  pages->addWidget(new QLabel("/", panel));
  pages->addWidget(Label86);
  pages->addStretch();
  pages->addWidget(refresh);
  pages->addWidget(find);
  column->addLayout(pages);
  auto* info = new QHBoxLayout;
  info->addWidget(new QLabel("Conteggio punti:", panel));
  Label29 = NamedLabel("Label29", QString(), panel);
  info->addWidget(Label29);
  info->addWidget(new QLabel("Nome file:", panel));
  Label94 = NamedLabel("Label94", "None", panel);
  info->addWidget(Label94);
  info->addStretch();
  column->addLayout(info);
  column->addStretch();
  connect(suiButton4, &QPushButton::clicked, this, [this] {
    // PreviousPage and NextPage return false at the ends, and then nothing is redrawn.
    if (library_.PreviousPage()) ShowPage();
  });
  connect(suiButton5, &QPushButton::clicked, this, [this] {
    if (library_.NextPage()) ShowPage();
  });
  connect(refresh, &QPushButton::clicked, this, &TForm4::RebuildDrawings);
  connect(find, &QPushButton::clicked, this, &TForm4::FindDrawing);
  return panel;
}

// Third column: drive and folder lists, the ILDA file list with its popup, file size, and the
// animated browser preview.
QWidget* TForm4::BuildIldaBrowser() {
  auto* panel = new QWidget(this);
  panel->setFixedWidth(260);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  DriveComboBox1 = Named<QComboBox>("DriveComboBox1", panel);
  // Mount points can be long paths: the box keeps the column's width.
  DriveComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  DriveComboBox1->setMinimumContentsLength(12);
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    // Only valid, ready volumes are offered.
    if (volume.isValid() && volume.isReady()) DriveComboBox1->addItem(volume.rootPath());
  }
  column->addWidget(DriveComboBox1);
  DirectoryListBox1 = List("DirectoryListBox1", panel);
  DirectoryListBox1->setFixedHeight(110);
  // Filtered so that Enter opens the highlighted folder.
  DirectoryListBox1->installEventFilter(this);
  column->addWidget(DirectoryListBox1);
  auto* findRow = new QHBoxLayout;
  auto* find = NamedButton("suiButton3", "Trova", panel);
  suiCheckBox1 = Named<QCheckBox>("suiCheckBox1", "Anteprima ILDA", panel);
  findRow->addWidget(find);
  findRow->addWidget(suiCheckBox1);
  column->addLayout(findRow);
  FileListBox2 = List("FileListBox2", panel);
  // Filtered for focus (switch to ILDA mode), Delete (move the file to the trash) and Enter
  // (play).
  FileListBox2->installEventFilter(this);
  FileListBox2->setContextMenuPolicy(Qt::ActionsContextMenu);
  const std::array<std::pair<const char*, const char*>, 6> popup = {{
      {"Play1", "Play"}, {"Stop2", "Stop"}, {"Anteprima1", "Anteprima"},
      {"StopAnteprima1", "Stop Anteprima"}, {"Modifica1", "Modifica"}, {"Aggiorna1", "Aggiorna"},
  }};
  std::array<QAction*, 6> items{};
  for (std::size_t i = 0; i < popup.size(); ++i) {
    items[i] = new QAction(popup[i].second, FileListBox2);
    items[i]->setObjectName(popup[i].first);
    FileListBox2->addAction(items[i]);
  }
  connect(items[0], &QAction::triggered, this, &TForm4::StopAndPlay);
  connect(items[1], &QAction::triggered, this, &TForm4::ToolButton8Click);
  connect(items[2], &QAction::triggered, this, [this] {
    previewOn_ = true;
    IldaSelectionChanged();
    ReadIldaPreview();
  });
  // Only stops Timer3 drawing; the loaded animation stays.
  connect(items[3], &QAction::triggered, this, [this] { previewOn_ = false; });
  connect(items[5], &QAction::triggered, this, &TForm4::RefreshIldaList);
  column->addWidget(FileListBox2);
  auto* size = new QHBoxLayout;
  Label24 = NamedLabel("Label24", QString(), panel);
  size->addWidget(Label24);
  size->addStretch();
  column->addLayout(size);
  auto* preview = new QHBoxLayout;
  Image3 = NamedPicture("Image3", 128, panel);
  preview->addWidget(Image3);
  auto* count = new QVBoxLayout;
  count->addWidget(new QLabel("Conteggio Punti", panel));
  Label6 = NamedLabel("Label6", "0", panel);
  count->addWidget(Label6);
  count->addStretch();
  preview->addLayout(count);
  column->addLayout(preview);
  // ReadIldaFolder blocks this signal while it refills and calls the handler once at the end.
  connect(FileListBox2, &QListWidget::currentRowChanged, this, &TForm4::IldaSelectionChanged);
  connect(FileListBox2, &QListWidget::itemDoubleClicked, this, &TForm4::StopAndPlay);
  connect(DirectoryListBox1, &QListWidget::itemDoubleClicked, this, &TForm4::EnterFolder);
  // activated fires only on a user choice, not when the combo box is filled.
  connect(DriveComboBox1, &QComboBox::activated, this, &TForm4::ChooseDrive);
  connect(find, &QPushButton::clicked, this, &TForm4::FindIlda);
  connect(suiCheckBox1, &QCheckBox::toggled, this, &TForm4::SetPreview);
  return panel;
}

// Right column: the segment file list, the play preview with its point count and play name, and
// the status line.
QWidget* TForm4::BuildSegmentsAndPreview() {
  auto* panel = new QWidget(this);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  FileListBox3 = List("FileListBox3", panel);
  FileListBox3->setFixedWidth(kPreviewSide);
  FileListBox3->installEventFilter(this);
  FileListBox3->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* play = new QAction("Play", FileListBox3);
  play->setObjectName("Play2");
  auto* stop = new QAction("Stop", FileListBox3);
  stop->setObjectName("Stop3");
  FileListBox3->addActions({play, stop});
  connect(play, &QAction::triggered, this, &TForm4::ToolButton1Click);
  connect(stop, &QAction::triggered, this, &TForm4::ToolButton8Click);
  // Unlike the ILDA list, a double click here plays without first calling engine_.Stop().
  connect(FileListBox3, &QListWidget::itemDoubleClicked, this, &TForm4::ToolButton1Click);
  column->addWidget(FileListBox3);
  auto* refresh = NamedButton("suiButton1", "Refresh Seg", panel);
  connect(refresh, &QPushButton::clicked, this, &TForm4::ReadSegmentFolder);
  column->addWidget(refresh);
  Image1 = NamedPicture("Image1", kPreviewSide, panel);
  column->addWidget(Image1);
  auto* count = new QHBoxLayout;
  count->addWidget(new QLabel(QString::fromUtf8("N° Punti"), panel));
  Label50 = NamedLabel("Label50", "0", panel);
  count->addWidget(Label50);
  // Label126 holds the name of what is playing, next to its point count.
  Label126 = NamedLabel("Label126", QString(), panel);
  count->addWidget(Label126);
  count->addStretch();
  column->addLayout(count);
  auto* status = new QHBoxLayout;
  status->addWidget(new QLabel("Messaggio", panel));
  // Status line; ShowStatus writes here, and the end-of-play messages land here too.
  Label18 = NamedLabel("Label18", "Pronto", panel);
  Label18->setStyleSheet("color: red");
  status->addWidget(Label18, 1);
  column->addLayout(status);
  return panel;
}

// Menu bar. Its items drive the same handlers and toggles as the buttons and stay checked in step
// with them.
void TForm4::BuildMenus() {
  QMenuBar* bar = menuBar();
  QMenu* file = bar->addMenu("File(&F)");
  const std::array<std::pair<const char*, const char*>, 3> modes = {
      {{"Disegna1", "Disegna(&D)"}, {"ILD1", "ILD(&I)"}, {"Testo1", "Testo(&T)"}}};
  for (int i = 0; i < 3; ++i) {
    modeItems_[i] = NamedItem(file, modes[i].first, QString::fromUtf8(modes[i].second));
    modeItems_[i]->setCheckable(true);
    // A menu choice checks the matching radio button, then SetPlayMode sets the menu checks so
    // exactly this item is checked.
    connect(modeItems_[i], &QAction::triggered, this, [this, i] {
      RadioGroup1->button(i)->setChecked(true);
      SetPlayMode(i);
    });
  }
  modeItems_[0]->setChecked(true);
  file->addSeparator();
  connect(NamedItem(file, "Chiudi1", "Chiudi(&C)"), &QAction::triggered, this, &QWidget::close);

  QMenu* colour = bar->addMenu("Colore(&C)");
  for (std::size_t i = 0; i < kColourItems.size(); ++i) {
    // Pairs menu entry i with panel i's colour mode.
    const int32_t mode = kColourPanels[i].mode;
    connect(NamedItem(colour, kColourItems[i].name, kColourItems[i].text), &QAction::triggered,
            this, [this, mode] { SetColourMode(mode); });
  }

  QMenu* run = bar->addMenu("Run(&T)");
  connect(NamedItem(run, "play2", "play(&P)"), &QAction::triggered, this,
          &TForm4::ToolButton1Click);
  pauseItem_ = NamedItem(run, "Pausa1", "Pausa(&B)");
  loopItem_ = NamedItem(run, "Loop1", "Loop(&L)");
  invertXItem_ = NamedItem(run, "Invertiorizzontale1", "Inverti orizzontale(&H)");
  invertYItem_ = NamedItem(run, "Invertiverticale1", "Inverti verticale(&V)");
  const std::array<std::pair<QAction*, QToolButton*>, 4> checks = {
      {{pauseItem_, ToolButton10}, {loopItem_, ToolButton5}, {invertXItem_, ToolButton9},
       {invertYItem_, ToolButton3}}};
  for (const auto& [item, button] : checks) {
    item->setCheckable(true);
    // triggered carries the item's new checked state into the button. The button's toggled handler
    // then sets the item to that same state, which emits nothing more, so the pair never loops.
    connect(item, &QAction::triggered, button, &QToolButton::setChecked);
  }
  connect(NamedItem(run, "Stop1", "Stop(&S)"), &QAction::triggered, this,
          &TForm4::ToolButton8Click);
  settingsItem_ = NamedItem(run, "Settaggio1", "Settaggio(&O)...");
  // Disabled until SetWindows finds the output settings window.
  settingsItem_->setEnabled(false);
  connect(settingsItem_, &QAction::triggered, this, [this] { ShowWindow(settingsWindow_); });

  QMenu* find = bar->addMenu("Trova(&S)");
  connect(NamedItem(find, "Trovadisegno1", "Trova disegno(&D)"), &QAction::triggered, this,
          &TForm4::FindDrawing);
  connect(NamedItem(find, "Aggiornadisegno1", "Aggiorna disegno(&E)"), &QAction::triggered, this,
          &TForm4::RebuildDrawings);
  connect(NamedItem(find, "TrovaILD1", "Trova  ILD(&I)"), &QAction::triggered, this,
          &TForm4::FindIlda);
  connect(NamedItem(find, "AggiornaILDAList1", "Aggiorna  ILDA List(&U)"), &QAction::triggered,
          this, &TForm4::RefreshIldaList);
  previewItem_ = NamedItem(find, "AbilitaILDAPreview1", "Abilita  ILDA Preview(&P)");
  previewItem_->setCheckable(true);
  // The checkbox's toggled handler, SetPreview, sets this item's check back, keeping the two in
  // step.
  connect(previewItem_, &QAction::triggered, suiCheckBox1, &QCheckBox::setChecked);

  QMenu* help = bar->addMenu("Aiuto(&H)");
  // Shows only records the window name; windowLinks_.Connect in SetWindows binds it to the real
  // window.
  windowLinks_.Shows(NamedItem(help, "about1", "about(&A)..."), "TAboutBox");

  QMenu* windows = bar->addMenu("Finestre(&W)");
  for (const WindowItem& item : kWindowItems) {
    windowLinks_.Shows(NamedItem(windows, item.name, item.text), item.window);
  }
  AddDevicesMenu(bar, windowLinks_, launcher_);
}

// Windows are found by object name: TForm13 is the output settings window, TForm15 the launcher
// and TForm1 the editor. A missing window leaves its pointer null, so the settings controls stay
// disabled and OpenInEditor does nothing.
void TForm4::SetWindows(const std::vector<QWidget*>& windows) {
  const auto find = [&](const char* name) { return FindWindow(windows, name); };
  windowLinks_.Connect(windows);
  settingsWindow_ = find("TForm13");
  ToolButton2->setEnabled(settingsWindow_ != nullptr);
  settingsItem_->setEnabled(settingsWindow_ != nullptr);
  launcher_ = find("TForm15");
  editor_ = find("TForm1");
}

// ---- Play ----

void TForm4::ToolButton1Click() {
  // The toggles are written to the output flags before the play starts, so the new play uses them
  // from its first frame.
  PlayToggles toggles{ToolButton5->isChecked(), ToolButton9->isChecked(),
                      ToolButton3->isChecked(), ToolButton10->isChecked()};
  ApplyPlayToggles(toggles, services_.output.flags);
  QuickPlayStart start;
  switch (RadioGroup1->checkedId()) {
    case kQuickPlayModeDrawing:
      // An empty slot plays nothing, never the file selected before it.
      start = engine_.PlayDrawing(library_.SlotFile(library_.slot()) ? library_.selected_path()
                                                                     : fs::path());
      break;
    case kQuickPlayModeIlda: {
      const fs::path file = SelectedIlda();
      // With the preview on, the animation it already read plays.
      const bool read = suiCheckBox1->isChecked() && !file.empty() && ildaImageFile_ == file;
      start = engine_.PlayIlda(file, read ? &ildaImage_ : nullptr);
      break;
    }
    default:
      start = engine_.PlaySegment(SelectedSegment());
      break;
  }
  // The engine's message is shown whether or not the play started.
  ShowStatus(Q(start.message));
  if (!start.playing) {
    // What played has stopped; the reason stays in the status label.
    Timer1->stop();
    Timer2->stop();
    return;
  }
  playName_ = Q(start.name);
  Label126->setText(playName_);
  // From here the preview redraws only when the live state's version moves past this one.
  liveSeen_ = engine_.live().version();
  // Each play gets a fresh reader.
  segmentReader_ = PreviewReader();
  segmentReader_.TakeNew(services_.output.preview);  // what the last player posted is old
  // Both timers start at 100 ms; their first ticks then set the intervals the play mode needs.
  StartTimers();
}

// Stops whatever plays, then starts the current selection.
void TForm4::StopAndPlay() {
  engine_.Stop();
  ToolButton1Click();
}

void TForm4::ToolButton8Click() { engine_.Stop(); }

void TForm4::StartTimers() {
  Timer1->start(100);
  Timer2->start(100);
}

// Each tick raises frame_tick in the output flags. The interval is chosen from the play mode: ILDA
// uses the ilda_frame_interval setting, with 0 or a negative value raised to 1 ms; segments use
// 100 ms; any other mode uses 10 ms.
void TForm4::Timer1Timer() {
  switch (engine_.play_mode()) {
    case kQuickPlayModeIlda:
      Timer1->setInterval(std::max(1, services_.output.settings.ilda_frame_interval.load(kRelaxed)));
      break;
    case kQuickPlayModeSegment:
      Timer1->setInterval(100);
      break;
    default:
      Timer1->setInterval(10);
      break;
  }
  services_.output.flags.frame_tick.store(true, kRelaxed);
}

void TForm4::ShowPointCount(std::size_t count, const QString& name) {
  Label50->setText(QString::number(count));
  Label126->setText(name);
}

// Timer2 stops itself first and restarts at the end, so a slow drawing never lets ticks pile up.
// Every path restarts it except the end-of-play path.
void TForm4::Timer2Timer() {
  Timer2->stop();
  const int32_t mode = engine_.play_mode();
  // Drawing mode ticks every 5 ms. ILDA and text tick at half of Timer1's interval but at least 1
  // ms: 40 ms gives 20, and 1 ms gives 1 rather than 0. Segment mode ticks every 1 ms.
  Timer2->setInterval(mode == kQuickPlayModeDrawing ? 5
                      : mode == kQuickPlayModeIlda || mode == kQuickPlayModeText
                          ? std::max(1, Timer1->interval() / 2)
                          : 1);
  // The timers follow the play started on them: when it ended, or another window's play
  // replaced it, they stop and feed nobody.
  if (!engine_.OwnPlayRunning()) {
    Timer1->stop();
    // Only segment mode withdraws the pending frame tick.
    if (mode == kQuickPlayModeSegment) services_.output.flags.frame_tick.store(false, kRelaxed);
    ShowStatus(mode == kQuickPlayModeDrawing ? "Fine disegno"
               : mode == kQuickPlayModeIlda  ? "Fine immagine ILDA"
               : mode == kQuickPlayModeSegment ? "Fine segmento....."
               : mode == kQuickPlayModeText    ? "Fine Testo"
                                               : Label18->text());
    return;
  }
  const OutputSettings& settings = services_.output.settings;
  if (mode == kQuickPlayModeDrawing || mode == kQuickPlayModeIlda) {
    const uint64_t version = engine_.live().version();
    // A picture is due when none has been drawn yet or at least 16 ms have passed since the last
    // one.
    const bool due = !lastPicture_.isValid() || lastPicture_.elapsed() >= kPictureSpacingMs;
    // A version skipped because it was not due is still picked up later, since liveSeen_ keeps the
    // old value until a picture is drawn.
    if (version != liveSeen_ && due) {
      liveSeen_ = version;
      lastPicture_.start();
      const LiveState state = engine_.live().Latest();
      LivePreviewOptions options;
      options.ilda = mode == kQuickPlayModeIlda;
      options.colour_mode = settings.quick_play_colour_mode.load(kRelaxed);
      options.dots = engine_.controls().dot_mode.load(kRelaxed);
      options.transform = TakeTransformSettings(settings, services_.output.flags);
      options.colour = TakeColourScale(settings);
      const Drawing* list = &engine_.drawing_play_list();
      if (options.ilda) {
        const FrameList& frames = engine_.ilda_play_list();
        // A frame index outside the ILDA play list, such as -1, draws nothing, and this version
        // counts as seen.
        if (state.frame_index < 0 || std::size_t(state.frame_index) >= frames.size()) {
          Timer2->start();
          return;
        }
        list = &frames[std::size_t(state.frame_index)];
        // Frame numbers shown are 1-based.
        options.frame_number = state.frame_index + 1;
      }
      // The output settings and play windows draw the same points.
      PreviewFrame frame;
      frame.drawing = LivePreviewPoints(*list, state, options);
      // The point count comes from the live state's total, not from the size of the drawn list.
      frame.point_count = std::size_t(state.total);
      frame.file_name = playName_.toStdString();
      Image1->setPixmap(QPixmap::fromImage(RenderLivePreview(frame.drawing, options)));
      ShowPointCount(frame.point_count, playName_);
      services_.output.preview.Post(std::move(frame));
    }
  } else if (mode == kQuickPlayModeSegment) {
    // TakeNew yields only a frame newer than the last one taken, so each posted segment frame is
    // drawn once.
    if (auto frame = segmentReader_.TakeNew(services_.output.preview)) {
      services_.output.flags.preview_refresh.store(false, kRelaxed);
      Image1->setPixmap(QPixmap::fromImage(RenderSegmentPreview(
          *frame, TakeColourScale(settings), engine_.controls().dot_mode.load(kRelaxed))));
      ShowPointCount(frame->point_count, playName_);
    }
  } else if (mode == kQuickPlayModeText) {
    DrawTextPreview();
  }
  Timer2->start();
}

// Starts a text play. The cached layout is dropped and the picture clock reset so the first layout
// draws at once, and playName_ is cleared because a text play has no file name. Returns the
// engine's count.
std::size_t TForm4::PlayText(TextScrollDirection direction, const TextBuildInput& input) {
  ShowStatus("Inizio Testo");
  const std::size_t count = engine_.PlayText(direction, input);
  playName_.clear();
  textSeen_ = engine_.text_layouts().version();
  textLayout_.reset();
  lastPicture_.invalidate();
  StartTimers();
  return count;
}

void TForm4::DrawTextPreview() {
  const TextLayoutMailbox& layouts = engine_.text_layouts();
  // The newest layout is taken only when its version changed since the last tick.
  if (const uint64_t version = layouts.version(); version != textSeen_) {
    textSeen_ = version;
    textLayout_ = layouts.Latest();
  }
  const auto total = textLayout_ ? qint64(CountPoints(*textLayout_)) : 0;
  ShowPointCount(std::size_t(total), QString());
  const bool due = !lastPicture_.isValid() || lastPicture_.elapsed() >= kPictureSpacingMs;
  // When the picture is not yet due, the flag is not consumed and waits for a later tick. When it
  // is due, exchange clears preview_refresh, so each raised flag yields one picture.
  if (!due || !services_.output.flags.preview_refresh.exchange(false, kRelaxed)) return;
  lastPicture_.start();
  const OutputSettings& settings = services_.output.settings;
  LivePreviewOptions options;
  options.colour_mode = settings.quick_play_colour_mode.load(kRelaxed);
  options.dots = engine_.controls().dot_mode.load(kRelaxed);
  options.transform = TakeTransformSettings(settings, services_.output.flags);
  options.colour = TakeColourScale(settings);
  // The text players never step the live state: the colour offset stays 0.
  const TextFrameOptions colours{options.colour_mode, 0, options.dots};
  const QImage picture = RenderLivePreview(
      textLayout_ ? TextPreviewPoints(*textLayout_, options.transform, colours) : Drawing{},
      options);
  // The output settings and play windows show the same picture, with no file name.
  PreviewFrame frame;
  frame.point_count = std::size_t(total);
  frame.picture = picture;
  services_.output.preview.Post(std::move(frame));
  // Other listeners receive the same picture and point total.
  emit textPreviewDrawn(picture, total);
}

// ---- Controls ----

void TForm4::SetPlayMode(int mode) {
  if (RadioGroup1->button(mode)) RadioGroup1->button(mode)->setChecked(true);
  for (int i = 0; i < 3; ++i) modeItems_[i]->setChecked(i == mode);
}

// The mode is shared through the output settings, and the panel checks are refreshed from it.
void TForm4::SetColourMode(int32_t mode) {
  services_.output.settings.quick_play_colour_mode.store(mode, kRelaxed);
  ShowColourMode();
}

void TForm4::ShowColourMode() {
  const int32_t mode = services_.output.settings.quick_play_colour_mode.load(kRelaxed);
  // Hidden panels take part too; if no panel's value matches the mode, none is checked.
  for (const auto& [panel, value] : colourPanels_) panel->setChecked(value == mode);
}

void TForm4::ShowStatus(const QString& text) { Label18->setText(text); }

// ---- Drawing library ----

void TForm4::RebuildDrawings() {
  // Rescans the drawing folder and redraws the current page. Only the library's first error
  // reaches the status line.
  library_.Rebuild();
  // The label shows the library's value plus one: 0 shows "1".
  Label86->setText(QString::number(library_.page_count_value() + 1));
  ShowPage();
  if (!library_.first_error().empty()) ShowStatus(Q(library_.first_error()));
}

// Draws every slot of the current page: the file's thumbnail or the grey square, with a frame
// around the selected slot even when it is empty.
void TForm4::ShowPage() {
  const QImage empty = EmptySlotPicture();
  for (int k = 0; k < DrawingLibrary::kSlots; ++k) {
    const auto index = library_.SlotFile(k);
    QImage picture = index ? library_.Thumbnail(*index) : empty;
    if (k == library_.slot()) picture = Framed(picture);
    thumbnails_[k]->setPixmap(QPixmap::fromImage(picture));
    thumbnailNames_[k]->setText(index ? Q(library_.SlotLabel(*index)) : QString());
  }
  // Records which slot carries the frame.
  shownSlot_ = library_.slot();
  Label87->setText(QString::number(library_.page() + 1));
  const auto selected = library_.selected();
  Label94->setText(selected ? Q(library_.selected_name()) : QString("None"));
  Label29->setText(selected ? Q(library_.PointCountText(*selected)) : QString());
}

// Selecting a thumbnail switches to drawing mode so that Play uses it.
void TForm4::SelectSlot(int k) {
  library_.SelectSlot(k);
  SetPlayMode(kQuickPlayModeDrawing);
  ShowPage();
}

void TForm4::FindDrawing() {
  const auto answer =
      services_.dialogs.Input(this, "Trova disegno", "Nome file disegno", "drawing1");
  if (!answer) return;  // cancelled: nothing is looked for
  const std::string name = FindName(answer->toStdString(), ".ddr");
  // An empty name from FindName ends the search quietly.
  if (name.empty()) return;
  if (!library_.Select(name)) {
    ShowStatus("Nessun disegno!");
    return;
  }
  ShowPage();
}

// Opens the selected drawing in the editor window. Nothing happens without a TForm1 editor or a
// selected file.
void TForm4::OpenInEditor() {
  auto* editor = qobject_cast<TForm1*>(editor_);
  const fs::path file = library_.selected_path();
  if (editor == nullptr || file.empty()) return;
  EditorDocument& document = editor->document();
  const QString folder = Q(library_.folder().string());
  // No open dialog is needed because the file is already known; saving asks for a name in the
  // drawing folder.
  FilePrompts prompts{
      .ask = [editor](const std::string& text) { return editor->Ask(text); },
      .chooseOpen = {},
      .chooseSave = [this, editor, folder]() -> std::optional<fs::path> {
        const auto name = services_.dialogs.SaveFile(
            editor, folder, QString::fromLatin1(kDrawingFileFilter), kDrawingFileSuffix);
        if (!name) return std::nullopt;
        return PathOf(*name);
      },
      .confirm = [editor](const std::string& text) { return editor->Confirm(text); },
  };
  // The editor's own Open question first: nothing it holds is dropped unsaved.
  CommandResult saved;
  // MayDropUnsaved returns false when the user cancels or the save fails; only a failed save
  // leaves an error to show.
  if (!MayDropUnsaved(document.modified, prompts, kOpenQuestion,
                      [&] { return SaveDrawingCommand(document, prompts); }, saved)) {
    if (!saved.error.empty()) ShowStatus(Q(saved.error));
    return;
  }
  const CommandResult loaded = LoadDrawingIntoEditor(document, file);
  if (!loaded.error.empty()) {
    ShowStatus(Q(loaded.error));
    return;
  }
  editor->Redraw();
  ShowWindow(editor);
}

// ---- ILDA library ----

fs::path TForm4::SelectedIlda() const {
  const QListWidgetItem* item = FileListBox2->currentItem();
  return item ? ildaFolder_ / PathOf(item->text()) : fs::path();
}

// Segment files always live in programFolder/Section.
fs::path TForm4::SelectedSegment() const {
  const QListWidgetItem* item = FileListBox3->currentItem();
  return item ? services_.programFolder / "Section" / PathOf(item->text()) : fs::path();
}

// Refills the file and folder lists for ildaFolder_, reselecting `keep` by name or else the first
// file. Signals stay blocked during the refill so the selection handler runs once, at the end.
void TForm4::ReadIldaFolder(const QString& keep) {
  QSignalBlocker quiet(FileListBox2);
  FileListBox2->clear();
  for (const LibraryFile& f : ListLibrary(ildaFolder_, ".ild")) FileListBox2->addItem(Q(f.name));
  SelectName(FileListBox2, keep);
  DirectoryListBox1->clear();
  // A root such as "/" is its own parent, and a bare relative name has no parent, so neither gets
  // "..".
  if (ildaFolder_.has_parent_path() && ildaFolder_.parent_path() != ildaFolder_) {
    DirectoryListBox1->addItem("..");
  }
  std::vector<QString> folders;
  std::error_code ec;
  // An unreadable folder or an iteration error ends the listing quietly, and an entry whose type
  // cannot be read counts as no folder.
  for (fs::directory_iterator it(ildaFolder_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (it->is_directory(kind)) folders.push_back(Q(it->path().filename().string()));
  }
  std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  for (const QString& f : folders) DirectoryListBox1->addItem(f);
  quiet.unblock();
  IldaSelectionChanged();
}

// Rereads the list while keeping the selected name, then reloads the preview if the checkbox is
// on.
void TForm4::RefreshIldaList() {
  const QListWidgetItem* current = FileListBox2->currentItem();
  ReadIldaFolder(current ? current->text() : QString());
  previewOn_ = suiCheckBox1->isChecked();
  if (previewOn_) ReadIldaPreview();
}

// Updates the size label and its tooltip for the selected file; a file whose size cannot be read
// shows as 0 bytes.
void TForm4::IldaSelectionChanged() {
  const fs::path file = SelectedIlda();
  if (file.empty()) {
    Label24->clear();
    return;
  }
  std::error_code ec;
  const uintmax_t size = fs::file_size(file, ec);
  const SizeText text = QuickPlaySizeText(ec ? 0 : uint64_t(size));
  Label24->setText(Q(text.text));
  FileListBox2->setToolTip(Q(text.hint));
  previewOn_ = suiCheckBox1->isChecked();
  if (previewOn_) ReadIldaPreview();
}

// Loads the selected file into the browser preview and restarts it at frame 0. ildaImageFile_ lets
// ToolButton1Click reuse this image instead of reading the file again. Activate passes
// report=false so reloads stay silent.
void TForm4::ReadIldaPreview(bool report) {
  const fs::path file = SelectedIlda();
  previewIndex_ = 0;
  if (file.empty()) return;
  TILDAimage image;
  const Status s = LoadIlda(file, image);  // frames read before damage still show
  ildaImage_ = std::move(image);
  ildaImageFile_ = file;
  if (!s.ok() && report) ShowStatus(Q(file.filename().string() + ": " + s.error));
}

// Keeps the menu check in step with the checkbox.
void TForm4::SetPreview(bool on) {
  previewItem_->setChecked(on);
  previewOn_ = on;
  if (on) ReadIldaPreview();
}

// Draws one browser preview frame per tick and advances. The modulo wraps the index, including
// after a shorter file loads: index 7 with 5 frames shows frame 2.
void TForm4::Timer3Timer() {
  if (ildaImage_.frames.empty() || !previewOn_) return;
  previewIndex_ %= int32_t(ildaImage_.frames.size());
  const TILDAframe& frame = ildaImage_.frames[std::size_t(previewIndex_)];
  Image3->setPixmap(QPixmap::fromImage(RenderIldaBrowserFrame(frame, previewIndex_)));
  Label6->setText(QString::number(frame.points.size()));
  ++previewIndex_;
}

// Moves the browser to the file's folder and selects the file there.
void TForm4::ShowIldaFile(const std::filesystem::path& file) {
  ildaFolder_ = file.parent_path();
  ReadIldaFolder(Q(file.filename().string()));
}

void TForm4::FindIlda() {
  const auto answer = services_.dialogs.Input(this, "Trova immagine ILDA", "Nome immagine", "Image1");
  if (!answer) return;
  const QString name = Q(FindName(answer->toStdString(), ".ild"));
  if (name.isEmpty()) return;
  // The first case-insensitive match is selected.
  for (int i = 0; i < FileListBox2->count(); ++i) {
    if (FileListBox2->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) {
      FileListBox2->setCurrentRow(i);
      if (suiCheckBox1->isChecked()) ReadIldaPreview();
      return;
    }
  }
  ShowStatus("Nessuna immagine!");
}

// Moves the selected ILDA file to the trash after a Yes, then selects the next file by name.
void TForm4::DeleteIlda() {
  const int row = FileListBox2->currentRow();
  if (row < 0) return;
  const QString name = FileListBox2->item(row)->text();
  if (services_.dialogs.Question(this, "Spostare nel cestino il file " + name + "?") !=
      Answer::Yes) {
    return;
  }
  // The file to select afterwards is taken before the list changes: the next row, or the previous
  // one for the last row. Deleting row 2 of 3 selects row 1.
  const bool only = FileListBox2->count() == 1;
  const QString next = only ? QString()
                       : row + 1 < FileListBox2->count() ? FileListBox2->item(row + 1)->text()
                                                         : FileListBox2->item(row - 1)->text();
  QFile file(Q((ildaFolder_ / PathOf(name)).string()));
  // When the move fails, the list and the selection stay as they are.
  if (!file.moveToTrash()) {
    ShowStatus("Impossibile spostare nel cestino " + name + ": il file resta dov'è");
    return;
  }
  if (only) {
    // With no file left, the preview is switched off.
    ReadIldaFolder(QString());
    suiCheckBox1->setChecked(false);
    return;
  }
  ReadIldaFolder(next);
}

void TForm4::ChooseDrive(int index) {
  // -1 means no item, and nothing changes.
  if (index < 0) return;
  ildaFolder_ = PathOf(DriveComboBox1->itemText(index));
  ReadIldaFolder(QString());
}

void TForm4::EnterFolder() {
  const QListWidgetItem* item = DirectoryListBox1->currentItem();
  if (item == nullptr) return;
  // ".." goes up one folder. The previous file name is kept if the new folder has it; otherwise
  // the first file is selected.
  ildaFolder_ = item->text() == ".." ? ildaFolder_.parent_path() : ildaFolder_ / PathOf(item->text());
  const QListWidgetItem* current = FileListBox2->currentItem();
  ReadIldaFolder(current ? current->text() : QString());
  // The new folder's first preview is read even when the preview checkbox is off.
  if (FileListBox2->count() > 0) ReadIldaPreview();
}

void TForm4::ReadSegmentFolder() {
  const QListWidgetItem* current = FileListBox3->currentItem();
  const QString keep = current ? current->text() : QString();
  FileListBox3->clear();
  // The empty filter lists every entry in programFolder/Section.
  for (const LibraryFile& f : ListLibrary(services_.programFolder / "Section", "")) {
    FileListBox3->addItem(Q(f.name));
  }
  SelectName(FileListBox3, keep);
}

// ---- Activation and events ----

void TForm4::Activate() {
  {
    // While signals are blocked, the slider's handler does not run, so the label is set by hand
    // after the block.
    QSignalBlocker quiet(suiTrackBar9);  // shows what others set, writes nothing back
    suiTrackBar9->setValue(kSpeedMax - services_.output.settings.scan_speed.load(kRelaxed));
  }
  Label92->setText(QString::number(suiTrackBar9->value() * kSpeedRate));
  ShowColourMode();
  const QListWidgetItem* current = FileListBox2->currentItem();
  const QString keep = current ? current->text() : QString();
  ReadIldaFolder(keep);
  if (FileListBox2->count() > 0) {
    // An unchanged file need not be read again; the preview starts from its first frame.
    const fs::path file = SelectedIlda();
    if (file != ildaImageFile_ || ildaImage_.frames.empty()) ReadIldaPreview(false);
    previewIndex_ = 0;
  }
  // start() on a running timer restarts it.
  Timer3->start();
}

void TForm4::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Activate also runs from changeEvent, so showing and activating the window can run it twice.
  Activate();
}

void TForm4::hideEvent(QHideEvent* event) {
  // The browser preview stops while the window is hidden.
  Timer3->stop();
  QMainWindow::hideEvent(event);
}

void TForm4::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Activate();
  QMainWindow::changeEvent(event);
}

// Thumbnails, the two file lists and the folder list send their events here. Handled clicks and
// keys are consumed; focus changes are not.
bool TForm4::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    for (int k = 0; k < DrawingLibrary::kSlots; ++k) {
      // Only the left button selects a slot; the right button falls through to the context menu.
      if (watched != thumbnails_[k] || mouse->button() != Qt::LeftButton) continue;
      SelectSlot(k);
      if (type == QEvent::MouseButtonDblClick) StopAndPlay();
      return true;
    }
  }
  if (type == QEvent::FocusIn) {
    // Giving a list focus switches the play mode to that list.
    if (watched == FileListBox2) SetPlayMode(kQuickPlayModeIlda);
    if (watched == FileListBox3) SetPlayMode(kQuickPlayModeSegment);
  }
  if (type == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == FileListBox2 && key == Qt::Key_Delete) {
      DeleteIlda();
      return true;
    }
    if (watched == FileListBox2 && enter) {
      StopAndPlay();
      return true;
    }
    if (watched == FileListBox3 && enter) {
      ToolButton1Click();
      return true;
    }
    if (watched == DirectoryListBox1 && enter) {
      EnterFolder();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace daved
