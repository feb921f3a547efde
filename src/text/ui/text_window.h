#pragma once
// The text window "Text Edit & Play": typed text in a chosen font becomes laser outlines,
// previewed here and sent into the drawing editor as the new selection. The play side of the
// window (the play bar, the scroll track bars, "Scorrimento verticale", the colour panels and the
// play preview Image2/Label40) is laid out here and wired by the scrolling text player, which
// finds those controls by their designer names and reads the text side through the accessors
// below.

#include <QDialog>
#include <QFont>
#include <QStringList>
#include <memory>

#include "text/glyph_source.h"
#include "text/text_build.h"
#include "ui/window_services.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QToolButton;

namespace daved {

class TForm1;

class TForm6 : public QDialog {
  Q_OBJECT

 public:
  // Reads the text width sizing from the shared output settings (configuration line 31).
  TForm6(WindowServices& services, TForm1& editor, QWidget* parent = nullptr);

  // --- What the scrolling text player reads from the text side ---
  // The memo's lines, as typed (empty lines included).
  QStringList Lines() const;
  // The chosen font, and its glyphs; the glyphs are null while no installed font could be opened
  // (StatusLabel then says why).
  const FontChoice& Font() const { return font_; }
  std::shared_ptr<const GlyphSource> Glyphs() const { return glyphs_; }
  // The five text track bars (width and height factor, letter and line spacing, fine/coarse
  // factor), "Dimensione Larghezza" and the editor's current colour.
  TextSettings Settings() const;
  // "Scorrimento verticale".
  bool VerticalScrolling() const;

 signals:
  // A text track bar, "Dimensione Larghezza" or the font changed (the width and height factors
  // feed the scrolling text player while it plays).
  void textSettingsChanged();

 public slots:
  // "&Cancella" and the Esc key: hides the window and lets the editor redraw.
  void reject() override;

 private slots:
  void BitBtn1Click();  // "Font"
  void BitBtn2Click();  // "&Anteprima"
  void BitBtn3Click();  // "&OK"
  void TextChanged();
  void SettingChanged();
  void WidthSizingChanged(bool on);

 private:
  void BuildTextSide(QWidget* panel);
  void BuildPlaySide(QWidget* panel);
  void ShowValues();
  // Opens `font`; on failure the glyphs so far stay and the status says why.
  bool OpenFont(const FontChoice& font);
  void AutomaticPreview();

  WindowServices& services_;
  TForm1& editor_;
  FontChoice font_;
  std::shared_ptr<const GlyphSource> glyphs_;
  std::unique_ptr<CharacterOutlines> outlines_;
  Drawing objects_;  // the text object list of the last preview

  // Text side.
  QPlainTextEdit* suiMemo1 = nullptr;
  QSlider* TrackBar2 = nullptr;     // "Fattore Larghezza carettere"
  QLabel* Label10 = nullptr;
  QLabel* Label7 = nullptr;         // "Larghezza carattere": 256 div the factor
  QSlider* suiTrackBar1 = nullptr;  // "Fattore altezza carattere"
  QLabel* Label9 = nullptr;
  QLabel* Label18 = nullptr;        // "Altezza carattere": 256 div the factor
  QSlider* suiTrackBar2 = nullptr;  // "Spaziatura lettere"
  QLabel* Label19 = nullptr;
  QSlider* suiTrackBar3 = nullptr;  // "Spaziatura verticale"
  QLabel* Label25 = nullptr;
  QSlider* TrackBar1 = nullptr;     // "Fattore fine/grosso"
  QLabel* Label4 = nullptr;
  QCheckBox* suiCheckBox1 = nullptr;  // "Preview automatica"
  QCheckBox* suiCheckBox2 = nullptr;  // "Dimensione Larghezza"
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QPushButton* BitBtn4 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Label6 = nullptr;  // "N° Punti"
  QLabel* StatusLabel = nullptr;
  // Play side (wired by the scrolling text player).
  QToolButton* ToolButton1 = nullptr;  // "Riproduzione"
  QToolButton* ToolButton5 = nullptr;  // "Ripetizione"
  QToolButton* ToolButton9 = nullptr;  // "Invert X"
  QToolButton* ToolButton3 = nullptr;  // "Invert Y"
  QToolButton* ToolButton10 = nullptr; // "Pause"
  QToolButton* ToolButton8 = nullptr;  // "Stop"
  QToolButton* ToolButton2 = nullptr;  // "Settaggio"
  QSlider* TrackBar3 = nullptr;        // "passo di rotolamento"
  QLabel* Label36 = nullptr;
  QSlider* TrackBar4 = nullptr;        // "tempo di permanenza"
  QLabel* Label37 = nullptr;
  QSlider* TrackBar5 = nullptr;        // "Rows or columns"
  QLabel* Label38 = nullptr;
  QCheckBox* CheckBox1 = nullptr;      // "Scorrimento verticale"
  QLabel* Image2 = nullptr;
  QLabel* Label40 = nullptr;           // "N° Punti" of the play
};

}  // namespace daved
