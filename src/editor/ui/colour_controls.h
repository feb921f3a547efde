#pragma once
// The drawing editor's colour controls: the palette grid "Colori ILDA" with the current
// colour's index, levels and swatch, and the colour and blanking buttons and menu items. The
// commands themselves live in the core (editor/colour_tools.h); the window draws the canvas,
// makes the chosen tool current and shows the messages.

#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

#include "editor/drawing_tools.h"
#include "editor/editor_document.h"

class QMenu;
class QWidget;

namespace daved {

class ColourReadout;
class Dialogs;
class PaletteGrid;

class ColourControls : public QObject {
  Q_OBJECT

 public:
  // Builds the panel as a child of `window`, which also parents the dialogs.
  ColourControls(EditorDocument& document, Dialogs& dialogs, QWidget* window);

  // The grid, the current colour and the buttons, for the window's layout.
  QWidget* panel() const { return panel_; }
  // Adds the items of "Colore(&C)".
  void FillMenu(QMenu* menu);

 public slots:
  // The index label, the level labels and the swatch show the current colour.
  void ShowCurrentColour();
  // "Importa foto" and "Sfondo immagine(&B)".
  void ImportPicture();

 signals:
  void toolChosen(Tool tool);
  void redrawNeeded();
  void messageShown(const QString& text);

 private slots:
  void ChooseColour(uint8_t colour);
  void ColourSelectionClick();
  void SixColoursClick();
  void BlankSelectionClick();
  void BackgroundColourClick();
  void NeutralColourClick();
  void RedrawWithoutPicture();

 private:
  // A button with its item of "Colore(&C)": a tool to make current, or a command of this panel.
  struct ColourCommand {
    const char* button;
    const char* caption;
    const char* item;
    const char* itemText;
    Tool tool;                          // for a command, Tool::None
    void (ColourControls::*command)();  // for a tool, nullptr
  };
  static const std::vector<ColourCommand>& Commands();
  void Run(const ColourCommand& command);
  void BuildPanel();

  EditorDocument& document_;
  Dialogs& dialogs_;
  QWidget* window_;
  QWidget* panel_ = nullptr;
  PaletteGrid* suiDrawGrid1 = nullptr;  // "Colori ILDA"
  ColourReadout* readout_ = nullptr;    // the current colour
};

}  // namespace daved
