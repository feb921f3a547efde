/*
 * Shows the converter window: drawing files and a list of drawings to convert, a browsable ILDA
 * library with an animated preview, and a list of ILDA files to merge. The list boxes only mirror
 * drawingList_ and mergeList_. Buttons, pop-up items and double clicks all change those lists
 * through EditDrawingList or EditMergeList, which redraw the box with its signals blocked.
 * Conversions write a new file and then refresh the file box that shows it. Timer3 runs only while
 * the window is visible. Until SetWindows is called, the window items, rescan, exit and the
 * ILDA-to-frame-list button stay disabled.
 */
#include "convert/ui/converter_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "convert/conversions.h"
#include "convert/converter_rules.h"
#include "convert/ui/file_list_box.h"
#include "convert/ui/ild_to_ilf_window.h"
#include "convert/ui/preview_picture.h"
#include "formats/drawing_file.h"
#include "formats/ilda_file.h"
#include "formats/text_encoding.h"
#include "ui/named_controls.h"
#include "ui/window_items.h"

namespace daved {
namespace {

namespace fs = std::filesystem;

// Names are kept as raw bytes so that paths built from them match the disk, and they are decoded
// only for display.
QString Shown(const std::string& bytes) { return QString::fromStdString(DecodeLine(bytes)); }
QString ShownName(const fs::path& path) { return Shown(path.filename().string()); }

// Work over many files shows its progress after this long.
constexpr int kProgressAfterMs = 500;

// A list box with a pop-up menu of named items.
QMenu* PopupFor(QListWidget* list, const char* name) {
  // The menu opens at the click point, mapped from the list's viewport coordinates to screen
  // coordinates.
  auto* menu = Named<QMenu>(name, list);
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(list, &QWidget::customContextMenuRequested, menu,
                   [list, menu](const QPoint& at) { menu->popup(list->viewport()->mapToGlobal(at)); });
  return menu;
}

QLineEdit* NamedEdit(const char* name, const QString& text, QWidget* parent) {
  auto* edit = Named<QLineEdit>(name, text, parent);
  return edit;
}

}  // namespace

TForm9::TForm9(WindowServices& services, QWidget* parent)
    : QWidget(parent), services_(services) {
  setObjectName("TForm9");
  setWindowTitle("Convertitore");

  Label18 = NamedLabel("Label18", {}, this);
  Label18->setStyleSheet("color: #b00000");
  Timer3 = Named<QTimer>("Timer3", this);
  // The timer is only started in showEvent, so no preview frames are drawn before the window is
  // shown.
  Timer3->setInterval(kTimer3Ms);
  connect(Timer3, &QTimer::timeout, this, &TForm9::Timer3Timer);

  auto* layout = new QVBoxLayout(this);
  // BuildMenus attaches the bar through layout(), so the layout created on the line above must
  // already exist.
  BuildMenus();
  auto* columns = new QHBoxLayout;
  columns->addWidget(BuildDrawingColumn(), 3);
  columns->addWidget(BuildIldaColumn(), 2);
  columns->addWidget(BuildMergeColumn(), 2);
  layout->addLayout(columns, 1);
  auto* status = new QHBoxLayout;
  suiButton17 = NamedButton("suiButton17", "Aggiorna lista", this);
  connect(suiButton17, &QPushButton::clicked, this, &TForm9::RefreshListsClick);
  status->addWidget(suiButton17);
  status->addWidget(new QLabel("Messaggio:", this));
  status->addWidget(Label18, 1);
  layout->addLayout(status);

  // These calls fill all three file boxes once at start. FileListBox3 keeps whichever folder it
  // was built with until a drive or folder is picked.
  RefreshDrawingFiles();
  RefreshIldaFiles();
  FileListBox2->Refresh();
}

void TForm9::BuildMenus() {
  auto* bar = Named<QMenuBar>("MainMenu1", this);
  layout()->setMenuBar(bar);
  QMenu* file = bar->addMenu("File(&F)");
  connect(NamedItem(file, "Chiudi1", "Chiudi (&C)"), &QAction::triggered, this, &QWidget::hide);
  QMenu* search = bar->addMenu("Cerca(&S)");
  connect(NamedItem(search, "Trovadisegno1", "Trova disegno(&D)"), &QAction::triggered, this,
          &TForm9::FindDrawingClick);
  connect(NamedItem(search, "Aggiornadisegno1", "Aggiorna disegno(&E)"), &QAction::triggered,
          this, &TForm9::RefreshDrawingFiles);
  connect(NamedItem(search, "TrovaILDA1", "Trova ILDA(&I)"), &QAction::triggered, this,
          &TForm9::FindIldaClick);
  connect(NamedItem(search, "AggiornaILDA1", "Aggiorna ILDA(&U)"), &QAction::triggered, this,
          &TForm9::RefreshIldaFiles);
  // Segments are not looked up here.
  NamedItem(search, "TrovaSegmento1", "Trova Segmento (&W)")->setEnabled(false);
  NamedItem(search, "Aggiornasegmento1", "Aggiorna segmento(&E)")->setEnabled(false);
  QMenu* help = bar->addMenu("Aiuto(&H)");
  // windowItems_ pairs each action with the object name of the window it opens, and
  // ConnectWindowItems wires the pairs in SetWindows.
  windowItems_.push_back({NamedItem(help, "about1", "about(&A)..."), "TAboutBox"});
  // Each row holds the action's object name and text, followed by the target window's name. The
  // second field of the target pair is unused.
  const std::pair<const char*, const char*> windows[][2] = {
      {{"Modificaveloce1", "Modifica veloce(&P)"}, {"TForm4", nullptr}},
      {{"Modificafigura1", "Modifica figura(&D)"}, {"TForm1", nullptr}},
      {{"Modifcasegmento1", "Modifca segmento (&Y)"}, {"TForm5", nullptr}},
      {{"Visualizzamodifica1", "Visualizza modifica (&U)"}, {"TForm8", nullptr}},
      {{"Modificatesto1", "Modifica testo"}, {"TForm6", nullptr}},
      {{"Finestraprincipale1", "Finestra principale(&K)"}, {"TForm15", nullptr}},
  };
  for (const auto& item : windows) {
    // These window entries go straight onto the menu bar as top-level actions, not into a menu.
    QAction* action = bar->addAction(item[0].second);
    action->setObjectName(item[0].first);
    windowItems_.push_back({action, item[1].first});
  }
  QMenu* system = bar->addMenu("Systems(&M)");
  rescanItem_ = NamedItem(system, "Individuaapparecchio1", "Individua apparecchio(&D)");
  windowItems_.push_back(
      {NamedItem(system, "Selezionaapparecchio1", "Seleziona apparecchio(&E)"), "TForm19"});
  exitItem_ = NamedItem(system, "Escidalsistema1", "Esci dal sistema (&X)");
  // Every window item, rescan and exit stays disabled until SetWindows finds the windows they act
  // on.
  for (const auto& [action, window] : windowItems_) action->setEnabled(false);
  rescanItem_->setEnabled(false);
  exitItem_->setEnabled(false);
  connect(rescanItem_, &QAction::triggered, this,
          [this] { QMetaObject::invokeMethod(launcher_, "RescanControllers"); });
  connect(exitItem_, &QAction::triggered, this, [this] { launcher_->close(); });
}

QWidget* TForm9::BuildDrawingColumn() {
  auto* column = new QWidget(this);
  auto* grid = new QGridLayout(column);
  grid->setContentsMargins(0, 0, 0, 0);

  FileListBox1 = new FileListBox("FileListBox1", services_.programFolder / "Drawing", ".ddr", this);
  FileListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The filter passes the Delete key to eventFilter, which moves the chosen file to the trash.
  FileListBox1->installEventFilter(this);
  Image2 = MakePreviewPicture("Image2", this);
  Label29 = NamedLabel("Label29", "0", this);
  suiButton1 = NamedButton("suiButton1", "Trova disegno", this);
  auto* files = new QVBoxLayout;
  files->addWidget(new QLabel("Lista disegno", this));
  files->addWidget(FileListBox1, 1);
  files->addWidget(suiButton1);
  files->addWidget(Image2, 0, Qt::AlignHCenter);
  auto* points = new QHBoxLayout;
  points->addWidget(new QLabel("N° Punti", this));
  points->addWidget(Label29, 1);
  files->addLayout(points);
  grid->addLayout(files, 0, 0);

  ListBox1 = Named<Compact<QListWidget>>("ListBox1", this);
  ListBox1->installEventFilter(this);
  BitBtn2 = NamedButton("BitBtn2", "Aggiungi", this);
  BitBtn15 = NamedButton("BitBtn15", "Inserisci", this);
  BitBtn1 = NamedButton("BitBtn1", "Rimuovi", this);
  suiButton5 = NamedButton("suiButton5", "su", this);
  suiButton6 = NamedButton("suiButton6", "giù", this);
  suiEdit3 = NamedEdit("suiEdit3", "NewImage", this);
  suiButton9 = NamedButton("suiButton9", "Converti in ILDA", this);
  suiEdit1 = NamedEdit("suiEdit1", "NewFrameList", this);
  suiButton4 = NamedButton("suiButton4", "Converti in Frame list", this);
  auto* list = new QVBoxLayout;
  list->addWidget(new QLabel("Converti lista disegno", this));
  list->addWidget(ListBox1, 1);
  auto* edits = new QGridLayout;
  edits->addWidget(BitBtn2, 0, 0);
  edits->addWidget(BitBtn15, 0, 1);
  edits->addWidget(BitBtn1, 0, 2);
  edits->addWidget(suiButton5, 1, 0);
  edits->addWidget(suiButton6, 1, 1);
  list->addLayout(edits);
  list->addWidget(new QLabel("Nuovo file ILDA", this));
  list->addWidget(suiEdit3);
  list->addWidget(suiButton9);
  list->addWidget(suiEdit1);
  list->addWidget(suiButton4);
  grid->addLayout(list, 0, 1);

  FileListBox2 = new FileListBox("FileListBox2", services_.programFolder / "Frames", "", this);
  suiButton2 = NamedButton("suiButton2", "Espandi la frame list", this);
  auto* frames = new QVBoxLayout;
  frames->addWidget(new QLabel("Frame List", this));
  frames->addWidget(FileListBox2, 1);
  frames->addWidget(suiButton2);
  grid->addLayout(frames, 1, 0, 1, 2);
  grid->setRowStretch(0, 3);
  grid->setRowStretch(1, 1);

  QMenu* drawings = PopupFor(FileListBox1, "PopupMenu1");
  // The pop-up items click the matching buttons, so the menu and the buttons share one path.
  connect(NamedItem(drawings, "Aggiungi1", "Aggiungi"), &QAction::triggered, BitBtn2, &QPushButton::click);
  connect(NamedItem(drawings, "Inserisci1", "Inserisci"), &QAction::triggered, BitBtn15, &QPushButton::click);
  connect(NamedItem(drawings, "Aggiorna1", "Aggiorna"), &QAction::triggered, this, &TForm9::RefreshDrawingFiles);
  connect(NamedItem(drawings, "Rimuovi1", "Rimuovi"), &QAction::triggered, this,
          [this] { TrashSelectedFile(FileListBox1); });
  QMenu* drawingList = PopupFor(ListBox1, "PopupMenu3");
  connect(NamedItem(drawingList, "Rimuovidisegno1", "Rimuovi disegno"), &QAction::triggered, BitBtn1,
          &QPushButton::click);
  connect(NamedItem(drawingList, "clear1", "clear"), &QAction::triggered, this,
          [this] { EditDrawingList(ClearNames); });
  QMenu* frameLists = PopupFor(FileListBox2, "PopupMenu5");
  connect(NamedItem(frameLists, "Espandi1", "Espandi"), &QAction::triggered, this, &TForm9::ExpandClick);

  connect(FileListBox1, &QListWidget::currentRowChanged, this, &TForm9::DrawingFileChosen);
  connect(FileListBox1, &QListWidget::itemDoubleClicked, BitBtn2, &QPushButton::click);
  connect(ListBox1, &QListWidget::itemDoubleClicked, BitBtn1, &QPushButton::click);
  // This keeps drawingList_.current in step with the user's choice. It does not fire while
  // ShowDrawingList rebuilds the box, because signals are blocked there.
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
    drawingList_.current = row;
    // Drawing list entries are bare names, resolved against FileListBox1's current folder.
    if (row >= 0) PreviewDrawing(FileListBox1->folder() / drawingList_.names[row]);
  });
  connect(suiButton1, &QPushButton::clicked, this, &TForm9::FindDrawingClick);
  connect(BitBtn2, &QPushButton::clicked, this,
          [this] { EditDrawingList([this](NameList& l) { AddNames(l, FileListBox1->SelectedNames()); }); });
  connect(BitBtn15, &QPushButton::clicked, this, [this] {
    // Several selected names end up in reverse order, because each one goes in at the current
    // position.
    EditDrawingList([this](NameList& l) { InsertNamesEachAtCurrent(l, FileListBox1->SelectedNames()); });
  });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { EditDrawingList(RemoveCurrent); });
  connect(suiButton5, &QPushButton::clicked, this, [this] { EditDrawingList(MoveCurrentUp); });
  connect(suiButton6, &QPushButton::clicked, this, [this] { EditDrawingList(MoveCurrentDown); });
  connect(suiButton9, &QPushButton::clicked, this, &TForm9::ConvertToIldaClick);
  connect(suiButton4, &QPushButton::clicked, this, &TForm9::ConvertToFrameListClick);
  connect(suiButton2, &QPushButton::clicked, this, &TForm9::ExpandClick);
  return column;
}

