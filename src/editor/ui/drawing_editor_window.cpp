/*
 * Main window of the drawing editor. It builds the toolbar, the tool and command buttons, the two
 * number fields, the canvas label with its status lines, the colour and frame-page panels and the
 * menus. An event filter sends every canvas press and move and every key to the tool set and the
 * shared EditorDocument, and the canvas is repainted from the document through composer_. Items
 * that show other windows stay disabled until SetWindows is given those windows. EditModally runs
 * a nested event loop that closeEvent ends, handing the drawing back through a callback, and Play
 * hands the drawing to a player on another thread, whose end message comes back through the event
 * queue.
 */
#include "editor/ui/drawing_editor_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <memory>

#include "editor/editor_messages.h"
#include "editor/frame_pages.h"
#include "editor/play_list.h"
#include "editor/plotter_import.h"
#include "editor/ui/colour_controls.h"
#include "editor/ui/frame_pages_panel.h"
#include "editor/ui/selection_controls.h"
#include "output/drawing_player.h"
#include "ui/named_controls.h"
#include "ui/window_items.h"

namespace daved {
namespace {

const QString kCaption = QStringLiteral("Modifica Immagine");
constexpr int kFieldMax = 100;  // the up-down arrows' upper end
// The track bar runs from 20 to 250, so Label21 runs from 4800 (20 × 240) to 60000 (250 × 240),
// the two end labels of the toolbar; the initial 150 shows 36000.
constexpr int kSpeedMin = 20;
constexpr int kSpeedMax = 250;
constexpr int kSpeedInitial = 150;
constexpr int kSpeedRateFactor = 240;  // Label21 shows the position times this

// The tool buttons on the left of the canvas and the items of "Disegno(&D)".
struct ToolControl {
  Tool tool;
  const char* button;
  const char* caption;
  const char* item;
  const char* itemText;
};
// One table drives both the tool buttons in BuildControls and the items of "Disegno(&D)" in
// BuildMenus, so each tool gets a button and an item in the same order.
constexpr std::array kToolControls = {
    ToolControl{Tool::Line2P, "BitBtn27", "Linea 2P", "Linea2P1", "Linea 2P(&L)"},
    ToolControl{Tool::LineMP, "suiButton12", "Linea MP", "LineaMP1", "Linea MP (&M)"},
    ToolControl{Tool::Arc, "suiButton14", "Arco", "Arc1", "Arc(&A)"},
    ToolControl{Tool::Ellipse, "suiButton15", "Ciclo", "Cerchioellisse1",
                "Cerchio o ellisse  (&C)"},
    ToolControl{Tool::Rectangle4, "suiButton16", "Rettangolo ", "Rettangolo4punti1",
                "Rettangolo (4 punti)(&R)"},
    ToolControl{Tool::RectangleMany, "suiButton17", "Rettangolo 4P", "Rettangolopipunti1",
                "Rettangolo (più punti)(&E)"},
    ToolControl{Tool::Polygon, "suiButton18", "Poligono", "Poligono1", "Poligono(&P)"},
    ToolControl{Tool::PolygonMP, "suiButton19", "Poligono MP", "Poligonopipunti1",
                "Poligono (più punti)(&O)"},
    ToolControl{Tool::Dots, "suiButton13", "Punti", "Disegnapunti1", "Disegna punti (&K)"},
    ToolControl{Tool::MovePoint, "BitBtn12", "Muovi punto", "Muovipunto1", "Muovi punto(&H)"},
    ToolControl{Tool::AddPoint, "BitBtn13", "Aggiungi punto", "Aggiungipunto1",
                "Aggiungi punto (&J)"},
};

// Menu items that show another window.
struct WindowItem {
  const char* name;
  const char* text;
  const char* window;
};
// Each item starts disabled; `window` is the object name that SetWindows looks for among the
// windows it is given.
constexpr std::array kWindowItems = {
    WindowItem{"Modificaveloce1", "Modifica veloce(&P)", "TForm4"},
    WindowItem{"Modifcasegmento1", "Modifca segmento(&Y)", "TForm5"},
    WindowItem{"Visualizzamodifica1", "Visualizza modifica(&U)", "TForm8"},
    WindowItem{"Converti1", "Converti (&I)", "TForm9"},
    WindowItem{"Modificatesto1", "Modifica testo", "TForm6"},
    WindowItem{"Finestraprincipale1", "Finestra principale(&K)", "TForm15"},
    WindowItem{"Selezionaapparecchio1", "Seleziona apparecchio(&E)", "TForm19"},
    WindowItem{"FinestraPlay1", "Finestra Play(&L)", "TForm21"},
    WindowItem{"About1", "About(&A)...", "TAboutBox"},
};

// An up-down control: only the two arrows of a short vertical scroll bar, the upper one adding.
QScrollBar* UpDown(const char* name, int least, QWidget* parent) {
  auto* upDown = new QScrollBar(Qt::Vertical, parent);
  upDown->setObjectName(name);
  upDown->setRange(least, kFieldMax);
  // Inverted so that the upper arrow raises the value; the fixed height of 32 leaves room for
  // little more than the two arrows.
  upDown->setInvertedAppearance(true);
  upDown->setInvertedControls(false);
  upDown->setFixedHeight(32);
  return upDown;
}

// Only the ASCII digits count, unlike QChar::isDigit, which also accepts digits of other scripts.
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

TForm1::TForm1(WindowServices& services, QWidget* parent)
    : QMainWindow(parent), services_(services) {
  setObjectName("TForm1");
  setWindowTitle(kCaption);
  // BuildControls must come before BuildMenus, which uses selection_, colours_, ToolButton9,
  // ToolButton3 and the "BitBtn5" button, and before ReadConfig, which fills Edit1 and Edit2.
  BuildControls();
  BuildMenus();
  ReadConfig();
  ShowMessage(kNewDrawingMessage);
  ShowFileName();
  Redraw();

  // The window sees every key first, also while a field or a button has the focus; open
  // menus keep theirs.
  for (QWidget* child : findChildren<QWidget*>()) {
    // Only the widgets that exist at this point get the filter; menus are left out so that an open
    // menu keeps its own keys.
    if (qobject_cast<QMenu*>(child) == nullptr && qobject_cast<QMenuBar*>(child) == nullptr) {
      child->installEventFilter(this);
    }
  }
}

TForm1::~TForm1() {
  // The player's end is reported to this window from its thread: it must be over first.
  services_.output.players().StopAndWait();
  // Closing the widget below this destructor takes the focus from a number field, whose
  // "editing finished" must not reach a window that is already half gone.
  disconnect(Edit1, nullptr, this, nullptr);
  // Both fields are disconnected because each sends editingFinished to a commit slot of this
  // window.
  disconnect(Edit2, nullptr, this, nullptr);
}

void TForm1::BuildControls() {
  auto* toolBar = addToolBar("ToolBar1");
  toolBar->setObjectName("ToolBar1");
  toolBar->setMovable(false);
  // Play and Stop are also reachable from "Uscita(&U)"; both paths run the same slots.
  auto* play = NamedToolButton("ToolButton1", "Playing", false, toolBar);
  auto* stop = NamedToolButton("ToolButton8", "Stop", false, toolBar);
  ToolButton9 = NamedToolButton("ToolButton9", "Invert X", true, toolBar);
  ToolButton3 = NamedToolButton("ToolButton3", "Invert Y", true, toolBar);
  ToolButton2 = NamedToolButton("ToolButton2", "Setting", false, toolBar);
  ToolButton2->setEnabled(false);  // until SetWindows finds the output settings window
  toolBar->addSeparator();
  toolBar->addWidget(new QLabel(QString::fromUtf8("Velocità di scansione "), toolBar));
  toolBar->addWidget(new QLabel("4800", toolBar));
  TrackBar1 = new QSlider(Qt::Horizontal, toolBar);
  TrackBar1->setObjectName("TrackBar1");
  TrackBar1->setRange(kSpeedMin, kSpeedMax);
  TrackBar1->setValue(kSpeedInitial);
  TrackBar1->setFixedWidth(200);
  toolBar->addWidget(TrackBar1);
  toolBar->addWidget(new QLabel("60000 ", toolBar));
  // Shows 150 × 240 = 36000 until showEvent puts the track bar on the stored scan speed.
  Label21 = NamedLabel("Label21", QString::number(kSpeedInitial * kSpeedRateFactor), toolBar);
  toolBar->addWidget(Label21);
  connect(play, &QToolButton::clicked, this, &TForm1::ToolButton1Click);
  connect(stop, &QToolButton::clicked, this, &TForm1::ToolButton8Click);
  connect(ToolButton9, &QToolButton::toggled, this, &TForm1::SetInvertX);
  connect(ToolButton3, &QToolButton::toggled, this, &TForm1::SetInvertY);
  connect(ToolButton2, &QToolButton::clicked, this, &TForm1::ShowOutputSettings);
  connect(TrackBar1, &QSlider::valueChanged, this, &TForm1::ChangeScanSpeed);

  auto* central = new QWidget(this);
  setCentralWidget(central);

  // Two columns of buttons left of the canvas: the drawing tools with undo and memory, then
  // the drawing's files, the selection and the two number fields.
  auto* tools = new QVBoxLayout;
  for (const ToolControl& control : kToolControls) {
    auto* button = NamedButton(control.button, control.caption, central);
    const Tool tool = control.tool;
    // Every way of choosing a tool (button, menu item, panel signal) goes through ChooseTool,
    // which also redraws and updates the pointer grab.
    connect(button, &QPushButton::clicked, this,
            [this, tool] { ChooseTool(tool, InfoOf(tool).message); });
    tools->addWidget(button);
  }
  auto* showPoints = NamedButton("suiButton20", "Punti visibili", central);
  showPoints->setToolTip("Rendi visibile o meno i punti del disegno");
  connect(showPoints, &QPushButton::clicked, this, &TForm1::ToggleShowPoints);
  tools->addWidget(showPoints);
  auto* undo = NamedButton("TornaIndietro", "Torna indietro", central);
  auto* redo = NamedButton("TornaAvanti", "Torna avanti", central);
  auto* toMemory = NamedButton("SalvaInMemoria", "Salva in memoria", central);
  auto* fromMemory = NamedButton("CaricaDaMemoria", "Carica da memoria", central);
  connect(undo, &QPushButton::clicked, this, &TForm1::UndoClick);
  connect(redo, &QPushButton::clicked, this, &TForm1::RedoClick);
  connect(toMemory, &QPushButton::clicked, this, &TForm1::SaveToMemoryClick);
  connect(fromMemory, &QPushButton::clicked, this, &TForm1::LoadFromMemoryClick);
  auto* importPlt = NamedButton("BitBtn5", "Importa PLT", central);  // paired with its item
  for (QPushButton* b : {undo, redo, toMemory, fromMemory, importPlt}) tools->addWidget(b);
  tools->addStretch();

  auto* commands = new QVBoxLayout;
  // Each file button is paired with its slot; the same slots are connected to the "File(&F)" items
  // in BuildMenus.
  const std::array<std::pair<QPushButton*, void (TForm1::*)()>, 4> files = {{
      {NamedButton("NuovoDisegno", "Nuovo", central), &TForm1::NewDrawingClick},
      {NamedButton("ApriDisegno", "Apri", central), &TForm1::OpenDrawingClick},
      {NamedButton("SalvaDisegno", "Salva", central), &TForm1::SaveDrawingClick},
      {NamedButton("SalvaDisegnoConNome", "Salva con nome", central), &TForm1::SaveDrawingAsClick},
  }};
  for (const auto& [button, slot] : files) {
    connect(button, &QPushButton::clicked, this, slot);
    commands->addWidget(button);
  }
  // The selection panel works on the same document as the canvas; its signals are routed to
  // ChooseTool, Redraw and ShowMessage like the colour panel's.
  selection_ = new SelectionControls(document_, this);
  commands->addWidget(selection_->panel());
  connect(selection_, &SelectionControls::toolChosen, this,
          [this](Tool tool) { ChooseTool(tool, InfoOf(tool).message); });
  connect(selection_, &SelectionControls::redrawNeeded, this, &TForm1::Redraw);
  connect(selection_, &SelectionControls::messageShown, this, &TForm1::ShowMessage);

  auto* fields = new QGridLayout;
  Edit2 = new QLineEdit(central);
  Edit2->setObjectName("Edit2");
  // The up-down for point spacing runs from kMinPointSpacing to 100 and the one for polygon sides
  // from kMinPolygonSides to 100; typed values pass through CommitNumberField.
  UpDown2 = UpDown("UpDown2", kMinPointSpacing, central);
  Edit1 = new QLineEdit(central);
  Edit1->setObjectName("Edit1");
  UpDown1 = UpDown("UpDown1", kMinPolygonSides, central);
  // Room for "100" and more.
  const int fieldWidth = Edit2->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12;
  Edit2->setFixedWidth(fieldWidth);
  Edit1->setFixedWidth(fieldWidth);
  // Each caption above its field, so the column is no wider than its buttons.
  fields->addWidget(new QLabel("Spazio punto", central), 0, 0, 1, 3);
  fields->addWidget(Edit2, 1, 0);
  fields->addWidget(UpDown2, 1, 1);
  fields->addWidget(new QLabel("Lato poligono", central), 2, 0, 1, 3);
  fields->addWidget(Edit1, 3, 0);
  fields->addWidget(UpDown1, 3, 1);
  // The empty third column takes the spare width, so the fields and arrows stay packed on the left
  // under their captions.
  fields->setColumnStretch(2, 1);
  commands->addLayout(fields);
  commands->addStretch();
  connect(Edit2, &QLineEdit::editingFinished, this, &TForm1::CommitPointSpacing);
  connect(Edit1, &QLineEdit::editingFinished, this, &TForm1::CommitPolygonSides);
  connect(UpDown2, &QScrollBar::valueChanged, this, &TForm1::StepPointSpacing);
  connect(UpDown1, &QScrollBar::valueChanged, this, &TForm1::StepPolygonSides);

  Image90 = NamedLabel("Image90", QString(), central);
  // The label is a fixed kCanvasSize square. Mouse tracking is needed so that moves arrive without
  // a button held, since the previews follow the mouse between clicks.
  Image90->setFixedSize(kCanvasSize, kCanvasSize);
  Image90->setCursor(Qt::CrossCursor);
  Image90->setMouseTracking(true);

  // The status under the canvas: positions and point count on one line, then the file name and
  // the message.
  Label2 = NamedLabel("Label2", "0", central);
  Label3 = NamedLabel("Label3", "0", central);
  Label17 = NamedLabel("Label17", "0", central);
  Label18 = NamedLabel("Label18", "0", central);
  Label6 = NamedLabel("Label6", "0", central);
  Label8 = NamedLabel("Label8", QString(), central);
  Label1 = NamedLabel("Label1", QString(), central);
  Label1->setStyleSheet("color: red");
  Label1->setWordWrap(true);
  // A long file name is cut at the canvas's width instead of widening the window.
  Label8->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // Two lines of message always fit, so a longer one does not move the controls.
  Label1->setMinimumHeight(2 * Label1->fontMetrics().lineSpacing());
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Each number label keeps room for eight characters such as "-0000000", so changing coordinates
  // do not shift the labels beside them.
  const int numberWidth = Label2->fontMetrics().horizontalAdvance(QStringLiteral("-0000000"));
  auto* numbers = new QHBoxLayout;
  const std::array<std::pair<const char*, QLabel*>, 5> shown = {{
      {"Lase X:", Label2}, {"Lase Y:", Label3}, {"X:", Label17}, {"Y:", Label18},
      {"N° Punti", Label6},
  }};
  for (const auto& [caption, label] : shown) {
    numbers->addWidget(new QLabel(QString::fromUtf8(caption), central));
    label->setMinimumWidth(numberWidth);
    numbers->addWidget(label);
  }
  numbers->addStretch();
  auto* status = new QGridLayout;
  status->addLayout(numbers, 0, 0, 1, 2);
  status->addWidget(new QLabel("Nome file:", central), 1, 0);
  status->addWidget(Label8, 1, 1);
  status->addWidget(new QLabel("Messaggio:", central), 2, 0, Qt::AlignTop);
  status->addWidget(Label1, 2, 1);
  status->setColumnStretch(1, 1);
  auto* canvasColumn = new QVBoxLayout;
  canvasColumn->addWidget(Image90);
  canvasColumn->addLayout(status);
  canvasColumn->addStretch();

  // Right of the canvas: the colours above the frame pages.
  colours_ = new ColourControls(document_, services_.dialogs, this);
  connect(colours_, &ColourControls::toolChosen, this,
          [this](Tool tool) { ChooseTool(tool, InfoOf(tool).message); });
  connect(colours_, &ColourControls::redrawNeeded, this, &TForm1::Redraw);
  // Colour messages go straight to Label1, the same label ShowMessage writes.
  connect(colours_, &ColourControls::messageShown, Label1, &QLabel::setText);
  // The frame pages panel gets the window itself as well as the shared services.
  framePages_ = new FramePagesPanel(*this, services_, central);
  auto* right = new QVBoxLayout;
  right->addWidget(colours_->panel(), 0, Qt::AlignLeft);
  right->addWidget(framePages_);
  right->addStretch();

  // Left to right: tool buttons, file and selection commands, the canvas with its status, then
  // colours over frame pages.
  auto* columns = new QHBoxLayout(central);
  columns->addLayout(tools);
  columns->addLayout(commands);
  columns->addLayout(canvasColumn);
  columns->addLayout(right);
}

void TForm1::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu1");

