/*
 * Main segment editor window: a SegmentDocument in document_ holds all state. The window shows
 * that state in a row grid, pages of drawing thumbnails, the segment's effect list, colour-mode
 * panels and an effect library. Almost every command follows one order: CommitCell so a cell still
 * being typed reaches the document, one document_ call returning a SegmentOutcome, then Show,
 * which reports it and redraws everything from the document. Widgets are refilled with their
 * signals blocked, so a redraw never turns back into a command. Thumbnails come from thumbnails_,
 * shared by the grid model and the page slots. The colour mode lives in services_.output.settings,
 * shared with the output settings window. Links to the other windows arrive through SetWindows;
 * until then the commands that need them do nothing.
 */
#include "segments/ui/segment_editor_window.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "convert/ui/file_list_box.h"
#include "convert/ui/frame_list_builder_window.h"
#include "editor/file_commands.h"
#include "editor/ui/drawing_editor_window.h"
#include "formats/file_io.h"
#include "formats/integer_text.h"
#include "formats/text_encoding.h"
#include "output/output_settings_controls.h"
#include "segments/ui/effect_editor_window.h"
#include "segments/ui/segment_play_controls.h"
#include "ui/named_controls.h"
#include "ui/window_items.h"

namespace daved {
namespace {

// The window title.
const QString kCaption = QStringLiteral("Modifica segmento");
constexpr int kGridColumns = 19;
constexpr int kPhotoColumn = 4;
constexpr char kSegmentFilter[] = "SEC(*.sec)";
constexpr char kFrameListFilter[] = "ilf(*.ilf)";
constexpr char kEffectListFilter[] = "ecl(*.ecl)";
constexpr char kMusicFolder[] = "Music";
// The starting text of the "Tempo" box, which gives the time of rows added or inserted.
constexpr char kInitialTime[] = "100";
// The smallest height of the lists; the grid adds one thumbnail's height to it, so at least one
// picture row fits.
constexpr int kListMinimumHeight = 80;

// The nine panels that are not shown, beside the twelve of the output settings window.
constexpr std::array<int32_t, 9> kHiddenPanelModes = {21, 32, 43, 54, 65, 207, 220, 228, 243};

// The "colore(&C)" items, in the order of the panels of kColourPanels.
struct ColourItem {
  const char* name;
  const char* text;
};
// BuildMenus pairs item i with kColourPanels[i].mode, so the two arrays must stay in the same
// order, and kColourPanels must hold at least twelve entries.
constexpr std::array<ColourItem, 12> kColourItems = {{
    {"originalcolorAuto1", "original color:Auto(&A)"},
    {"SegnalecolorealternatoRAND11", "Segnale colore alternato RAND 1(&Q)"},
    {"ColorimultiplialternatiRAND21", "Colori multipli alternati RAND 2 (&E)"},
    {"AmbulatoryRand31", "AmbulatoryRand3(&F)"},
    {"Black1", "Black(&B)"},
    {"Bianco1", "Bianco(&W)"},
    {"Rosso1", "Rosso(&R)"},
    {"Giallo1", "Giallo(&Y)"},
    {"Verde1", "Verde(&G)"},
    {"Ciano1", "Ciano(&C)"},
    {"Blu1", "Blu(&L)"},
    {"Magenta1", "Magenta(&M)"},
}};

// Menu entries of the main bar that show another window.
struct WindowEntry {
  const char* name;
  const char* text;
  const char* window;
};
// Each entry becomes an action placed straight on the menu bar; windowLinks_ shows the named
// window when it is triggered.
constexpr std::array kWindowEntries = {
    WindowEntry{"Modificafigura1", "Modifica figura(&D)", "TForm1"},
    WindowEntry{"Modificaveloce1", "Modifica veloce", "TForm4"},
    WindowEntry{"Visualizzamodifica1", "Visualizza modifica (&U)", "TForm8"},
    WindowEntry{"Converti1", "Converti (&I)", "TForm9"},
    WindowEntry{"Modificatesto1", "Modifica testo", "TForm6"},
    WindowEntry{"Finestraprincipale1", "Finestra principale (&K)", "TForm15"},
};

// std::string to QString through fromStdString, that is as UTF-8.
QString Text(const std::string& text) { return QString::fromStdString(text); }
// Paths as the file system spells them, whatever their bytes.
QString PathText(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }
// The reverse of PathText: QFile::encodeName gives the local file-name bytes of the text.
std::filesystem::path PathOf(const QString& name) { return QFile::encodeName(name).toStdString(); }

// A slot without a drawing is a plain grey square. A selected slot gets a 2-pixel red frame drawn
// on the rectangle from 1 to 63, so the pen, centred on that edge, covers pixels 0 to 64 and stays
// inside the picture.
QPixmap SlotPicture(const QImage* thumbnail, bool selected) {
  QPixmap picture(kSegmentThumbnailSize, kSegmentThumbnailSize);
  if (thumbnail != nullptr) {
    picture = QPixmap::fromImage(*thumbnail);
  } else {
    picture.fill(Qt::gray);
  }
  if (selected) {
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::red, 2));
    painter.drawRect(QRectF(1, 1, kSegmentThumbnailSize - 2, kSegmentThumbnailSize - 2));
  }
  return picture;
}

}  // namespace

// The rows of the document as the grid shows them: four typed cells, the drawn "Foto" and the
// fourteen columns that hold nothing. Only the rows in view are asked for their pictures.
class SegmentRowsModel : public QAbstractTableModel {
 public:
  // The model holds references to the window's document_ and thumbnails_, so it must not outlive
  // them. typed_ receives the outcome of every cell edit.
  SegmentRowsModel(SegmentDocument& document, ThumbnailCache& thumbnails,
                   std::function<void(const SegmentOutcome&)> typed, QObject* parent)
      : QAbstractTableModel(parent),
        document_(document),
        thumbnails_(thumbnails),
        typed_(std::move(typed)) {}

  // A flat table: only the invisible root has rows.
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(document_.rows().size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : kGridColumns;
  }

  // Expects index.row() to be within the document's rows; the views only ask for indexes the row
  // count allows.
  QVariant data(const QModelIndex& index, int role) const override {
    const RowCells& cells = document_.rows()[std::size_t(index.row())];
    if (index.column() <= kColourColumn && (role == Qt::DisplayRole || role == Qt::EditRole)) {
      return Text(cells[std::size_t(index.column())]);
    }
    if (index.column() == kPhotoColumn && role == Qt::DecorationRole) {
      // The "Foto" picture follows the row's number cell. A number that is not an integer, is
      // negative or is past the last drawing gives no picture; for example "7" with five drawings
      // shows an empty cell.
      const std::optional<int32_t> number = ParseInt32(cells[kNumberColumn]);
      const auto& drawings = document_.drawings();
      if (!number || *number < 0 || std::size_t(*number) >= drawings.size()) return {};
      // Unlike the page slots, an empty drawing text still gets a picture here, the black one the
      // cache makes for it.
      return QPixmap::fromImage(thumbnails_.Get(drawings[std::size_t(*number)]));
    }
    return {};
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 1 on the left, while the model itself counts from 0.
    if (orientation == Qt::Vertical) return section + 1;
    static const std::array<const char*, 5> kCaptions = {"Numeri", "Tempo", "Effetto", "colore",
                                                         "Foto"};
    if (section < int(kCaptions.size()))
      return QString::fromLatin1(kCaptions[std::size_t(section)]);
    // Columns past the five captions are lettered from 'E': column 5 is "E" and column 18, the
    // last of kGridColumns, is "R".
    return QString(QChar(u'E' + (section - int(kCaptions.size()))));
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only the typed columns accept an editor; "Foto" and the empty columns stay read-only.
    if (index.column() <= kColourColumn) flags |= Qt::ItemIsEditable;
    return flags;
  }