QWidget* TForm9::BuildIldaColumn() {
  auto* column = new QWidget(this);
  auto* box = new QVBoxLayout(column);
  box->setContentsMargins(0, 0, 0, 0);
  DriveComboBox1 = Named<QComboBox>("DriveComboBox1", this);
  // The drive choices are the root, the home folder, the program folder and every ready mounted
  // volume, with duplicates removed.
  QStringList roots = {"/", QDir::homePath(), QString::fromStdString(services_.programFolder.string())};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (volume.isValid() && volume.isReady()) roots << volume.rootPath();
  }
  roots.removeDuplicates();
  DriveComboBox1->addItems(roots);
  folders_ = new QFileSystemModel(this);
  folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  folders_->setRootPath("/");
  DirectoryListBox1 = Named<Compact<QTreeView>>("DirectoryListBox1", this);
  DirectoryListBox1->setModel(folders_);
  // Only the name column is shown; size, type and date columns are hidden.
  for (int c = 1; c < folders_->columnCount(); ++c) DirectoryListBox1->hideColumn(c);
  DirectoryListBox1->setHeaderHidden(true);
  FileListBox3 = new FileListBox("FileListBox3", services_.programFolder / "ILDAimage", ".ild", this);
  FileListBox3->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FileListBox3->installEventFilter(this);
  suiButton3 = NamedButton("suiButton3", "Trova ILDA", this);
  suiCheckBox1 = Named<QCheckBox>("suiCheckBox1", "Anteprima ILDA", this);
  Image3 = MakePreviewPicture("Image3", this);
  Label6 = NamedLabel("Label6", "0", this);
  Label5 = NamedLabel("Label5", {}, this);
  suiButton7 = NamedButton("suiButton7", "Lista frame <--ILDA", this);
  suiButton7->setEnabled(false);  // until SetWindows finds "ILD to ilf"

  box->addWidget(DriveComboBox1);
  box->addWidget(DirectoryListBox1, 1);
  box->addWidget(new QLabel("ILDA lib", this));
  box->addWidget(FileListBox3, 2);
  box->addWidget(Label5);
  auto* find = new QHBoxLayout;
  find->addWidget(suiButton3);
  find->addWidget(suiCheckBox1);
  box->addLayout(find);
  auto* preview = new QHBoxLayout;
  preview->addWidget(Image3);
  preview->addWidget(Label6, 1, Qt::AlignBottom);
  box->addLayout(preview);
  box->addWidget(suiButton7);

  QMenu* ilda = PopupFor(FileListBox3, "PopupMenu2");
  connect(NamedItem(ilda, "AggiungiILDA1", "Aggiungi ILDA"), &QAction::triggered, this, [this] {
    // These lambdas read suiButton10 and suiButton12 only when triggered. Those buttons are
    // created later in BuildMergeColumn, so a direct connection made here would receive null.
    suiButton10->click();
  });
  connect(NamedItem(ilda, "InserisciILDA1", "Inserisci ILDA"), &QAction::triggered, this, [this] {
    suiButton12->click();
  });
  connect(NamedItem(ilda, "Anteprima1", "Anteprima"), &QAction::triggered, this, [this] {
    if (FileListBox3->CurrentName().empty()) return;
    LoadIldaPreview(FileListBox3->CurrentPath());
    // SetIldaPreview checks the box with its signals blocked, so the toggled handler does not load
    // the file a second time.
    SetIldaPreview(true);
  });
  connect(NamedItem(ilda, "StoppaAnteprima1", "Stoppa Anteprima"), &QAction::triggered, this,
          [this] { SetIldaPreview(false); });
  connect(NamedItem(ilda, "Aggiorna2", "Aggiorna"), &QAction::triggered, this, &TForm9::RefreshIldaFiles);
  connect(NamedItem(ilda, "Rimuovi2", "Rimuovi"), &QAction::triggered, this,
          [this] { TrashSelectedFile(FileListBox3); });

  connect(DriveComboBox1, &QComboBox::activated, this,
          [this](int i) { ShowIldaFolder(DriveComboBox1->itemText(i)); });
  connect(DirectoryListBox1, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    FileListBox3->SetFolder(folders_->filePath(index).toStdString());
  });
  connect(FileListBox3, &QListWidget::currentRowChanged, this, &TForm9::IldaFileChosen);
  connect(FileListBox3, &QListWidget::itemDoubleClicked, this, [this] { suiButton10->click(); });
  connect(suiButton3, &QPushButton::clicked, this, &TForm9::FindIldaClick);
  // Turning the box off loads nothing; Timer3Timer checks the box and stops drawing.
  connect(suiCheckBox1, &QCheckBox::toggled, this, [this](bool on) {
    if (on && !FileListBox3->CurrentName().empty()) LoadIldaPreview(FileListBox3->CurrentPath());
  });
  connect(suiButton7, &QPushButton::clicked, this, &TForm9::IldaToFrameListClick);
  // The folder tree opens on the ILDA box's starting folder.
  const QModelIndex start = folders_->index(QString::fromStdString(FileListBox3->folder().string()));
  DirectoryListBox1->setCurrentIndex(start);
  DirectoryListBox1->scrollTo(start);
  return column;
}

