/*
 * Builds the text window. The left side edits the text, its factors and a preview, with OK and
 * Cancel; the right side holds the play bar, scroll bars, colour panels and play preview, whose
 * behaviour TextPlayControls attaches by object name. The window keeps the opened glyph source and
 * a CharacterOutlines made for it, and OpenFont replaces both together. Changes to a factor or to
 * width sizing refresh the value labels and emit textSettingsChanged. Those changes and any text
 * edit rebuild the preview when "Preview automatica" is checked. OK builds the objects, hands them
 * to the editor and hides the window, keeping its text and settings.
 */
#include "text/ui/text_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>
#include <utility>

#include "editor/ui/drawing_editor_window.h"
#include "model/palette.h"
#include "output/output_settings_controls.h"
#include "ui/named_controls.h"

namespace daved {
namespace {

// Side of both preview pictures and of the black picture shown when no font is open.
constexpr int kPictureSide = 256;

// The object name is what lets TextPlayControls and other code find the bar.
QSlider* TrackBar(const char* name, int least, int most, int initial, QWidget* parent) {
  auto* bar = Named<QSlider>(name, Qt::Horizontal, parent);
  bar->setRange(least, most);
  bar->setValue(initial);
  bar->setMinimumWidth(140);
  return bar;
}

// A black 256 × 256 picture with its "N° Punti" count under it.
std::pair<QLabel*, QLabel*> AddPicture(QVBoxLayout* column, const char* pictureName,
                                       const char* countName, QWidget* panel) {
  // The picture and count labels are returned for the caller to keep as members.
  auto* picture = NamedPicture(pictureName, kPictureSide, panel);
  column->addWidget(picture, 0, Qt::AlignHCenter);
  auto* row = new QHBoxLayout;
  auto* count = NamedLabel(countName, "0", panel);
  row->addWidget(new QLabel(QString::fromUtf8("N° Punti"), panel));
  row->addWidget(count);
  row->addStretch();
  column->addLayout(row);
  return {picture, count};
}

// The font dialog speaks in points; a font set in pixels keeps them.
FontChoice ChoiceOf(const QFont& font) {
  FontChoice choice;
  choice.family = font.family().toStdString();
  choice.style = font.styleName().toStdString();
  // QFont::pixelSize is -1 for a font sized in points, so the points are converted; a font sized
  // in pixels keeps its pixel size.
  choice.pixelEm = font.pixelSize() > 0 ? font.pixelSize() : PixelEmOfPoints(font.pointSizeF());
  return choice;
}

// The size is always set in pixels, so passing this font back through ChoiceOf gives the same
// pixelEm.
QFont QFontOf(const FontChoice& choice) {
  QFont font(QString::fromStdString(choice.family));
  // An empty style leaves the family's default style.
  if (!choice.style.empty()) font.setStyleName(QString::fromStdString(choice.style));
  font.setPixelSize(choice.pixelEm);
  return font;
}

}  // namespace

TForm6::TForm6(WindowServices& services, TForm1& editor, QWidget* parent)
    : QDialog(parent), services_(services), editor_(editor) {
  setObjectName("TForm6");
  setWindowTitle("Text Edit & Play");
  auto* row = new QHBoxLayout(this);
  auto* textSide = new QWidget(this);
  auto* playSide = new QWidget(this);
  BuildTextSide(textSide);
  BuildPlaySide(playSide);
  row->addWidget(textSide);
  row->addWidget(playSide);

  // If the default font fails to open, the error shows in StatusLabel and the preview stays black
  // until a font opens.
  OpenFont(font_);
  ShowValues();
  // Called explicitly because the initial values were set before any signal was connected, so
  // nothing has fired yet.
  AutomaticPreview();
}

void TForm6::BuildTextSide(QWidget* panel) {
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);

  suiMemo1 = Named<QPlainTextEdit>("suiMemo1", panel);
  // Without wrapping, each line on screen is exactly one entry of Lines().
  suiMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  suiMemo1->setPlainText("Text");
  suiMemo1->setFixedHeight(110);
  column->addWidget(suiMemo1);

