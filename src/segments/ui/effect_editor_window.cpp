/*
 * Builds the modal effect editor and keeps its effect lines in one place. Each entry of
 * kEffectTabs becomes a tab with up to three sliders, each paired with a digit-only value box.
 * Each tab also gets "Aggiungi" and "Inserisci" buttons that turn the tab's slider values into one
 * captioned line. list_ holds the lines: every change goes through one NameList rule, then
 * ShowList refills ListBox1 with its signals blocked, and the list's own row changes only write
 * list_.current back. The palette colour in colour_ feeds the "Selezione" buttons of the kSd tab.
 * OkClick accepts the dialog only after the file has been written and savedFile_ set.
 */
#include "segments/ui/effect_editor_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

#include "editor/ui/palette_grid.h"
#include "ui/dialogs.h"
#include "ui/named_controls.h"

namespace daved {
namespace {

// The starting value of every slider, value box and value label, so the three agree before the
// first move.
constexpr int kInitialValue = 128;
constexpr int kTrackBarWidth = 256;

// A value box takes digits only: typed or pasted letters never get in. Enter commits the box
// and goes no further, so it never presses a button of the window.
class ValueBox : public QLineEdit {
 public:
  // The validator takes any run of digits, including none, so out-of-range text such as "300" or
  // an empty box can still be committed; CommitValueBox decides what it becomes.
  ValueBox(const QString& name, QWidget* parent) : QLineEdit(QString::number(kInitialValue), parent) {
    setObjectName(name);
    setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this));
    // Wide enough for five digits plus room for the frame and margins.
    setFixedWidth(fontMetrics().horizontalAdvance("00000") + 12);
  }

 protected:
  // QLineEdit handles the key first, which emits the edit signals and then lets Enter travel on to
  // the dialog; accepting the event afterwards keeps it from reaching QDialog's default-button
  // handling.
  void keyPressEvent(QKeyEvent* event) override {
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) event->accept();
  }
};

// The caption beside each track bar of a tab.
std::array<const char*, 3> ParameterCaptions(EffectCode code) {
  // Entries beyond EffectParameterCount(code) are empty strings and are never shown, because
  // BuildTab only reads the first EffectParameterCount(code) captions.
  switch (code) {
    case EffectCode::kRo:
    case EffectCode::kZoom:
      return {"X", "Y", "Velocità"};
    case EffectCode::kSd:
      return {"Colore precedente", "Nuovo colore", "Velocità"};
    case EffectCode::kCo:
      return {"Velocità colore", "", ""};
    default:
      return {"Valore", "", ""};
  }
}

}  // namespace

// The tabs are built first because BuildTab fills trackBars_ and valueBoxes_. The palette grid
// only exists once BuildColourColumn has run, before the last two steps use it.
TForm20::TForm20(Dialogs& dialogs, std::filesystem::path effectFolder, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), effectFolder_(std::move(effectFolder)) {
  setObjectName("TForm20");
  setWindowTitle("Modifica Effetto");
  setModal(true);

  PageControl1 = Named<QTabWidget>("PageControl1", this);
  for (const EffectTab& tab : kEffectTabs) {
    PageControl1->addTab(BuildTab(tab), QString::fromUtf8(tab.tabCaption));
  }

  // Every tab caption in full, so the tabs span the window; the list, the palette and the name
  // with the buttons below them.
  PageControl1->setUsesScrollButtons(false);
  // A new window offers "MyEffect1" as the file name until SetName or OkClick replaces it.
  Edit1 = Named<QLineEdit>("Edit1", "MyEffect1", this);
  auto* ok = NamedButton("Button25", "&Ok", this);
  auto* cancel = NamedButton("Button26", "&Cancella", this);
  auto* saving = new QVBoxLayout;
  saving->addWidget(new QLabel("Nome file", this));
  saving->addWidget(Edit1);
  saving->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  saving->addLayout(buttons);

  auto* lower = new QHBoxLayout;
  lower->addWidget(BuildListColumn(), 1);
  lower->addWidget(BuildColourColumn());
  lower->addLayout(saving);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1);
  layout->addLayout(lower, 1);

  connect(ok, &QPushButton::clicked, this, &TForm20::OkClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);  // Esc too
  // Enter presses no button: in a value box it commits the value, elsewhere it does nothing.
  for (QPushButton* button : findChildren<QPushButton*>()) {
    // Clearing autoDefault as well as default keeps QDialog from making a focused button the
    // default, so no button can take Enter.
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  // Marks the starting colour_ in the palette and puts it in the readout directly, so both show it
  // before the first choice.
  suiDrawGrid1->SelectColour(colour_);
  ChooseColour(colour_);
}