QWidget* TForm9::BuildMergeColumn() {
  auto* column = new QWidget(this);
  auto* box = new QVBoxLayout(column);
  box->setContentsMargins(0, 0, 0, 0);
  ListBox2 = Named<Compact<QListWidget>>("ListBox2", this);
  ListBox2->setSelectionMode(QAbstractItemView::ExtendedSelection);
  suiButton10 = NamedButton("suiButton10", "Aggiungi", this);
  suiButton12 = NamedButton("suiButton12", "Inserisci", this);
  suiButton11 = NamedButton("suiButton11", "Rimuovi", this);
  suiButton13 = NamedButton("suiButton13", "su", this);
  suiButton14 = NamedButton("suiButton14", "giù", this);
  suiButton15 = NamedButton("suiButton15", "Clear", this);
  suiEdit4 = NamedEdit("suiEdit4", "BinerImage1", this);
  suiButton16 = NamedButton("suiButton16", "Unisci file", this);
  Label15 = NamedLabel("Label15", {}, this);
  box->addWidget(new QLabel("Unisci lista immagine", this));
  box->addWidget(ListBox2, 1);
  box->addWidget(Label15);
  auto* edits = new QGridLayout;
  edits->addWidget(suiButton10, 0, 0);
  edits->addWidget(suiButton12, 0, 1);
  edits->addWidget(suiButton11, 0, 2);
  edits->addWidget(suiButton13, 1, 0);
  edits->addWidget(suiButton14, 1, 1);
  edits->addWidget(suiButton15, 1, 2);
  box->addLayout(edits);
  box->addWidget(new QLabel("Nuovo nome binario ILDA", this));
  box->addWidget(suiEdit4);
  box->addWidget(suiButton16);

  QMenu* merge = PopupFor(ListBox2, "PopupMenu4");
  connect(NamedItem(merge, "RimuoviILDA1", "Rimuovi ILDA"), &QAction::triggered, suiButton11,
          &QPushButton::click);
  connect(NamedItem(merge, "clear2", "clear"), &QAction::triggered, suiButton15, &QPushButton::click);
  connect(NamedItem(merge, "Anteprima2", "Anteprima"), &QAction::triggered, this, [this] {
    if (mergeList_.current < 0) return;
    // Merge list entries are full paths, unlike the drawing list's bare names.
    LoadIldaPreview(mergeList_.names[mergeList_.current]);
    SetIldaPreview(true);
  });
  connect(NamedItem(merge, "StoppaAnteprima2", "Stoppa Anteprima"), &QAction::triggered, this,
          [this] { SetIldaPreview(false); });

  // Full paths are built from the folder shown at click time, so entries stay valid after the ILDA
  // box moves to another folder.
  const auto paths = [this] {
    std::vector<std::string> selected;
    for (const std::string& name : FileListBox3->SelectedNames()) {
      selected.push_back((FileListBox3->folder() / name).string());
    }
    return selected;
  };
  connect(suiButton10, &QPushButton::clicked, this,
          [this, paths] { EditMergeList([&](NameList& l) { AddNames(l, paths()); }); });
  connect(suiButton12, &QPushButton::clicked, this,
          [this, paths] { EditMergeList([&](NameList& l) { InsertNamesEachAtCurrent(l, paths()); }); });
  connect(suiButton11, &QPushButton::clicked, this, &TForm9::RemoveSelectedMergeEntries);
  connect(suiButton13, &QPushButton::clicked, this, [this] { EditMergeList(MoveCurrentUp); });
  connect(suiButton14, &QPushButton::clicked, this, [this] { EditMergeList(MoveCurrentDown); });
  connect(suiButton15, &QPushButton::clicked, this, [this] { EditMergeList(ClearNames); });
  connect(suiButton16, &QPushButton::clicked, this, &TForm9::MergeClick);
  connect(ListBox2, &QListWidget::itemDoubleClicked, suiButton11, &QPushButton::click);
  connect(ListBox2, &QListWidget::currentRowChanged, this, [this](int row) {
    mergeList_.current = row;
    MergeEntryChosen();
  });
  return column;
}

