#pragma once
// The show editor "Modifica Show" (TForm8): three tracks of lines in grids, the lists of
// segments, frame lists and shows they are made from, the music, a preview of the selected frame
// list, the controller of each track and the show colour panels. The show lives in a
// ShowDocument; this window wires its controls to it and shows the result.
//
// The show player attaches to this window by the designer names of its controls: the tool
// buttons ToolButton1 "Play", ToolButton5 "Ripetizione", ToolButton8 "Stop", ToolButton9
// "Inverti X", ToolButton3 "Inverti Y", ToolButton10 "pause", and the items Play1, Pausa1,
// Stop1, loop1, Invertiorizzontalet1 and Invertiverticale1 are left for it to connect; it
// draws into Image1, Image2 and Image4 and writes to Label18 (the status line). The window
// itself connects ToolButton2 and Settaggio1 (they show the output settings window).

#include <QMainWindow>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "shows/show_document.h"
#include "shows/show_pictures.h"
#include "ui/window_items.h"
#include "ui/window_services.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace daved {

class ShowFileList;
class ShowTrackGrid;
class ShowTrackModel;

class TForm8 : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kPreviewMs = 20;  // Timer3
  // Daved.ini lines of the tracks' controllers.
  static constexpr std::array<std::size_t, kShowTracks> kTrackDeviceLines = {45, 47, 49};
  static constexpr int kTrackDeviceCount = 129;  // "usb-0" .. "usb-128"

  explicit TForm8(WindowServices& services, QWidget* parent = nullptr);
  ~TForm8() override;

  // Lets each item that shows or uses another window reach it; items whose window is not part
  // of the program stay disabled.
  void SetWindows(const std::vector<QWidget*>& windows);

  // --- What the show player takes from this window ---
  // The show file selected in the show list (FileListBox4): what Play plays. Empty when none.
  std::filesystem::path selectedShowFile() const;
  // The show as the grids hold it, and its name (`suiEdit1`). A show plays as saved, so the
  // player reads the file, not this.
  const ShowDocument& document() const { return document_; }
  TSequence editedShow() const { return document_.sequence(); }
  // The hold count of `suiEdit2` (digits only; empty reads 0).
  int32_t holdCount() const;
  // The controller index chosen for each track (ComboBox1..3): the track plays on "ezusb-" + it.
  std::array<int, kShowTracks> trackDevices() const;

  // --- What the launcher asks ---
  // The program is closing: a changed show is offered for saving first. False on Cancel.
  bool MayClose();
  // Writes the tracks' controllers into their Daved.ini lines.
  void WriteConfig(std::vector<std::string>& lines) const;
  // A show opened from outside (the command line, a second start), after the save question.
  void OpenShowFile(const std::filesystem::path& file);

 signals:
  // The window is being hidden or closed (closing stops the show).
  void windowHidden();
  // A double click on a show or the show list's "Riproduzione": play the selected show.
  void playRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private slots:
  void NewShowClick();
  void OpenShowClick();
  void SaveShowClick();
  void SaveShowAsClick();
  void ChooseMusicClick();
  void AddSegmentClick();
  void InsertSegmentClick();
  void AddFrameListClick();
  void InsertFrameListClick();
  void RemoveLineClick();
  void MoveLineUpClick();
  void MoveLineDownClick();
  void FindSegmentClick();
  void FindFrameListClick();
  void RefreshSegmentsClick();
  void RefreshFrameListsClick();
  void RefreshShowsClick();
  void TrashSegmentClick();
  void TrashFrameListClick();
  void TrashShowClick();
  void PreviewCheckClick(bool on);
  void PreviewOn();
  void PreviewOff();
  void FrameListChosen();
  void Timer3Timer();
  void ChooseColourMode(int32_t mode);

 private:
  void BuildControls();
  void BuildMenus();
  QWidget* BuildLists();
  QWidget* BuildTracks();
  QWidget* BuildSide();
  QWidget* BuildPalette();
  QPushButton* CommandButton(const char* name, const char* text, void (TForm8::*slot)(),
                             QWidget* parent);
  QMenu* ListMenu(const char* name, ShowFileList* list,
                  const std::vector<std::tuple<const char*, const char*, void (TForm8::*)()>>& items);

  // Every command starts here: a cell being typed is stored first.
  void CommitCells();
  // Shows what a command did: its error in a box, its message in the status line, and the
  // grids as the document now holds them.
  void Show(const ShowOutcome& outcome);
  void ShowAll();
  void ShowStatus(const QString& text);
  void ShowPalette();
  // A list's file dropped on track `track`'s grid, or a row dragged within it.
  void FileDropped(int track, LineSource source, const std::string& name);
  void RowDragged(int track, int from, int to);
  void TrackChosen(int track, int line);

  // "Lo show è stato modificato, vuoi salvarlo?": true when the show may be dropped.
  bool MayDropShow();
  // Writes the show under a typed name; `asked`: the name was asked just now, so an existing
  // show of that name is replaced only after the question. False when nothing was written.
  bool SaveUnder(const std::string& typed, bool asked, const char* message);
  void OpenShow(const std::filesystem::path& path);
  void Trash(ShowFileList* list);
  void LoadPreview();

  std::filesystem::path Folder(const char* name) const { return services_.programFolder / name; }

  WindowServices& services_;
  ShowDocument document_;
  LineThumbnails thumbnails_;
  FrameListPreview preview_;
  bool previewOn_ = false;

  QWidget* settingsWindow_ = nullptr;  // TForm13
  QWidget* launcher_ = nullptr;        // TForm15
  WindowLinks windowLinks_;

  std::array<ShowTrackModel*, kShowTracks> models_{};
  std::array<ShowTrackGrid*, kShowTracks> grids_{};     // SsuiStringGrid1..3
  std::array<QComboBox*, kShowTracks> devices_{};       // ComboBox1..3
  std::array<QLabel*, kShowTracks> trackPictures_{};    // Image1, Image2, Image4
  QButtonGroup* suiRadioGroup1 = nullptr;
  ShowFileList* FileListBox2 = nullptr;  // segments
  ShowFileList* FileListBox3 = nullptr;  // frame lists
  ShowFileList* FileListBox4 = nullptr;  // shows
  QLineEdit* suiEdit1 = nullptr;  // the show's name, read-only
  QLineEdit* suiEdit2 = nullptr;  // hold count
  QLineEdit* suiEdit3 = nullptr;  // music
  QCheckBox* suiCheckBox1 = nullptr;
  QLabel* Image3 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label18 = nullptr;
  QTimer* Timer3 = nullptr;
  std::vector<std::pair<QPushButton*, int32_t>> panels_;
  std::vector<std::pair<QAction*, int32_t>> colourItems_;
  QMenu* gridMenu_ = nullptr;
};

}  // namespace daved