  // The document decides whether the typed text is taken, and typed_ shows any error it reports. A
  // refusal returns false, so the view keeps showing the document's value.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || index.column() > kColourColumn) return false;
    const SegmentOutcome outcome =
        document_.SetCell(index.row(), index.column(), value.toString().toStdString());
    typed_(outcome);
    if (!outcome.done) return false;
    // The whole row up to "Foto" is repainted, because changing the number cell changes the
    // picture.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kPhotoColumn));
    return true;
  }

  // An empty reset: after any document change the row count and every cell are read again.
  void Reload() {
    beginResetModel();
    endResetModel();
  }

 private:
  SegmentDocument& document_;
  ThumbnailCache& thumbnails_;
  std::function<void(const SegmentOutcome&)> typed_;
};

// The "Foto" cells: the row's thumbnail at its own size (an icon size of 64 would also widen
// the grid's headers).
class PhotoDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // With an empty index the base paint draws only what the option carries, the background and the
  // selection, without text or icon; the picture is then centred in the cell.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, QModelIndex());  // background and selection
    const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
    if (picture.isNull()) return;
    QRect place(QPoint(0, 0), picture.size());
    place.moveCenter(option.rect.center());
    painter->drawPixmap(place, picture);
  }
  // Each cell asks for one full thumbnail; the rows themselves are fixed by the vertical header.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {kSegmentThumbnailSize, kSegmentThumbnailSize};
  }
};

// The grid, able to store a cell that is being typed before a command runs.
class SegmentGrid : public QTableView {
 public:
  using QTableView::QTableView;

  // Commands read the document, not the editor, so text still being typed would otherwise be
  // missed by them. Only a focused widget inside the viewport is taken as the cell's editor.
  // commitData passes its text through setData, and closing the editor ends the editing state.
  void CommitEditor() {
    if (state() != EditingState) return;
    QWidget* editor = focusWidget();  // the cell's editor took the focus when it opened
    if (editor == nullptr || !viewport()->isAncestorOf(editor)) return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
};

// playControls_ is created before BuildControls and BuildMenus, because both connect buttons and
// items to it.
TForm5::TForm5(WindowServices& services, QWidget* parent)
    : QMainWindow(parent), services_(services) {
  setObjectName("TForm5");
  setWindowTitle(kCaption);
  playControls_ = new SegmentPlayControls(services_, PlaySource(), this);
  BuildControls();
  BuildMenus();
  // The library, the default effect list and the first page; a new segment has nothing to save.
  ShowStatus(kStartMessage);
  playControls_->CheckMusicPlayer();
  FileListBox1->Refresh();
  // A failure to load the default list only reaches the status line, not a dialog.
  const SegmentOutcome loaded = document_.LoadDefaultEffectList(Folder(kEffectListFolder));
  if (!loaded.error.empty()) ShowStatus(Text(loaded.error));
  // Marks the document unmodified after that load, so closing a fresh window asks nothing.
  document_.SetUnmodified();
  ShowAll();
}

TForm5::~TForm5() = default;

// --- Building ------------------------------------------------------------------------------

void TForm5::BuildControls() {
  auto* toolBar = addToolBar("ToolBar1");
  toolBar->setObjectName("ToolBar1");
  toolBar->setMovable(false);
  // Each toggle sets its flag from its own check state; the menu items are separate controls.
  SegmentPlayControls* plays = playControls_;
  // "Riproduzione", "Stop" and "Settaggio" are plain buttons; the others are checkable, and
  // clicked passes their new check state to the setter.
  connect(NamedToolButton("ToolButton1", "Riproduzione", false, toolBar), &QToolButton::clicked,
          this, &TForm5::PlaySegmentClick);
  connect(NamedToolButton("ToolButton5", "Ripetizione", true, toolBar), &QToolButton::clicked,
          plays, &SegmentPlayControls::SetLoop);
  connect(NamedToolButton("ToolButton8", "Stop", false, toolBar), &QToolButton::clicked, plays,
          &SegmentPlayControls::Stop);
  connect(NamedToolButton("ToolButton9", "Invert X", true, toolBar), &QToolButton::clicked, plays,
          &SegmentPlayControls::SetInvertX);
  connect(NamedToolButton("ToolButton3", "Invert Y", true, toolBar), &QToolButton::clicked, plays,
          &SegmentPlayControls::SetInvertY);
  connect(NamedToolButton("ToolButton10", "Pausa", true, toolBar), &QToolButton::clicked, plays,
          &SegmentPlayControls::SetPause);
  auto* settings = NamedToolButton("ToolButton2", "Settaggio", false, toolBar);
  // "Settaggio" has no slot of its own; windowLinks_ shows the output settings window.
  windowLinks_.Shows(settings, "TForm13");

  auto* central = new QWidget(this);
  setCentralWidget(central);

  // The segment: its name, its file commands, the time of new rows and the music.
  suiEdit1 = Named<QLineEdit>("suiEdit1", central);
  // The segment name is only shown here; ShowAll rewrites it from the document.
  suiEdit1->setReadOnly(true);
  // Up to nine digits, so the time always fits an int32 (999999999 is below 2147483647); an empty
  // box is accepted and left to the document to judge.
  suiEdit2 = Named<QLineEdit>("suiEdit2", QString::fromLatin1(kInitialTime), central);
  suiEdit2->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), suiEdit2));
  suiEdit2->setMaximumWidth(80);
  // The music path as shown; PlaySource reads this box at play time.
  suiEdit3 = Named<QLineEdit>("suiEdit3", central);
  auto* music = NamedButton("Button1", "Trova..", central);
  connect(music, &QPushButton::clicked, this, &TForm5::ChooseMusicClick);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Segmento:", central));
  top->addWidget(suiEdit1, 2);
  const std::array<std::tuple<const char*, const char*, void (TForm5::*)()>, 4> files = {{
      {"BitBtn4", "Nuovo", &TForm5::NewSegmentClick},
      {"BitBtn17", "Apri ", &TForm5::OpenSegmentClick},
      {"BitBtn5", "Salva ", &TForm5::SaveSegmentClick},
      {"BitBtn16", "Salva con nome", &TForm5::SaveSegmentAsClick},
  }};
  for (const auto& [name, text, slot] : files) {
    top->addWidget(CommandButton(name, text, slot, central));
  }
  top->addWidget(new QLabel("Tempo", central));
  top->addWidget(suiEdit2);
  top->addWidget(new QLabel("Musica:", central));
  top->addWidget(suiEdit3, 3);
  top->addWidget(music);

  // The rows, with their buttons beside them.
  rowsModel_ = new SegmentRowsModel(
      document_, thumbnails_,
      [this](const SegmentOutcome& outcome) {
        // Cell edits show only the outcome's error, as a dialog; the grid itself repaints through
        // setData.
        if (!outcome.error.empty()) services_.dialogs.Message(this, Text(outcome.error));
      },
      this);
  suiStringGrid1 = new SegmentGrid(central);
  suiStringGrid1->setObjectName("suiStringGrid1");
  suiStringGrid1->setModel(rowsModel_);
  suiStringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  suiStringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  // Fixed rows 66 pixels high: a 64-pixel picture with a pixel spare at top and bottom.
  suiStringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  suiStringGrid1->verticalHeader()->setDefaultSectionSize(kSegmentThumbnailSize + 2);
  suiStringGrid1->setItemDelegateForColumn(kPhotoColumn, new PhotoDelegate(suiStringGrid1));
  // The lists take the room left, whatever they hold, so the window fits a laptop screen.
  suiStringGrid1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  // 144 pixels at least: the list minimum plus one thumbnail row.
  suiStringGrid1->setMinimumHeight(kListMinimumHeight + kSegmentThumbnailSize);
  // The grid places its headers itself; no layout asks them for a size.
  suiStringGrid1->horizontalHeader()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  // Header sizes are left to the grid, so a large content never makes the window grow.
  suiStringGrid1->verticalHeader()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  // Narrow default columns, with room for the effect name in "Effetto" and the picture plus 8
  // pixels in "Foto".
  suiStringGrid1->horizontalHeader()->setDefaultSectionSize(48);
  suiStringGrid1->setColumnWidth(kEffectColumn, 110);
  suiStringGrid1->setColumnWidth(kPhotoColumn, kSegmentThumbnailSize + 8);
  suiStringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  // Only a real change of row reaches RowChosen; ShowAll sets the current index with these signals
  // blocked, so a redraw never selects again.
  connect(suiStringGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid() && current.row() != document_.currentRow())
              RowChosen(current.row());
          });
  // A right-click on a row makes it current first, so the menu's "Rimuovi" acts on that row; a
  // click on empty space keeps the current row.
  connect(suiStringGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex index = suiStringGrid1->indexAt(at);
    if (index.isValid()) RowChosen(index.row());
    gridMenu_->popup(suiStringGrid1->viewport()->mapToGlobal(at));
  });

  auto* rowButtons = new QVBoxLayout;
  const std::array<std::tuple<const char*, const char*, void (TForm5::*)()>, 5> rowCommands = {{
      {"suiButton3", "Su", &TForm5::MoveRowUpClick},
      {"suiButton4", "Giu", &TForm5::MoveRowDownClick},
      {"BitBtn2", "Rimuovi", &TForm5::RemoveRowClick},
      {"suiButton2", "Aggiungi un segmento", &TForm5::AddRowClick},
      {"suiButton7", "Inserisci un segmento", &TForm5::InsertRowClick},
  }};
  for (const auto& [name, text, slot] : rowCommands) {
    rowButtons->addWidget(CommandButton(name, text, slot, central));
  }
  rowButtons->addStretch();

  auto* middle = new QHBoxLayout;
  middle->addWidget(suiStringGrid1, 1);
  middle->addLayout(rowButtons);
  middle->addWidget(BuildEffectColumn());

  // Status messages are shown in red beside "Messaggio:".
  Label18 = NamedLabel("Label18", QString(), central);
  Label18->setStyleSheet("color: red");
  auto* status = new QHBoxLayout;
  status->addWidget(new QLabel("Messaggio:", central));
  status->addWidget(Label18, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(BuildThumbnails());
  bottom->addWidget(BuildPalette());
  bottom->addWidget(BuildLibrary());
  bottom->addStretch();

  // Top bar, the grid with its buttons, the thumbnails with palette and library, then the status
  // line.
  auto* layout = new QVBoxLayout(central);
  layout->addLayout(top);
  layout->addLayout(middle, 1);
  layout->addLayout(bottom);
  layout->addLayout(status);
}