  auto* grid = new QGridLayout;
  // The factor bars start at 1, so ShowValues' 256 div factor never divides by zero. The fine bar
  // goes down to 0, which keeps every point.
  TrackBar2 = TrackBar("TrackBar2", 1, 20, 4, panel);
  Label10 = NamedLabel("Label10", QString(), panel);
  Label7 = NamedLabel("Label7", QString(), panel);
  suiTrackBar1 = TrackBar("suiTrackBar1", 1, 20, 4, panel);
  Label9 = NamedLabel("Label9", QString(), panel);
  Label18 = NamedLabel("Label18", QString(), panel);
  suiTrackBar2 = TrackBar("suiTrackBar2", 1, 20, 4, panel);
  Label19 = NamedLabel("Label19", QString(), panel);
  suiTrackBar3 = TrackBar("suiTrackBar3", 1, 20, 4, panel);
  Label25 = NamedLabel("Label25", QString(), panel);
  TrackBar1 = TrackBar("TrackBar1", 0, 40, 3, panel);
  Label4 = NamedLabel("Label4", QString(), panel);
  struct Line {
    const char* caption;
    QSlider* bar;
    QLabel* value;
  };
  const std::array<Line, 5> lines = {{
      {"Fattore Larghezza carettere", TrackBar2, Label10},
      {"Fattore altezza carattere", suiTrackBar1, Label9},
      {"Spaziatura lettere", suiTrackBar2, Label19},
      {"Spaziatura verticale", suiTrackBar3, Label25},
      {"Fattore fine/grosso", TrackBar1, Label4},
  }};
  for (int i = 0; i < int(lines.size()); ++i) {
    grid->addWidget(new QLabel(lines[i].caption, panel), i, 0);
    grid->addWidget(lines[i].bar, i, 1);
    grid->addWidget(lines[i].value, i, 2);
    // Every bar goes through SettingChanged: labels, then the signal, then the preview.
    connect(lines[i].bar, &QSlider::valueChanged, this, &TForm6::SettingChanged);
  }
  // These two labels show the derived size 256 div factor, e.g. factor 4 gives 64.
  grid->addWidget(new QLabel("Larghezza carattere", panel), 5, 0);
  grid->addWidget(Label7, 5, 1);
  grid->addWidget(new QLabel("Altezza carattere", panel), 6, 0);
  grid->addWidget(Label18, 6, 1);
  column->addLayout(grid);

  suiCheckBox2 = Named<QCheckBox>("suiCheckBox2", "Dimensione Larghezza", panel);
  // Read from the shared setting before the toggled connection exists, so nothing is stored back
  // at startup.
  suiCheckBox2->setChecked(services_.output.settings.text_width_sizing.load() != 0);
  suiCheckBox1 = Named<QCheckBox>("suiCheckBox1", "Preview automatica", panel);
  suiCheckBox1->setChecked(true);
  auto* checks = new QHBoxLayout;
  checks->addWidget(suiCheckBox2);
  checks->addWidget(suiCheckBox1);
  column->addLayout(checks);

  BitBtn1 = NamedButton("BitBtn1", "Font", panel);
  BitBtn2 = NamedButton("BitBtn2", "&Anteprima", panel);
  BitBtn3 = NamedButton("BitBtn3", "&OK", panel);
  BitBtn4 = NamedButton("BitBtn4", "&Cancella", panel);
  BitBtn3->setDefault(true);
  // Enter in the memo makes a new line; elsewhere it presses OK.
  for (QPushButton* button : {BitBtn1, BitBtn2, BitBtn4}) button->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {BitBtn1, BitBtn2, BitBtn3, BitBtn4}) buttons->addWidget(button);
  column->addLayout(buttons);

  std::tie(Image1, Label6) = AddPicture(column, "Image1", "Label6", panel);
  StatusLabel = NamedLabel("StatusLabel", QString(), panel);
  StatusLabel->setStyleSheet("color: red");
  StatusLabel->setWordWrap(true);
  column->addWidget(StatusLabel);
  column->addStretch();

  connect(suiMemo1, &QPlainTextEdit::textChanged, this, &TForm6::TextChanged);
  connect(suiCheckBox2, &QCheckBox::toggled, this, &TForm6::WidthSizingChanged);
  connect(suiCheckBox1, &QCheckBox::toggled, this, &TForm6::AutomaticPreview);
  connect(BitBtn1, &QPushButton::clicked, this, &TForm6::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TForm6::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &TForm6::BitBtn3Click);
  // Cancel uses this class's reject, which also redraws the editor.
  connect(BitBtn4, &QPushButton::clicked, this, &TForm6::reject);
}

