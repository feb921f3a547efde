/*
 * Shows an animation's frame list as pages of thumbnails beside the drawing canvas, with the
 * list's counters and its file and frame buttons. The page, selection and file state live in
 * `pages_`; each button or thumbnail click calls one of its methods and redraws the panel with
 * ShowPages when the call reports a change. File commands get their dialogs and questions from
 * Prompts, so they appear over the editor window and use its captioned boxes. Sending a frame to
 * the drawing emits drawingReplaced, which the constructor connects to the editor window's Redraw.
 */
#include "editor/ui/frame_pages_panel.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/ui/drawing_editor_window.h"
#include "ui/named_controls.h"

namespace daved {
namespace {

// A slot's place in the grid is its row slot / 8 and column slot % 8; slot 11, for example, sits
// in row 1, column 3.
constexpr int kThumbnailColumns = 8;  // three rows a page
constexpr int kNumberPointSize = 5;

// The picture a slot shows: the frame, its 1-based number, and the mark when it is selected.
QPixmap SlotPicture(const Drawing& frame, std::size_t index, bool marked) {
  // The number is painted over the thumbnail in a scope of its own, so the painter has finished
  // with the image before MarkSelected draws on it and before it is turned into a pixmap.
  QImage image = FrameThumbnail(frame);
  {
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPointSize(kNumberPointSize);
    font.setStyleStrategy(QFont::NoAntialias);  // plain white pixels at this size
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The number is 1-based and starts one pixel in from the left edge: frame index 0 shows "1",
    // index 9 shows "10".
    painter.drawText(image.rect().adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                     QString::number(index + 1));
  }
  if (marked) MarkSelected(image);
  return QPixmap::fromImage(image);
}

}  // namespace

FramePagesPanel::FramePagesPanel(TForm1& window, WindowServices& services, QWidget* parent)
    : QWidget(parent), window_(window), services_(services) {
  // The controls must exist before the first ShowPages, which fills the labels and thumbnails it
  // builds.
  setObjectName("FramePagesPanel");
  BuildControls();
  // The panel changes the document only through SendToDrawing, and this connection makes the
  // editor window compose the canvas again afterwards.
  connect(this, &FramePagesPanel::drawingReplaced, &window, &TForm1::Redraw);
  ShowPages();
}

void FramePagesPanel::BuildControls() {
  QWidget* body = this;
  auto* previous = NamedButton("suiButton2", QStringLiteral("<"), body);
  auto* next = NamedButton("suiButton3", QStringLiteral(">"), body);
  for (QPushButton* arrow : {previous, next}) arrow->setFixedWidth(24);
  connect(previous, &QPushButton::clicked, this, &FramePagesPanel::PreviousPageClick);
  connect(next, &QPushButton::clicked, this, &FramePagesPanel::NextPageClick);

  auto* grid = new QGridLayout;
  grid->setSpacing(2);
  for (int slot = 0; slot < kFramesPerPage; ++slot) {
    const QByteArray name = "Image" + QByteArray::number(slot + 2);
    QLabel* image = NamedLabel(name.constData(), QString(), body);
    image->setFixedSize(kThumbnailSize, kThumbnailSize);
    // An empty slot is hidden; the others keep their places.
    QSizePolicy policy = image->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    image->setSizePolicy(policy);
    // Clicks on a thumbnail arrive through eventFilter, which matches the label back to its slot
    // number.
    image->installEventFilter(this);
    thumbnails_[std::size_t(slot)] = image;
    grid->addWidget(image, slot / kThumbnailColumns, slot % kThumbnailColumns);
  }

  Label26 = NamedLabel("Label26", QString(), body);
  Label30 = NamedLabel("Label30", QString(), body);
  Label32 = NamedLabel("Label32", QString(), body);
  Label36 = NamedLabel("Label36", QString(), body);
  Label41 = NamedLabel("Label41", QString(), body);
  Label40 = NamedLabel("Label40", QString(), body);
  // A long list name is cut instead of widening the window.
  Label26->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* counters = new QGridLayout;
  counters->addWidget(new QLabel("Nome frame:", body), 0, 0);
  counters->addWidget(Label26, 0, 1, 1, 5);
  counters->addWidget(new QLabel("Frame totali", body), 1, 0);
  counters->addWidget(Label30, 1, 1);
  counters->addWidget(new QLabel("FrameNO", body), 1, 2);
  counters->addWidget(Label32, 1, 3);
  counters->addWidget(new QLabel("Contatore Frame", body), 1, 4);
  counters->addWidget(Label36, 1, 5);
  auto* pageNumbers = new QHBoxLayout;
  pageNumbers->addWidget(new QLabel("Pagina:", body));
  pageNumbers->addWidget(previous);
  pageNumbers->addWidget(Label41);
  pageNumbers->addWidget(new QLabel("/", body));
  pageNumbers->addWidget(Label40);
  pageNumbers->addWidget(next);
  pageNumbers->addStretch();
  counters->addLayout(pageNumbers, 2, 0, 1, 6);
  counters->setColumnStretch(5, 1);

  struct Command {
    const char* name;
    const char* caption;
    const char* hint;
    void (FramePagesPanel::*slot)();
  };
  const Command commands[] = {
      {"suiButton1", "Nuovo", nullptr, &FramePagesPanel::NewListClick},
      {"suiButton4", "Apri", "打开动画文件", &FramePagesPanel::OpenListClick},
      {"suiButton10", "Salva", "保存动画文件", &FramePagesPanel::SaveListClick},
      {"suiButton11", "Salva con nome", "另存动画文件", &FramePagesPanel::SaveListAsClick},
      {"suiButton7", "Aggiungi", nullptr, &FramePagesPanel::AppendFrameClick},
      {"suiButton8", "Inserisci", nullptr, &FramePagesPanel::InsertFrameClick},
      {"suiButton9", "Rimuovi", nullptr, &FramePagesPanel::RemoveFrameClick},
      {"suiButton6", "Invia a Drawing", nullptr, &FramePagesPanel::SendToDrawingClick},
      {"suiButton5", "Prendi da Drawing", nullptr, &FramePagesPanel::TakeFromDrawingClick},
  };
  // The files on the first row, the frames on the second.
  auto* buttons = new QGridLayout;
  int at = 0;
  for (const Command& command : commands) {
    QPushButton* button = NamedButton(command.name, QString::fromUtf8(command.caption), body);
    if (command.hint != nullptr) button->setToolTip(QString::fromUtf8(command.hint));
    connect(button, &QPushButton::clicked, this, command.slot);
    // The first four commands fill row 0, columns 0 to 3; the rest go to row 1 from column 0, so
    // "Aggiungi" (at 4) lands in column 0 and "Prendi da Drawing" (at 8) in column 4.
    buttons->addWidget(button, at < 4 ? 0 : 1, at < 4 ? at : at - 4);
    ++at;
  }

  auto* rows = new QVBoxLayout(body);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->addLayout(grid);
  rows->addLayout(counters);
  rows->addLayout(buttons);
}

bool FramePagesPanel::eventFilter(QObject* watched, QEvent* event) {
  // Only a left button press on one of the thumbnails is consumed; every other event, and presses
  // on other watched objects, go on to the base class.
  if (event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (int slot = 0; slot < kFramesPerPage; ++slot) {
      if (watched == thumbnails_[std::size_t(slot)]) {
        SelectThumbnail(slot);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FramePagesPanel::ShowPages() {
  const std::vector<std::size_t> shown = pages_.PageFrames();
  const std::optional<int> marked = pages_.MarkedSlot();
  for (int slot = 0; slot < kFramesPerPage; ++slot) {
    QLabel* image = thumbnails_[std::size_t(slot)];
    // Slots past the frames of the current page are hidden, and their size policy keeps the
    // remaining thumbnails in place.
    if (std::size_t(slot) >= shown.size()) {
      image->hide();
      continue;
    }
    const std::size_t index = shown[std::size_t(slot)];
    // With no marked slot the optional is empty and compares unequal to every slot, so no
    // thumbnail carries the mark.
    image->setPixmap(SlotPicture(pages_.frames()[index], index, marked == slot));
    image->show();
  }
  Label26->setText(QString::fromStdString(pages_.fileName()));
  Label30->setText(QString::number(pages_.frames().size()));
  Label32->setText(QString::number(pages_.selected()));
  Label36->setText(QString::number(pages_.selectedPointCount()));
  Label41->setText(QString::number(pages_.pageNumber()));
  Label40->setText(QString::number(pages_.pageCount()));
}

void FramePagesPanel::SelectThumbnail(int slot) {
  // The panel is repainted only when the pages model reports that the selection changed.
  if (pages_.SelectSlot(slot)) ShowPages();
}

void FramePagesPanel::PreviousPageClick() {
  if (pages_.PreviousPage()) ShowPages();
}

void FramePagesPanel::NextPageClick() {
  if (pages_.NextPage()) ShowPages();
}

void FramePagesPanel::NewListClick() { ShowFileCommand(pages_.New(Prompts())); }

void FramePagesPanel::AppendFrameClick() {
  // Appending and inserting always redraw, whatever the model did.
  pages_.Append();
  ShowPages();
}

void FramePagesPanel::InsertFrameClick() {
  pages_.Insert();
  ShowPages();
}

void FramePagesPanel::RemoveFrameClick() {
  if (pages_.Remove()) ShowPages();
}

void FramePagesPanel::SendToDrawingClick() {
  // Only the editor window is redrawn here; the frame list itself is unchanged, so the panel keeps
  // its pictures.
  if (pages_.SendToDrawing(window_.document())) emit drawingReplaced();
}

void FramePagesPanel::TakeFromDrawingClick() {
  // The drawing currently in the editor document is taken into the list, and the panel is redrawn
  // when the model accepts it.
  if (pages_.TakeFromDrawing(window_.document().drawing)) ShowPages();
}

// --- Files ---------------------------------------------------------------------------------

FilePrompts FramePagesPanel::Prompts() {
  const QString folder =
      QString::fromStdString((services_.programFolder / kFramesFolder).string());
  const auto toPath =
      [](const std::optional<QString>& name) -> std::optional<std::filesystem::path> {
    // A cancelled dialog gives no name, which becomes no path so the command can stop.
    if (!name) return std::nullopt;
    return std::filesystem::path(name->toStdString());
  };
  return {
      .ask = [this](const std::string& text) { return window_.Ask(text); },
      .chooseOpen =
          [this, folder, toPath] {
            return toPath(services_.dialogs.OpenFile(&window_, folder,
                                                     QString::fromLatin1(kFrameListOpenFilter)));
          },
      .chooseSave =
          [this, folder, toPath] {
            return toPath(services_.dialogs.SaveFile(&window_, folder,
                                                     QString::fromLatin1(kFrameListSaveFilter),
                                                     QString::fromLatin1(kFrameListSuffix)));
          },
      .confirm = [this](const std::string& text) { return window_.Confirm(text); },
  };
}

void FramePagesPanel::ShowFileCommand(const CommandResult& result) {
  // An error is shown in a message box, and the panel is redrawn either way, since a command can
  // change the list before it fails.
  if (!result.error.empty()) {
    services_.dialogs.Message(&window_, QString::fromStdString(result.error));
  }
  ShowPages();
}

// Used before the program or the list is closed: the model may ask about an unsaved list, and the
// result says whether closing may go on.
bool FramePagesPanel::QueryClose() {
  const CloseDecision decision = pages_.QueryClose(Prompts());
  if (!decision.error.empty()) {
    services_.dialogs.Message(&window_, QString::fromStdString(decision.error));
  }
  ShowPages();
  return decision.close;
}

void FramePagesPanel::OpenListClick() { ShowFileCommand(pages_.Open(Prompts())); }
void FramePagesPanel::OpenListFile(const std::filesystem::path& file) {
  FilePrompts prompts = Prompts();
  // Only the file dialog is replaced by the given file; the model's other prompts, such as the
  // question about a changed list, run as they do for "Apri".
  prompts.chooseOpen = [file] { return std::optional<std::filesystem::path>(file); };
  ShowFileCommand(pages_.Open(prompts));
}
void FramePagesPanel::SaveListClick() { ShowFileCommand(pages_.Save(Prompts())); }
void FramePagesPanel::SaveListAsClick() { ShowFileCommand(pages_.SaveAs(Prompts())); }

}  // namespace daved
