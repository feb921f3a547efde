/*
 * Runs the "Crea Frame list" dialog, where the user picks drawings from FileListBox1 into the
 * ordered list chosen_, reorders or removes them, and the caller reads the result through
 * ChosenDrawings and Covers. chosen_ is the only record of the list: each edit slot changes it
 * through the name-list helpers and then ShowChosen rebuilds ListBox1 from it. The only way back
 * from the widget into chosen_ is the currentRowChanged lambda, which copies the row into
 * chosen_.current. Each list previews its current drawing into its own picture and point-count
 * label.
 */
#include "convert/ui/frame_list_builder_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "convert/ui/file_list_box.h"
#include "convert/ui/preview_picture.h"
#include "formats/text_encoding.h"
#include "ui/named_controls.h"

namespace daved {

TForm23::TForm23(WindowServices& services, QWidget* parent)
    : QDialog(parent), services_(services) {
  setObjectName("TForm23");
  setWindowTitle("Crea Frame list");

  FileListBox1 = new FileListBox("FileListBox1", services_.programFolder / "Drawing", ".ddr", this);
  // Extended selection lets several drawings be added at once; SelectedNames returns them in list
  // order.
  FileListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListBox1 = Named<Compact<QListWidget>>("ListBox1", this);
  RadioButton1 = Named<QRadioButton>("RadioButton1", "Inserisci", this);
  RadioButton2 = Named<QRadioButton>("RadioButton2", "Cover", this);
  // The two radio buttons share a parent, so they exclude each other; "Cover" is the starting
  // mode.
  RadioButton2->setChecked(true);
  Image1 = MakePreviewPicture("Image1", this);
  Image2 = MakePreviewPicture("Image2", this);
  Label3 = NamedLabel("Label3", "0", this);
  Label4 = NamedLabel("Label4", "0", this);
  BitBtn2 = NamedButton("BitBtn2", "Aggiungi", this);
  BitBtn15 = NamedButton("BitBtn15", "Inserisci", this);
  suiButton5 = NamedButton("suiButton5", "su", this);
  suiButton6 = NamedButton("suiButton6", "giù", this);
  BitBtn1 = NamedButton("BitBtn1", "Rimuovi", this);
  suiButton1 = NamedButton("suiButton1", "clear", this);
  Button1 = NamedButton("Button1", "ok", this);
  Button2 = NamedButton("Button2", "Cancella", this);
  Button1->setDefault(true);  // Enter closes with OK, Esc with Cancel

  PopupMenu1 = Named<QMenu>("PopupMenu1", this);
  connect(NamedItem(PopupMenu1, "Aggiungi1", "Aggiungi"), &QAction::triggered, this,
          &TForm23::AddClick);
  connect(NamedItem(PopupMenu1, "Inserisci1", "Inserisci"), &QAction::triggered, this,
          &TForm23::InsertClick);
  connect(NamedItem(PopupMenu1, "Aggiorna1", "Aggiorna"), &QAction::triggered, this,
          &TForm23::RefreshClick);
  PopupMenu2 = Named<QMenu>("PopupMenu2", this);
  connect(NamedItem(PopupMenu2, "su1", "su"), &QAction::triggered, this, &TForm23::UpClick);
  connect(NamedItem(PopupMenu2, "gi1", "giù"), &QAction::triggered, this, &TForm23::DownClick);
  connect(NamedItem(PopupMenu2, "Rimuovi1", "Rimuovi"), &QAction::triggered, this,
          &TForm23::RemoveClick);
  connect(NamedItem(PopupMenu2, "clear1", "clear"), &QAction::triggered, this,
          &TForm23::ClearClick);
  // Each list gets its own popup menu. The request position is in viewport coordinates, so it is
  // mapped from the viewport to the screen before the menu pops up there.
  for (auto [list, menu] : {std::pair<QListWidget*, QMenu*>{FileListBox1, PopupMenu1},
                            std::pair<QListWidget*, QMenu*>{ListBox1, PopupMenu2}}) {
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, menu, [list, menu](const QPoint& at) {
      menu->popup(list->viewport()->mapToGlobal(at));
    });
  }

  auto* layout = new QGridLayout(this);
  auto* files = new QVBoxLayout;
  files->addWidget(new QLabel("Lista disegno", this));
  files->addWidget(FileListBox1, 1);
  files->addWidget(Image1, 0, Qt::AlignHCenter);
  auto* count1 = new QHBoxLayout;
  count1->addWidget(new QLabel("Conteggio Punti:", this));
  count1->addWidget(Label3, 1);
  files->addLayout(count1);
  layout->addLayout(files, 0, 0);

  auto* buttons = new QVBoxLayout;
  buttons->addStretch();
  for (QPushButton* button : {BitBtn2, BitBtn15, suiButton5, suiButton6, BitBtn1, suiButton1}) {
    buttons->addWidget(button);
  }
  buttons->addSpacing(12);
  buttons->addWidget(RadioButton1);
  buttons->addWidget(RadioButton2);
  buttons->addStretch();
  layout->addLayout(buttons, 0, 1);

