/*
 * Builds and runs the show editor window: three track grids, the segment, frame list and show file
 * lists, a colour palette and the menus. Every edit goes through `document_`, so a command first
 * commits any open cell editor and the music field (`CommitCells`), then calls one document method
 * and hands its `ShowOutcome` to `Show`, which reports errors and status text and redraws
 * everything. Drags carry a file name from the segment or frame list lists, or "track,row" from a
 * grid, and the grids turn drops into `FileDropped` and `RowDragged`. The colour mode lives in the
 * shared output settings, and the panels and menu items only mirror it. `Timer3` runs only while
 * the window is visible and steps the frame list preview.
 */
#include "shows/ui/show_editor_window.h"

#include <QAbstractTableModel>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "convert/converter_rules.h"
#include "convert/ui/file_list_box.h"
#include "formats/integer_text.h"
#include "output/output_settings_controls.h"
#include "ui/named_controls.h"
#include "ui/window_items.h"

namespace daved {
namespace {

namespace fs = std::filesystem;

const QString kCaption = QStringLiteral("Modifica Show");
// The third grid column holds the line's picture; it is never editable, and the delegate draws it
// at its own size.
constexpr int kThumbnailColumn = 2;
constexpr int kGridColumns = 3;
constexpr int kListMinimumHeight = 70;
// Starting text of the hold count field (`suiEdit2`); `holdCount` and the insert commands read
// that field back.
constexpr char kInitialHoldCount[] = "2";
// What a drag carries: a list's file name, or a grid's row number.
constexpr char kSegmentMime[] = "application/x-daved-segment-name";
constexpr char kFrameListMime[] = "application/x-daved-frame-list-name";
// Grid rows travel as "track,row" text, for example "1,4" for the fifth row of the second track,
// so a grid can refuse rows from another track.
constexpr char kRowMime[] = "application/x-daved-show-row";

// The colour panels of the show, with the captions and menu items of this window.
struct ShowColour {
  const char* panel;
  const char* caption;
  const char* item;
  const char* text;
  // The value `ChooseColourMode` stores, and the one a panel or menu item is checked against in
  // `ShowPalette`.
  int32_t mode;
};
// Each entry gives one visible palette panel and one checkable item in the colour menu;
// `BuildPalette` lays the 12 panels three to a row, so four rows.
constexpr std::array<ShowColour, 12> kShowColours = {{
    {"PanelBlack", "Black", "Nero1", "Nero(&B)", 0},
    {"PanelBianco", "Bianco", "Bianco1", "Bianco(&W)", 1},
    {"PanelRosso", "Rosso", "Rosso1", "Rosso (&R)", 2},
    {"PanelGiallo", "Giallo", "Giallo1", "Giallo(&Y)", 3},
    {"PanelVerde", "Verde", "Verde1", "Verde(&G)", 4},
    {"PanelCiano", "Ciano", "Ciano1", "Ciano(&C)", 5},
    {"PanelBlu", "Blu", "Blu1", "Blu(&L)", 6},
    {"PanelMagenta", "Megenta", "Magenta1", "Magenta(&M)", 7},
    {"PanelAuto", "Auto", "OriginalAuto1", "Original Auto(&A)", kColourModeAuto},
    {"PanelRnd1", "Rnd1", "SegnalecolorealternatoRAND11", "Segnale colore alternato RAND 1(&Q)",
     kColourModeRnd1},
    {"PanelRnd2", "Rnd2", "ColorimultiplialternatiRAND21", "Colori multipli alternati RAND 2(&E)",
     kColourModeRnd2},
    {"PanelRnd3", "Rnd3", "AmbulatoryRnd31", "AmbulatoryRnd3(&F)", kColourModeRnd3},
}};
// These modes get palette panels that are created and then hidden; they still sit in `panels_`, so
// `ShowPalette` checks them like the others.
constexpr std::array<int32_t, 9> kHiddenPanelModes = {21, 32, 43, 54, 65, 207, 220, 228, 243};

// Menu entries of the main bar that show another window.
struct WindowEntry {
  const char* name;
  const char* text;
  const char* window;
};
// Each entry becomes an action placed straight on the menu bar, and `windowLinks_` ties it to the
// window with that object name.
constexpr std::array kWindowEntries = {
    WindowEntry{"Modificaveloce1", "Modifica veloce(&P)", "TForm4"},
    WindowEntry{"Modificafigura1", "Modifica figura(&D)", "TForm1"},
    WindowEntry{"Modifcasegmento1", "Modifca segmento(&Y)", "TForm5"},
    WindowEntry{"Converti1", "Converti(&I)", "TForm9"},
    WindowEntry{"Modificatesto1", "Modifica testo", "TForm6"},
    WindowEntry{"Finestraprincipale1", "Finestra principale(&K)", "TForm15"},
};

// `QString::fromStdString` reads the bytes as UTF-8.
QString Text(const std::string& text) { return QString::fromStdString(text); }
// Uses the local file name encoding, matching the `QFile::decodeName` that `ChooseMusicClick` uses
// for the folder it offers.
fs::path PathOf(const QString& name) { return QFile::encodeName(name).toStdString(); }

}  // namespace

// A file list whose files can be dragged onto a track (segments and frame lists).
class ShowFileList : public FileListBox {
 public:
  // A null `dragMime` gives a list that never starts a drag; the show list is built this way.
  ShowFileList(const char* name, fs::path folder, std::string extension, const char* dragMime,
               QWidget* parent)
      : FileListBox(name, std::move(folder), std::move(extension), parent), dragMime_(dragMime) {
    if (dragMime_ != nullptr) {
      // Qt starts a drag only past the drag distance, so clicks and double clicks stay clicks.
      setDragEnabled(true);
      // The list starts drags but never accepts drops onto itself.
      setDragDropMode(QAbstractItemView::DragOnly);
      setDefaultDropAction(Qt::CopyAction);
    }
  }

 protected:
  QStringList mimeTypes() const override {
    return dragMime_ != nullptr ? QStringList{QString::fromLatin1(dragMime_)} : QStringList{};
  }
  // Only the first dragged item counts; a row outside `names()` returns null, and then Qt starts
  // no drag.
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
    if (dragMime_ == nullptr || items.isEmpty()) return nullptr;
    const int row = this->row(items.front());
    if (row < 0 || row >= int(names().size())) return nullptr;
    auto* mime = new QMimeData;
    // The payload is the file name only; the grid that takes it adds the folder back in
    // `FileDropped`.
    mime->setData(QString::fromLatin1(dragMime_), QByteArray::fromStdString(names()[row]));
    return mime;
  }

 private:
  const char* dragMime_;
};

