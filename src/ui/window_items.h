#pragma once
// The items and buttons that show another window. Windows find each other by class name among
// the program's windows; an item whose window is not part of the program stays disabled.

#include <QString>
#include <utility>
#include <vector>

class QAction;
class QObject;
class QWidget;

namespace daved {

// The window named `name` (its class name), or null when the program has none.
QWidget* FindWindow(const std::vector<QWidget*>& windows, const QString& name);

// Shows the window in front, ready for the keyboard.
void ShowWindow(QWidget* window);

// Enables `control` (a menu item or a button) only when `window` exists, and makes it show it.
void ConnectShowWindow(QObject* control, QWidget* window);

// The same for a window's list of items and the class names of the windows they show.
void ConnectWindowItems(const std::vector<std::pair<QAction*, const char*>>& items,
                        const std::vector<QWidget*>& windows);

}  // namespace daved
