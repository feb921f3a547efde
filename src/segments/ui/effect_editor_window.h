#pragma once
// The effect editor "Modifica Effetto" (TForm20): composes an effect's lines on ten tabs, one per
// effect code, and saves it as an ".ect" file in the effect folder. Modal; the segment editor
// opens it and reads the effect back after "&Ok".
//
// Use: SetLines (and SetName when editing an existing effect), then exec(); when it returns
// QDialog::Accepted the file is written and Lines(), EffectName() and SavedFile() say what it
// holds. The list and the name box keep their contents between openings.

#include <QDialog>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "segments/effect_editing.h"
#include "segments/effects.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QTabWidget;

namespace daved {

class ColourReadout;
class Dialogs;
class PaletteGrid;

class TForm20 : public QDialog {
  Q_OBJECT

 public:
  // "&Ok" saves into `effectFolder` (the program folder's "Effect").
  TForm20(Dialogs& dialogs, std::filesystem::path effectFolder, QWidget* parent = nullptr);

  // The lines to edit as stored ("hb:128"); the list shows each followed by its caption.
  void SetLines(const std::vector<std::string>& lines);
  // The name box, for an existing effect ("wave.ect" or "wave").
  void SetName(const QString& name);

  // After "&Ok": the lines as stored, the effect's name (the name box + ".ect"), and the file
  // written (an existing file keeps its own letter case).
  std::vector<std::string> Lines() const { return StoredEffectLines(list_.names); }
  std::string EffectName() const;
  const std::filesystem::path& SavedFile() const { return savedFile_; }

 private slots:
  void AddLine(EffectCode code);
  void InsertLine(EffectCode code);
  void ChooseColour(uint8_t colour);
  void OkClick();

 private:
  static constexpr int kTrackBars = 16;

  QWidget* BuildTab(const EffectTab& tab);
  QWidget* BuildListColumn();
  QWidget* BuildColourColumn();
  // TrackBar<n>, n = 1..16.
  QSlider* trackBar(int n) const { return trackBars_[std::size_t(n - 1)]; }
  void CommitValueBox(int n);
  std::string TabLine(EffectCode code) const;
  void ShowList();
  // "Su", "Giu", "Rimuovi" and "Cancella": one rule of the list, then the list shown.
  void ChangeList(void (*change)(NameList&));

  Dialogs& dialogs_;
  std::filesystem::path effectFolder_;
  NameList list_;  // ListBox1
  uint8_t colour_ = 4;
  std::filesystem::path savedFile_;

  QListWidget* ListBox1 = nullptr;
  QTabWidget* PageControl1 = nullptr;
  std::array<QSlider*, kTrackBars> trackBars_{};    // TrackBar1..TrackBar16
  std::array<QLineEdit*, kTrackBars> valueBoxes_{};  // Edit2..Edit17
  PaletteGrid* suiDrawGrid1 = nullptr;
  ColourReadout* readout_ = nullptr;
  QLineEdit* Edit1 = nullptr;  // "Nome file"
};

}  // namespace daved