// Creates the button and connects its clicked signal to the given member slot of this window.
QPushButton* TForm5::CommandButton(const char* name, const char* text, void (TForm5::*slot)(),
                                   QWidget* parent) {
  auto* button = NamedButton(name, text, parent);
  connect(button, &QPushButton::clicked, this, slot);
  return button;
}

QWidget* TForm5::BuildEffectColumn() {
  auto* column = new QWidget(this);
  // The column takes only the width its contents ask for, leaving the rest to the grid.
  column->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* listBox = new QGroupBox("Lista effetti (questo segmento)", column);
  Label1 = NamedLabel("Label1", QString(), listBox);
  ListBox1 = Named<QListWidget>("ListBox1", listBox);
  ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
  ListBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  ListBox1->setMinimumHeight(kListMinimumHeight);
  // Picking an effect in the list selects it in the document and tells the play controls. The
  // comparison skips rows the document already has, such as those set by ShowEffectList or
  // RowChosen, which also block this signal.
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row != document_.selectedEffect()) {
      document_.SelectEffect(row);
      playControls_->EffectsChanged();
    }
  });
  // The menu acts on the list's current selection; a right-click does not change it.
  connect(ListBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    effectListMenu_->popup(ListBox1->viewport()->mapToGlobal(at));
  });
  auto* listLayout = new QGridLayout(listBox);
  listLayout->addWidget(Label1, 0, 0, 1, 2);
  listLayout->addWidget(ListBox1, 1, 0, 1, 2);
  const std::array<std::tuple<const char*, const char*, void (TForm5::*)()>, 4> listFiles = {{
      {"suiButton1", "Apri lista effetti", &TForm5::OpenEffectListClick},
      {"suiButton8", "Carica lista effetti default", &TForm5::LoadDefaultEffectListClick},
      {"suiButton9", "Salva lista effetti", &TForm5::SaveEffectListClick},
      {"suiButton10", "Salva lista effetti con nome", &TForm5::SaveEffectListAsClick},
  }};
  for (std::size_t i = 0; i < listFiles.size(); ++i) {
    const auto& [name, text, slot] = listFiles[i];
    // The four list commands form a 2 by 2 grid below the list, starting at grid row 2.
    listLayout->addWidget(CommandButton(name, text, slot, listBox), 2 + int(i / 2), int(i % 2));
  }
  // Four buttons that are not shown run the same commands.
  const std::array<std::tuple<const char*, const char*, void (TForm5::*)()>, 4> hidden = {{
      {"LoaddefaultEffectlist", "Load default Effect list", &TForm5::LoadDefaultEffectListClick},
      {"OpenEffectlist", "Open Effect list", &TForm5::OpenEffectListClick},
      {"SaveEffectlist", "Save Effect list", &TForm5::SaveEffectListClick},
      {"SaveasEffectList", "Save as Effect List", &TForm5::SaveEffectListAsClick},
  }};
  // These buttons run the same slots as the visible ones but take no place in the window.
  for (const auto& [name, text, slot] : hidden) CommandButton(name, text, slot, listBox)->hide();

  layout->addWidget(listBox);
  return column;
}

