#include "ui/window_items.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>
#include <algorithm>

namespace daved {

QWidget* FindWindow(const std::vector<QWidget*>& windows, const QString& name) {
  const auto it = std::find_if(windows.begin(), windows.end(),
                               [&](QWidget* w) { return w->objectName() == name; });
  return it == windows.end() ? nullptr : *it;
}

void ShowWindow(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

void ConnectShowWindow(QObject* control, QWidget* window) {
  control->setProperty("enabled", window != nullptr);
  if (window == nullptr) return;
  if (auto* item = qobject_cast<QAction*>(control)) {
    QObject::connect(item, &QAction::triggered, window, [window] { ShowWindow(window); });
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    QObject::connect(button, &QAbstractButton::clicked, window, [window] { ShowWindow(window); });
  }
}

void ConnectWindowItems(const std::vector<std::pair<QAction*, const char*>>& items,
                        const std::vector<QWidget*>& windows) {
  for (const auto& [item, name] : items) ConnectShowWindow(item, FindWindow(windows, name));
}

}  // namespace daved
