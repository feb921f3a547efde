#include "app/ui/launcher_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <utility>

#include "app/config_file.h"
#include "editor/editor_config.h"
#include "editor/ui/drawing_editor_window.h"
#include "output/output_settings.h"
#include "output/ui/device_selection_window.h"
#include "quickplay/ui/quick_play2_window.h"
#include "segments/ui/segment_editor_window.h"
#include "shows/ui/show_editor_window.h"
#include "ui/window_items.h"

namespace daved {
namespace {

// Index of the media player path in the config lines. It is handed to the output settings once the
// lines are loaded and mended.
constexpr std::size_t kMediaPlayerPathLine = 35;
const QString kCaption = QStringLiteral("Ziverive-REDUR");

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setMinimumHeight(40);
  return button;
}

}  // namespace

TForm15::TForm15(WindowServices& services, DeviceSelection& selection, QWidget* parent)
    : QWidget(parent), services_(services), selection_(selection) {
  setObjectName("TForm15");
  setWindowTitle(kCaption);

  BitBtn1 = MakeButton(this, "BitBtn1", "Crea Immagine");
  BitBtn5 = MakeButton(this, "BitBtn5", "Riproduci");
  suiButton3 = MakeButton(this, "suiButton3", "Riproduci 2");
  BitBtn2 = MakeButton(this, "BitBtn2", "Modifica segmento");
  BitBtn4 = MakeButton(this, "BitBtn4", "Modifica Show");
  BitBtn3 = MakeButton(this, "BitBtn3", "Convertitore");
  suiButton2 = MakeButton(this, "suiButton2", "Modifica testo");
  suiButton1 = MakeButton(this, "suiButton1", "Rileva dispositivo");
  BitBtn7 = MakeButton(this, "BitBtn7", "Seleziona dispositivo");
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setMinimumWidth(120);
  StatusLabel = new QLabel(this);
  StatusLabel->setObjectName("StatusLabel");
  StatusLabel->setStyleSheet("color: #b00000");
  StatusLabel->setWordWrap(true);
  StatusLabel->hide();

  auto* layout = new QVBoxLayout(this);
  auto* windows = new QGridLayout;
  // The seven buttons are laid two to a row: button i goes to row i/2, column i%2, so the seventh
  // sits at row 3, column 0.
  const std::array windowButtons = {BitBtn1, BitBtn5, suiButton3, BitBtn2,
                                    BitBtn4, BitBtn3, suiButton2};
  for (std::size_t i = 0; i < windowButtons.size(); ++i) {
    windows->addWidget(windowButtons[i], int(i / 2), int(i % 2));
    windowButtons[i]->setEnabled(false);  // until SetWindows finds their window
  }
  // The lamp download window, opened by a button captioned as the window.
  LampButton = MakeButton(this, "LampButton", QString::fromUtf8("下载文件至灯内存储器"));
  // With seven window buttons this is row 3, column 1, beside the last one.
  windows->addWidget(LampButton, int(windowButtons.size() / 2), int(windowButtons.size() % 2));
  LampButton->setEnabled(false);
  layout->addLayout(windows);
  auto* controllers = new QHBoxLayout;
  controllers->addWidget(suiButton1);
  controllers->addWidget(ComboBox1, 1);
  controllers->addWidget(BitBtn7);
  // Starts disabled, as the window buttons do.
  BitBtn7->setEnabled(false);
  layout->addLayout(controllers);
  layout->addWidget(StatusLabel);
  DacStatusLabel = new QLabel(this);
  DacStatusLabel->setObjectName("DacStatusLabel");
  DacStatusLabel->setStyleSheet("color: #b00000");
  DacStatusLabel->setWordWrap(true);
  DacStatusLabel->hide();
  layout->addWidget(DacStatusLabel);

  connect(suiButton1, &QPushButton::clicked, this, &TForm15::RescanControllers);
  connect(ComboBox1, &QComboBox::activated, this, &TForm15::ChooseController);

  // Daved.ini first: every window created after the launcher reads its lines from the list.
  bool created = false;
  // On failure, `created` tells a file that could not be created apart from one that could not be
  // read.
  const Status loaded = LoadConfig(services_.programFolder, services_.config, created);
  if (!loaded.ok()) {
    // A file that could not be created is tried again at closing; one that could not be read
    // is kept as it is.
    configUnreadable_ = !created;
    startupMessages_ << QString::fromStdString(
        (created ? "Impossibile creare " : "Impossibile leggere ") +
        (services_.programFolder / kConfigFileName).string() + " (" + loaded.error +
        "): le impostazioni prendono il valore iniziale.");
  }
  // Mended before any window reads it: a missing or bad value reads as its control's initial
  // value in every window, and this one message is the only one about it.
  const Status firstBad = MendConfigLines(services_.config);
  // When loading failed, its message already stands, so the mend message is added only after a
  // good load.
  if (loaded.ok() && !firstBad.ok()) {
    startupMessages_ << QString::fromStdString(
        MendedConfigMessage(firstBad, services_.programFolder));
  }
  // Read after mending, so a bad or missing path reads as its initial value.
  services_.output.settings.set_media_player_path(services_.config[kMediaPlayerPathLine]);

  // Taken before ShowControllers changes the application display name, so each title is built from
  // the original name rather than the previous title.
  baseTitle_ = QGuiApplication::applicationDisplayName();
  // Scanned before ShowControllers, so the combo box and title show the controllers found.
  selection_.Scan();
  ShowControllers();

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setTimerType(Qt::PreciseTimer);
  Timer1->setInterval(kTimerMs);
  connect(Timer1, &QTimer::timeout, this, &TForm15::Timer1Timer);
  Timer1->start();
}