// One track's lines as its grid shows them: the name, the time and the file's picture.
class ShowTrackModel : public QAbstractTableModel {
 public:
  // `typed` receives the outcome of every cell edit, whether or not it was accepted, so the window
  // can report errors.
  ShowTrackModel(int track, ShowDocument& document, LineThumbnails& thumbnails,
                 std::function<void(const ShowOutcome&)> typed, QObject* parent)
      : QAbstractTableModel(parent),
        track_(track),
        document_(document),
        thumbnails_(thumbnails),
        typed_(std::move(typed)) {}

  int rowCount(const QModelIndex& parent = {}) const override {
    // The count is read live from the document, which changes behind the model's back; `Reload`
    // tells the views to read it again.
    return parent.isValid() ? 0 : int(document_.track(track_).size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : kGridColumns;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    const TrackLine& line = document_.track(track_)[std::size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
      if (index.column() == kLineNameColumn) return Text(line.name);
      if (index.column() == kLineTimeColumn) return Text(line.time);
    }
    if (index.column() == kThumbnailColumn && role == Qt::DecorationRole) {
      // The picture is looked up by the line's name; a null image gives no decoration and leaves
      // the cell blank.
      const QImage& picture = thumbnails_.Get(line.name);
      if (!picture.isNull()) return QPixmap::fromImage(picture);
    }
    return {};
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 1 in the vertical header.
    if (orientation == Qt::Vertical) return section + 1;
    static const std::array<const char*, kGridColumns> kCaptions = {"FileName", "time", ""};
    return QString::fromLatin1(kCaptions[std::size_t(section)]);
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    // Every cell can start a row drag, and only the name and time cells open an editor.
    Qt::ItemFlags flags = QAbstractTableModel::flags(index) | Qt::ItemIsDragEnabled;
    if (index.column() != kThumbnailColumn) flags |= Qt::ItemIsEditable;
    return flags;
  }

  // The document checks and stores the typed text itself; on refusal the method returns false and
  // Qt keeps the old value.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || index.column() == kThumbnailColumn) return false;
    const ShowOutcome outcome =
        document_.SetCell(track_, index.row(), index.column(), value.toString().toStdString());
    // The outcome goes out before `done` is tested, so a refused edit still shows its error
    // message.
    typed_(outcome);
    if (!outcome.done) return false;
    // The signal covers the whole row, since a new name can bring a new picture in the thumbnail
    // column.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kThumbnailColumn));
    return true;
  }

  QStringList mimeTypes() const override { return {QString::fromLatin1(kRowMime)}; }
  // Only the first index is used; grids select a single row, so it names the dragged row.
  QMimeData* mimeData(const QModelIndexList& indexes) const override {
    if (indexes.isEmpty()) return nullptr;
    // The track goes with the row: rows stay in their track.
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kRowMime),
                  QByteArray::number(track_) + ',' + QByteArray::number(indexes.front().row()));
    return mime;
  }

  // An empty reset makes attached views drop their cached rows and ask again for counts and cells
  // after any document change.
  void Reload() {
    beginResetModel();
    endResetModel();
  }

 private:
  int track_;
  ShowDocument& document_;
  LineThumbnails& thumbnails_;
  std::function<void(const ShowOutcome&)> typed_;
};

// The cells: names take no "|", times take digits only; the picture at its own size.
class TrackCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Adds a validator to line edit editors only. The time pattern allows at most 9 digits, so the
  // largest value, 999999999, stays below the int32 limit of 2147483647.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
      const char* pattern = index.column() == kLineTimeColumn ? "[0-9]{0,9}" : "[^|]*";
      edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    }
    return editor;
  }

  // Only the thumbnail column is drawn by hand; the other columns keep the default painting.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    if (index.column() != kThumbnailColumn) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    // An invalid index draws the cell background and selection highlight without the text or
    // decoration of the real index.
    QStyledItemDelegate::paint(painter, option, QModelIndex());  // background and selection
    const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
    if (picture.isNull()) return;
    // The pixmap keeps its own size and is centred on the cell, so a picture smaller than the cell
    // leaves a border.
    QRect place(QPoint(0, 0), picture.size());
    place.moveCenter(option.rect.center());
    painter->drawPixmap(place, picture);
  }
};

// A track's grid: it takes files dropped from the lists and its own rows dragged to another
// place, and says when it is clicked into or gets the focus.
class ShowTrackGrid : public QTableView {
 public:
  struct Handlers {
    std::function<void(LineSource, const std::string&)> fileDropped;
    std::function<void(int, int)> rowDragged;
    // The row is -1 when only the grid got the focus, or when the click fell below the last row.
    std::function<void(int)> chosen;  // the row clicked into, or -1 for the focus alone
  };