void TForm6::BuildPlaySide(QWidget* panel) {
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  auto* bar = Named<QToolBar>("ToolBar1", panel);
  // The play side has no connections here; TextPlayControls attaches them by these names.
  ToolButton1 = NamedToolButton("ToolButton1", "Riproduzione", false, bar);
  ToolButton5 = NamedToolButton("ToolButton5", "Ripetizione", true, bar);
  ToolButton9 = NamedToolButton("ToolButton9", "Invert X", true, bar);
  ToolButton3 = NamedToolButton("ToolButton3", "Invert Y", true, bar);
  ToolButton10 = NamedToolButton("ToolButton10", "Pause", true, bar);
  ToolButton8 = NamedToolButton("ToolButton8", "Stop", false, bar);
  ToolButton2 = NamedToolButton("ToolButton2", "Settaggio", false, bar);
  column->addWidget(bar);

  auto* grid = new QGridLayout;
  // Step runs 0..64 from 5, dwell 0..100 from 2, and rows 1..20 from 4. Each label's text starts
  // at the bar's value.
  TrackBar3 = TrackBar("TrackBar3", 0, 64, 5, panel);
  Label36 = NamedLabel("Label36", "5", panel);
  TrackBar4 = TrackBar("TrackBar4", 0, 100, 2, panel);
  Label37 = NamedLabel("Label37", "2", panel);
  TrackBar5 = TrackBar("TrackBar5", 1, 20, 4, panel);
  Label38 = NamedLabel("Label38", "4", panel);
  const std::array<std::tuple<const char*, QSlider*, QLabel*>, 3> lines = {{
      {"passo di rotolamento", TrackBar3, Label36},
      {"tempo di permanenza", TrackBar4, Label37},
      {"Rows or columns", TrackBar5, Label38},
  }};
  for (int i = 0; i < int(lines.size()); ++i) {
    const auto& [caption, slider, value] = lines[i];
    grid->addWidget(new QLabel(caption, panel), i, 0);
    grid->addWidget(slider, i, 1);
    grid->addWidget(value, i, 2);
  }
  column->addLayout(grid);
  CheckBox1 = Named<QCheckBox>("CheckBox1", "Scorrimento verticale", panel);
  column->addWidget(CheckBox1);

  auto* colours = new QGroupBox("Colori", panel);
  auto* palette = new QGridLayout(colours);
  palette->setSpacing(2);
  for (std::size_t i = 0; i < kColourPanels.size(); ++i) {
    const ColourPanel& panelInfo = kColourPanels[i];
    // This window's last panel has always read so.
    const char* caption = i + 1 == kColourPanels.size() ? "Megenta" : panelInfo.caption;
    auto* button = Named<QPushButton>(panelInfo.name, caption, colours);
    button->setCheckable(true);
    button->setFixedHeight(22);
    button->setAutoDefault(false);
    // Only modes that are palette indices get a coloured background; other modes keep the default
    // look.
    if (panelInfo.mode >= 0 && panelInfo.mode <= 255) {
      const Rgb c = PaletteColour(uint8_t(panelInfo.mode));
      // Text is white when the channel sum is below 384, e.g. rgb(100, 100, 100) sums to 300 and
      // gets white text.
      const bool dark = c.r + c.g + c.b < 3 * 128;
      button->setStyleSheet(QString("QPushButton { background-color: rgb(%1, %2, %3); color: %4 }"
                                    "QPushButton:checked { border: 2px inset gray }")
                                .arg(c.r).arg(c.g).arg(c.b).arg(dark ? "white" : "black"));
    }
    // Four panels per row: panel 5 goes to row 1, column 1.
    palette->addWidget(button, int(i) / 4, int(i) % 4);
  }
  column->addWidget(colours);

  std::tie(Image2, Label40) = AddPicture(column, "Image2", "Label40", panel);
  column->addStretch();
}

// Empty lines are kept: an empty memo gives one empty line, and a trailing newline adds an empty
// last line.
QStringList TForm6::Lines() const { return suiMemo1->toPlainText().split(u'\n'); }