QWidget* TForm5::BuildLibrary() {
  auto* libraryBox = new QGroupBox("Libreria effetti", this);
  // The library lists the ".ect" files of the effect folder; its menu acts on the current file,
  // read through CurrentPath.
  FileListBox1 = new FileListBox("FileListBox1", Folder(kEffectFolder), ".ect", libraryBox);
  FileListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
  FileListBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  connect(FileListBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    libraryMenu_->popup(FileListBox1->viewport()->mapToGlobal(at));
  });
  FileListBox1->setMinimumSize(160, kListMinimumHeight);
  auto* libraryLayout = new QVBoxLayout(libraryBox);
  libraryLayout->addWidget(FileListBox1);
  return libraryBox;
}

QWidget* TForm5::BuildThumbnails() {
  auto* box = new QGroupBox("Lista Frame", this);
  auto* frameMenu = Named<QMenuBar>("MainMenu2", box);
  // A non-native bar stays inside the group box on every platform instead of joining a global menu
  // bar.
  frameMenu->setNativeMenuBar(false);
  QMenu* list = frameMenu->addMenu("Lista Frame");
  list->setObjectName("ListaFrame1");
  connect(NamedItem(list, "Nuovalistaframe1", "Nuova lista frame"), &QAction::triggered, this,
          &TForm5::NewDrawingListClick);
  connect(NamedItem(list, "Aprilistaframe1", "Apri lista frame"), &QAction::triggered, this,
          &TForm5::OpenFrameListClick);
  QMenu* save = list->addMenu("Salva");
  save->setObjectName("Salva1");
  connect(NamedItem(save, "tutto1", "tutto"), &QAction::triggered, this,
          &TForm5::SaveAllDrawingsClick);
  connect(NamedItem(save, "Posizionaallafine1", "Posiziona alla fine"), &QAction::triggered, this,
          &TForm5::SaveDrawingsFromSelectedClick);
  connect(NamedItem(save, "Posizioneattuale1", "Posizione attuale"), &QAction::triggered, this,
          &TForm5::SaveSelectedDrawingClick);
  QAction* openOrInsert = NamedItem(list, "Aprioinseriscidisegno1", "Apri o inserisci disegno");
  connect(openOrInsert, &QAction::triggered, this, &TForm5::PlaceDrawingFilesClick);
  // Actions that need another window are registered with windowLinks_.Needs, on top of their own
  // slot.
  windowLinks_.Needs(openOrInsert, "TForm23");
  QMenu* edit = frameMenu->addMenu("Modifica");
  edit->setObjectName("Modifica1");
  connect(NamedItem(edit, "EliminaFrame1", "Elimina Frame"), &QAction::triggered, this,
          &TForm5::DeleteDrawingClick);
  QAction* editDrawing = NamedItem(edit, "Modifica2", "Modifica");
  connect(editDrawing, &QAction::triggered, this, &TForm5::EditDrawingClick);
  windowLinks_.Needs(editDrawing, "TForm1");
  connect(NamedItem(edit, "Aggiungiframe1", "Aggiungi frame"), &QAction::triggered, this,
          &TForm5::AppendFrameListClick);

  // The menu that a right-click on a page slot opens, from eventFilter.
  thumbnailMenu_ = Named<QMenu>("PopupMenu1", this);
  QAction* editItem = NamedItem(thumbnailMenu_, "Modifica3", "Modifica");
  connect(editItem, &QAction::triggered, this, &TForm5::EditDrawingClick);
  windowLinks_.Needs(editItem, "TForm1");
  connect(NamedItem(thumbnailMenu_, "EliminaFrame2", "Elimina Frame"), &QAction::triggered, this,
          &TForm5::DeleteDrawingClick);
  connect(NamedItem(thumbnailMenu_, "Play2", "Play"), &QAction::triggered, this,
          &TForm5::PlayDrawingClick);
  QAction* place =
      NamedItem(thumbnailMenu_, "AggiungioInseriscidisegno1", "Aggiungi o Inserisci  disegno");
  connect(place, &QAction::triggered, this, &TForm5::PlaceDrawingFilesClick);
  windowLinks_.Needs(place, "TForm23");
  connect(NamedItem(thumbnailMenu_, "Aggiungiunsegmento1", "Aggiungi un segmento"),
          &QAction::triggered, this, &TForm5::AddRowClick);
  connect(NamedItem(thumbnailMenu_, "Inserisciunsegmento1", "Inserisci un segmento"),
          &QAction::triggered, this, &TForm5::InsertRowClick);

  auto* slotGrid = new QGridLayout;
  slotGrid->setSpacing(3);
  // Ten slots per grid row, each taking two layout rows, a picture and its number. Slot 13, for
  // example, has its picture at layout row 2, column 3, and its number at row 3, column 3.
  for (int slot = 0; slot < kSlotsPerPage; ++slot) {
    const std::string image = "Image" + std::to_string(3 + slot);
    const std::string number = "Label" + std::to_string(70 + slot);
    images_[std::size_t(slot)] = NamedLabel(image.c_str(), QString(), box);
    images_[std::size_t(slot)]->setFixedSize(kSegmentThumbnailSize, kSegmentThumbnailSize);
    // Clicks on the picture labels reach eventFilter, which selects the slot.
    images_[std::size_t(slot)]->installEventFilter(this);
    numbers_[std::size_t(slot)] = NamedLabel(number.c_str(), QString(), box);
    numbers_[std::size_t(slot)]->setAlignment(Qt::AlignCenter);
    const int row = (slot / 10) * 2;
    slotGrid->addWidget(images_[std::size_t(slot)], row, slot % 10);
    slotGrid->addWidget(numbers_[std::size_t(slot)], row + 1, slot % 10);
  }
  auto* previous = NamedButton("suiButton5", "<", box);
  auto* next = NamedButton("suiButton6", ">", box);
  pageLabel_ = NamedLabel("Label19", QString(), box);
  connect(previous, &QPushButton::clicked, this, &TForm5::PreviousPageClick);
  connect(next, &QPushButton::clicked, this, &TForm5::NextPageClick);
  auto* pages = new QHBoxLayout;
  pages->addWidget(frameMenu);
  pages->addStretch();
  pages->addWidget(previous);
  pages->addWidget(pageLabel_);
  pages->addWidget(next);

  auto* layout = new QVBoxLayout(box);
  layout->addLayout(pages);
  layout->addLayout(slotGrid);
  return box;
}