  ShowTrackGrid(int track, Handlers handlers, QWidget* parent)
      : QTableView(parent), track_(track), handlers_(std::move(handlers)) {
    setAcceptDrops(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    // Any key press opens the editor, so typing over a selected cell starts an edit.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
  }

  // Writes an open cell editor into the model before a document command runs, so the typed text is
  // neither lost nor overwritten by the redraw that follows.
  void CommitEditor() {
    if (state() != EditingState) return;
    QWidget* editor = focusWidget();  // the cell's editor took the focus when it opened
    // Only an editor inside this grid's viewport counts, so the focus widget of another grid or
    // field is never committed here.
    if (editor == nullptr || !viewport()->isAncestorOf(editor)) return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }

 protected:
  // A focus arrival chooses the track alone; a click then narrows the choice to a row in
  // `mousePressEvent`.
  void focusInEvent(QFocusEvent* event) override {
    QTableView::focusInEvent(event);
    handlers_.chosen(-1);
  }
  void mousePressEvent(QMouseEvent* event) override {
    // The base call runs first so the selection has moved before the track and row are reported.
    QTableView::mousePressEvent(event);
    handlers_.chosen(rowAt(int(event->position().y())));
  }
  // Drag enter and move both need an accepted event, or Qt will not allow the drop.
  void dragEnterEvent(QDragEnterEvent* event) override { Offer(event); }
  void dragMoveEvent(QDragMoveEvent* event) override { Offer(event); }
  // Refused drops are ignored, so the source sees no drop at all.
  void dropEvent(QDropEvent* event) override {
    if (!Accepts(event)) {
      event->ignore();
      return;
    }
    // Copy: the source of a drag never removes anything itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const QMimeData* mime = event->mimeData();
    if (mime->hasFormat(kRowMime)) {
      const int to = rowAt(int(event->position().y()));
      const QList<QByteArray> row = mime->data(kRowMime).split(',');
      // The second field of "track,row" is the source row; a drop below the last row moves the
      // line to the end, so with 5 rows `to` becomes 4.
      handlers_.rowDragged(row.value(1).toInt(), to < 0 ? model()->rowCount() - 1 : to);
    } else if (mime->hasFormat(kSegmentMime)) {
      handlers_.fileDropped(LineSource::Segment, mime->data(kSegmentMime).toStdString());
    } else {
      handlers_.fileDropped(LineSource::Frames, mime->data(kFrameListMime).toStdString());
    }
  }

 private:
  // A row drag is taken only when the first field of "track,row" names this grid's track; file
  // names are taken from either list.
  bool Accepts(QDropEvent* event) const {
    const QMimeData* mime = event->mimeData();
    if (mime->hasFormat(kRowMime)) return mime->data(kRowMime).split(',').value(0).toInt() == track_;
    return mime->hasFormat(kSegmentMime) || mime->hasFormat(kFrameListMime);
  }
  void Offer(QDragMoveEvent* event) {
    if (!Accepts(event)) {
      event->ignore();
      return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
  }

  int track_;
  Handlers handlers_;
};

// `BuildControls` runs before `BuildMenus`, because the list pop-up menus and their Delete keys
// attach to the lists that `BuildLists` creates.
TForm8::TForm8(WindowServices& services, QWidget* parent)
    : QMainWindow(parent), services_(services), thumbnails_(services.programFolder) {
  setObjectName("TForm8");
  setWindowTitle(kCaption);
  BuildControls();
  BuildMenus();
  Timer3 = Named<QTimer>("Timer3", this);
  // The timer is only configured here; `showEvent` starts it.
  Timer3->setInterval(kPreviewMs);
  connect(Timer3, &QTimer::timeout, this, &TForm8::Timer3Timer);

  // The tracks' controllers from Daved.ini; a value out of range reads as the first.
  for (int t = 0; t < kShowTracks; ++t) {
    // `kTrackDeviceLines` gives the config line that holds each track's device index.
    const std::size_t line = kTrackDeviceLines[std::size_t(t)];
    const std::optional<int32_t> index =
        line < services_.config.size() ? ParseInt32(services_.config[line]) : std::nullopt;
    // A missing line, unreadable text or an index outside the combo's items all select item 0; for
    // example "-1" selects item 0.
    devices_[std::size_t(t)]->setCurrentIndex(
        index && *index >= 0 && *index < kTrackDeviceCount ? *index : 0);
  }
  for (ShowFileList* list : {FileListBox2, FileListBox3, FileListBox4}) list->Refresh();
  // Every new window starts the show in the automatic colour mode, whatever was stored before.
  services_.output.settings.show_colour_mode.store(kColourModeAuto, std::memory_order_relaxed);
  ShowStatus(kShowStartMessage);
  ShowAll();
  ShowPalette();
}

TForm8::~TForm8() = default;

// --- Building ------------------------------------------------------------------------------

QPushButton* TForm8::CommandButton(const char* name, const char* text, void (TForm8::*slot)(),
                                   QWidget* parent) {
  auto* button = NamedButton(name, QString::fromUtf8(text), parent);
  connect(button, &QPushButton::clicked, this, slot);
  return button;
}

// Builds the tool bar, the row of show file commands and fields, the lists, tracks and side
// column, and the status line, in that vertical order.
void TForm8::BuildControls() {
  auto* toolBar = addToolBar("ToolBar1");
  toolBar->setObjectName("ToolBar1");
  toolBar->setMovable(false);
  // The play buttons: the show player connects them.
  const std::array<std::tuple<const char*, const char*, bool>, 7> tools = {{
      {"ToolButton1", "Play", false},
      {"ToolButton5", "Ripetizione", true},
      {"ToolButton8", "Stop", false},
      {"ToolButton9", "Inverti X", true},
      {"ToolButton3", "Inverti Y", true},
      {"ToolButton10", "pause", true},
      {"ToolButton2", "Settaggio", false},
  }};
  for (const auto& [name, hint, checkable] : tools) {
    // The buttons get no slots here; only their object names, hints and whether they can be
    // checked are set.
    NamedToolButton(name, hint, checkable, toolBar)->setToolTip(hint);
  }
  // The settings tool button opens the window named "TForm13" through `windowLinks_`.
  windowLinks_.Shows(toolBar->findChild<QToolButton*>("ToolButton2"), "TForm13");

  auto* central = new QWidget(this);
  setCentralWidget(central);

  // The show: its name and file commands, the music and the hold count.
  suiEdit1 = Named<QLineEdit>("suiEdit1", central);
  // The show's name changes only through new, open and save as, never by typing here.
  suiEdit1->setReadOnly(true);
  // The validator admits only up to 9 digits, so `holdCount` always parses a non-empty value.
  suiEdit2 = Named<QLineEdit>("suiEdit2", QString::fromLatin1(kInitialHoldCount), central);
  suiEdit2->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), suiEdit2));
  suiEdit2->setMaximumWidth(60);
  suiEdit3 = Named<QLineEdit>("suiEdit3", central);
  // Leaving the music field commits it, so typed music reaches the document even when no command
  // follows.
  connect(suiEdit3, &QLineEdit::editingFinished, this, [this] { CommitCells(); });
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Nome file", central));
  top->addWidget(suiEdit1, 2);
  const std::array<std::tuple<const char*, const char*, void (TForm8::*)()>, 4> files = {{
      {"BitBtn4", "Nuovo", &TForm8::NewShowClick},
      {"BitBtn17", "Apri", &TForm8::OpenShowClick},
      {"BitBtn5", "Salva", &TForm8::SaveShowClick},
      {"BitBtn16", "Salva come", &TForm8::SaveShowAsClick},
  }};
  for (const auto& [name, text, slot] : files) top->addWidget(CommandButton(name, text, slot, central));
  top->addWidget(new QLabel("Musica", central));
  top->addWidget(suiEdit3, 3);
  top->addWidget(CommandButton("suiButton4", "Trova", &TForm8::ChooseMusicClick, central));
  top->addWidget(new QLabel("Inverti tempo", central));
  top->addWidget(suiEdit2);

  auto* middle = new QHBoxLayout;
  middle->addWidget(BuildLists());
  // Only the track column stretches; the two side columns keep their preferred widths.
  middle->addWidget(BuildTracks(), 1);
  middle->addWidget(BuildSide());

  // Status line for messages from document outcomes, searches and loading errors.
  Label18 = NamedLabel("Label18", "Pronto", central);
  Label18->setStyleSheet("color: red");
  auto* status = new QHBoxLayout;
  status->addWidget(new QLabel("Messaggio", central));
  status->addWidget(Label18, 1);

  auto* layout = new QVBoxLayout(central);
  layout->addLayout(top);
  layout->addLayout(middle, 1);
  layout->addLayout(status);
}

