#pragma once
// "ILD to ilf" (TForm22): the modal step of the converter's "Lista frame <--ILDA". It shows the
// frames of an ILDA file by pages of 20, thins out their points and, on "&Ok", writes the frame
// list into the Frames folder.

#include <QDialog>
#include <QImage>
#include <array>
#include <string>
#include <vector>

#include "convert/ild_to_ilf_session.h"
#include "ui/window_services.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

namespace daved {

class TForm22 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm22(WindowServices& services, QWidget* parent = nullptr);

  // The name the frame list is written under ("fire.ilf"), shown beside "Nome:".
  void SetFrameListName(const std::string& name);
  // Takes the source frames and shows the page; call before exec().
  void Prepare(FrameList source);
  // After OK: what was written, and whether the converter also writes drawings.
  const FrameList& WorkingFrames() const { return session_.working(); }
  bool CreateDrawings() const;

 signals:
  // "&Ok" wrote the frame list.
  void frameListWritten();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void PreviousPageClick();
  void NextPageClick();
  void ReduceOneClick();
  void ReduceAllClick();
  void OkClick();

 private:
  void RebuildPage();
  void ShowSlot(int slot);

  WindowServices& services_;
  IldToIlfSession session_;
  std::string frameListName_;
  std::array<QImage, IldToIlfSession::kSlots> thumbnails_;

  std::array<QLabel*, IldToIlfSession::kSlots> images_{};
  std::array<QLabel*, IldToIlfSession::kSlots> indexLabels_{};
  std::array<QLabel*, IldToIlfSession::kSlots> countLabels_{};
  QLabel* PageLabel;
  QPushButton* BitBtn2;
  QPushButton* BitBtn1;
  QPushButton* RiduciQuesto;
  QPushButton* RiduciTutti;
  QPushButton* Ok;
  QPushButton* Cancella;
  QSlider* TrackBar1;
  QLabel* Label43;
  QLabel* Label49;
  QCheckBox* CheckBox1;
};

}  // namespace daved