QWidget* TForm5::BuildPalette() {
  auto* box = new QGroupBox("Palette colori", this);
  auto* grid = new QGridLayout(box);
  // Every panel, shown or not, goes into panels_ with its mode, so ShowPalette checks or clears
  // each of them.
  const auto addPanel = [&](const char* name, const char* caption, int32_t mode) {
    auto* panel = NamedButton(name, caption, box);
    panel->setCheckable(true);
    // A click toggles the button itself, but ChooseColourMode then sets every check from the
    // stored mode, so clicking the chosen panel again leaves it checked.
    connect(panel, &QPushButton::clicked, this, [this, mode] { ChooseColourMode(mode); });
    panels_.emplace_back(panel, mode);
    return panel;
  };
  for (std::size_t i = 0; i < kColourPanels.size(); ++i) {
    const ColourPanel& panel = kColourPanels[i];
    // Three panels per row; Label50's row 4 is below them as long as there are at most twelve
    // visible panels.
    grid->addWidget(addPanel(panel.name, panel.caption, panel.mode), int(i / 3), int(i % 3));
  }
  for (int32_t mode : kHiddenPanelModes) {
    const std::string name = "Panel" + std::to_string(mode);
    // The hidden panels are named by their mode, for example "Panel21", and take no place in the
    // grid.
    addPanel(name.c_str(), "", mode)->hide();
  }
  Label50 = NamedLabel("Label50", QString(), box);
  grid->addWidget(new QLabel("Modo colore:", box), 4, 0, 1, 2);
  grid->addWidget(Label50, 4, 2);
  return box;
}

void TForm5::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu1");

  QMenu* file = bar->addMenu("File(&F)");
  file->setObjectName("File1");
  // "Salva segmento con nome" has an empty key sequence, so it has no shortcut.
  const std::array<std::tuple<const char*, const char*, void (TForm5::*)(), QKeySequence>, 4>
      fileItems = {{
          {"Nuovosegmento1", "Nuovo segmento(&D)", &TForm5::NewSegmentClick, QKeySequence::New},
          {"Aprisegmento1", "Apri segmento (&O)", &TForm5::OpenSegmentClick, QKeySequence::Open},
          {"Salvasegmento1", "Salva segmento (&S)", &TForm5::SaveSegmentClick, QKeySequence::Save},
          {"Salvasegmentoconnome1", "Salva segmento con nome((&A)", &TForm5::SaveSegmentAsClick,
           QKeySequence()},
      }};
  for (const auto& [name, text, slot, keys] : fileItems) {
    QAction* item = NamedItem(file, name, text);
    item->setShortcut(keys);
    connect(item, &QAction::triggered, this, slot);
  }
  file->addSeparator();
  connect(NamedItem(file, "Chiudi1", "Chiudi(&C)"), &QAction::triggered, this, &QWidget::close);

  QMenu* colour = bar->addMenu("colore(&C)");
  colour->setObjectName("colore1");
  for (std::size_t i = 0; i < kColourItems.size(); ++i) {
    // Each menu item sets the same mode as the panel at its index, as its visible panel does.
    const int32_t mode = kColourPanels[i].mode;
    connect(NamedItem(colour, kColourItems[i].name, kColourItems[i].text), &QAction::triggered,
            this, [this, mode] { ChooseColourMode(mode); });
  }

  // "Play(&P)" does nothing at all.
  QMenu* run = bar->addMenu("Run(&T)");
  run->setObjectName("Run1");
  NamedItem(run, "Play1", "Play(&P)")->setEnabled(false);
  SegmentPlayControls* plays = playControls_;
  // These items are checkable and pass their check state to the play setters; they are not tied to
  // the matching tool buttons.
  for (const auto& [name, text, set] :
       std::array<std::tuple<const char*, const char*, void (SegmentPlayControls::*)(bool)>, 4>{{
           {"Pausa1", "Pausa(&B)", &SegmentPlayControls::SetPause},
           {"Loop1", "Loop(&L)", &SegmentPlayControls::SetLoop},
           {"Invertiorizzontale1", "Inverti orizzontale (&H)", &SegmentPlayControls::SetInvertX},
           {"Invertiverticale1", "Inverti verticale (&V)", &SegmentPlayControls::SetInvertY},
       }}) {
    QAction* item = NamedItem(run, name, text);
    item->setCheckable(true);
    connect(item, &QAction::triggered, plays, set);
  }
  connect(NamedItem(run, "Stop1", "Stop(&S)"), &QAction::triggered, plays,
          &SegmentPlayControls::Stop);
  QAction* settings = NamedItem(run, "Settaggio1", "Settaggio (&O)...");
  windowLinks_.Shows(settings, "TForm13");

  QMenu* find = bar->addMenu("Cerca (&S)");
  find->setObjectName("Cerca1");
  // "Trova disegno" plays the segment, as the "Riproduzione" button does; the three items below it
  // are disabled.
  connect(NamedItem(find, "Trovadisegno1", "Trova disegno(&D)"), &QAction::triggered, this,
          &TForm5::PlaySegmentClick);
  NamedItem(find, "Aggiornadisegno1", "Aggiorna disegno(&E)")->setEnabled(false);
  NamedItem(find, "Aggiornasegmento1", "Aggiorna segmento(&U)")->setEnabled(false);
  NamedItem(find, "TrovaSegmento1", "Trova Segmento(&I)")->setEnabled(false);

  QMenu* help = bar->addMenu("Aiuto(&H)");
  help->setObjectName("Aiuto1");
  windowLinks_.Shows(NamedItem(help, "about1", "about(&A)..."), "TAboutBox");

  // These windows are reached from actions placed straight on the main bar, not from a menu.
  for (const WindowEntry& entry : kWindowEntries) {
    QAction* item = bar->addAction(entry.text);
    item->setObjectName(entry.name);
    windowLinks_.Shows(item, entry.window);
  }

  AddDevicesMenu(bar, windowLinks_, launcher_);

  // The grid's right-click menu; RemoveRowClick removes the row that the right-click made current.
  gridMenu_ = Named<QMenu>("PopupMenu2", this);
  connect(NamedItem(gridMenu_, "Rimuovi1", "Rimuovi"), &QAction::triggered, this,
          &TForm5::RemoveRowClick);

  effectListMenu_ = Named<QMenu>("PopupMenu3", this);
  QAction* newEffect =
      NamedItem(effectListMenu_, "Aggiunginuovosegmento1", "Aggiungi nuovo segmento");
  QAction* editEffect = NamedItem(effectListMenu_, "Modificaeffetto1", "Modifica effetto");
  connect(newEffect, &QAction::triggered, this, &TForm5::NewEffectClick);
  connect(editEffect, &QAction::triggered, this, &TForm5::EditEffectClick);
  windowLinks_.Needs(newEffect, "TForm20");
  windowLinks_.Needs(editEffect, "TForm20");
  connect(NamedItem(effectListMenu_, "Rimuovieffetto1", "Rimuovi effetto"), &QAction::triggered,
          this, &TForm5::RemoveEffectClick);

  // The library menu: the "Aggiungi" and "Modifica" items read the file under CurrentPath, while
  // "Aggiungi nuovo segmento" opens the editor without one.
  libraryMenu_ = Named<QMenu>("PopupMenu4", this);
  connect(NamedItem(libraryMenu_, "Aggiungieffetto1", "Aggiungi effetto"), &QAction::triggered,
          this, &TForm5::AddLibraryEffectClick);
  QAction* newFile = NamedItem(libraryMenu_, "Aggiunginuovosegmento2", "Aggiungi nuovo segmento");
  QAction* editFile = NamedItem(libraryMenu_, "Modificaeffetto2", "Modifica effetto");
  connect(newFile, &QAction::triggered, this, &TForm5::NewLibraryEffectClick);
  connect(editFile, &QAction::triggered, this, &TForm5::EditLibraryEffectClick);
  windowLinks_.Needs(newFile, "TForm20");
  windowLinks_.Needs(editFile, "TForm20");
  connect(NamedItem(libraryMenu_, "Aggiorna1", "Aggiorna"), &QAction::triggered, this,
          &TForm5::RefreshLibraryClick);
  connect(NamedItem(libraryMenu_, "Rimuovi2", "Rimuovi "), &QAction::triggered, this,
          &TForm5::RemoveLibraryFileClick);
}