void TForm9::SetWindows(const std::vector<QWidget*>& windows) {
  const auto find = [&](const char* name) { return FindWindow(windows, name); };
  // ConnectWindowItems wires the menu items gathered in BuildMenus to the windows found in this
  // list.
  ConnectWindowItems(windowItems_, windows);
  launcher_ = find("TForm15");
  rescanItem_->setEnabled(launcher_ != nullptr);
  exitItem_->setEnabled(launcher_ != nullptr);
  ildToIlf_ = qobject_cast<TForm22*>(find("TForm22"));
  suiButton7->setEnabled(ildToIlf_ != nullptr);
  // UniqueConnection keeps a second SetWindows call from connecting the refresh twice. A frame
  // list written by TForm22 then shows up in FileListBox2.
  if (ildToIlf_ != nullptr) {
    connect(ildToIlf_, &TForm22::frameListWritten, FileListBox2, &FileListBox::Refresh,
            Qt::UniqueConnection);
  }
}

// --- Work lists ----------------------------------------------------------------------------

void TForm9::EditDrawingList(const std::function<void(NameList&)>& edit) {
  edit(drawingList_);
  ShowDrawingList();
}

void TForm9::EditMergeList(const std::function<void(NameList&)>& edit) {
  edit(mergeList_);
  ShowMergeList();
}