// Slider n is TrackBar<firstTrackBar + i> and lives at index n - 1 of trackBars_ and valueBoxes_.
// For a tab with firstTrackBar 5 and three parameters, that is TrackBar5..TrackBar7 at indices
// 4..6, in grid rows 0, 2 and 4. Each value label sits in the row below its slider.
QWidget* TForm20::BuildTab(const EffectTab& tab) {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  const std::array<const char*, 3> captions = ParameterCaptions(tab.code);
  for (int i = 0; i < EffectParameterCount(tab.code); ++i) {
    const int n = tab.firstTrackBar + i;
    auto* bar = Named<QSlider>(("TrackBar" + std::to_string(n)).c_str(), Qt::Horizontal, page);
    bar->setRange(0, 255);
    bar->setValue(kInitialValue);
    bar->setMinimumWidth(kTrackBarWidth);
    auto* box = new ValueBox(QString("Edit%1").arg(tab.firstEdit + i), page);
    auto* value = new QLabel(QString::number(kInitialValue), page);
    value->setAlignment(Qt::AlignCenter);
    // n must stay within 1..kTrackBars (16), or these writes leave the arrays.
    trackBars_[std::size_t(n - 1)] = bar;
    valueBoxes_[std::size_t(n - 1)] = box;

    grid->addWidget(new QLabel(QString::fromUtf8(captions[std::size_t(i)]), page), 2 * i, 0);
    grid->addWidget(bar, 2 * i, 1);
    grid->addWidget(box, 2 * i, 2);
    grid->addWidget(value, 2 * i + 1, 1);
    // Every value change, whether dragged, committed from a box or set by "Selezione", rewrites
    // the box and the label, so neither needs updating elsewhere.
    connect(bar, &QSlider::valueChanged, this, [box, value](int v) {
      box->setText(QString::number(v));
      value->setText(QString::number(v));
    });
    // editingFinished comes on Enter or on loss of focus; the validator accepts even an empty box,
    // so both cases reach CommitValueBox.
    connect(box, &QLineEdit::editingFinished, this, [this, n] { CommitValueBox(n); });
  }
  // The two "Selezione" buttons sit in column 3, beside the first and second sliders (rows 0 and
  // 2). A click copies colour_ into the slider, and the slider's own signal updates the box and
  // label.
  if (tab.code == EffectCode::kSd) {
    // The palette's selected colour into "Colore precedente" and "Nuovo colore".
    for (const auto& [name, n] : {std::pair{"Button1", tab.firstTrackBar},
                                  std::pair{"Button2", tab.firstTrackBar + 1}}) {
      auto* select = NamedButton(name, "Selezione", page);
      grid->addWidget(select, 2 * (n - tab.firstTrackBar), 3);
      connect(select, &QPushButton::clicked, this, [this, n] { trackBar(n)->setValue(colour_); });
    }
  }
  // The code's text makes the buttons' object names unique per tab, for example "Aggiungi_"
  // followed by the code.
  const std::string code(EffectCodeText(tab.code));
  auto* add = NamedButton(("Aggiungi_" + code).c_str(), "Aggiungi", page);
  auto* insert = NamedButton(("Inserisci_" + code).c_str(), "Inserisci", page);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(add);
  buttons->addWidget(insert);
  // Row 6 lies below the last slider's label row (row 5 with three parameters), and the stretch in
  // row 7 keeps the controls at the top of the tab.
  grid->addLayout(buttons, 6, 0, 1, 4);
  grid->setRowStretch(7, 1);
  connect(add, &QPushButton::clicked, this, [this, code = tab.code] { AddLine(code); });
  connect(insert, &QPushButton::clicked, this, [this, code = tab.code] { InsertLine(code); });
  return page;
}

// The four list buttons form a 2 by 2 grid: "Su" and "Giu" on the first row, "Rimuovi" and
// "Cancella" on the second. Each passes its NameList rule to ChangeList.
QWidget* TForm20::BuildListColumn() {
  auto* column = new QWidget(this);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel("Effetto", column));
  ListBox1 = Named<QListWidget>("ListBox1", column);
  ListBox1->setMinimumWidth(220);
  layout->addWidget(ListBox1, 1);
  auto* buttons = new QGridLayout;
  struct ListButton {
    const char* name;
    const char* caption;
    void (*change)(NameList&);
  };
  const std::array<ListButton, 4> listButtons = {{{"Button21", "Su", &MoveCurrentUp},
                                                  {"Button22", "Giu", &MoveCurrentDown},
                                                  {"Button23", "Rimuovi", &RemoveCurrent},
                                                  {"Button24", "Cancella", &ClearNames}}};
  for (std::size_t i = 0; i < listButtons.size(); ++i) {
    const ListButton& b = listButtons[i];
    auto* button = NamedButton(b.name, b.caption, column);
    buttons->addWidget(button, int(i / 2), int(i % 2));
    connect(button, &QPushButton::clicked, this, [this, change = b.change] { ChangeList(change); });
  }
  layout->addLayout(buttons);
  // The only path from the widget back to list_; ShowList blocks this signal while it refills the
  // list, so clearing never writes -1 over the current row.
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) { list_.current = row; });
  return column;
}

