// The device selection dialog with simulated controllers: what its controls do to the selected
// controllers, and the packets that then reach each controller.

#include "output/ui/device_selection_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>

#include "output/devices/simulated_controller_bus.h"
#include "output/drawing_player.h"
#include "ui_support.h"

namespace daved {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::Control;
using testing::ScriptedDialogs;

// Simulated controllers with chosen numbers, the launcher's scan done, the dialog shown.
struct Rig {
  // Members are built in declaration order, not in this list's order: output first, whose MakeBus
  // call fills bus, then selection over output's bus and targets, then the dialog. The comma
  // expression runs selection.Scan() before TForm19 is constructed, so the dialog is built over
  // controllers that are already scanned.
  explicit Rig(std::vector<int> numbers)
      : output(MakeBus(std::move(numbers))),
        selection(output.bus(), output.targets),
        window((selection.Scan(), new TForm19(services, selection))) {
    window->show();
  }
  // Unpaced so writes return at once, and keep_writes so Writes() can list every packet in order.
  // The unique_ptr is handed on to output, while bus keeps a raw pointer for simulator-only calls
  // such as SetPlugged, Writes and Controller.
  std::unique_ptr<ControllerBus> MakeBus(std::vector<int> numbers) {
    auto made = std::make_unique<SimulatedControllerBus>(
        SimulationOptions{.paced = false, .keep_writes = true, .numbers = std::move(numbers)});
    bus = made.get();
    return made;
  }
  template <typename T = QCheckBox>
  T* control(const char* name) {
    return Control<T>(window.get(), name);
  }
  // A click on the box itself, where its indicator is.
  void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
  }
  // These are the controllers that packets go to, read from the shared targets rather than from
  // the dialog. In the tests below the main controller comes first, followed by the selected ones.
  std::vector<std::string> Devices() {
    std::vector<std::string> devices;
    output.targets.CopyDevices(devices);
    return devices;
  }

  // Must stay declared before output: its nullptr initializer runs first and MakeBus then sets it.
  // Declared after output, it would be reset to nullptr once output was built.
  SimulatedControllerBus* bus = nullptr;
  SharedOutput output;
  ScriptedDialogs dialogs;
  std::vector<std::string> config;
  PlayOwners owners;
  // Built from the members declared above it, so those exist when it is initialized; selection and
  // window, declared after it, can then use output and services.
  WindowServices services{output, dialogs, {}, config, owners};
  DeviceSelection selection;
  std::unique_ptr<TForm19> window;
};

TEST(DeviceSelectionWindow, ThreeAndSevenWithTuttoSendEveryPacketToBoth) {
  Rig rig({3, 7});
  EXPECT_EQ(rig.window->windowTitle(), "Select device");
  QCheckBox* several = rig.control("CheckBox131");
  EXPECT_EQ(several->text(), "Abilita piu' apparecchi");
  ASSERT_TRUE(several->isEnabled());
  // Until several controllers are enabled, the per-controller boxes and the all button stay
  // hidden.
  EXPECT_FALSE(rig.control("CheckBox3")->isVisible());
  EXPECT_FALSE(rig.control<QPushButton>("suiButton2")->isVisible());

  rig.Click(several);
  EXPECT_TRUE(rig.output.targets.MultiController());
  // After the switch, only the boxes whose index matches a plugged controller number, here 3 and
  // 7, are shown.
  for (int n = 0; n < DeviceSelection::kDeviceCount; ++n) {
    const std::string name = "CheckBox" + std::to_string(n);
    EXPECT_EQ(rig.control(name.c_str())->isVisible(), n == 3 || n == 7) << name;
  }
  EXPECT_EQ(rig.control("CheckBox7")->text(), "Usb-7");
  // ezusb-3, first in the scan, is the main controller: its box shows checked, yet selected()
  // lists only the extra controllers.
  EXPECT_TRUE(rig.control("CheckBox3")->isChecked());
  EXPECT_FALSE(rig.control("CheckBox7")->isChecked());

  QPushButton* all = rig.control<QPushButton>("suiButton2");
  EXPECT_EQ(all->text(), "tutto");
  QTest::mouseClick(all, Qt::LeftButton);
  EXPECT_TRUE(rig.control("CheckBox7")->isChecked());
  EXPECT_EQ(rig.selection.selected(), (std::vector<std::string>{"Usb-7"}));

  rig.output.settings.output_delay = 7;
  DrawingPlayer player(rig.output.context(), {{{10, 250, kVertex, 2, kStateNormal, 1}}});
  player.start();
  player.runPass();
  // Drawing point (10, 250) is mirrored into controller coordinates as 255 - 10 = 245 and 255 -
  // 250 = 5.
  const Bytes record = {9, 3, 245, 5, 9, 3, 245, 5};  // one record goes out twice
  // Each packet reaches ezusb-3 and then ezusb-7 before the next packet goes out; the settings
  // packet's first byte is the output delay of 7.
  EXPECT_EQ(rig.bus->Writes(), (std::vector<CapturedWrite>{{"ezusb-3", 2, Bytes{7, 0}},
                                                           {"ezusb-7", 2, Bytes{7, 0}},
                                                           {"ezusb-3", 2, record},
                                                           {"ezusb-7", 2, record}}));
}