void TForm9::ShowDrawingList() {
  {
    // Without the blocker, clear() and setCurrentRow would fire currentRowChanged and overwrite
    // drawingList_.current with intermediate rows.
    const QSignalBlocker blocker(ListBox1);
    ListBox1->clear();
    for (const std::string& name : drawingList_.names) ListBox1->addItem(Shown(name));
    ListBox1->setCurrentRow(drawingList_.current);
  }
  // The preview is refreshed here by hand, because the blocked signal does not run the selection
  // handler.
  if (drawingList_.current >= 0) {
    PreviewDrawing(FileListBox1->folder() / drawingList_.names[drawingList_.current]);
  }
}

void TForm9::ShowMergeList() {
  const QSignalBlocker blocker(ListBox2);
  ListBox2->clear();
  for (const std::string& path : mergeList_.names) {
    // Each item shows the file name, and its tooltip shows the full path.
    auto* item = new QListWidgetItem(ShownName(path), ListBox2);
    item->setToolTip(Shown(path));
  }
  ListBox2->setCurrentRow(mergeList_.current);
}

void TForm9::RemoveSelectedMergeEntries() {
  std::vector<int> rows;
  for (const QModelIndex& index : ListBox2->selectionModel()->selectedRows()) rows.push_back(index.row());
  // With no rows selected, the current entry is removed. RemovePositions sorts and removes
  // duplicates itself.
  if (rows.empty() && mergeList_.current >= 0) rows.push_back(mergeList_.current);
  EditMergeList([&](NameList& l) { RemovePositions(l, rows); });
}