// Makes a named pop-up menu from (object name, text, slot) entries and shows it where the list is
// right-clicked.
QMenu* TForm8::ListMenu(
    const char* name, ShowFileList* list,
    const std::vector<std::tuple<const char*, const char*, void (TForm8::*)()>>& items) {
  QMenu* menu = Named<QMenu>(name, this);
  for (const auto& [item, text, slot] : items) {
    QAction* action = NamedItem(menu, item, QString::fromUtf8(text));
    connect(action, &QAction::triggered, this, slot);
  }
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list, &QWidget::customContextMenuRequested, this, [list, menu](const QPoint& at) {
    // Scroll areas report the request position in viewport coordinates, so the mapping starts from
    // the viewport.
    menu->popup(list->viewport()->mapToGlobal(at));
  });
  return menu;
}

QWidget* TForm8::BuildLists() {
  auto* column = new QWidget(this);
  column->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);

  // Puts a list above its buttons, two buttons to a row: three buttons land at (1,0), (1,1) and
  // (2,0).
  const auto listBox = [&](const char* caption, ShowFileList* list,
                           const std::array<std::tuple<const char*, const char*,
                                                       void (TForm8::*)()>, 3>& buttons) {
    auto* box = new QGroupBox(caption, column);
    auto* boxLayout = new QGridLayout(box);
    list->setParent(box);
    // The ignored vertical size keeps a long list from growing the window; the minimum size keeps
    // it usable.
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    list->setMinimumSize(170, kListMinimumHeight);
    boxLayout->addWidget(list, 0, 0, 1, 2);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const auto& [name, text, slot] = buttons[i];
      boxLayout->addWidget(CommandButton(name, text, slot, box), 1 + int(i / 2), int(i % 2));
    }
    layout->addWidget(box, 1);
  };

  FileListBox2 = new ShowFileList("FileListBox2", Folder(kShowSegmentsFolder), ".sec",
                                  kSegmentMime, column);
  listBox("Segmenti", FileListBox2,
          {{{"suiButton7", "Aggiungi segmento", &TForm8::AddSegmentClick},
            {"suiButton8", "Inserisci segmento", &TForm8::InsertSegmentClick},
            {"suiButton2", "Trova segmento", &TForm8::FindSegmentClick}}});
  FileListBox3 = new ShowFileList("FileListBox3", Folder(kShowFrameListsFolder), ".ilf",
                                  kFrameListMime, column);
  listBox("ILF", FileListBox3,
          {{{"suiButton5", "Aggiungi ILF", &TForm8::AddFrameListClick},
            {"suiButton6", "Inserisci ILF", &TForm8::InsertFrameListClick},
            {"suiButton3", "Trova ILF", &TForm8::FindFrameListClick}}});

  // The frame list preview.
  auto* preview = new QGroupBox("Anteprima", column);
  suiCheckBox1 = Named<QCheckBox>("suiCheckBox1", "Anteprima", preview);
  Image3 = NamedLabel("Image3", QString(), preview);
  Image3->setFixedSize(kFramePreviewSize, kFramePreviewSize);
  Image3->setStyleSheet("background: black");
  Label5 = NamedLabel("Label5", QString(), preview);
  Label6 = NamedLabel("Label6", QString(), preview);
  auto* previewLayout = new QGridLayout(preview);
  previewLayout->addWidget(suiCheckBox1, 0, 0);
  previewLayout->addWidget(Label5, 1, 0);
  previewLayout->addWidget(Label6, 2, 0);
  previewLayout->addWidget(Image3, 0, 1, 3, 1);
  layout->addWidget(preview);
  connect(suiCheckBox1, &QCheckBox::clicked, this, &TForm8::PreviewCheckClick);
  // Choosing another frame list updates the size labels and, when the preview is on, loads it.
  connect(FileListBox3, &QListWidget::currentRowChanged, this, &TForm8::FrameListChosen);

  // A double click adds the file to the track being edited, like the add button.
  connect(FileListBox2, &QListWidget::itemDoubleClicked, this, &TForm8::AddSegmentClick);
  connect(FileListBox3, &QListWidget::itemDoubleClicked, this, &TForm8::AddFrameListClick);
  return column;
}

QWidget* TForm8::BuildTracks() {
  auto* tracks = new QWidget(this);
  auto* layout = new QHBoxLayout(tracks);
  layout->setContentsMargins(0, 0, 0, 0);
  const std::array<const char*, kShowTracks> pictures = {"Image1", "Image2", "Image4"};
  // One delegate, owned by the tracks widget, serves all three grids.
  auto* delegate = new TrackCellDelegate(tracks);
  for (int t = 0; t < kShowTracks; ++t) {
    const std::size_t i = std::size_t(t);
    auto* column = new QWidget(tracks);
    auto* columnLayout = new QGridLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    const QString number = QString::number(t + 1);
    auto* label = NamedLabel(("Label" + std::to_string(t + 1) + "Track").c_str(),
                             "Traccia" + number, column);
    devices_[i] = Named<QComboBox>(("ComboBox" + std::to_string(t + 1)).c_str(), column);
    // An item's position is the device index that the config stores and `trackDevices` returns.
    for (int k = 0; k < kTrackDeviceCount; ++k) devices_[i]->addItem("usb-" + QString::number(k));
    trackPictures_[i] = NamedLabel(pictures[i], QString(), column);
    trackPictures_[i]->setFixedSize(kLineThumbnailSize, kLineThumbnailSize);
    trackPictures_[i]->setStyleSheet("background: black");

    // The model only reports errors here; an accepted edit redraws its own row through
    // `dataChanged`.
    models_[i] = new ShowTrackModel(
        t, document_, thumbnails_,
        [this](const ShowOutcome& outcome) {
          if (!outcome.error.empty()) services_.dialogs.Message(this, Text(outcome.error));
        },
        this);
    grids_[i] = new ShowTrackGrid(
        t, {.fileDropped = [this, t](LineSource source,
                                  const std::string& name) { FileDropped(t, source, name); },
         .rowDragged = [this, t](int from, int to) { RowDragged(t, from, to); },
         .chosen = [this, t](int row) { TrackChosen(t, row); }},
        column);
    ShowTrackGrid* grid = grids_[i];
    grid->setObjectName("SsuiStringGrid" + number);
    grid->setModel(models_[i]);
    grid->setItemDelegate(delegate);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed rows as tall as a thumbnail give every line room for its picture.
    grid->verticalHeader()->setDefaultSectionSize(kLineThumbnailSize);
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->setColumnWidth(kLineNameColumn, 100);
    grid->setColumnWidth(kLineTimeColumn, 50);
    grid->setColumnWidth(kThumbnailColumn, kLineThumbnailSize + 4);
    grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // The grid places its headers itself; no layout asks them for a size.
    grid->horizontalHeader()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    grid->verticalHeader()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    grid->setMinimumSize(200, kLineThumbnailSize * 2);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Keyboard moves choose a line as clicks do; `ShowAll` blocks this signal while it restores
    // the current rows.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, t](const QModelIndex& current) {
              if (current.isValid()) TrackChosen(t, current.row());
            });
    // The row under the cursor is chosen before the menu opens, so "Rimuovi" removes that line; a
    // miss chooses the track alone.
    connect(grid, &QWidget::customContextMenuRequested, this, [this, t, grid](const QPoint& at) {
      TrackChosen(t, grid->rowAt(at.y()));
      gridMenu_->popup(grid->viewport()->mapToGlobal(at));
    });

    columnLayout->addWidget(label, 0, 0);
    columnLayout->addWidget(devices_[i], 1, 0);
    columnLayout->addWidget(trackPictures_[i], 0, 1, 2, 1, Qt::AlignRight);
    columnLayout->addWidget(grid, 2, 0, 1, 2);
    layout->addWidget(column, 1);
  }
  return tracks;
}