  QMenu* file = bar->addMenu("File(&F)");
  connect(NamedItem(file, "Nuovo1", "Nuovo(&N)"), &QAction::triggered, this,
          &TForm1::NewDrawingClick);
  connect(NamedItem(file, "Apri1", "Apri(&O)"), &QAction::triggered, this,
          &TForm1::OpenDrawingClick);
  connect(NamedItem(file, "Salva1", "Salva(&S)"), &QAction::triggered, this,
          &TForm1::SaveDrawingClick);
  connect(NamedItem(file, "Salvaconnome1", "Salva con nome(&A)"), &QAction::triggered, this,
          &TForm1::SaveDrawingAsClick);
  file->addSeparator();
  connect(NamedItem(file, "Copiainmemoria1", "Copia in memoria(&W)"), &QAction::triggered, this,
          &TForm1::SaveToMemoryClick);
  connect(NamedItem(file, "Caricadamemoria1", "Carica da memoria(&R)"), &QAction::triggered,
          this, &TForm1::LoadFromMemoryClick);
  file->addSeparator();
  // Shows the plotter import dialog once SetWindows finds it.
  windowItems_.emplace_back(NamedItem(file, "ImportaPLT1", "Importa PLT(&P)"), "TForm17");
  windowItems_.back().first->setEnabled(false);
  QAction* importItem = windowItems_.back().first;
  // Found by the object name given in BuildControls, which must already have run.
  auto* importButton = findChild<QPushButton*>("BitBtn5");
  importButton->setEnabled(false);
  connect(importItem, &QAction::enabledChanged, importButton, &QPushButton::setEnabled);
  connect(importButton, &QPushButton::clicked, importItem, &QAction::trigger);
  // Shows the text window once SetWindows finds it.
  windowItems_.emplace_back(NamedItem(file, "Scrivitesto1", "Scrivi testo(&T)"), "TForm6");
  windowItems_.back().first->setEnabled(false);
  // Besides showing the text window, this item also puts its message in the label.
  connect(windowItems_.back().first, &QAction::triggered, this,
          [this] { ShowMessage("(T) Testo: Importa testo..."); });
  connect(NamedItem(file, "Sfondoimmagine1", "Sfondo immagine(&B)"), &QAction::triggered,
          colours_, &ColourControls::ImportPicture);
  file->addSeparator();
  connect(NamedItem(file, "Chiudi1", "Chiudi (&C)"), &QAction::triggered, this, &QWidget::close);