TEST(DeviceSelectionWindow, ChoosingASelectedControllerAsMainTakesItOffTheSelectedList) {
  Rig rig({3, 7});
  rig.Click(rig.control("CheckBox131"));
  QTest::mouseClick(rig.control<QPushButton>("suiButton2"), Qt::LeftButton);
  QSignalSpy chosen(rig.window.get(), &TForm19::mainControllerChosen);
  QComboBox* main = rig.control<QComboBox>("ComboBox1");
  main->setFocus();
  // Down moves the main combo from ezusb-3 to the next entry, ezusb-7, which was on the selected
  // list.
  QTest::keyClick(main, Qt::Key_Down);
  EXPECT_EQ(chosen.count(), 1);
  EXPECT_TRUE(rig.selection.selected().empty());
  // ezusb-7 gets each packet once, and ezusb-3 no longer.
  EXPECT_EQ(rig.Devices(), (std::vector<std::string>{"ezusb-7"}));
  // Checked now as the main controller's box, not as a selected one.
  EXPECT_TRUE(rig.control("CheckBox7")->isChecked());
}

TEST(DeviceSelectionWindow, TheMainControllersBoxLeavesTheListAloneAndNoneEmptiesIt) {
  Rig rig({3, 7});
  rig.Click(rig.control("CheckBox131"));
  // CheckBox3 belongs to the main controller, so clicking it adds nothing to selected() and
  // removes nothing from it.
  rig.Click(rig.control("CheckBox3"));
  EXPECT_TRUE(rig.selection.selected().empty());
  rig.Click(rig.control("CheckBox3"));
  rig.Click(rig.control("CheckBox7"));
  EXPECT_EQ(rig.selection.selected(), (std::vector<std::string>{"Usb-7"}));
  EXPECT_EQ(rig.Devices(), (std::vector<std::string>{"ezusb-3", "ezusb-7"}));

  QPushButton* none = rig.control<QPushButton>("suiButton3");
  EXPECT_EQ(none->text(), "None");
  QTest::mouseClick(none, Qt::LeftButton);
  EXPECT_TRUE(rig.selection.selected().empty());
  // None unchecks only the extra controllers' boxes; the main one's box stays checked and keeps
  // receiving.
  EXPECT_TRUE(rig.control("CheckBox3")->isChecked());
  EXPECT_FALSE(rig.control("CheckBox7")->isChecked());
  EXPECT_EQ(rig.Devices(), (std::vector<std::string>{"ezusb-3"}));

  // Switching off keeps the list but stops sending to it.
  rig.Click(rig.control("CheckBox7"));
  rig.Click(rig.control("CheckBox131"));
  EXPECT_FALSE(rig.control("CheckBox7")->isVisible());
  EXPECT_EQ(rig.selection.selected(), (std::vector<std::string>{"Usb-7"}));
  EXPECT_EQ(rig.Devices(), (std::vector<std::string>{"ezusb-3"}));
}

TEST(DeviceSelectionWindow, WithOneControllerSeveralCannotBeEnabled) {
  Rig rig({5});
  QCheckBox* several = rig.control("CheckBox131");
  EXPECT_FALSE(several->isEnabled());
  // A click on the disabled box is ignored, so the single controller stays the only target.
  rig.Click(several);
  EXPECT_FALSE(rig.output.targets.MultiController());
  EXPECT_EQ(rig.Devices(), (std::vector<std::string>{"ezusb-5"}));
}