void TForm15::SetWindows(const std::vector<QWidget*>& windows) {
  // Each button is paired with the object name of the window it shows.
  const std::array<std::pair<QPushButton*, const char*>, 9> opens = {{
      {BitBtn1, "TForm1"}, {BitBtn5, "TForm4"}, {suiButton3, "TForm29"}, {BitBtn2, "TForm5"},
      {BitBtn4, "TForm8"}, {BitBtn3, "TForm9"}, {suiButton2, "TForm6"}, {BitBtn7, "TForm19"},
      {LampButton, "TForm7"},
  }};
  for (QWidget* window : windows) {
    // Kept for closeEvent and SaveSettings, which ask these windows whether they may close and for
    // their settings.
    if (auto* editor = qobject_cast<TForm1*>(window)) editor_ = editor;
    if (auto* segments = qobject_cast<TForm5*>(window)) segmentEditor_ = segments;
    if (auto* shows = qobject_cast<TForm8*>(window)) showEditor_ = shows;
    // "Riproduci 2" reads the console's open folder again before showing it.
    if (auto* quickPlay2 = qobject_cast<TForm29*>(window)) {
      // Connected before ConnectShowWindow below. Qt calls slots in the order they were connected,
      // so the folder is read before the window shows.
      connect(suiButton3, &QPushButton::clicked, quickPlay2, &TForm29::ReadFolder);
    }
  }
  for (const auto& [button, name] : opens) ConnectShowWindow(button, FindWindow(windows, name));
}

void TForm15::AddStartupMessage(const QString& message) { startupMessages_ << message; }

void TForm15::ShowStartupMessages() {
  // std::exchange empties the list first, so a message added while a dialog is open waits for a
  // later call instead of changing the list being walked.
  for (const QString& message : std::exchange(startupMessages_, {})) {
    services_.dialogs.Message(this, message);
  }
}

void TForm15::ShowSimulatedStandIn() {
  StatusLabel->setText(
      "Nessun controller USB trovato: l'uscita va a un controller simulato (Simulatore laser)");
  StatusLabel->setToolTip(
      "Nessun controller laser USB trovato: ne fa le veci un controller simulato, che la finestra "
      "del simulatore laser mostra. Avviare con --simulate 0 per usare solo i controller USB.");
  // Said only while it lasts: a controller switched on later takes over.
  StatusLabel->setVisible(selection_.standingIn());
}

void TForm15::RescanControllers() {
  selection_.Rescan();
  ShowControllers();
  emit controllersRescanned();
}

void TForm15::ShowMainController() { ShowControllers(); }

void TForm15::Timer1Timer() {
  // Runs only when a source of DAC problems is set. Each problem replaces the label text, and the
  // tool tip grows by one line per problem.
  if (takeDacProblems_) {
    // The latest problem of the DACs, said until another one comes; the tool tip keeps them all.
    for (const std::string& problem : takeDacProblems_()) {
      const QString line = "Problema con il DAC " + QString::fromStdString(problem);
      DacStatusLabel->setText(line);
      DacStatusLabel->setToolTip(DacStatusLabel->toolTip().isEmpty()
                                     ? line
                                     : DacStatusLabel->toolTip() + "\n" + line);
      DacStatusLabel->show();
    }
  }
  // Tick returns true when the controllers changed; the window then shows them and signals
  // listeners just as a rescan does.
  if (selection_.Tick(services_.output.settings)) {
    ShowControllers();
    emit controllersRescanned();
  }
}

void TForm15::ChooseController(int position) {
  selection_.ChooseMain(position);
  ShowControllers();
  emit mainControllerChosen();
}

void TForm15::ShowControllers() {
  ShowControllerChoice(ComboBox1, selection_);
  const QString title = QString::fromStdString(selection_.Title(baseTitle_.toStdString()));
  QGuiApplication::setApplicationDisplayName(title);
  // Without a controller the caption says nothing about one, not even a lost one.
  setWindowTitle(selection_.position() >= 0 ? title : kCaption);
  ShowSimulatedStandIn();
}

void TForm15::closeEvent(QCloseEvent* event) {
  // A changed drawing is offered for saving first; cancelling keeps the program running.
  if (editor_ != nullptr && !editor_->close()) {
    event->ignore();
    return;
  }
  if (segmentEditor_ != nullptr && !segmentEditor_->MayClose()) {
    event->ignore();
    return;
  }
  if (showEditor_ != nullptr && !showEditor_->MayClose()) {
    event->ignore();
    return;
  }
  // Reached only once every editor agrees. Players and music are stopped before the settings are
  // written.
  services_.output.players().Stop();
  if (endMusicProcess_) endMusicProcess_();
  SaveSettings();
  Timer1->stop();
  event->accept();
  emit closed();
}

void TForm15::SaveSettings() {
  // A Daved.ini that exists but could not be read is never overwritten, so its content is kept;
  // one that could not be created is tried again here.
  if (configUnreadable_) return;
  std::vector<std::string>& lines = services_.config;
  // Editor settings are written only when the editor read them, so unread defaults do not replace
  // the file's values.
  if (editor_ != nullptr && editor_->configRead()) WriteEditorConfig(editor_->config(), lines);
  WriteOutputSettings(services_.output.settings, lines);
  if (showEditor_ != nullptr) showEditor_->WriteConfig(lines);
  // A failed write is reported in a dialog, and closing goes on.
  if (const Status saved = SaveConfig(services_.programFolder, lines); !saved.ok()) {
    services_.dialogs.Message(
        this, QString::fromStdString("Impossibile scrivere " +
                                     (services_.programFolder / kConfigFileName).string() + " (" +
                                     saved.error + ")"));
  }
}

}  // namespace daved
