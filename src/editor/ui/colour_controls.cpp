/*
 * Builds the colour panel (the palette grid, a readout of the current colour and a two-column grid
 * of buttons) and puts the same command table into the "Colore(&C)" menu, so each button and its
 * menu item go through Run. An entry either names a tool, which is handed to the window through
 * toolChosen, or points at a member function of this class that runs at once. The commands change
 * the shared EditorDocument and then emit redrawNeeded and, for some, messageShown, leaving the
 * painting and the message label to the window. A colour picked in the grid becomes the document's
 * current colour and refreshes the readout.
 */
#include "editor/ui/colour_controls.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "editor/colour_tools.h"
#include "editor/ui/palette_grid.h"
#include "ui/dialogs.h"

namespace daved {

ColourControls::ColourControls(EditorDocument& document, Dialogs& dialogs, QWidget* window)
    : QObject(window), document_(document), dialogs_(dialogs), window_(window) {
  BuildPanel();
}

void ColourControls::BuildPanel() {
  panel_ = new QWidget(window_);
  panel_->setObjectName("ColourPanel");
  // The grid on the left; the current colour above two columns of buttons on the right.
  auto* columns = new QHBoxLayout(panel_);
  columns->setContentsMargins(0, 0, 0, 0);
  auto* column = new QVBoxLayout;

  auto* title = new QGroupBox("Colori ILDA", panel_);
  auto* titleLayout = new QVBoxLayout(title);
  suiDrawGrid1 = new PaletteGrid(title);
  titleLayout->addWidget(suiDrawGrid1);
  columns->addWidget(title, 0, Qt::AlignTop);
  columns->addLayout(column);

  readout_ = new ColourReadout("Colori", "R :", panel_);
  column->addWidget(readout_);

  auto* buttons = new QGridLayout;
  // With the nine commands plus "Importa foto" there are ten buttons: rows = (9 + 2) / 2 = 5, and
  // `place` fills column by column (row at % 5, column at / 5), so buttons 0..4 go in the first
  // column and 5..9 in the second.
  const int rows = int(Commands().size() + 2) / 2;
  int at = 0;
  const auto place = [&](QPushButton* button) {
    buttons->addWidget(button, at % rows, at / rows);
    ++at;
  };
  for (const ColourCommand& command : Commands()) {
    auto* button = new QPushButton(command.caption, panel_);
    button->setObjectName(command.button);
    // The entry is captured by value; its strings point at literals, so the copy stays valid for
    // as long as the button lives.
    connect(button, &QPushButton::clicked, this, [this, command] { Run(command); });
    place(button);
  }
  auto* picture = new QPushButton("Importa foto", panel_);
  picture->setObjectName("BitBtn21");
  connect(picture, &QPushButton::clicked, this, &ColourControls::ImportPicture);
  place(picture);
  column->addLayout(buttons);
  column->addStretch();

  connect(suiDrawGrid1, &PaletteGrid::colourChosen, this, &ColourControls::ChooseColour);
  // The grid's highlight is set to the document's colour before the readout is filled, so both
  // start on the same index.
  suiDrawGrid1->SelectColour(document_.colour);
  ShowCurrentColour();
}

const std::vector<ColourControls::ColourCommand>& ColourControls::Commands() {
  // Built once, on the first call, and shared by BuildPanel and FillMenu: a new entry gives both a
  // button and a menu item in the same order.
  static const std::vector<ColourCommand> commands = {
      {"suiButton29", "Contagocce", "Contagocce1", "Contagocce(&D))", Tool::Eyedropper, nullptr},
      {"BitBtn15", "Ch  L", "Cambiacolorelinea1", "Cambia colore (per linea)(&L)",
       Tool::SegmentColour, nullptr},
      {"BitBtn29", "Cambia colore oggetto", "Cambiacoloreselezione1",
       "Cambia colore (per selezione) (&O)", Tool::None, &ColourControls::ColourSelectionClick},
      {"suiButton34", "Colori casuali", "Colorecasuale1", "Colore casuale(&R)", Tool::None,
       &ColourControls::SixColoursClick},
      {"suiButton23", "Blank L", "Spazialinea1", "Spazia (linea)(&B)", Tool::SegmentBlank,
       nullptr},
      {"suiButton25", "Blank O", "Spaziaselezione1", "Spazia (selezione)(&V)", Tool::None,
       &ColourControls::BlankSelectionClick},
      {"suiButton26", "Settaggio Sfondo", "Settaggiosfondo1", "Settaggio sfondo(&K)", Tool::None,
       &ColourControls::BackgroundColourClick},
      {"suiButton27", "Setta colore neutro", "Settasucoloreneutro1", "Setta su colore neutro(&J)",
       Tool::None, &ColourControls::NeutralColourClick},
      {"BitBtn11", "Ridisegna", "Ridisegna1", "Ridisegna (&N)", Tool::None,
       &ColourControls::RedrawWithoutPicture},
  };
  return commands;
}

void ColourControls::Run(const ColourCommand& command) {
  // A non-null member pointer marks a command of this panel. Every entry whose tool is Tool::None
  // has one, so toolChosen only ever carries a real tool.
  if (command.command != nullptr) {
    (this->*command.command)();
  } else {
    emit toolChosen(command.tool);
  }
}

void ColourControls::FillMenu(QMenu* menu) {
  for (const ColourCommand& command : Commands()) {
    QAction* item = menu->addAction(QString::fromUtf8(command.itemText));
    item->setObjectName(command.item);
    connect(item, &QAction::triggered, this, [this, command] { Run(command); });
  }
}

// --- The current colour --------------------------------------------------------------------

void ColourControls::ChooseColour(uint8_t colour) {
  document_.colour = colour;
  ShowCurrentColour();
}

void ColourControls::ShowCurrentColour() { readout_->Show(document_.colour); }

// --- Commands ------------------------------------------------------------------------------

void ColourControls::ColourSelectionClick() {
  ColourSelection(document_);
  emit redrawNeeded();
}

void ColourControls::SixColoursClick() {
  SpreadSixColours(document_);
  emit redrawNeeded();
}

void ColourControls::BlankSelectionClick() {
  BlankSelection(document_);
  emit redrawNeeded();
  emit messageShown(kSelectionBlankMessage);
}

void ColourControls::BackgroundColourClick() {
  // The background and neutral colours take the current palette index, and the message ends with
  // that index number.
  document_.config.background = document_.colour;
  emit redrawNeeded();
  emit messageShown(kBackgroundColourMessage + QString::number(document_.colour));
}

void ColourControls::NeutralColourClick() {
  document_.config.neutral = document_.colour;
  emit redrawNeeded();
  emit messageShown(kNeutralColourMessage + QString::number(document_.colour));
}

void ColourControls::ImportPicture() {
  emit messageShown(kPictureMessage);
  // The dialog needs the pointer that a tool collecting clicks may hold on the canvas.
  QWidget* grabber = QWidget::mouseGrabber();
  // Only a grab held inside this window is released, so a grab belonging to another window is left
  // alone.
  if (grabber != nullptr && window_->isAncestorOf(grabber)) grabber->releaseMouse();
  const QString folder =
      QString::fromStdString(document_.picturePath.parent_path().string());
  const std::optional<QString> name = dialogs_.OpenFile(window_, folder, PictureFilter());
  // A cancelled dialog returns here, before the canvas or the message change any further.
  if (!name) return;
  const std::filesystem::path path = name->toStdString();
  switch (ShowPicture(document_, path)) {
    case PictureChoice::Shown:
      emit redrawNeeded();
      break;
    case PictureChoice::Unreadable:
      dialogs_.Message(window_, UnreadablePictureMessage(path));
      break;
    // Nothing is redrawn and no dialog is shown for this outcome.
    case PictureChoice::Missing:
      break;
  }
}

void ColourControls::RedrawWithoutPicture() {
  HidePicture(document_);
  emit redrawNeeded();
}

}  // namespace daved