// Windows are found by object name; qobject_cast gives null when a window is absent or of another
// class. The commands that use them then return without doing anything.
void TForm5::SetWindows(const std::vector<QWidget*>& windows) {
  const auto find = [&](const char* name) { return FindWindow(windows, name); };
  drawingEditor_ = qobject_cast<TForm1*>(find("TForm1"));
  effectEditor_ = qobject_cast<TForm20*>(find("TForm20"));
  frameListBuilder_ = qobject_cast<TForm23*>(find("TForm23"));
  launcher_ = find("TForm15");
  settingsWindow_ = find("TForm13");
  windowLinks_.Connect(windows);
}

// --- Showing -------------------------------------------------------------------------------

void TForm5::CommitCell() { suiStringGrid1->CommitEditor(); }

// The error comes first as a dialog, then the message in the status line; the window is redrawn
// from the document in every case.
void TForm5::Show(const SegmentOutcome& outcome) {
  if (!outcome.error.empty()) services_.dialogs.Message(this, Text(outcome.error));
  if (!outcome.message.empty()) ShowStatus(Text(outcome.message));
  ShowAll();
}

void TForm5::ShowAll() {
  // The model reset loses the current index, so it is set again from the document with the
  // selection signals blocked, which keeps RowChosen from running.
  rowsModel_->Reload();
  {
    const QSignalBlocker blocker(suiStringGrid1->selectionModel());
    suiStringGrid1->setCurrentIndex(rowsModel_->index(document_.currentRow(), 0));
  }
  suiEdit1->setText(Text(document_.segmentName()));
  ShowThumbnails();
  ShowEffectList();
  ShowPalette();
}

// Slot s of page p shows drawing p * kSlotsPerPage + s. Its number label shows that index even
// when the slot is past the last drawing or the drawing text is empty, both of which show grey.
void TForm5::ShowThumbnails() {
  const auto& drawings = document_.drawings();
  for (int slot = 0; slot < kSlotsPerPage; ++slot) {
    const std::size_t number = std::size_t(document_.page()) * kSlotsPerPage + std::size_t(slot);
    const bool held = number < drawings.size() && !drawings[number].empty();
    images_[std::size_t(slot)]->setPixmap(
        SlotPicture(held ? &thumbnails_.Get(drawings[number]) : nullptr, slot == document_.slot()));
    numbers_[std::size_t(slot)]->setText(QString::number(number));
  }
  pageLabel_->setText(Text(document_.pageLabel()));
}

void TForm5::ShowEffectList() {
  Label1->setText(Text(document_.effectListName()));
  // The refill is done with signals blocked, so clearing and refilling never reselects an effect;
  // the play controls are told directly instead.
  const QSignalBlocker blocker(ListBox1);
  ListBox1->clear();
  for (const NamedEffect& effect : document_.effects()) ListBox1->addItem(Text(effect.name));
  ListBox1->setCurrentRow(document_.selectedEffect());
  playControls_->EffectsChanged();
}

// The panel whose mode equals the stored mode is checked and raised, and all others are flat. A
// mode that matches no panel leaves all of them flat while Label50 still shows the number.
void TForm5::ShowPalette() {
  const int32_t mode =
      services_.output.settings.segment_colour_mode.load(std::memory_order_relaxed);
  for (const auto& [panel, panelMode] : panels_) {
    const bool chosen = panelMode == mode;
    panel->setChecked(chosen);
    panel->setFlat(!chosen);
  }
  Label50->setText(QString::number(mode));
}

void TForm5::ShowStatus(const QString& text) { Label18->setText(text); }

// The output settings window writes the same shared mode, so the panels are read again each time
// this window becomes active.
void TForm5::changeEvent(QEvent* event) {
  // The output settings window sets the same colour mode.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) ShowPalette();
  QMainWindow::changeEvent(event);
}

// A press on one of the thumbnail labels commits any typed cell, selects that slot and redraws the
// page, with either button. A right press also opens the slot menu at the pointer. The press is
// consumed, and every other event goes on as usual.
bool TForm5::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    const auto slot = std::find(images_.begin(), images_.end(), watched);
    if (slot != images_.end()) {
      CommitCell();
      document_.SelectSlot(int(slot - images_.begin()));
      ShowThumbnails();
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::RightButton)
        thumbnailMenu_->popup(mouse->globalPosition().toPoint());
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- Questions and dialogs -------------------------------------------------------------------

std::optional<std::filesystem::path> TForm5::ChooseOpenFile(const std::filesystem::path& folder,
                                                            const char* filter) {
  // A cancelled dialog and an empty answer both give nullopt.
  const std::optional<QString> chosen =
      services_.dialogs.OpenFile(this, PathText(folder), QString::fromLatin1(filter));
  if (!chosen || chosen->isEmpty()) return std::nullopt;
  return PathOf(*chosen);
}

// When the chosen file exists, any answer but Yes to the replace question gives nullopt, so
// nothing is written.
std::optional<std::filesystem::path> TForm5::ChooseSaveFile(const std::filesystem::path& folder,
                                                            const char* filter, const char* suffix,
                                                            const char* question) {
  const std::optional<QString> chosen = services_.dialogs.SaveFile(
      this, PathText(folder), QString::fromLatin1(filter), QString::fromLatin1(suffix));
  if (!chosen || chosen->isEmpty()) return std::nullopt;
  const std::filesystem::path path = PathOf(*chosen);
  if (std::filesystem::exists(path) &&
      services_.dialogs.Question(this, QString::fromUtf8(question)) != Answer::Yes) {
    return std::nullopt;
  }
  return path;
}

