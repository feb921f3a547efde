/*
 * Builds the about dialog in code. An icon from this library's Qt resources sits beside a column
 * of selectable labels: the name, the version, the program folder and the library licences. An OK
 * button accepts the dialog. The constructor loads the resources itself before it uses the icon's
 * resource path.
 */
#include "app/ui/about_box.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/version.h"

// The icon lives in this static library's resources, which the linker keeps only when asked.
static void InitResources() { Q_INIT_RESOURCE(app_ui); }

namespace daved {

// Goes through InitResources, defined outside the namespace, because Q_INIT_RESOURCE cannot be
// used inside one.
void LoadAppUiResources() { InitResources(); }

namespace {

// The object name lets each label be found by name, and selectable text lets the user copy it, for
// example the folder path.
QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// What the program links or loads, and under which licence.
QString Libraries() {
  // qVersion gives the Qt version at run time, which fills %1.
  return QString(
             "Librerie usate:<br>"
             "Qt %1 (Widgets, Multimedia, Network) – LGPL v3<br>"
             "libusb 1.0 – LGPL v2.1<br>"
             "FreeType – FreeType License (FTL)<br>"
             "Fontconfig – licenza MIT<br>"
             "GStreamer – LGPL v2.1<br>"
             "CLI11 – BSD 3 clausole<br>"
             "JSON for Modern C++ – licenza MIT")
      .arg(QString::fromLatin1(qVersion()));
}

}  // namespace

TAboutBox::TAboutBox(const std::filesystem::path& programFolder, QWidget* parent)
    : QDialog(parent) {
  LoadAppUiResources();
  setObjectName("TAboutBox");
  setWindowTitle("Informazioni su Daved");

  ProgramIcon = new QLabel(this);
  ProgramIcon->setObjectName("ProgramIcon");
  ProgramIcon->setPixmap(QPixmap(":/daved/daved_icon.png"));
  ProductName = NamedLabel("ProductName", "<b>Daved</b>", this);
  QFont big = ProductName->font();
  big.setPointSizeF(big.pointSizeF() * 1.6);
  ProductName->setFont(big);
  Version = NamedLabel("Version", QString("Versione %1").arg(DavedVersion()), this);
  Copyright = NamedLabel(
      "Copyright",
      "Cartella del programma:<br>" + QString::fromStdString(programFolder.string()).toHtmlEscaped(),
      this);
  Copyright->setWordWrap(true);
  Comments = NamedLabel("Comments", Libraries(), this);

  auto* buttons = new QDialogButtonBox(this);
  OKButton = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  OKButton->setObjectName("OKButton");
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

  auto* text = new QVBoxLayout;
  for (QLabel* label : {ProductName, Version, Copyright, Comments}) text->addWidget(label);
  auto* top = new QHBoxLayout;
  top->addWidget(ProgramIcon, 0, Qt::AlignTop);
  top->addLayout(text, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(buttons);
  // Caps the width; with word wrap on the folder label, a long path wraps instead of widening the
  // box.
  setMaximumWidth(560);
}

}  // namespace daved