TEST(DeviceSelectionWindow, ARescanDropsUnpluggedControllersAndEndsSeveralBelowTwo) {
  Rig rig({3, 5, 7});
  rig.Click(rig.control("CheckBox131"));
  QTest::mouseClick(rig.control<QPushButton>("suiButton2"), Qt::LeftButton);
  rig.bus->SetPlugged(7, false);
  // Rescan updates the selection alone; RefreshDeviceSelection then brings the dialog's boxes and
  // combo in line with it.
  rig.selection.Rescan();
  rig.window->RefreshDeviceSelection();
  EXPECT_EQ(rig.selection.selected(), (std::vector<std::string>{"Usb-5"}));
  EXPECT_FALSE(rig.control("CheckBox7")->isVisible());
  EXPECT_TRUE(rig.control("CheckBox5")->isChecked());
  // The main combo now lists the two controllers still plugged, 3 and 5.
  EXPECT_EQ(rig.control<QComboBox>("ComboBox1")->count(), 2);

  rig.bus->SetPlugged(5, false);
  rig.selection.Rescan();
  rig.window->RefreshDeviceSelection();
  // With one controller left, several can no longer be on: the box is both disabled and cleared,
  // and only the main controller is sent to.
  EXPECT_FALSE(rig.control("CheckBox131")->isEnabled());
  EXPECT_FALSE(rig.control("CheckBox131")->isChecked());
  EXPECT_FALSE(rig.control("CheckBox3")->isVisible());
  EXPECT_EQ(rig.Devices(), (std::vector<std::string>{"ezusb-3"}));
}

TEST(DeviceSelectionWindow, AFormerlySelectedControllerThatBecomesMainGetsPacketsOnce) {
  Rig rig({3, 5, 7});
  rig.selection.ChooseMain(2);  // ezusb-7
  // ChooseMain changes the selection directly; ShowMainController makes the dialog show that
  // choice before the clicks below.
  rig.window->ShowMainController();
  rig.Click(rig.control("CheckBox131"));
  QTest::mouseClick(rig.control<QPushButton>("suiButton2"), Qt::LeftButton);
  // With 7 as main, tutto selects the other two, 3 and 5.
  EXPECT_EQ(rig.selection.selected(), (std::vector<std::string>{"Usb-3", "Usb-5"}));
  // Controller 3 goes: the main one, 7, stays main wherever its position went.
  rig.bus->SetPlugged(3, false);
  rig.selection.Rescan();
  // The main controller comes first in the device list, then the selected controllers.
  EXPECT_EQ(rig.Devices(), (std::vector<std::string>{"ezusb-7", "ezusb-5"}));
  // The main one goes: its position 1 now names 5, which becomes main and leaves the list.
  rig.bus->SetPlugged(7, false);
  rig.selection.Rescan();
  EXPECT_EQ(rig.Devices(), (std::vector<std::string>{"ezusb-5"}));
  EXPECT_TRUE(rig.selection.selected().empty());
}

TEST(DeviceSelectionWindow, ResettaResetsEveryEnabledControllerAndNamesFailures) {
  Rig rig({3, 7});
  rig.Click(rig.control("CheckBox131"));
  QTest::mouseClick(rig.control<QPushButton>("suiButton2"), Qt::LeftButton);
  rig.bus->SetPlugged(7, false);
  QPushButton* reset = rig.control<QPushButton>("BitBtn2");
  EXPECT_EQ(reset->text(), "Resetta");
  // Each enabled controller is reset in turn; the unplugged ezusb-7 fails, and one message names
  // it by its Usb- label.
  QTest::mouseClick(reset, Qt::LeftButton);
  EXPECT_EQ(rig.bus->Controller("ezusb-3")->resets, 1);
  EXPECT_EQ(rig.dialogs.messages, (std::vector<QString>{"Failed to reset Usb-7"}));

  // suiButton1 closes the dialog, leaving it hidden.
  QTest::mouseClick(rig.control<QPushButton>("suiButton1"), Qt::LeftButton);
  EXPECT_FALSE(rig.window->isVisible());
}

}  // namespace
}  // namespace daved