// Yes saves through SaveSegmentClick and allows dropping the segment only if the document is no
// longer modified afterwards. For example, a save dialog that is cancelled keeps the segment and
// refuses.
bool TForm5::MayDropSegment() {
  if (!document_.modified()) return true;
  switch (services_.dialogs.Question(this, QString::fromUtf8(kSegmentModifiedQuestion), true)) {
    case Answer::No:
      return true;
    case Answer::Cancel:
      return false;
    case Answer::Yes:
      break;
  }
  SaveSegmentClick();
  return !document_.modified();
}

// The cell is committed first, so text still being typed counts as a change before the question is
// asked.
bool TForm5::MayClose() {
  CommitCell();
  return MayDropSegment();
}

// Returns whether the document saved; Show reports the outcome either way.
bool TForm5::SaveTo(const std::filesystem::path& path, const char* message) {
  const SegmentOutcome outcome = document_.Save(path, message);
  Show(outcome);
  return outcome.done;
}

// --- Segment files -------------------------------------------------------------------------

void TForm5::NewSegmentClick() {
  CommitCell();
  if (!MayDropSegment()) return;
  // A cancelled dialog stops here; an empty answer still goes to NewSegment, which judges it.
  const std::optional<QString> answer =
      services_.dialogs.Input(this, "Crea un nuovo segmento", " File nuovo segmento", QString());
  if (!answer) return;
  Show(document_.NewSegment(answer->toStdString(), Folder(kSectionFolder)));
}

void TForm5::OpenSegmentClick() {
  CommitCell();
  if (!MayDropSegment()) return;
  if (const auto path = ChooseOpenFile(Folder(kSectionFolder), kSegmentFilter)) {
    Show(document_.Open(*path));
  }
}

// Opens a given file without a dialog, after the same question about the current segment.
void TForm5::OpenSegmentFile(const std::filesystem::path& file) {
  CommitCell();
  if (MayDropSegment()) Show(document_.Open(file));
}

void TForm5::SaveSegmentClick() {
  CommitCell();
  // A segment that already has a file is saved over it without questions; one without a file goes
  // through the save dialog with the replace question.
  if (!document_.segmentPath().empty()) {
    SaveTo(document_.segmentPath(), kSavedMessage);
    return;
  }
  if (const auto path =
          ChooseSaveFile(Folder(kSectionFolder), kSegmentFilter, "sec", kReplaceSegmentQuestion)) {
    SaveTo(*path, kSavedMessage);
  }
}

// Always asks for a file, and reports kSavedAsMessage where a plain save reports kSavedMessage.
void TForm5::SaveSegmentAsClick() {
  CommitCell();
  if (const auto path =
          ChooseSaveFile(Folder(kSectionFolder), kSegmentFilter, "sec", kReplaceSegmentQuestion)) {
    SaveTo(*path, kSavedAsMessage);
  }
}

void TForm5::ChooseMusicClick() {
  CommitCell();
  const auto path = ChooseOpenFile(Folder(kMusicFolder), "Musica(*.*)");
  // Only a regular file is taken; anything else leaves the music box as it was.
  if (path && std::filesystem::is_regular_file(*path)) suiEdit3->setText(PathText(*path));
}

// --- Rows ----------------------------------------------------------------------------------

void TForm5::AddRowClick() {
  CommitCell();
  // The time text goes to the document as typed, with the current colour mode, which the document
  // uses for the new row.
  Show(document_.AddRow(suiEdit2->text().toStdString(),
                        services_.output.settings.segment_colour_mode.load()));
}

void TForm5::InsertRowClick() {
  CommitCell();
  Show(document_.InsertRow(suiEdit2->text().toStdString(),
                           services_.output.settings.segment_colour_mode.load()));
}

void TForm5::MoveRowUpClick() {
  CommitCell();
  Show(document_.MoveRowUp());
}

void TForm5::MoveRowDownClick() {
  CommitCell();
  Show(document_.MoveRowDown());
}

void TForm5::RemoveRowClick() {
  CommitCell();
  Show(document_.RemoveRow());
}

// Called only for a real change of row, so the grid is not redrawn. The pages follow the new row,
// and the effect list is set with signals blocked, so the play controls are told directly.
void TForm5::RowChosen(int row) {
  document_.SelectRow(row);
  ShowThumbnails();
  const QSignalBlocker blocker(ListBox1);
  ListBox1->setCurrentRow(document_.selectedEffect());
  playControls_->EffectsChanged();
}

void TForm5::PreviousPageClick() {
  CommitCell();
  document_.PreviousPage();
  ShowThumbnails();
}

void TForm5::NextPageClick() {
  CommitCell();
  document_.NextPage();
  ShowThumbnails();
}

// --- Drawing list --------------------------------------------------------------------------

void TForm5::NewDrawingListClick() {
  CommitCell();
  Show(document_.NewDrawingList());
}

void TForm5::OpenFrameListClick() {
  CommitCell();
  if (const auto path = ChooseOpenFile(Folder(kSegmentFramesFolder), kFrameListFilter)) {
    Show(document_.OpenFrameList(*path));
  }
}

void TForm5::AppendFrameListClick() {
  CommitCell();
  if (const auto path = ChooseOpenFile(Folder(kSegmentFramesFolder), kFrameListFilter)) {
    Show(document_.AppendFrameList(*path));
  }
}

// Success is silent; only a failed write shows a message, and a cancelled dialog writes nothing.
void TForm5::SaveFrameListLines(const std::vector<std::string>& lines) {
  const auto path =
      ChooseSaveFile(Folder(kSegmentFramesFolder), kFrameListFilter, "ilf", kReplaceFileQuestion);
  if (!path) return;
  if (const Status saved = SaveLines(*path, lines); !saved.ok()) {
    services_.dialogs.Message(this, Text(FileErrorMessage(*path, saved, false)));
  }
}

void TForm5::SaveAllDrawingsClick() {
  CommitCell();
  SaveFrameListLines(document_.AllDrawingsLines());
}

void TForm5::SaveDrawingsFromSelectedClick() {
  CommitCell();
  // When the document gives no lines, no file is asked for and nothing is written.
  if (const auto lines = document_.DrawingsFromSelectedLines()) SaveFrameListLines(*lines);
}

void TForm5::SaveSelectedDrawingClick() {
  CommitCell();
  if (const auto lines = document_.SelectedDrawingLines()) SaveFrameListLines(*lines);
}

void TForm5::DeleteDrawingClick() {
  CommitCell();
  Show(document_.DeleteSelectedDrawing());
}

void TForm5::EditDrawingClick() {
  CommitCell();
  if (drawingEditor_ == nullptr) return;
  // The drawing editor receives the selected drawing's number inside the drawing folder as its
  // path.
  const std::filesystem::path path =
      Folder(kDrawingFolder) / std::to_string(document_.selectedDrawing());
  // The callback stores the edited drawing into the document and redraws the window.
  drawingEditor_->EditModally(document_.currentDrawing(), path, [this](const Drawing& laser) {
    Show(document_.SetSelectedDrawing(laser));
  });
}