  QMenu* edit = bar->addMenu("Modifica(&M)");
  connect(NamedItem(edit, "Tornaindietro1", "Torna indietro(&U)"), &QAction::triggered, this,
          &TForm1::UndoClick);
  connect(NamedItem(edit, "Tornaavanti1", "Torna avanti(&Z)"), &QAction::triggered, this,
          &TForm1::RedoClick);
  // The selection items follow undo and redo in the same menu.
  selection_->FillMenu(edit);

  QMenu* draw = bar->addMenu("Disegno(&D)");
  for (const ToolControl& control : kToolControls) {
    const Tool tool = control.tool;
    connect(NamedItem(draw, control.item, QString::fromUtf8(control.itemText)),
            &QAction::triggered, this, [this, tool] { ChooseTool(tool, InfoOf(tool).message); });
  }
  draw->addSeparator();
  connect(NamedItem(draw, "Puntovisibile1", "Punto visibile(&W)"), &QAction::triggered, this,
          &TForm1::ToggleShowPoints);

  // The colour panel fills its own menu from its command table.
  colours_->FillMenu(bar->addMenu("Colore(&C)"));

  QMenu* output = bar->addMenu("Uscita(&U)");
  connect(NamedItem(output, "Play1", "Play(&P)"), &QAction::triggered, this,
          &TForm1::ToolButton1Click);
  connect(NamedItem(output, "Stop1", "Stop(&S)"), &QAction::triggered, this,
          &TForm1::ToolButton8Click);
  // Disabled until SetWindows finds the output settings window, like ToolButton2.
  settingsItem_ = NamedItem(output, "Settaggio1", "Settaggio(&O)...");
  settingsItem_->setEnabled(false);
  connect(settingsItem_, &QAction::triggered, this, &TForm1::ShowOutputSettings);
  output->addSeparator();
  // The button-to-item direction is in SetInvertX and SetInvertY, which set these items as they
  // store the flags.
  invertXItem_ = NamedItem(output, "Invertiorizzontale1", "Inverti orizzontale (&H)");
  invertYItem_ = NamedItem(output, "Invertiverticale1", "Inverti verticale(&V)");
  invertXItem_->setCheckable(true);
  invertYItem_->setCheckable(true);
  // The buttons and the items follow each other both ways; a button that does not change
  // emits nothing, so the pair settles at once.
  connect(invertXItem_, &QAction::toggled, ToolButton9, &QToolButton::setChecked);
  connect(invertYItem_, &QAction::toggled, ToolButton3, &QToolButton::setChecked);