QWidget* TForm8::BuildSide() {
  auto* column = new QWidget(this);
  column->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* radio = new QGroupBox("Modifica traccia", column);
  radio->setObjectName("suiRadioGroup1");
  suiRadioGroup1 = new QButtonGroup(radio);
  auto* radioLayout = new QHBoxLayout(radio);
  for (int t = 0; t < kShowTracks; ++t) {
    auto* item = new QRadioButton("Traccia" + QString::number(t + 1), radio);
    item->setObjectName("suiRadioGroup1Item" + QString::number(t));
    suiRadioGroup1->addButton(item, t);
    radioLayout->addWidget(item);
  }
  // Pending edits are committed before another track becomes the edited one.
  connect(suiRadioGroup1, &QButtonGroup::idClicked, this, [this](int track) {
    CommitCells();
    document_.SelectTrack(track);
  });
  layout->addWidget(radio);

  auto* lineButtons = new QHBoxLayout;
  const std::array<std::tuple<const char*, const char*, void (TForm8::*)()>, 3> lines = {{
      {"BitBtn2", "Rimuovi", &TForm8::RemoveLineClick},
      {"suiButton9", "Su", &TForm8::MoveLineUpClick},
      {"suiButton10", "Giu", &TForm8::MoveLineDownClick},
  }};
  for (const auto& [name, text, slot] : lines) {
    lineButtons->addWidget(CommandButton(name, text, slot, column));
  }
  layout->addLayout(lineButtons);

  auto* shows = new QGroupBox("Show", column);
  // A null drag type: shows can be opened or played from this list but not dragged onto a track.
  FileListBox4 = new ShowFileList("FileListBox4", Folder(kShowsFolder), ".seq", nullptr, shows);
  FileListBox4->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  FileListBox4->setMinimumSize(170, kListMinimumHeight);
  auto* showsLayout = new QVBoxLayout(shows);
  showsLayout->addWidget(FileListBox4);
  // Double-clicking a show asks for playback; this window does not play it.
  connect(FileListBox4, &QListWidget::itemDoubleClicked, this, [this] { emit playRequested(); });
  layout->addWidget(shows, 1);
  layout->addWidget(BuildPalette());
  return column;
}

// Every panel, visible or hidden, is stored with its mode in `panels_`, which `ShowPalette` walks.
QWidget* TForm8::BuildPalette() {
  auto* box = new QGroupBox("Colori", this);
  auto* grid = new QGridLayout(box);
  const auto addPanel = [&](const std::string& name, const char* caption, int32_t mode) {
    auto* panel = NamedButton(name.c_str(), QString::fromLatin1(caption), box);
    panel->setCheckable(true);
    connect(panel, &QPushButton::clicked, this, [this, mode] { ChooseColourMode(mode); });
    panels_.emplace_back(panel, mode);
    return panel;
  };
  for (std::size_t i = 0; i < kShowColours.size(); ++i) {
    const ShowColour& colour = kShowColours[i];
    grid->addWidget(addPanel(colour.panel, colour.caption, colour.mode), int(i / 3), int(i % 3));
  }
  for (int32_t mode : kHiddenPanelModes) {
    const std::string caption = std::to_string(mode);
    // A hidden panel is named and captioned after its mode, for example "Panel21" with caption
    // "21".
    addPanel("Panel" + caption, caption.c_str(), mode)->hide();
  }
  return box;
}

