/*
 * Carries out each dialog of the interface with Qt's modal dialogs, which block until the person
 * answers. A cancelled input, file or font dialog returns an empty optional, and a closed question
 * box answers No or Cancel, so callers only look at the result. The same interface lets tests give
 * scripted answers instead.
 */
#include "ui/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace daved {

void QtDialogs::Message(QWidget* parent, const QString& text) {
  QMessageBox::information(parent, QApplication::applicationName(), text);
}

// The title is the asking window's caption. Without a parent, or when the caption is empty, it is
// the application's name.
Answer QtDialogs::Question(QWidget* parent, const QString& text, bool withCancel) {
  const auto buttons = withCancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                                  : QMessageBox::Yes | QMessageBox::No;
  // The box says which window asks.
  QString title = parent != nullptr ? parent->window()->windowTitle() : QString();
  if (title.isEmpty()) title = QApplication::applicationName();
  switch (QMessageBox::question(parent, title, text, buttons)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Any other result, such as the box being closed, counts as Cancel when Cancel was offered and
    // as No otherwise.
    default: return withCancel ? Answer::Cancel : Answer::No;
  }
}

std::optional<QString> QtDialogs::Input(QWidget* parent, const QString& caption,
                                        const QString& prompt, const QString& initial) {
  bool ok = false;
  // `ok` is false only when the box is cancelled. An accepted empty text still comes back as an
  // empty string, not as nothing.
  const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, initial, &ok);
  if (!ok) return std::nullopt;
  return text;
}

std::optional<QString> QtDialogs::OpenFile(QWidget* parent, const QString& folder,
                                           const QString& filter) {
  // The static dialog returns an empty path when cancelled, so an empty path means no choice.
  const QString path = QFileDialog::getOpenFileName(parent, QString(), folder, filter);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

std::optional<QString> QtDialogs::SaveFile(QWidget* parent, const QString& folder,
                                           const QString& filter, const QString& suffix) {
  // A dialog object is used instead of the static call so that the default suffix and the
  // overwrite option can be set.
  QFileDialog dialog(parent, QString(), folder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(suffix);
  // Replacing a file is asked by the windows themselves, in their own words.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // The list is checked before front(), which needs at least one entry.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

std::optional<QFont> QtDialogs::ChooseFont(QWidget* parent, const QFont& initial) {
  bool ok = false;
  // `ok` tells a cancel apart from a chosen font.
  const QFont font = QFontDialog::getFont(&ok, initial, parent);
  if (!ok) return std::nullopt;
  return font;
}

}  // namespace daved
