// The text window's play side, headless: "Riproduzione" plays the text on the quick play
// console's timers to a simulated controller until "Fine Testo", and each new scroll offset
// reaches the output settings window's preview.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "../../editor/ui/editor_services.h"
#include "editor/ui/drawing_editor_window.h"
#include "output/ui/output_settings_window.h"
#include "quickplay/ui/quick_play_window.h"
#include "text/ui/text_play_controls.h"
#include "text/ui/text_window.h"
#include "ui_support.h"

namespace daved {
namespace {

using testing::Control;
using testing::WaitUntil;

int LitPixels(const QImage& image) {
  int lit = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) lit += image.pixelColor(x, y) != Qt::black;
  }
  return lit;
}

struct Rig : testing::EditorServices {
  // A paced controller: the player waits while a frame is drawn, as on hardware, instead of
  // taking the machine from the window's timers.
  Rig() : testing::EditorServices(std::vector<std::string>(50, "0"), {.paced = true}) {
    output.targets.SetCurrentController("ezusb-0");
    editor = std::make_unique<TForm1>(services);
    text = std::make_unique<TForm6>(services, *editor);
    quickPlay = std::make_unique<TForm4>(services);
    settings = std::make_unique<TForm13>(services);
    new TextPlayControls(*text, *quickPlay, services, settings.get());
    // The output settings window read the zeros of this Daved.ini: full size and levels again.
    for (auto* size : {&output.settings.horizontal_size, &output.settings.vertical_size}) *size = 20;
    for (auto* level : {&output.settings.red_depth, &output.settings.green_depth,
                        &output.settings.blue_depth, &output.settings.brightness}) {
      *level = 100;
    }
    text->show();
    settings->show();
  }
  ~Rig() { output.players().StopAndWait(); }
  template <typename T = QWidget>
  T* control(const char* name) {
    return Control<T>(text.get(), name);
  }
  void play(const QString& lines) {
    control<QPlainTextEdit>("suiMemo1")->setPlainText(lines);
    QTest::mouseClick(control<QToolButton>("ToolButton1"), Qt::LeftButton);
  }
  QString status() { return Control<QLabel>(quickPlay.get(), "Label18")->text(); }
  QImage settingsPreview() {
    const QPixmap picture = Control<QLabel>(settings.get(), "Image2")->pixmap();
    return picture.isNull() ? QImage() : picture.toImage();
  }

  std::unique_ptr<TForm1> editor;
  std::unique_ptr<TForm6> text;
  std::unique_ptr<TForm4> quickPlay;
  std::unique_ptr<TForm13> settings;
};

TEST(TextPlay, RiproduzioneReachesTheControllerUntilFineTesto) {
  Rig rig;
  rig.control<QSlider>("TrackBar3")->setValue(64);  // one offset a character: a short play
  EXPECT_EQ(rig.control<QLabel>("Label36")->text(), "64");
  rig.play("ab");
  EXPECT_EQ(rig.status(), "Inizio Testo");
  EXPECT_EQ(rig.output.settings.play_owner, kPlayOwnerText);
  ASSERT_TRUE(WaitUntil([&] { return rig.status() == "Fine Testo"; }, 10000));
  EXPECT_GT(rig.bus->Controller("ezusb-0")->data_packets, 0u);
  EXPECT_FALSE(rig.output.flags.player_running);
}

TEST(TextPlay, AnOffsetChangeMidDwellReachesTheOutputSettingsPreview) {
  Rig rig;
  rig.control<QSlider>("TrackBar4")->setValue(100);  // a second on each offset
  QTest::mouseClick(rig.control<QPushButton>("PanelBianco"), Qt::LeftButton);
  EXPECT_EQ(rig.output.settings.quick_play_colour_mode, 1);
  rig.play("Text");
  ASSERT_TRUE(WaitUntil([&] { return rig.control<QLabel>("Label40")->text().toInt() > 0; }, 10000));
  ASSERT_TRUE(WaitUntil([&] { return LitPixels(rig.settingsPreview()) > 0; }, 10000));
  const QImage first = rig.settingsPreview();
  EXPECT_FALSE(rig.control<QLabel>("Image2")->pixmap().isNull());
  // Mid-dwell the dwell drops to 1: the next tick ends the offset, and the new one shows.
  rig.control<QSlider>("TrackBar4")->setValue(1);
  EXPECT_TRUE(WaitUntil([&] { return rig.settingsPreview() != first; }, 10000))
      << LitPixels(first) << " " << LitPixels(rig.settingsPreview());
  QTest::mouseClick(rig.control<QToolButton>("ToolButton8"), Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([&] { return rig.status() == "Fine Testo"; }, 10000));
}

TEST(TextPlay, TheOutputSettingsWindowRepeatsThePlayWithItsToggles) {
  Rig rig;
  rig.control<QSlider>("TrackBar3")->setValue(64);
  rig.play("a");
  ASSERT_TRUE(WaitUntil([&] { return rig.status() == "Fine Testo"; }, 10000));
  PlayToggles toggles;
  toggles.invert_x = true;
  ASSERT_TRUE(rig.owners.Repeat(kPlayOwnerText, toggles, rig.output.flags));
  EXPECT_TRUE(rig.control<QToolButton>("ToolButton9")->isChecked());
  EXPECT_EQ(rig.status(), "Inizio Testo");
  EXPECT_TRUE(WaitUntil([&] { return rig.status() == "Fine Testo"; }, 10000));
}

}  // namespace
}  // namespace daved