void TForm8::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu1");

  QMenu* file = bar->addMenu("File(&F)");
  file->setObjectName("File1");
  const std::array<std::tuple<const char*, const char*, void (TForm8::*)(), QKeySequence>, 4>
      fileItems = {{
          {"Nuovoshow1", "Nuovo show(&D)", &TForm8::NewShowClick, QKeySequence::New},
          {"Aprishow1", "Apri show(&O)", &TForm8::OpenShowClick, QKeySequence::Open},
          {"Salvashow1", "Salva show(&S)", &TForm8::SaveShowClick, QKeySequence::Save},
          {"Salvashowconnome1", "Salva show con nome (&A)", &TForm8::SaveShowAsClick,
           QKeySequence()},
      }};
  // The save-as item gets an empty key sequence, so it has no shortcut.
  for (const auto& [name, text, slot, keys] : fileItems) {
    QAction* item = NamedItem(file, name, text);
    item->setShortcut(keys);
    connect(item, &QAction::triggered, this, slot);
  }
  file->addSeparator();
  connect(NamedItem(file, "Chiudi1", "Chiudi (&C)"), &QAction::triggered, this, &QWidget::close);

  QMenu* colour = bar->addMenu("Colori(&C)");
  colour->setObjectName("Colori1");
  // The group is exclusive, so checking one colour item unchecks the rest.
  auto* colours = new QActionGroup(colour);
  for (const ShowColour& entry : kShowColours) {
    QAction* item = NamedItem(colour, entry.item, QString::fromLatin1(entry.text));
    item->setCheckable(true);
    colours->addAction(item);
    const int32_t mode = entry.mode;
    connect(item, &QAction::triggered, this, [this, mode] { ChooseColourMode(mode); });
    colourItems_.emplace_back(item, mode);
  }

  // The play items: the show player connects them.
  QMenu* run = bar->addMenu("Run(&R)");
  run->setObjectName("Run1");
  NamedItem(run, "Play1", "Play(&P)");
  NamedItem(run, "Pausa1", "Pausa (&B)")->setCheckable(true);
  NamedItem(run, "Stop1", "Stop(&S)");
  NamedItem(run, "loop1", "loop(&L)")->setCheckable(true);
  NamedItem(run, "Invertiorizzontalet1", "Inverti orizzontalet(&H)")->setCheckable(true);
  NamedItem(run, "Invertiverticale1", "Inverti verticale (&V)")->setCheckable(true);
  windowLinks_.Shows(NamedItem(run, "Settaggio1", "Settaggio(&O)..."), "TForm13");

  QMenu* find = bar->addMenu("Cerca(&S)");
  find->setObjectName("Cerca1");
  // These two items are created disabled and connected to nothing.
  NamedItem(find, "Trovadisegno1", "Trova disegno(&D)")->setEnabled(false);
  NamedItem(find, "Aggiornadisegno1", "Aggiorna disegno(&E)")->setEnabled(false);
  connect(NamedItem(find, "TrovaILF1", "Trova ILF(&I)"), &QAction::triggered, this,
          &TForm8::FindFrameListClick);
  connect(NamedItem(find, "AggiornaILF1", "Aggiorna ILF(&U)"), &QAction::triggered, this,
          &TForm8::RefreshFrameListsClick);
  connect(NamedItem(find, "TrovaSegmento1", "Trova Segmento(&W)"), &QAction::triggered, this,
          &TForm8::FindSegmentClick);
  connect(NamedItem(find, "Aggiornasegmento1", "Aggiorna segmento(&E)"), &QAction::triggered,
          this, &TForm8::RefreshSegmentsClick);

  QMenu* help = bar->addMenu("Aiuto(&H)");
  help->setObjectName("Aiuto1");
  windowLinks_.Shows(NamedItem(help, "about1", "about(&A)..."), "TAboutBox");

  for (const WindowEntry& entry : kWindowEntries) {
    QAction* item = bar->addAction(entry.text);
    item->setObjectName(entry.name);
    windowLinks_.Shows(item, entry.window);
  }

  AddDevicesMenu(bar, windowLinks_, launcher_, "Seleziona apparecchio (&E)");

  // The lists' pop-up menus; their "Rimuovi" is also the Delete key.
  const auto removeKey = [](QMenu* menu, const char* item, QWidget* list) {
    QAction* remove = menu->findChild<QAction*>(item);
    remove->setShortcut(Qt::Key_Delete);
    remove->setShortcutContext(Qt::WidgetShortcut);
    list->addAction(remove);
  };
  QMenu* segments = ListMenu("PopupMenu1", FileListBox2,
                             {{"Aggiungisegmento1", "Aggiungi segmento", &TForm8::AddSegmentClick},
                              {"Inseriscisegmento1", "Inserisci segmento",
                               &TForm8::InsertSegmentClick},
                              {"Aggiorna1", "Aggiorna", &TForm8::RefreshSegmentsClick},
                              {"Rimuovi1", "Rimuovi", &TForm8::TrashSegmentClick}});
  removeKey(segments, "Rimuovi1", FileListBox2);
  QMenu* frameLists = ListMenu("PopupMenu2", FileListBox3,
                               {{"AggiungiILF1", "Aggiungi ILF", &TForm8::AddFrameListClick},
                                {"InserisciILF1", "Inserisci ILF", &TForm8::InsertFrameListClick},
                                {"Anteprima1", "Anteprima", &TForm8::PreviewOn},
                                {"stop1", "stop", &TForm8::PreviewOff},
                                {"Aggiorna2", "Aggiorna", &TForm8::RefreshFrameListsClick},
                                {"Rimuovi2", "Rimuovi", &TForm8::TrashFrameListClick}});
  removeKey(frameLists, "Rimuovi2", FileListBox3);
  QMenu* shows = ListMenu("PopupMenu3", FileListBox4,
                          {{"Apri1", "Apri", &TForm8::OpenShowClick},
                           {"Aggiorna3", "Aggiorna", &TForm8::RefreshShowsClick},
                           {"Rimuovi3", "Rimuovi", &TForm8::TrashShowClick}});
  removeKey(shows, "Rimuovi3", FileListBox4);
  QAction* play = new QAction("Riproduzione", shows);
  play->setObjectName("Riproduzione1");
  // "Riproduzione" goes in as the first item of the show list's menu.
  shows->insertAction(shows->actions().front(), play);
  connect(play, &QAction::triggered, this, [this] { emit playRequested(); });

  // One menu serves the pop-ups of all three grids.
  gridMenu_ = Named<QMenu>("PopupMenu4", this);
  connect(NamedItem(gridMenu_, "Rimuovi4", "Rimuovi"), &QAction::triggered, this,
          &TForm8::RemoveLineClick);
}

// Takes the program's windows once all exist: the launcher and settings windows are found by
// object name, and the window links connect their actions.
void TForm8::SetWindows(const std::vector<QWidget*>& windows) {
  const auto find = [&](const char* name) { return FindWindow(windows, name); };
  launcher_ = find("TForm15");
  settingsWindow_ = find("TForm13");
  windowLinks_.Connect(windows);
}

// --- What others take ----------------------------------------------------------------------

fs::path TForm8::selectedShowFile() const { return FileListBox4->CurrentPath(); }

// Text that does not parse, such as an empty field, reads as 0.
int32_t TForm8::holdCount() const { return ParseInt32(suiEdit2->text().toStdString()).value_or(0); }

// A combo with nothing chosen reports -1, which `WriteConfig` writes as 0.
std::array<int, kShowTracks> TForm8::trackDevices() const {
  return {devices_[0]->currentIndex(), devices_[1]->currentIndex(), devices_[2]->currentIndex()};
}

// Writes each track's device into its config line; lines past the end of `lines` are left out
// rather than added.
void TForm8::WriteConfig(std::vector<std::string>& lines) const {
  const std::array<int, kShowTracks> chosen = trackDevices();
  for (std::size_t t = 0; t < chosen.size(); ++t) {
    const std::size_t line = kTrackDeviceLines[t];
    if (line < lines.size()) lines[line] = std::to_string(std::max(chosen[t], 0));
  }
}

// --- Showing -------------------------------------------------------------------------------

void TForm8::CommitCells() {
  // Open cell editors are committed first, then the music field, so both reach the document before
  // any command reads it.
  for (ShowTrackGrid* grid : grids_) grid->CommitEditor();
  const std::string music = suiEdit3->text().toStdString();
  if (music != document_.music()) {
    const ShowOutcome outcome = document_.SetMusic(music);
    if (!outcome.error.empty()) {
      services_.dialogs.Message(this, Text(outcome.error));
      // On a refused music value the field goes back to the document's music, so field and
      // document agree.
      suiEdit3->setText(Text(document_.music()));
    }
  }
}

