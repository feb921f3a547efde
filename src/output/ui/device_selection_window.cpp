/*
 * Lays out the device dialog and forwards every user action to the shared DeviceSelection. After
 * each action, ShowSelection rebuilds the combo box, the several-controllers box and every
 * controller box from the selection, so no widget keeps a state of its own. The selection is
 * activated before it is first shown and again on each show, because the launcher can rescan or
 * change the main controller while the dialog is hidden.
 */
#include "output/ui/device_selection_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace daved {

void ShowControllerChoice(QComboBox* choice, const DeviceSelection& selection) {
  choice->clear();
  const std::vector<std::string> readable = selection.readableNames();
  const std::vector<std::string> names = selection.listNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    QString text = QString::fromStdString(names[i]);
    // The readable list can be shorter than the list names; a controller past its end shows by its
    // list name alone.
    const QString name = i < readable.size() ? QString::fromStdString(readable[i]) : QString();
    // A readable name follows the list name after two spaces, as in "ezusb-0  " followed by the
    // name.
    choice->addItem(name.isEmpty() ? text : text + "  " + name);
    if (!name.isEmpty()) choice->setItemData(choice->count() - 1, name, Qt::ToolTipRole);
  }
  // The box is filled anew each time, so the current index comes from the selection, not from what
  // the box held before.
  choice->setCurrentIndex(selection.position());
}
namespace {

constexpr int kBoxColumns = 16;

QPushButton* AddButton(QWidget* parent, QLayout* layout, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  layout->addWidget(button);
  return button;
}

}  // namespace

TForm19::TForm19(WindowServices& services, DeviceSelection& selection, QWidget* parent)
    : QDialog(parent), services_(services), selection_(selection) {
  setObjectName("TForm19");
  setWindowTitle("Select device");

  auto* layout = new QVBoxLayout(this);
  auto* mainRow = new QHBoxLayout;
  mainRow->addWidget(new QLabel("Apparecchio principale", this));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setMinimumWidth(120);
  mainRow->addWidget(ComboBox1);
  mainRow->addStretch();
  layout->addLayout(mainRow);

  CheckBox131 = new QCheckBox("Abilita piu' apparecchi", this);
  CheckBox131->setObjectName("CheckBox131");
  layout->addWidget(CheckBox131);

  auto* boxes = new QGridLayout;
  for (int n = 0; n < DeviceSelection::kDeviceCount; ++n) {
    auto* box = new QCheckBox(QString("Usb-%1").arg(n), this);
    box->setObjectName(QString("CheckBox%1").arg(n));
    // Sixteen to a row: controller 17 goes in row 1, column 1.
    boxes->addWidget(box, n / kBoxColumns, n % kBoxColumns);
    // n is captured by value, so each box reports its own number.
    connect(box, &QCheckBox::clicked, this, [this, n](bool checked) { ClickController(n, checked); });
    controllerBoxes_[std::size_t(n)] = box;
  }
  layout->addLayout(boxes);

  auto* buttons = new QHBoxLayout;
  suiButton2 = AddButton(this, buttons, "suiButton2", "tutto");
  suiButton3 = AddButton(this, buttons, "suiButton3", "None");
  buttons->addStretch();
  BitBtn2 = AddButton(this, buttons, "BitBtn2", "Resetta");
  suiButton1 = AddButton(this, buttons, "suiButton1", "&OK");
  layout->addLayout(buttons);

  // `activated` and `clicked` come from the user only, not from ShowSelection.
  connect(ComboBox1, &QComboBox::activated, this, &TForm19::ChooseMainController);
  connect(CheckBox131, &QCheckBox::clicked, this, &TForm19::SwitchSeveralControllers);
  connect(suiButton2, &QPushButton::clicked, this, &TForm19::SelectAllControllers);
  connect(suiButton3, &QPushButton::clicked, this, &TForm19::SelectNoController);
  connect(BitBtn2, &QPushButton::clicked, this, &TForm19::ResetControllers);
  // The drawing editor redraws its canvas on activation by itself.
  connect(suiButton1, &QPushButton::clicked, this, &QDialog::accept);

  // Activated before the first ShowSelection, which reads it.
  selection_.Activate();
  ShowSelection();
}

void TForm19::RefreshDeviceSelection() { ShowSelection(); }

void TForm19::ShowMainController() { ShowSelection(); }

void TForm19::showEvent(QShowEvent* event) {
  selection_.Activate();
  ShowSelection();
  QDialog::showEvent(event);
}

void TForm19::ChooseMainController(int position) {
  selection_.ChooseMain(position);
  ShowSelection();
  // Emitted after the dialog shows the new choice, so the launcher reads a selection that has
  // already changed.
  emit mainControllerChosen();
}

void TForm19::SwitchSeveralControllers(bool on) {
  selection_.SetMultiController(on);
  ShowSelection();
}

void TForm19::ClickController(int number, bool checked) {
  selection_.ClickController(number, checked);
  ShowSelection();
}

void TForm19::SelectAllControllers() {
  selection_.SelectAll();
  ShowSelection();
}

void TForm19::SelectNoController() {
  selection_.SelectNone();
  ShowSelection();
}

void TForm19::ResetControllers() {
  // Each failed reset is reported in its own message; the shown selection is left as it is.
  for (const std::string& failure : selection_.ResetControllers()) {
    services_.dialogs.Message(this, QString::fromStdString(failure));
  }
}

void TForm19::ShowSelection() {
  ShowControllerChoice(ComboBox1, selection_);

  // Disabled when the selection cannot use several controllers, but still checked or unchecked as
  // the selection says.
  CheckBox131->setEnabled(selection_.canUseSeveral());
  CheckBox131->setChecked(selection_.multiController());
  for (int n = 0; n < DeviceSelection::kDeviceCount; ++n) {
    QCheckBox* box = controllerBoxes_[std::size_t(n)];
    box->setChecked(selection_.isChecked(n));
    // Boxes are hidden, not removed, so a later ShowSelection can bring any of them back.
    box->setVisible(selection_.isShown(n));
    const QString name = QString::fromStdString(selection_.readableNameOf(n));
    box->setText(name.isEmpty() ? QString("Usb-%1").arg(n) : QString("Usb-%1  %2").arg(n).arg(name));
    box->setToolTip(name);
  }
  // tutto and None appear only in several-controllers mode with at least one controller found.
  const bool showButtons = selection_.multiController() && !selection_.found().empty();
  suiButton2->setVisible(showButtons);
  suiButton3->setVisible(showButtons);
}

}  // namespace daved
