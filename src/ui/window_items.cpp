/*
 * Ties menu items and buttons to other windows of the program by object name. A control is enabled
 * only when its window is among the list passed in. A control that shows a window is also
 * connected to bring that window forward. WindowLinks gathers links, disabled from the start,
 * while a window builds its controls, and Connect settles them once every window exists.
 * AddDevicesMenu builds the shared devices menu on top of it.
 */
#include "ui/window_items.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <algorithm>

#include "ui/named_controls.h"

namespace daved {

// Linear search in which the first match wins; returns null when no window carries the name.
QWidget* FindWindow(const std::vector<QWidget*>& windows, const QString& name) {
  const auto it = std::find_if(windows.begin(), windows.end(),
                               [&](QWidget* w) { return w->objectName() == name; });
  return it == windows.end() ? nullptr : *it;
}

// raise and activateWindow follow show, so a window already open behind others also comes to the
// front with the keyboard.
void ShowWindow(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

void ConnectShowWindow(QObject* control, QWidget* window) {
  // Set through the property so one call serves both QAction and QWidget buttons, which share no
  // base with setEnabled.
  control->setProperty("enabled", window != nullptr);
  if (window == nullptr) return;
  if (auto* item = qobject_cast<QAction*>(control)) {
    // The window is the connection's context, so the link ends when the window is destroyed.
    QObject::connect(item, &QAction::triggered, window, [window] { ShowWindow(window); });
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    QObject::connect(button, &QAbstractButton::clicked, window, [window] { ShowWindow(window); });
  }
}

void ConnectWindowItems(const std::vector<std::pair<QAction*, const char*>>& items,
                        const std::vector<QWidget*>& windows) {
  for (const auto& [item, name] : items) ConnectShowWindow(item, FindWindow(windows, name));
}

void WindowLinks::Shows(QObject* control, const char* window) {
  control->setProperty("enabled", false);
  shows_.emplace_back(control, window);
}

void WindowLinks::Needs(QObject* control, const char* window) {
  control->setProperty("enabled", false);
  needs_.emplace_back(control, window);
}

// Needs entries only get their enabled state; shows entries are also connected to show their
// window.
void WindowLinks::Connect(const std::vector<QWidget*>& windows) const {
  for (const auto& [control, name] : needs_) {
    control->setProperty("enabled", FindWindow(windows, name) != nullptr);
  }
  for (const auto& [control, name] : shows_) ConnectShowWindow(control, FindWindow(windows, name));
}

QMenu* AddDevicesMenu(QMenuBar* bar, WindowLinks& links, QWidget* const& launcher,
                      const char* selectText) {
  QMenu* devices = bar->addMenu("Periferiche(&M)");
  devices->setObjectName("Periferiche1");
  QAction* rescan = NamedItem(devices, "Individuaapparecchio1", "Individua apparecchio(&D)");
  // `launcher` is captured by reference, so the pointer is read when the item is used, and the
  // variable it refers to must outlive the menu. RescanControllers is called by name through Qt's
  // meta-object system.
  QObject::connect(rescan, &QAction::triggered, devices,
                   [&launcher] { QMetaObject::invokeMethod(launcher, "RescanControllers"); });
  links.Needs(rescan, "TForm15");
  links.Shows(NamedItem(devices, "Selezionaapparecchio1", QString::fromUtf8(selectText)), "TForm19");
  QAction* exit = NamedItem(devices, "Escidalsistema1", "Esci dal sistema(&X)");
  // Closing the launcher is what leaves the program; the item is enabled only when the launcher
  // window exists.
  QObject::connect(exit, &QAction::triggered, devices, [&launcher] { launcher->close(); });
  links.Needs(exit, "TForm15");
  return devices;
}

}  // namespace daved