  auto* chosen = new QVBoxLayout;
  chosen->addWidget(new QLabel("Aggiungi disegno", this));
  chosen->addWidget(ListBox1, 1);
  chosen->addWidget(Image2, 0, Qt::AlignHCenter);
  auto* count2 = new QHBoxLayout;
  count2->addWidget(new QLabel("Conteggio Punti", this));
  count2->addWidget(Label4, 1);
  chosen->addLayout(count2);
  layout->addLayout(chosen, 0, 2);

  auto* closing = new QHBoxLayout;
  closing->addStretch();
  closing->addWidget(Button1);
  closing->addWidget(Button2);
  layout->addLayout(closing, 1, 0, 1, 3);

  connect(BitBtn2, &QPushButton::clicked, this, &TForm23::AddClick);
  connect(BitBtn15, &QPushButton::clicked, this, &TForm23::InsertClick);
  connect(suiButton5, &QPushButton::clicked, this, &TForm23::UpClick);
  connect(suiButton6, &QPushButton::clicked, this, &TForm23::DownClick);
  connect(BitBtn1, &QPushButton::clicked, this, &TForm23::RemoveClick);
  connect(suiButton1, &QPushButton::clicked, this, &TForm23::ClearClick);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  // This also fires with -1 when a refresh leaves no current file; PreviewSelectedFile then sees
  // an empty path and keeps the old preview.
  connect(FileListBox1, &QListWidget::currentRowChanged, this, &TForm23::PreviewSelectedFile);
  // Double-clicking acts like "Aggiungi" on the current selection.
  connect(FileListBox1, &QListWidget::itemDoubleClicked, this, &TForm23::AddClick);
  // This is the only place where the widget writes back into chosen_; ShowChosen blocks it while
  // it rebuilds the list.
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
    chosen_.current = row;
    PreviewChosenDrawing();
  });
  // Lets Delete in the chosen list act like "Rimuovi"; see eventFilter.
  ListBox1->installEventFilter(this);

  // Fills the file list at construction; showEvent rereads it each time the dialog opens.
  FileListBox1->Refresh();
}

std::vector<std::filesystem::path> TForm23::ChosenDrawings() const {
  std::vector<std::filesystem::path> paths;
  // chosen_ keeps bare names, which are joined to the drawing folder only here. A chosen drawing
  // deleted from disk since then is still returned.
  for (const std::string& name : chosen_.names) paths.push_back(FileListBox1->folder() / name);
  return paths;
}

// false means "Inserisci" is checked.
bool TForm23::Covers() const { return RadioButton2->isChecked(); }

void TForm23::showEvent(QShowEvent* event) {
  // Drawings saved elsewhere since the last use are offered too.
  FileListBox1->Refresh();
  QDialog::showEvent(event);
}

bool TForm23::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListBox1 && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    // Consumes the key, so the list does no further handling of Delete.
    RemoveClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TForm23::AddClick() {
  // Every edit slot follows the same pattern: change chosen_, then ShowChosen. The widget is
  // rebuilt, never patched.
  AddNames(chosen_, FileListBox1->SelectedNames());
  ShowChosen();
}

void TForm23::InsertClick() {
  InsertNamesInOrder(chosen_, FileListBox1->SelectedNames());
  ShowChosen();
}

void TForm23::RefreshClick() { FileListBox1->Refresh(); }

void TForm23::UpClick() {
  MoveCurrentUp(chosen_);
  ShowChosen();
}

void TForm23::DownClick() {
  MoveCurrentDown(chosen_);
  ShowChosen();
}

void TForm23::RemoveClick() {
  RemoveCurrent(chosen_);
  ShowChosen();
}

void TForm23::ClearClick() {
  ClearNames(chosen_);
  ShowChosen();
}

void TForm23::ShowChosen() {
  {
    // Without the blocker, clear() would report row -1 to the lambda and overwrite chosen_.current
    // before setCurrentRow reads it, so the current entry would be lost.
    const QSignalBlocker blocker(ListBox1);
    ListBox1->clear();
    for (const std::string& name : chosen_.names) {
      ListBox1->addItem(QString::fromStdString(DecodeLine(name)));
    }
    ListBox1->setCurrentRow(chosen_.current);
  }
  // The row-change signal was blocked, so the preview has to be refreshed here by hand.
  PreviewChosenDrawing();
}

void TForm23::PreviewSelectedFile() {
  const std::filesystem::path path = FileListBox1->CurrentPath();
  if (!path.empty()) ShowPreview(path, Image1, Label3);
}

void TForm23::PreviewChosenDrawing() {
  // The check skips -1 and any index left stale by an edit; the old picture then stays.
  if (chosen_.current < 0 || chosen_.current >= int(chosen_.names.size())) return;
  ShowPreview(FileListBox1->folder() / chosen_.names[chosen_.current], Image2, Label4);
}

void TForm23::ShowPreview(const std::filesystem::path& path, QLabel* image, QLabel* count) {
  const DrawingPreview preview = PreviewDrawing(path);
  if (!preview.status.ok()) {
    // A drawing that vanished or cannot be read leaves the preview as it was.
    image->setToolTip(QString::fromStdString(DecodeLine(preview.status.error)));
    return;
  }
  // A successful read clears any error left in the tooltip by an earlier failure.
  image->setToolTip({});
  image->setPixmap(QPixmap::fromImage(preview.picture));
  count->setText(QString::number(preview.points));
}

}  // namespace daved