QWidget* TForm20::BuildColourColumn() {
  auto* column = new QWidget(this);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel("Colori", column));
  suiDrawGrid1 = new PaletteGrid(column);
  layout->addWidget(suiDrawGrid1);
  readout_ = new ColourReadout("Indice", "R:", column);
  layout->addWidget(readout_);
  layout->addStretch();
  connect(suiDrawGrid1, &PaletteGrid::colourChosen, this, &TForm20::ChooseColour);
  return column;
}

// --- The effect in and out -----------------------------------------------------------------

void TForm20::SetLines(const std::vector<std::string>& lines) {
  // The current row starts at -1, so no line is selected after loading.
  list_ = {ListedEffectLines(lines), -1};
  ShowList();
}

void TForm20::SetName(const QString& name) { Edit1->setText(name); }

// The box text is used as it stands; after a successful OkClick it holds name.boxName.
std::string TForm20::EffectName() const { return Edit1->text().toStdString() + ".ect"; }

// --- Tabs and list -------------------------------------------------------------------------

void TForm20::CommitValueBox(int n) {
  // CommittedTrackValue maps the box text to a slider value, falling back to the slider's current
  // value. When that equals the slider's value, setValue would emit no valueChanged, so the box is
  // rewritten by hand. Otherwise setValue's signal rewrites the box and the label.
  QLineEdit* box = valueBoxes_[std::size_t(n - 1)];
  QSlider* bar = trackBar(n);
  const int value = CommittedTrackValue(box->text().toStdString(), bar->value());
  if (value == bar->value()) {
    box->setText(QString::number(value));  // "300" or nothing: back to the track bar's value
  } else {
    bar->setValue(value);
  }
}

// Values past the tab's parameter count stay 0 from the brace initialiser; a kCo tab, for example,
// reads only its first slider.
std::string TForm20::TabLine(EffectCode code) const {
  const EffectTab& tab = EffectTabFor(code);
  std::array<int32_t, 3> values{};
  for (int i = 0; i < EffectParameterCount(code); ++i) {
    values[std::size_t(i)] = trackBar(tab.firstTrackBar + i)->value();
  }
  return BuildCaptionedLine(code, values);
}

void TForm20::AddLine(EffectCode code) {
  AddEffectLine(list_, TabLine(code));
  ShowList();
}

void TForm20::InsertLine(EffectCode code) {
  InsertNamesInOrder(list_, {TabLine(code)});
  ShowList();
}

// All four list rules share this one path, so ListBox1 is always refilled from list_ after a
// change.
void TForm20::ChangeList(void (*change)(NameList&)) {
  change(list_);
  ShowList();
}

// Blocking the widget's signals matters because clear() would otherwise report row -1 and wipe
// list_.current before setCurrentRow restores it; a current of -1 leaves no row selected.
void TForm20::ShowList() {
  const QSignalBlocker quiet(ListBox1);
  ListBox1->clear();
  for (const std::string& line : list_.names) ListBox1->addItem(QString::fromStdString(line));
  ListBox1->setCurrentRow(list_.current);
}

// colour_ is what the kSd tab's "Selezione" buttons copy into their sliders.
void TForm20::ChooseColour(uint8_t colour) {
  colour_ = colour;
  readout_->Show(colour);
}

// --- Saving --------------------------------------------------------------------------------

void TForm20::OkClick() {
  // The typed name is checked first; on an error the message is shown and nothing else changes.
  const EffectFileName name = ChooseEffectFileName(Edit1->text().toStdString());
  if (!name.error.empty()) {
    dialogs_.Message(this, QString::fromStdString(name.error));
    return;
  }
  // The box shows the name as it will be saved, so EffectName matches the file afterwards.
  Edit1->setText(QString::fromStdString(name.boxName));
  const EffectFileTarget target = FindEffectFileTarget(effectFolder_, name.fileName);
  // Declining keeps the window open with the effect in it: nothing is written or lost.
  if (target.exists &&
      dialogs_.Question(this, QString::fromUtf8(kReplaceEffectQuestion)) != Answer::Yes) {
    return;
  }
  // On a failed write the message names the path and the error, and the window stays open with the
  // effect in it.
  if (const Status saved = WriteEffectFile(target.path, name.boxName, list_.names); !saved.ok()) {
    dialogs_.Message(this, QString::fromStdString("Impossibile salvare " + target.path.string() +
                                                  " (" + saved.error + ")"));
    return;
  }
  // savedFile_ is set only after a successful write, and accept ends exec with QDialog::Accepted.
  savedFile_ = target.path;
  accept();
}

}  // namespace daved