// Redraws everything even when the outcome failed, since a partial change may still have happened.
void TForm8::Show(const ShowOutcome& outcome) {
  if (!outcome.error.empty()) services_.dialogs.Message(this, Text(outcome.error));
  if (!outcome.message.empty()) ShowStatus(Text(outcome.message));
  ShowAll();
}

void TForm8::ShowAll() {
  for (int t = 0; t < kShowTracks; ++t) {
    const std::size_t i = std::size_t(t);
    models_[i]->Reload();
    // The blocker keeps `setCurrentIndex` from reporting a chosen line back to the document while
    // the window only restores it.
    const QSignalBlocker blocker(grids_[i]->selectionModel());
    grids_[i]->setCurrentIndex(models_[i]->index(document_.currentLine(t), 0));
  }
  suiEdit1->setText(Text(document_.name()));
  suiEdit3->setText(Text(document_.music()));
  // The radio buttons follow the document's edited track rather than the other way round.
  suiRadioGroup1->button(document_.editedTrack())->setChecked(true);
}

void TForm8::ShowStatus(const QString& text) { Label18->setText(text); }

void TForm8::ShowPalette() {
  // Only the value is shared with the output side, so a relaxed load is enough.
  const int32_t mode = services_.output.settings.show_colour_mode.load(std::memory_order_relaxed);
  for (const auto& [panel, panelMode] : panels_) {
    const bool chosen = panelMode == mode;
    panel->setChecked(chosen);
    // The chosen panel is drawn raised and checked, the others flat.
    panel->setFlat(!chosen);
  }
  for (const auto& [item, itemMode] : colourItems_) item->setChecked(itemMode == mode);
}

void TForm8::ChooseColourMode(int32_t mode) {
  services_.output.settings.show_colour_mode.store(mode, std::memory_order_relaxed);
  ShowPalette();
}

void TForm8::showEvent(QShowEvent* event) {
  // With the timer stopped, no preview frames are drawn while the window is hidden.
  Timer3->start();  // nothing is seen while hidden
  QMainWindow::showEvent(event);
}

void TForm8::hideEvent(QHideEvent* event) {
  Timer3->stop();
  QMainWindow::hideEvent(event);
  // Signalled after the base class handled the hide.
  emit windowHidden();
}

void TForm8::changeEvent(QEvent* event) {
  // The output settings window sets the same colour mode.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) ShowPalette();
  QMainWindow::changeEvent(event);
}

// --- Questions -----------------------------------------------------------------------------

bool TForm8::MayDropShow() {
  // Returns true when the current show may be replaced: it is unmodified, the user declines
  // saving, or saving left it unmodified; Cancel, or a save that was cancelled or failed, gives
  // false.
  CommitCells();
  if (!document_.modified()) return true;
  switch (services_.dialogs.Question(this, QString::fromUtf8(kShowModifiedQuestion), true)) {
    case Answer::No:
      return true;
    case Answer::Cancel:
      return false;
    case Answer::Yes:
      break;
  }
  SaveShowClick();
  return !document_.modified();
}

// Closing asks the same question as replacing the show.
bool TForm8::MayClose() { return MayDropShow(); }

// --- Show files ----------------------------------------------------------------------------

void TForm8::NewShowClick() {
  if (!MayDropShow()) return;
  const std::optional<QString> answer =
      services_.dialogs.Input(this, "Crea nuovo show", "Nome file Show", QString());
  if (!answer) return;
  // The list is refreshed so the document gets the show names on disk now.
  FileListBox4->Refresh();  // the shows on disk now
  Show(document_.NewShow(answer->toStdString(), FileListBox4->names()));
}

void TForm8::OpenShowClick() {
  const fs::path path = FileListBox4->CurrentPath();
  std::error_code ec;
  // Nothing is asked about the current show unless the chosen file exists as a regular file.
  if (path.empty() || !fs::is_regular_file(path, ec)) return;
  if (MayDropShow()) OpenShow(path);
}

void TForm8::OpenShow(const fs::path& path) { Show(document_.Open(path)); }

void TForm8::OpenShowFile(const fs::path& file) {
  if (!MayDropShow()) return;
  std::error_code ec;
  // A file inside the shows folder is also selected in the show list; on a file system error
  // `equivalent` gives false and the file just opens.
  if (fs::equivalent(file.parent_path(), Folder(kShowsFolder), ec)) {
    FileListBox4->RefreshSelecting(file.filename().string());
  }
  OpenShow(file);
}

void TForm8::SaveShowClick() {
  CommitCells();
  // A show still carrying the new-show name has never been saved, so a name is asked for first.
  if (document_.name() != kNewSequenceName) {
    SaveUnder(document_.name(), false, kShowSavedMessage);
    return;
  }
  const std::optional<QString> answer =
      services_.dialogs.Input(this, "Salva Show", "Nome file Show", QString());
  if (answer) SaveUnder(answer->toStdString(), true, kShowSavedMessage);
}

void TForm8::SaveShowAsClick() {
  CommitCells();
  const std::optional<QString> answer =
      services_.dialogs.Input(this, "Salva show con nome", "Nome file Show", QString());
  if (answer) SaveUnder(answer->toStdString(), true, kShowSavedAsMessage);
}

// An error from `ShowTargetFor` goes to the status line; an empty path fails silently. Replacing
// an existing file is confirmed only when the name was typed, so a plain save over the show's own
// file asks nothing.
bool TForm8::SaveUnder(const std::string& typed, bool asked, const char* message) {
  const ShowTarget target = ShowTargetFor(typed, Folder(kShowsFolder));
  if (!target.error.empty()) {
    ShowStatus(Text(target.error));
    return false;
  }
  if (target.path.empty()) return false;
  if (asked && target.replaces &&
      services_.dialogs.Question(this, QString::fromUtf8(kReplaceShowQuestion)) != Answer::Yes) {
    return false;
  }
  const ShowOutcome outcome = document_.Save(target.path, message);
  Show(outcome);
  // The show list is refreshed with the saved file selected, so a new name appears at once.
  if (outcome.done) FileListBox4->RefreshSelecting(target.path.filename().string());
  return outcome.done;
}

void TForm8::ChooseMusicClick() {
  CommitCells();
  const std::optional<QString> chosen = services_.dialogs.OpenFile(
      this, QFile::decodeName(Folder(kShowMusicFolder).c_str()), "Musica(*.*)");
  // A cancelled dialog or an empty choice leaves the music as it was.
  if (!chosen || chosen->isEmpty()) return;
  Show(document_.ChooseMusic(PathOf(*chosen), Folder(kShowMusicFolder)));
}

// --- Lines ---------------------------------------------------------------------------------