std::vector<fs::path> TForm9::DrawingListPaths() const {
  std::vector<fs::path> paths;
  for (const std::string& name : drawingList_.names) paths.push_back(FileListBox1->folder() / name);
  return paths;
}

// --- Conversions ---------------------------------------------------------------------------

bool TForm9::MayReplace(const fs::path& path, const QString& question) {
  std::error_code ec;
  // An error from exists counts as no file, so no question is asked.
  if (!fs::exists(path, ec)) return true;
  return services_.dialogs.Question(this, question) == Answer::Yes;
}

void TForm9::ConvertToIldaClick() {
  if (drawingList_.names.empty()) return;
  // An error is shown in the message label, while an empty name with no error returns silently.
  const NewFileName name = MakeNewFileName(suiEdit3->text().toStdString(), ".ild");
  if (!name.error.empty()) return ShowMessage(QString::fromUtf8(name.error));
  if (name.name.empty()) return;
  const fs::path path = FileListBox3->folder() / name.name;
  if (!MayReplace(path, "Image exit do you want to save?")) return;
  TILDAimage image;
  // The file is saved only when the conversion succeeded, and one message covers a failure at
  // either step.
  Status s = DrawingsToIlda(DrawingListPaths(), image);
  if (s.ok()) s = SaveIlda(path, image);
  if (!s.ok()) return ShowMessage(Shown(s.error));
  // The new file is selected in the ILDA box and, when the preview is on, it is loaded.
  FileListBox3->RefreshSelecting(name.name);
  if (suiCheckBox1->isChecked()) LoadIldaPreview(path);
}

void TForm9::MergeClick() {
  if (mergeList_.names.empty()) return;
  const NewFileName name = MakeNewFileName(suiEdit4->text().toStdString(), ".ild");
  if (!name.error.empty()) return ShowMessage(QString::fromUtf8(name.error));
  if (name.name.empty()) return;
  const fs::path path = FileListBox3->folder() / name.name;
  if (!MayReplace(path, "ILDA exit do you want to save?")) return;
  const std::vector<fs::path> files(mergeList_.names.begin(), mergeList_.names.end());
  TILDAimage merged;
  // A damaged entry is named; the frames read before the damage are still merged.
  if (const Status read = MergeIlda(files, merged); !read.ok()) {
    // After the message, the merge continues and whatever was read is saved.
    services_.dialogs.Message(this, Shown(read.error));
  }
  if (const Status s = SaveIlda(path, merged); !s.ok()) return ShowMessage(Shown(s.error));
  FileListBox3->RefreshSelecting(name.name);
  if (suiCheckBox1->isChecked()) LoadIldaPreview(path);
}

void TForm9::ConvertToFrameListClick() {
  // A blank name is replaced by "newframe" in the edit itself before it is checked.
  if (suiEdit1->text().trimmed().isEmpty()) suiEdit1->setText("newframe");
  const NewFileName name = MakeNewFileName(suiEdit1->text().toStdString(), ".ilf");
  if (!name.error.empty()) return ShowMessage(QString::fromUtf8(name.error));
  // Frame lists always go to the program's Frames folder, the same folder FileListBox2 lists.
  const fs::path path = services_.programFolder / "Frames" / name.name;
  if (!MayReplace(path, "Frame list have exists,Replace it?")) return;
  FrameList frames;
  Status s = DrawingsToFrameList(DrawingListPaths(), frames);
  if (s.ok()) s = SaveFrameList(path, frames);
  if (!s.ok()) return ShowMessage(Shown(s.error));
  FileListBox2->Refresh();
}

