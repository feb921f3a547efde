#pragma once
// The segment editor "Modifica segmento" (TForm5): the rows of a segment in a grid, its drawing
// list as pages of thumbnails, its effect list beside the library of effect files, the colour
// palette of the segment player and the play tool bar. The segment lives in a SegmentDocument;
// this window wires its controls to it and shows the result.

#include <QMainWindow>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "segments/segment_document.h"
#include "segments/thumbnail_cache.h"
#include "ui/window_items.h"
#include "ui/window_services.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;

namespace daved {

class FileListBox;
class SegmentGrid;
class SegmentRowsModel;
class SegmentPlayControls;
struct SegmentPlaySource;
class TForm1;
class TForm20;
class TForm23;

class TForm5 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm5(WindowServices& services, QWidget* parent = nullptr);
  ~TForm5() override;

  // Lets each item that shows or uses another window reach it; items whose window is not part
  // of the program stay disabled.
  void SetWindows(const std::vector<QWidget*>& windows);

  // The program is closing: a changed segment is offered for saving first. False on Cancel.
  bool MayClose();
  // A segment opened from outside (the command line, a second start), after the save question.
  void OpenSegmentFile(const std::filesystem::path& file);

  const SegmentDocument& document() const { return document_; }

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void NewSegmentClick();
  void OpenSegmentClick();
  void SaveSegmentClick();
  void SaveSegmentAsClick();
  void AddRowClick();
  void InsertRowClick();
  void MoveRowUpClick();
  void MoveRowDownClick();
  void RemoveRowClick();
  void RowChosen(int row);
  void PreviousPageClick();
  void NextPageClick();
  void ChooseMusicClick();

  void NewDrawingListClick();
  void OpenFrameListClick();
  void AppendFrameListClick();
  void SaveAllDrawingsClick();
  void SaveDrawingsFromSelectedClick();
  void SaveSelectedDrawingClick();
  void DeleteDrawingClick();
  void EditDrawingClick();
  void PlaceDrawingFilesClick();

  void LoadDefaultEffectListClick();
  void OpenEffectListClick();
  void SaveEffectListClick();
  void SaveEffectListAsClick();
  void NewEffectClick();
  void EditEffectClick();
  void RemoveEffectClick();
  void AddLibraryEffectClick();
  void NewLibraryEffectClick();
  void EditLibraryEffectClick();
  void RefreshLibraryClick();
  void RemoveLibraryFileClick();

  void ChooseColourMode(int32_t mode);
  void PlaySegmentClick();  // "Riproduzione", "Trova disegno(&D)"
  void PlayDrawingClick();  // "Play" of a thumbnail

 private:
  void BuildControls();
  void BuildMenus();
  QWidget* BuildThumbnails();
  QWidget* BuildEffectColumn();
  QWidget* BuildPalette();
  QWidget* BuildLibrary();
  // A button named `name` that runs `slot`.
  QPushButton* CommandButton(const char* name, const char* text, void (TForm5::*slot)(),
                             QWidget* parent);

  // Every command starts here: a cell being typed is stored first.
  void CommitCell();
  // Shows what a command did: its error in a box, its message in the status line, and the
  // grid, thumbnails and lists as the document now holds them.
  void Show(const SegmentOutcome& outcome);
  void ShowAll();
  void ShowThumbnails();
  void ShowEffectList();
  void ShowPalette();
  void ShowStatus(const QString& text);

  // "Il segmento è stato modificato, vuoi salvarlo?": true when the segment may be dropped.
  bool MayDropSegment();
  // Writes the segment to `path`; false when it was not written.
  bool SaveTo(const std::filesystem::path& path, const char* message);
  // A save dialog in `folder`; a chosen file that exists is replaced only after `question`.
  std::optional<std::filesystem::path> ChooseSaveFile(const std::filesystem::path& folder,
                                                      const char* filter, const char* suffix,
                                                      const char* question);
  std::optional<std::filesystem::path> ChooseOpenFile(const std::filesystem::path& folder,
                                                      const char* filter);
  void SaveFrameListLines(const std::vector<std::string>& lines);
  // The effect editor with `lines` (and `name` unless null); its result after "&Ok".
  bool RunEffectEditor(const std::vector<std::string>* lines, const QString* name);

  std::filesystem::path Folder(const char* name) const { return services_.programFolder / name; }
  // What the plays read when they start: the segment as the window holds it.
  SegmentPlaySource PlaySource();

  WindowServices& services_;
  SegmentDocument document_;
  ThumbnailCache thumbnails_;
  SegmentPlayControls* playControls_ = nullptr;  // segment and drawing plays, owned as a child

  TForm1* drawingEditor_ = nullptr;
  TForm20* effectEditor_ = nullptr;
  TForm23* frameListBuilder_ = nullptr;
  QWidget* launcher_ = nullptr;
  QWidget* settingsWindow_ = nullptr;  // TForm13
  // Items and buttons that show another window, and those that only need it to exist, with
  // that window's class name.
  WindowLinks windowLinks_;

  SegmentRowsModel* rowsModel_ = nullptr;
  SegmentGrid* suiStringGrid1 = nullptr;
  std::array<QLabel*, kSlotsPerPage> images_{};   // Image3..Image22
  std::array<QLabel*, kSlotsPerPage> numbers_{};  // Label70..Label89
  QLabel* pageLabel_ = nullptr;
  QLineEdit* suiEdit1 = nullptr;  // the segment's name, read-only
  QLineEdit* suiEdit2 = nullptr;  // "Tempo" of new rows
  QLineEdit* suiEdit3 = nullptr;  // the music file
  QListWidget* ListBox1 = nullptr;
  QLabel* Label1 = nullptr;  // the effect list file
  FileListBox* FileListBox1 = nullptr;
  std::vector<std::pair<QPushButton*, int32_t>> panels_;
  QLabel* Label50 = nullptr;  // the colour mode
  QLabel* Label18 = nullptr;  // "Messaggio:"
  QMenu* thumbnailMenu_ = nullptr;
  QMenu* effectListMenu_ = nullptr;
  QMenu* libraryMenu_ = nullptr;
  QMenu* gridMenu_ = nullptr;
};

}  // namespace daved