void TForm8::AddSegmentClick() {
  CommitCells();
  // The line goes to the edited track, from the file selected in the segment list.
  Show(document_.AddLine(document_.editedTrack(), FileListBox2->CurrentPath(),
                         LineSource::Segment));
}

void TForm8::InsertSegmentClick() {
  CommitCells();
  // The hold count text goes to the document as typed; the document reads it.
  Show(document_.InsertLine(FileListBox2->CurrentPath(), suiEdit2->text().toStdString()));
}

void TForm8::AddFrameListClick() {
  CommitCells();
  Show(document_.AddLine(document_.editedTrack(), FileListBox3->CurrentPath(),
                         LineSource::Frames));
}

void TForm8::InsertFrameListClick() {
  CommitCells();
  Show(document_.InsertLine(FileListBox3->CurrentPath(), suiEdit2->text().toStdString()));
}

void TForm8::RemoveLineClick() {
  CommitCells();
  Show(document_.RemoveLine());
}

void TForm8::MoveLineUpClick() {
  CommitCells();
  Show(document_.MoveLineUp());
}

void TForm8::MoveLineDownClick() {
  CommitCells();
  Show(document_.MoveLineDown());
}

void TForm8::FileDropped(int track, LineSource source, const std::string& name) {
  CommitCells();
  // The dropped name is joined to its list's folder, so a drop adds the same file the list's add
  // button would, but to the track dropped on.
  const fs::path folder =
      Folder(source == LineSource::Segment ? kShowSegmentsFolder : kShowFrameListsFolder);
  Show(document_.AddLine(track, folder / name, source));
}

void TForm8::RowDragged(int track, int from, int to) {
  CommitCells();
  Show(document_.MoveLine(track, from, to));
}

void TForm8::TrackChosen(int track, int line) {
  if (line >= 0) {
    // A row selects that line, and through it its track; -1 selects the track alone.
    document_.SelectLine(track, line);
  } else {
    document_.SelectTrack(track);
  }
  suiRadioGroup1->button(document_.editedTrack())->setChecked(true);
}

// --- Lists ---------------------------------------------------------------------------------

void TForm8::FindSegmentClick() {
  const std::optional<QString> answer =
      services_.dialogs.Input(this, "Trova un segmento", "Nome segmento", "Section1");
  // A cancelled or blank answer does nothing.
  if (!answer || answer->trimmed().isEmpty()) return;
  const int row = FindListedFile(answer->toStdString(), ".sec", FileListBox2->names());
  if (row < 0) {
    ShowStatus(kNoSegmentFoundMessage);
    return;
  }
  FileListBox2->SelectOnly(row);
}

void TForm8::FindFrameListClick() {
  const std::optional<QString> answer =
      services_.dialogs.Input(this, "Ricerca immagine ILF", "Nome file ILF", "ILF");
  if (!answer || answer->trimmed().isEmpty()) return;
  const int row = FindListedFile(answer->toStdString(), ".ilf", FileListBox3->names());
  if (row < 0) {
    ShowStatus(kNoFrameListFoundMessage);
    return;
  }
  {
    const QSignalBlocker blocker(FileListBox3);  // loaded once, below
    FileListBox3->SelectOnly(row);
  }
  // Called directly, so the labels and preview load even when the found row was already current
  // and no signal would have come.
  FrameListChosen();
}

void TForm8::RefreshSegmentsClick() { FileListBox2->Refresh(); }
void TForm8::RefreshFrameListsClick() { FileListBox3->Refresh(); }
void TForm8::RefreshShowsClick() { FileListBox4->Refresh(); }

void TForm8::Trash(ShowFileList* list) {
  // `TrashListedFile` asks its questions through the callback, and only a Yes lets it go on.
  const TrashOutcome outcome =
      TrashListedFile(list->folder(), list->names(), list->currentRow(), [this](const std::string& q) {
        return services_.dialogs.Question(this, Text(q)) == Answer::Yes;
      });
  if (!outcome.error.empty()) services_.dialogs.Message(this, Text(outcome.error));
  // After a removal the list is read again with the neighbouring file selected.
  if (outcome.trashed) list->RefreshSelecting(outcome.neighbour);
}

void TForm8::TrashSegmentClick() { Trash(FileListBox2); }
void TForm8::TrashFrameListClick() { Trash(FileListBox3); }
void TForm8::TrashShowClick() { Trash(FileListBox4); }

// --- Frame list preview --------------------------------------------------------------------

void TForm8::FrameListChosen() {
  const fs::path path = FileListBox3->CurrentPath();
  std::error_code ec;
  // A missing or unreadable file sets `ec` instead of throwing.
  const std::uintmax_t size = path.empty() ? 0 : fs::file_size(path, ec);
  if (path.empty() || ec) {
    Label5->clear();
    FileListBox3->setToolTip(QString());
    // An empty path turns the preview off; a size error only clears the labels and leaves the
    // preview state alone.
    if (path.empty()) PreviewOff();
    return;
  }
  Label5->setText(Text(SizeLabelText(size)));
  FileListBox3->setToolTip(Text(SizeText(size)));
  // A newly chosen list follows the check box, even when the menu item turned the preview on
  // earlier.
  previewOn_ = suiCheckBox1->isChecked();
  if (previewOn_) LoadPreview();
}

void TForm8::PreviewCheckClick(bool on) {
  // Ticking the box with no frame list chosen turns the preview off instead.
  if (on && !FileListBox3->CurrentPath().empty()) {
    PreviewOn();
  } else {
    PreviewOff();
  }
}

void TForm8::PreviewOn() {
  // The menu item sets only `previewOn_`; the check box is not ticked.
  if (FileListBox3->CurrentPath().empty()) return;
  previewOn_ = true;
  LoadPreview();
}

void TForm8::PreviewOff() { previewOn_ = false; }

void TForm8::LoadPreview() {
  const fs::path path = FileListBox3->CurrentPath();
  // A load error goes to the status line, and the preview restarts even after a failed load.
  if (const Status status = preview_.Load(path); !status.ok()) {
    ShowStatus(Text(FileErrorText(path, status, true)));
  }
  preview_.Restart();
}

// Each tick draws one frame, with its frame number in small white text at the top left and its
// point count in `Label6`.
void TForm8::Timer3Timer() {
  if (!previewOn_ || preview_.empty()) return;
  const FrameListPreview::Picture frame = preview_.Next();
  // Drawing detaches this copy, so the number never ends up in the preview's own image.
  QImage picture = frame.image;
  {
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setPointSize(5);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(1, 0, kFramePreviewSize - 2, 20), Qt::AlignLeft | Qt::AlignTop,
                     QString::number(frame.number));
  }
  Image3->setPixmap(QPixmap::fromImage(picture));
  Label6->setText(QString::number(frame.points));
}

}  // namespace daved