void TForm9::IldaToFrameListClick() {
  if (ildToIlf_ == nullptr || FileListBox3->CurrentName().empty()) return;
  const fs::path source = FileListBox3->CurrentPath();
  std::error_code ec;
  // A source file that has vanished only triggers a refresh of the ILDA box.
  if (!fs::exists(source, ec)) return RefreshIldaFiles();
  const std::string base = NameStem(FileListBox3->CurrentName());
  if (base.empty()) return;
  const std::string frameList = base + ".ilf";
  // The dialog learns the frame list name before the replace question, even when the user then
  // declines.
  ildToIlf_->SetFrameListName(frameList);
  if (!MayReplace(services_.programFolder / "Frames" / frameList,
                  "Frame list have exists,Replace it?")) {
    return;
  }
  TILDAimage image;
  // A load error is reported, but the frames read before it are still converted.
  if (const Status s = LoadIlda(source, image); !s.ok()) {
    services_.dialogs.Message(this, QString::fromStdString(FileErrorText(source, s, false)));
  }
  FrameList frames = IldaToFrames(image);
  if (frames.empty()) return ShowMessage("Nessun frame!");
  ildToIlf_->Prepare(std::move(frames));
  // Drawings are written only when the dialog is accepted and CreateDrawings reports true.
  if (ildToIlf_->exec() != QDialog::Accepted || !ildToIlf_->CreateDrawings()) return;
  const std::vector<std::string> written = WriteNumberedDrawings(ildToIlf_->WorkingFrames(), base);
  if (written.empty()) return;
  // The drawing list is replaced by the new drawings, unlike ExpandClick, which appends to it.
  EditDrawingList([&](NameList& l) {
    ClearNames(l);
    AddNames(l, written);
  });
  FileListBox1->Refresh();
}

void TForm9::ExpandClick() {
  if (FileListBox2->CurrentName().empty()) return;
  const fs::path path = FileListBox2->CurrentPath();
  const std::string base = NameStem(FileListBox2->CurrentName());
  if (base.empty()) return;
  FrameList frames;
  if (const Status s = LoadFrameList(path, frames); !s.ok()) {
    // Nothing is written from a list that is not whole.
    return services_.dialogs.Message(this, QString::fromStdString(FileErrorText(path, s, true)));
  }
  // Nothing is added when the user declines the replace question or nothing was written, because
  // written is then empty.
  const std::vector<std::string> written = WriteNumberedDrawings(frames, base);
  EditDrawingList([&](NameList& l) { AddNames(l, written); });
}