TextSettings TForm6::Settings() const {
  TextSettings settings;
  settings.width_factor = TrackBar2->value();
  settings.height_factor = suiTrackBar1->value();
  settings.letter_spacing = suiTrackBar2->value();
  settings.line_spacing = suiTrackBar3->value();
  settings.fine = TrackBar1->value();
  settings.width_sizing = suiCheckBox2->isChecked();
  // The colour is the editor document's current colour, not a setting of this window.
  settings.colour = editor_.document().colour;
  return settings;
}

bool TForm6::VerticalScrolling() const { return CheckBox1->isChecked(); }

void TForm6::ShowValues() {
  Label10->setText(QString::number(TrackBar2->value()));
  // Integer division: factor 3 shows 85.
  Label7->setText(QString::number(256 / TrackBar2->value()));
  Label9->setText(QString::number(suiTrackBar1->value()));
  Label18->setText(QString::number(256 / suiTrackBar1->value()));
  Label19->setText(QString::number(suiTrackBar2->value()));
  Label25->setText(QString::number(suiTrackBar3->value()));
  Label4->setText(QString::number(TrackBar1->value()));
}

bool TForm6::OpenFont(const FontChoice& font) {
  std::shared_ptr<const GlyphSource> opened;
  // On failure font_, glyphs_ and outlines_ all keep their previous values, so an earlier font
  // stays usable.
  const Status status = OpenGlyphSource(font, opened);
  if (!status.ok()) {
    StatusLabel->setText(QString::fromStdString(status.error));
    return false;
  }
  font_ = font;
  glyphs_ = std::move(opened);
  // A new cache for each source, because cached objects are tied to the source they were made
  // with.
  outlines_ = std::make_unique<CharacterOutlines>(glyphs_);
  StatusLabel->clear();
  return true;
}

void TForm6::BitBtn1Click() {
  // The dialog opens on the current font, and cancelling it changes nothing.
  const std::optional<QFont> chosen = services_.dialogs.ChooseFont(this, QFontOf(font_));
  if (!chosen) return;
  if (!OpenFont(ChoiceOf(*chosen))) {
    // Repeats the error that OpenFont put in StatusLabel.
    services_.dialogs.Message(this, StatusLabel->text());
    return;
  }
  // Tells listeners that the font, and so Glyphs(), has changed.
  emit textSettingsChanged();
  AutomaticPreview();
}

void TForm6::BitBtn2Click() {
  TextPreview preview;
  // Without outlines the picture is 256 × 256 black, with 0 points and no objects.
  if (outlines_) {
    preview = PreviewText(*outlines_, Lines(), Settings(), editor_.config().neutral);
  } else {
    preview.picture = QImage(kPictureSide, kPictureSide, QImage::Format_RGB32);
    preview.picture.fill(Qt::black);
  }
  // Keeps the objects behind the shown picture.
  objects_ = std::move(preview.objects);
  Image1->setPixmap(QPixmap::fromImage(preview.picture));
  Label6->setText(QString::number(preview.points));
}

void TForm6::BitBtn3Click() {
  objects_.clear();
  Drawing objects;
  // A blank text or a missing font hands the editor an empty drawing.
  if (outlines_ && !TextIsBlank(Lines())) objects = BuildText(*outlines_, Lines(), Settings());
  editor_.TakeText(ObjectsForEditor(std::move(objects)));
  QDialog::reject();  // hidden, its text and settings kept
}

void TForm6::reject() {
  // Hides the window first, then redraws the editor.
  QDialog::reject();
  editor_.Redraw();
}

void TForm6::TextChanged() { AutomaticPreview(); }

void TForm6::SettingChanged() {
  ShowValues();
  emit textSettingsChanged();
  AutomaticPreview();
}

void TForm6::WidthSizingChanged(bool on) {
  // Stored into the shared setting so it also serves as the next start value of the check box.
  services_.output.settings.text_width_sizing.store(on ? 1 : 0);
  emit textSettingsChanged();
  AutomaticPreview();
}

void TForm6::AutomaticPreview() {
  // The manual Anteprima path, taken only while the check box is on.
  if (suiCheckBox1->isChecked()) BitBtn2Click();
}

}  // namespace daved