void TForm5::PlaceDrawingFilesClick() {
  CommitCell();
  if (frameListBuilder_ == nullptr || frameListBuilder_->exec() != QDialog::Accepted) return;
  // The builder's Covers choice selects Placement::Cover; otherwise the chosen files are inserted.
  Show(document_.PlaceDrawingFiles(frameListBuilder_->ChosenDrawings(), frameListBuilder_->Covers()
                                                                            ? Placement::Cover
                                                                            : Placement::Insert));
}

// --- Effect list and library ----------------------------------------------------------------

void TForm5::LoadDefaultEffectListClick() {
  CommitCell();
  Show(document_.LoadDefaultEffectList(Folder(kEffectListFolder)));
}

void TForm5::OpenEffectListClick() {
  CommitCell();
  if (const auto path = ChooseOpenFile(Folder(kEffectListFolder), kEffectListFilter)) {
    Show(document_.OpenEffectList(*path));
  }
}

void TForm5::SaveEffectListClick() {
  CommitCell();
  // The list is saved over its own file only when it has one and is not the default list;
  // otherwise the command falls through to "Salva con nome".
  if (document_.effectListName() != kDefaultEffectListName && !document_.effectListPath().empty()) {
    Show(document_.SaveEffectList(document_.effectListPath()));
    return;
  }
  SaveEffectListAsClick();
}

void TForm5::SaveEffectListAsClick() {
  CommitCell();
  if (const auto path = ChooseSaveFile(Folder(kEffectListFolder), kEffectListFilter, "ecl",
                                       kReplaceEffectListQuestion)) {
    Show(document_.SaveEffectList(*path));
  }
}

// A null pointer leaves what the editor held from its last opening. The result is false when no
// effect editor is linked or the editor was cancelled.
bool TForm5::RunEffectEditor(const std::vector<std::string>* lines, const QString* name) {
  if (effectEditor_ == nullptr) return false;
  if (lines != nullptr) effectEditor_->SetLines(*lines);
  if (name != nullptr) effectEditor_->SetName(*name);
  return effectEditor_->exec() == QDialog::Accepted;
}

void TForm5::NewEffectClick() {
  CommitCell();
  // An empty list and name, so a new effect starts blank whatever the editor held before.
  const std::vector<std::string> none;
  const QString noName;
  if (!RunEffectEditor(&none, &noName)) return;
  // The editor has just written a new ".ect" file, so the library is read again before the effect
  // joins the segment's list.
  FileListBox1->Refresh();
  Show(document_.PutEffect(effectEditor_->EffectName(), effectEditor_->Lines()));
}

void TForm5::EditEffectClick() {
  CommitCell();
  const int selected = document_.selectedEffect();
  if (selected < 0) return;
  // A copy, so the editor works on lines that stay valid whatever the document does meanwhile.
  const NamedEffect effect = document_.effects()[std::size_t(selected)];
  const QString name = Text(effect.name);
  if (!RunEffectEditor(&effect.lines, &name)) return;
  FileListBox1->Refresh();
  Show(document_.ReplaceSelectedEffect(effectEditor_->EffectName(), effectEditor_->Lines()));
}

void TForm5::RemoveEffectClick() {
  CommitCell();
  Show(document_.RemoveSelectedEffect());
}

void TForm5::AddLibraryEffectClick() {
  CommitCell();
  const std::filesystem::path path = FileListBox1->CurrentPath();
  if (path.empty()) return;
  NamedEffect effect;
  if (const Status read = LoadEffect(path, effect); !read.ok()) {
    services_.dialogs.Message(this, Text(FileErrorMessage(path, read, false)));
    return;
  }
  // The effect is named by its decoded name from the file, and the user is asked before an effect
  // of the same name already in the list is put again.
  effect.name = DecodeLine(effect.name);
  if (document_.HasEffect(effect.name) &&
      services_.dialogs.Question(this, QString::fromUtf8(kEffectInListQuestion)) != Answer::Yes) {
    return;
  }
  Show(document_.PutEffect(effect.name, effect.lines));
}

void TForm5::NewLibraryEffectClick() {
  CommitCell();
  // Opens the editor with whatever it held last; only the library is read again, the segment's
  // list is not touched. The library is refreshed even after a cancel.
  RunEffectEditor(nullptr, nullptr);
  FileListBox1->Refresh();
}

void TForm5::EditLibraryEffectClick() {
  CommitCell();
  const std::filesystem::path path = FileListBox1->CurrentPath();
  if (path.empty()) return;
  NamedEffect effect;
  if (const Status read = LoadEffect(path, effect); !read.ok()) {
    services_.dialogs.Message(this, Text(FileErrorMessage(path, read, false)));
    return;
  }
  // The name box gets the file's own name, ".ect" included, decoded.
  const QString name = Text(DecodeLine(path.filename().string()));
  RunEffectEditor(&effect.lines, &name);
  FileListBox1->Refresh();
}

void TForm5::RefreshLibraryClick() { FileListBox1->Refresh(); }

void TForm5::RemoveLibraryFileClick() {
  CommitCell();
  const std::filesystem::path path = FileListBox1->CurrentPath();
  if (path.empty()) return;
  const QString name = Text(DecodeLine(path.filename().string()));
  const QString question =
      QString::fromUtf8("Spostare il file effetto \"%1\" nel cestino?").arg(name);
  if (services_.dialogs.Question(this, question) != Answer::Yes) return;
  // The file goes to the system trash, not away for good. The library is read again whether or not
  // the move succeeded.
  if (!QFile::moveToTrash(PathText(path))) {
    services_.dialogs.Message(
        this, QString::fromUtf8("Impossibile spostare \"%1\" nel cestino: il file resta dov'è.")
                  .arg(name));
  }
  FileListBox1->Refresh();
}

// --- Plays -------------------------------------------------------------------------------

SegmentPlaySource TForm5::PlaySource() {
  // Each function reads the window's state when the play controls call it, not when the source is
  // made, so a play always uses the rows, effect, drawing and music box as they are at that
  // moment.
  return {
      .segment = [this] { return document_.content(); },
      .selectedEffect = [this] { return int32_t(document_.selectedEffect()); },
      .currentDrawing = [this] { return document_.currentDrawing(); },
      .musicFile = [this] { return PathOf(suiEdit3->text()); },
      .segmentName = [this] { return document_.segmentName(); },
      .showStatus = [this](const QString& text) { ShowStatus(text); },
      .showOutputSettings =
          [this] {
            if (settingsWindow_ != nullptr) ShowWindow(settingsWindow_);
          },
  };
}

void TForm5::PlaySegmentClick() {
  CommitCell();  // the rows are taken as the grid shows them
  playControls_->PlaySegment();
}

void TForm5::PlayDrawingClick() {
  CommitCell();
  playControls_->PlayDrawing();
}

// --- Palette -------------------------------------------------------------------------------

void TForm5::ChooseColourMode(int32_t mode) {
  // The new mode is stored in the shared settings, so the output settings window reads the same
  // value, and the panels are redrawn from it.
  services_.output.settings.segment_colour_mode.store(mode, std::memory_order_relaxed);
  ShowPalette();
}

}  // namespace daved