std::vector<std::string> TForm9::WriteNumberedDrawings(const FrameList& frames,
                                                       const std::string& base) {
  const fs::path folder = FileListBox1->folder();
  // One question covers the whole batch and names the first existing file.
  if (const auto existing = FirstExistingNumberedDrawing(folder, base, frames.size())) {
    const QString question = "Il file esiste già, vuoi sostituirlo?\n" + Shown(*existing);
    if (services_.dialogs.Question(this, question) != Answer::Yes) return {};
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  QProgressDialog progress("Scrittura dei disegni...", "Annulla", 0, int(frames.size()), this);
  progress.setObjectName("ProgressDialog");
  progress.setWindowModality(Qt::WindowModal);
  // The dialog appears only when writing lasts longer than kProgressAfterMs.
  progress.setMinimumDuration(kProgressAfterMs);
  std::vector<std::string> written;
  // The callback returns false once Cancel is pressed, which stops FramesToDrawings. The names
  // already written are still returned and counted in the message.
  const Status s = FramesToDrawings(frames, folder, base, written, [&](std::size_t done) {
    progress.setValue(int(done));
    return !progress.wasCanceled();
  });
  progress.reset();
  QString said = QString("%1 disegni scritti").arg(written.size());
  if (!s.ok()) said += ": " + Shown(s.error);
  ShowMessage(said);
  return written;
}

// --- Finds ---------------------------------------------------------------------------------

void TForm9::FindDrawingClick() {
  // A cancelled or blank answer does nothing.
  const auto answer = services_.dialogs.Input(this, "Trova disegno", "disegno", "drawing1");
  if (!answer || answer->trimmed().isEmpty()) return;
  const std::string name = WithExactExtension(answer->trimmed().toStdString(), ".ddr");
  const int row = FileListBox1->RowIgnoringCase(name);
  if (row < 0) return ShowMessage("Nessun disegno!");
  FileListBox1->SelectOnly(row);
}

void TForm9::FindIldaClick() {
  const auto answer = services_.dialogs.Input(this, "Trova ILDA", "Nuovo file ILDA", "Image1");
  if (!answer || answer->trimmed().isEmpty()) return;
  const std::string name = WithExactExtension(answer->trimmed().toStdString(), ".ild");
  const int row = FileListBox3->RowIgnoringCase(name);
  if (row < 0) return ShowMessage("Nessuna immagine!");
  FileListBox3->SelectOnly(row);
}

// --- Files and previews --------------------------------------------------------------------

void TForm9::RefreshListsClick() {
  RefreshDrawingFiles();
  RefreshIldaFiles();
}

void TForm9::RefreshDrawingFiles() { FileListBox1->Refresh(); }

void TForm9::RefreshIldaFiles() {
  FileListBox3->Refresh();
  // The current file's preview is reloaded, since its contents may have changed on disk.
  if (!FileListBox3->CurrentName().empty()) LoadIldaPreview(FileListBox3->CurrentPath());
}

void TForm9::ShowIldaFolder(const QString& folder) {
  // The tree's root and the ILDA box both move to the chosen drive or folder.
  DirectoryListBox1->setRootIndex(folders_->index(folder));
  FileListBox3->SetFolder(folder.toStdString());
}

void TForm9::DrawingFileChosen() {
  if (!FileListBox1->CurrentName().empty()) PreviewDrawing(FileListBox1->CurrentPath());
}

void TForm9::PreviewDrawing(const fs::path& path) {
  const DrawingPreview preview = daved::PreviewDrawing(path);
  if (!preview.status.ok()) return;  // a drawing that vanished leaves the preview as it was
  Image2->setPixmap(QPixmap::fromImage(preview.picture));
  Label29->setText(QString::number(preview.points));
}

void TForm9::IldaFileChosen() {
  if (FileListBox3->CurrentName().empty()) return;
  const fs::path path = FileListBox3->CurrentPath();
  std::error_code ec;
  // A size that cannot be read leaves the labels unchanged and skips the preview.
  const auto size = fs::file_size(path, ec);
  if (ec) return;
  Label5->setText(QString::fromStdString(SizeLabelText(size)));
  FileListBox3->setToolTip(QString::fromStdString(SizeText(size)));
  if (suiCheckBox1->isChecked()) LoadIldaPreview(path);
}

void TForm9::MergeEntryChosen() {
  if (mergeList_.current < 0) return;
  const fs::path path = mergeList_.names[mergeList_.current];
  std::error_code ec;
  // Here a size error only skips the labels, and the preview still loads.
  const auto size = fs::file_size(path, ec);
  if (!ec) {
    Label15->setText(QString::fromStdString(SizeLabelText(size)));
    ListBox2->setToolTip(QString::fromStdString(SizeText(size)));
  }
  if (suiCheckBox1->isChecked()) LoadIldaPreview(path);
}

void TForm9::LoadIldaPreview(const fs::path& path) {
  TILDAimage image;
  // A damaged file previews the frames read before the damage.
  LoadIlda(path, image);
  // The previous preview is replaced and the animation restarts at the first frame.
  preview_ = std::move(image);
  previewCounter_ = 0;
}

void TForm9::SetIldaPreview(bool on) {
  const QSignalBlocker blocker(suiCheckBox1);  // the pop-ups load the file themselves
  suiCheckBox1->setChecked(on);
}

void TForm9::Timer3Timer() {
  if (preview_.frames.empty() || !suiCheckBox1->isChecked()) return;
  // The counter wraps over the frames: with 3 frames a counter of 4 shows index 1, labelled "2".
  const std::size_t number = previewCounter_ % preview_.frames.size();
  const TILDAframe& frame = preview_.frames[number];
  QImage picture = IldaPreviewPicture(frame);
  {
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setPointSize(5);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The frame number is drawn 1-based in the top left corner of the picture.
    painter.drawText(QRect(1, 0, 126, 20), Qt::AlignLeft | Qt::AlignTop, QString::number(number + 1));
  }
  Image3->setPixmap(QPixmap::fromImage(picture));
  Label6->setText(QString::number(frame.points.size()));
  ++previewCounter_;
}

void TForm9::TrashSelectedFile(FileListBox* list) {
  const int row = list->currentRow();
  if (row < 0) return;
  const std::string name = list->CurrentName();
  const fs::path path = list->CurrentPath();
  const QString question = "Vuoi spostare nel cestino il file " + Shown(name) + "?";
  if (services_.dialogs.Question(this, question) != Answer::Yes) return;
  if (!QFile::moveToTrash(QString::fromStdString(path.string()))) {
    services_.dialogs.Message(
        this, "Impossibile spostare nel cestino il file " + Shown(name) + ": il file resta dov'è.");
    return;
  }
  // The names are taken before the refresh, so the neighbour of the removed row can be found.
  const std::vector<std::string> before = list->names();
  // The neighbour: the next file, or the previous one when the last went.
  const std::string neighbour =
      row + 1 < int(before.size()) ? before[row + 1] : (row > 0 ? before[row - 1] : std::string());
  list->RefreshSelecting(neighbour);
  // When the last ILDA file is gone, the preview box is unchecked.
  if (list == FileListBox3 && list->names().empty()) SetIldaPreview(false);
}

void TForm9::ShowMessage(const QString& text) { Label18->setText(text); }

void TForm9::showEvent(QShowEvent* event) {
  Timer3->start();  // nothing is seen while hidden
  QWidget::showEvent(event);
}

void TForm9::hideEvent(QHideEvent* event) {
  Timer3->stop();
  QWidget::hideEvent(event);
}

bool TForm9::eventFilter(QObject* watched, QEvent* event) {
  // On a file box, Delete moves the file to the trash; on ListBox1 it removes the current entry.
  // Either case consumes the key.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    if (watched == FileListBox1 || watched == FileListBox3) {
      TrashSelectedFile(static_cast<FileListBox*>(watched));
      return true;
    }
    if (watched == ListBox1) {
      BitBtn1->click();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace daved