  QMenu* windows = bar->addMenu("Finestre(&W)");
  for (const WindowItem& item : kWindowItems) {
    QAction* action = NamedItem(windows, item.name, item.text);
    action->setEnabled(false);
    windowItems_.emplace_back(action, item.window);
  }

  QMenu* system = bar->addMenu("Systems(&S)");
  rescanItem_ = NamedItem(system, "Individuaapparecchio1", "Individua apparecchio(&D)");
  exitItem_ = NamedItem(system, "Escidalsistema1", "Esci dal sistema (&X)");
  rescanItem_->setEnabled(false);
  exitItem_->setEnabled(false);
  connect(rescanItem_, &QAction::triggered, this, [this] {
    // Called by name through the meta-object system, so the launcher's class is not needed here;
    // the item is enabled only when launcher_ was found.
    QMetaObject::invokeMethod(launcher_, "RescanControllers");
  });
  connect(exitItem_, &QAction::triggered, this, [this] { launcher_->close(); });
}

void TForm1::ReadConfig() {
  // A bad line is reported by the launcher, which mends it; the initial values stay.
  configRead_ = ReadEditorConfig(services_.config, document_.config).ok();
  // The fields show the values held after the read, whether or not it succeeded.
  ShowField(Edit2, UpDown2, document_.config.pointSpacing);
  ShowField(Edit1, UpDown1, document_.config.polygonSides);
}

// Each window is looked up by object name; any not found leaves its item or button disabled and
// its pointer null, which ShowOutputSettings and HandleKey check.
void TForm1::SetWindows(const std::vector<QWidget*>& windows) {
  const auto find = [&](const char* name) { return FindWindow(windows, name); };
  ConnectWindowItems(windowItems_, windows);
  settingsWindow_ = find("TForm13");
  selection_->SetRotationDialog(find("TForm3"));
  ToolButton2->setEnabled(settingsWindow_ != nullptr);
  settingsItem_->setEnabled(settingsWindow_ != nullptr);
  launcher_ = find("TForm15");
  textWindow_ = find("TForm6");
  rescanItem_->setEnabled(launcher_ != nullptr);
  exitItem_->setEnabled(launcher_ != nullptr);
}

// --- Showing -------------------------------------------------------------------------------

void TForm1::Redraw() {
  // The composer paints the document into its image. The count adds up every object's points:
  // objects of 3 and 5 points show 8.
  Image90->setPixmap(QPixmap::fromImage(daved::Redraw(document_, composer_)));
  std::size_t points = 0;
  for (const Object& object : document_.drawing) points += object.size();
  Label6->setText(QString::number(points));
}

void TForm1::ShowPlayOver() { ShowMessage(kPlayOverMessage); }

void TForm1::TakeText(Drawing objects) {
  AppendImportedObjects(document_, std::move(objects));
  // The appended text objects are made easy to pick by switching to object selection; ChooseTool
  // also redraws.
  ChooseTool(Tool::SelectObject, "Select object");
}

void TForm1::ShowMessage(const QString& text) { Label1->setText(text); }

void TForm1::ShowFileName() { Label8->setText(QString::fromStdString(document_.fileName())); }

void TForm1::ShowField(QLineEdit* field, QScrollBar* upDown, int value) {
  field->setText(QString::number(value));
  const QSignalBlocker blocker(upDown);  // the position follows; it must not set the value
  upDown->setValue(value);
}

// --- Tools and the canvas ------------------------------------------------------------------

void TForm1::ChooseTool(Tool tool, const char* message) {
  // The tool switch comes first so that UpdateConfinement sees whether the new tool is collecting
  // clicks.
  tools_.Choose(tool);
  ShowMessage(message);
  UpdateConfinement();
  Redraw();  // points an unfinished move had taken along are back, a preview is gone
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // Canvas presses and moves are consumed here, so the label itself never handles them.
  if (watched == Image90) {
    // A quick second click arrives as a double click; to the tools it is one more press.
    if (event->type() == QEvent::MouseButtonPress ||
        event->type() == QEvent::MouseButtonDblClick) {
      CanvasPress(static_cast<QMouseEvent*>(event));
      return true;
    }
    if (event->type() == QEvent::MouseMove) {
      CanvasMove(static_cast<QMouseEvent*>(event));
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Every key reaches HandleKey first, also in a number field, so a letter typed there acts as a
    // tool key.
    if (HandleKey(key)) return true;
    // The number fields take digits, Enter and Backspace; other characters are swallowed.
    if (watched == Edit1 || watched == Edit2) {
      const QString text = key->text();
      // A single printable non-digit is swallowed; Enter and Backspace carry no printable text and
      // pass on to the field.
      if (text.size() == 1 && text[0].isPrint() && !IsDigit(text[0])) return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  // Keys sent to the window itself, which has no filter of its own, take the same path as keys
  // filtered from its children.
  if (!HandleKey(event)) QMainWindow::keyPressEvent(event);
}

QPoint TForm1::CanvasPoint(QMouseEvent* event) const {
  const QPoint at = event->position().toPoint();
  // While the canvas holds the grab, positions off it are brought back onto it; without a grab the
  // position is used as it is.
  return QWidget::mouseGrabber() == Image90 ? ClampToCanvas(at) : at;
}

bool TForm1::OutsideCanvas(QMouseEvent* event) const {
  // Tested on the raw position, so it still tells presses off the canvas apart while the grab is
  // held.
  return !Image90->rect().contains(event->position().toPoint());
}

void TForm1::CanvasPress(QMouseEvent* event) {
  // While the canvas holds the pointer it also gets the presses meant for other controls; such
  // a press is no click on the canvas (nor on the control, which the grab keeps it from).
  if (OutsideCanvas(event)) return;
  const QPoint at = CanvasPoint(event);
  Label2->setText(QString::number(at.x()));
  Label3->setText(QString::number(at.y()));
  const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
  // Only the left and right buttons reach the tools; other buttons still update the positions and
  // the grab.
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
    const Button button = event->button() == Qt::LeftButton ? Button::Left : Button::Right;
    if (tools_.Press(button, at, ctrl)) Redraw();
    colours_->ShowCurrentColour();  // the eyedropper picks a colour without a redraw
  }
  UpdateConfinement();
}

void TForm1::CanvasMove(QMouseEvent* event) {
  const QPoint at = CanvasPoint(event);
  // The pointer is moved back only on X11, only while the canvas holds the grab, and only when the
  // move left the canvas.
  if (QWidget::mouseGrabber() == Image90 && OutsideCanvas(event) && CanWarpPointer()) {
    QCursor::setPos(Image90->mapToGlobal(at));  // back onto the canvas's edge
  }
  Label17->setText(QString::number(at.x()));
  Label18->setText(QString::number(at.y()));
  const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
  // The tools see every move; the canvas is repainted only while a preview is showing.
  tools_.Move(at, ctrl);
  if (!tools_.Previewing()) return;
  // The order matters: the document is painted into composer_ first and the preview then goes on
  // top of that same image.
  daved::Redraw(document_, composer_);
  composer_.DrawPreview(tools_.PreviewAt(at, ctrl));
  Image90->setPixmap(QPixmap::fromImage(composer_.image()));
}

// Grabbing the mouse gives the canvas every press and move while a tool collects clicks. Where
// the platform lets a program place the pointer (X11), a move off the canvas puts it back on
// the edge; elsewhere moves are brought onto the canvas and presses off it are ignored.
void TForm1::UpdateConfinement() {
  // The grab is taken only while a tool collects clicks and this window is shown and active, so
  // other windows and dialogs get the mouse otherwise.
  if (tools_.Collecting() && isVisible() && isActiveWindow()) {
    if (QWidget::mouseGrabber() != Image90) Image90->grabMouse();
  } else {
    ReleasePointer();
  }
}

bool TForm1::CanWarpPointer() {
  // "xcb" is the Qt platform plugin for X11, where a program may move the pointer.
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

void TForm1::ReleasePointer() {
  if (QWidget::mouseGrabber() == Image90) Image90->releaseMouse();
}

void TForm1::hideEvent(QHideEvent* event) {
  // A hidden window must not keep the mouse, so the grab goes before the hide goes on.
  ReleasePointer();
  QMainWindow::hideEvent(event);
}

void TForm1::changeEvent(QEvent* event) {
  // Becoming active may take the grab back for a tool still collecting, and losing activation
  // releases it.
  if (event->type() == QEvent::ActivationChange) UpdateConfinement();
  QMainWindow::changeEvent(event);
}

void TForm1::showEvent(QShowEvent* event) {
  // The output settings window moves the same scan speed.
  const QSignalBlocker blocker(TrackBar1);
  // The inverse of ChangeScanSpeed: a stored speed of 100 puts the track bar at 150 and the label
  // at 36000.
  const int position = kSpeedMax - services_.output.settings.scan_speed.load();
  TrackBar1->setValue(position);
  // The label reads value() rather than `position`, so it shows the track bar's clamped place: a
  // speed of 240 would give 10, clamped to 20, shown as 4800.
  Label21->setText(QString::number(TrackBar1->value() * kSpeedRateFactor));
  QMainWindow::showEvent(event);
}

// --- Keys ----------------------------------------------------------------------------------

bool TForm1::HandleKey(QKeyEvent* event) {
  // Alt keys open the menus.
  if (event->modifiers().testFlag(Qt::AltModifier)) return false;
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    EscapePressed();
    return true;
  }
  // Qt's letter key codes are contiguous and the same with or without Shift, so 'A' + offset gives
  // the capital letter.
  if (key < Qt::Key_A || key > Qt::Key_Z) return false;
  const char letter = char('A' + (key - Qt::Key_A));
  if (letter == 'U') {
    Undo(kUndoKeyMessage, kUndoKeyNothingMessage);
    return true;
  }
  if (letter == 'E') {
    selection_->DeleteByKey();
    return true;
  }
  // Without a text window 'T' is not taken here and goes on to ToolForKey like any other letter.
  if (letter == 'T' && textWindow_ != nullptr) {
    ShowWindow(textWindow_);
    ShowMessage("(T) Testo...");
    return true;
  }
  if (const std::optional<Tool> tool = ToolForKey(letter)) {
    ChooseTool(*tool, InfoOf(*tool).keyMessage);
    return true;
  }
  return false;
}

void TForm1::EscapePressed() {
  // No tool: what it was collecting goes first, moved points back where they were.
  tools_.Choose(Tool::None);
  document_.DeselectAll();
  ReleasePointer();
  Redraw();
  ShowMessage(kDeselectAllMessage);
}

// --- Undo and memory -----------------------------------------------------------------------

void TForm1::Undo(const char* done, const char* nothing) {
  // The menu and the key pass a message for "nothing to undo"; the button passes null and stays
  // silent.
  if (!document_.Undo()) {
    if (nothing != nullptr) ShowMessage(nothing);
    return;
  }
  // Confinement and the canvas are updated only when something was undone.
  UpdateConfinement();
  Redraw();
  ShowMessage(done);
}

void TForm1::UndoClick() { Undo(kUndoMessage, nullptr); }

void TForm1::RedoClick() {
  if (!document_.Redo()) return;
  UpdateConfinement();
  Redraw();
}

void TForm1::SaveToMemoryClick() {
  // The message appears only when SaveToMemory reports success.
  if (document_.SaveToMemory()) ShowMessage(kMemorySavedMessage);
}

void TForm1::LoadFromMemoryClick() {
  // Unlike saving, loading always redraws and shows its message, whatever LoadFromMemory did.
  document_.LoadFromMemory();
  Redraw();
  ShowMessage(kMemoryLoadedMessage);
}

void TForm1::ToggleShowPoints() {
  document_.showPoints = !document_.showPoints;
  Redraw();
}

// --- Files ---------------------------------------------------------------------------------

FilePrompts TForm1::Prompts() {
  // Every file dialog opens in the drawing folder under the program folder and offers the drawing
  // filter; a cancelled dialog gives no path.
  const QString folder = QString::fromStdString((services_.programFolder / kDrawingFolder).string());
  const QString filter = QString::fromLatin1(kDrawingFileFilter);
  const auto toPath = [](const std::optional<QString>& name) -> std::optional<std::filesystem::path> {
    if (!name) return std::nullopt;
    return std::filesystem::path(name->toStdString());
  };
  return {
      .ask = [this](const std::string& text) { return Ask(text); },
      .chooseOpen =
          [this, folder, filter, toPath] {
            // Each prompt releases the grab first, so the modal dialog can take mouse input.
            ReleasePointer();
            return toPath(services_.dialogs.OpenFile(this, folder, filter));
          },
      .chooseSave =
          [this, folder, filter, toPath] {
            ReleasePointer();
            return toPath(services_.dialogs.SaveFile(this, folder, filter,
                                                     QString::fromLatin1(kDrawingFileSuffix)));
          },
      .confirm = [this](const std::string& text) { return Confirm(text); },
  };
}

Reply TForm1::Ask(const std::string& text) {
  ReleasePointer();
  // Three answers. Cancel, and any answer not listed, end as Reply::Cancel.
  switch (services_.dialogs.Question(this, QString::fromStdString(text), true)) {
    case Answer::Yes:
      return Reply::Yes;
    case Answer::No:
      return Reply::No;
    case Answer::Cancel:
      break;
  }
  return Reply::Cancel;
}

bool TForm1::Confirm(const std::string& text) {
  ReleasePointer();
  // Only an explicit Yes confirms; any other answer counts as a refusal.
  return services_.dialogs.Question(this, QString::fromStdString(text)) == Answer::Yes;
}

void TForm1::ShowCommand(const CommandResult& result) {
  // The error dialog comes first; the canvas, the file name and the message are refreshed after it
  // whatever the outcome.
  if (!result.error.empty()) services_.dialogs.Message(this, QString::fromStdString(result.error));
  UpdateConfinement();
  Redraw();
  ShowFileName();
  if (!result.message.empty()) ShowMessage(QString::fromStdString(result.message));
}

void TForm1::NewDrawingClick() { ShowCommand(NewDrawing(document_, Prompts())); }
void TForm1::OpenDrawingClick() { ShowCommand(OpenDrawing(document_, Prompts())); }

void TForm1::OpenDrawingFile(const std::filesystem::path& file) {
  FilePrompts prompts = Prompts();
  // The chosen file replaces only the open dialog; questions about unsaved changes still go
  // through the usual prompts.
  prompts.chooseOpen = [file] { return std::optional<std::filesystem::path>(file); };
  ShowCommand(OpenDrawing(document_, prompts));
}

void TForm1::OpenFrameListFile(const std::filesystem::path& file) { framePages_->OpenListFile(file); }

void TForm1::SaveDrawingClick() {
  const CommandResult result = SaveDrawingCommand(document_, Prompts());
  SavedDuringModalEdit(result);
  ShowCommand(result);
}

void TForm1::SaveDrawingAsClick() {
  const CommandResult result = SaveDrawingAs(document_, Prompts());
  SavedDuringModalEdit(result);
  ShowCommand(result);
}

void TForm1::SavedDuringModalEdit(const CommandResult& result) {
  // The save cleared "modified", so the close asks nothing: the drawing goes back now.
  if (result.done && modalWritten_) modalWritten_(CanvasToFrame(document_.drawing));
}

ModalResult TForm1::EditModally(const Drawing& laser, const std::filesystem::path& path,
                                std::function<void(const Drawing&)> written) {
  CommandResult saved;
  // Unsaved changes may be saved, dropped or kept; cancelling, or a save that fails, keeps the
  // current drawing and returns Cancel.
  if (!MayDropUnsaved(document_.modified, Prompts(), kOpenQuestion,
                      [this] { return SaveDrawingCommand(document_, Prompts()); }, saved)) {
    if (!saved.error.empty()) services_.dialogs.Message(this, QString::fromStdString(saved.error));
    return ModalResult::Cancel;
  }
  // Any click a tool was collecting is dropped before the drawing is replaced.
  tools_.Choose(Tool::None);
  // The frame's drawing is converted to canvas coordinates; closeEvent converts it back with
  // CanvasToFrame when it writes it.
  document_.ReplaceDrawing(FrameToCanvas(laser));
  document_.filePath = path;
  // The history and the modified flag are reset so that undo cannot reach the previous drawing and
  // the close asks nothing for an unchanged one.
  document_.ClearHistory();
  document_.modified = false;
  modalResult_ = ModalResult::None;
  Redraw();
  ShowFileName();

  modalWritten_ = std::move(written);
  const Qt::WindowModality modality = windowModality();
  const bool visible = isVisible();
  // A visible window is hidden first, because the new modality only takes effect when the window
  // is shown again.
  if (visible) hide();  // modality takes effect when shown
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
  QEventLoop loop;
  modalLoop_ = &loop;
  // Runs until closeEvent quits the loop; modalResult_ is set there.
  loop.exec();
  modalLoop_ = nullptr;
  setWindowModality(modality);
  // The callback is dropped so that later saves and closes outside a modal edit do not call it.
  modalWritten_ = nullptr;
  return modalResult_;
}

void TForm1::closeEvent(QCloseEvent* event) {
  const CloseDecision decision = QueryClose(document_, Prompts());
  if (!decision.error.empty()) {
    services_.dialogs.Message(this, QString::fromStdString(decision.error));
  }
  modalResult_ = decision.result;
  ShowFileName();
  // Then the animation of the frame pages, which the program end would drop as well.
  if (decision.close && framePages_->QueryClose()) {
    // In a modal edit a Yes answer hands the drawing back in frame coordinates before the loop
    // ends.
    if (modalWritten_ && modalResult_ == ModalResult::Yes) {
      modalWritten_(CanvasToFrame(document_.drawing));
    }
    if (modalLoop_ != nullptr) modalLoop_->quit();
    event->accept();
  } else {
    // When the close is ignored without a frame page refusal, modalResult_ keeps the decision's
    // result.
    if (decision.close) modalResult_ = ModalResult::Cancel;
    event->ignore();
  }
}

// --- Play ----------------------------------------------------------------------------------

void TForm1::ToolButton1Click() {
  OutputFlags& flags = services_.output.flags;
  // The inversion flags are stored again at each play, so the player reads the buttons as they are
  // now.
  flags.invert_x.store(ToolButton9->isChecked(), std::memory_order_relaxed);
  flags.invert_y.store(ToolButton3->isChecked(), std::memory_order_relaxed);
  PlayerHost& players = services_.output.players();
  services_.playOwners.EndMusic();  // a new play ends a segment's or show's music
  // An empty drawing plays nothing: any running player is stopped and no message is shown.
  if (document_.drawing.empty()) {
    players.StopAndWait();
    return;
  }
  ShowMessage(kPlayStartMessage);
  // The player ends on its own thread; the message reaches this window through its queue, and
  // only the latest play may say it is over (the one it replaces ends while it starts).
  const int play = ++plays_;
  const auto over = [this, play] {
    if (play == plays_) ShowPlayOver();
  };
  players.Play(kDrawingPlayer,
               std::make_unique<DrawingPlayer>(services_.output.context(),
                                               MakePlayList(document_.drawing)),
               [this, over] { QMetaObject::invokeMethod(this, over, Qt::QueuedConnection); });
}

// Stop goes through the play owners, which also handle music started elsewhere.
void TForm1::ToolButton8Click() { services_.playOwners.Stop(services_.output.players()); }

void TForm1::ShowOutputSettings() {
  // The setting button and item are disabled when the window is missing, so this check only guards
  // direct calls.
  if (settingsWindow_ == nullptr) return;
  settingsWindow_->show();
  settingsWindow_->raise();
  settingsWindow_->activateWindow();
}

void TForm1::SetInvertX(bool down) {
  services_.output.flags.invert_x.store(down, std::memory_order_relaxed);
  // Setting the item toggles it, which sets the button; the button is already in that state and
  // emits nothing, so the pair settles.
  invertXItem_->setChecked(down);
}

void TForm1::SetInvertY(bool down) {
  services_.output.flags.invert_y.store(down, std::memory_order_relaxed);
  invertYItem_->setChecked(down);
}

void TForm1::ChangeScanSpeed(int position) {
  // Position 20..250 gives a stored speed of 230..0, which fits in a uint8_t.
  services_.output.settings.scan_speed.store(uint8_t(kSpeedMax - position),
                                             std::memory_order_relaxed);
  Label21->setText(QString::number(position * kSpeedRateFactor));
}

// --- Point spacing and polygon sides --------------------------------------------------------

void TForm1::CommitPointSpacing() {
  // CommitNumberField returns the value to keep, the text to show and an error to report, taking
  // the current value and the minimum into account.
  const FieldCommit commit = CommitNumberField(Edit2->text().toStdString(),
                                               document_.config.pointSpacing, kMinPointSpacing);
  if (!commit.error.empty()) services_.dialogs.Message(this, QString::fromStdString(commit.error));
  document_.config.pointSpacing = commit.value;
  // The up-down follows the new value without emitting, then the field gets the commit's own text
  // in place of the plain number.
  ShowField(Edit2, UpDown2, commit.value);
  Edit2->setText(QString::fromStdString(commit.text));
}

void TForm1::CommitPolygonSides() {
  const FieldCommit commit = CommitNumberField(Edit1->text().toStdString(),
                                               document_.config.polygonSides, kMinPolygonSides);
  if (!commit.error.empty()) services_.dialogs.Message(this, QString::fromStdString(commit.error));
  document_.config.polygonSides = commit.value;
  ShowField(Edit1, UpDown1, commit.value);
  Edit1->setText(QString::fromStdString(commit.text));
}

void TForm1::StepPointSpacing(int position) {
  // An arrow step writes the value straight through; ShowField blocks the up-down's signal, so a
  // commit never comes back here.
  document_.config.pointSpacing = position;
  Edit2->setText(QString::number(position));
}

void TForm1::StepPolygonSides(int position) {
  document_.config.polygonSides = position;
  Edit1->setText(QString::number(position));
}

}  // namespace daved
