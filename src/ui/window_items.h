#pragma once
// The items and buttons that show another window. Windows find each other by class name among
// the program's windows; an item whose window is not part of the program stays disabled.

#include <QString>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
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

// A window's controls (menu items, buttons) that show another window, or whose work needs one,
// by that window's class name. Each is disabled when added, until `Connect` finds its window
// among the program's.
class WindowLinks {
 public:
  // `control` shows `window`.
  void Shows(QObject* control, const char* window);
  // `control` does its own work, which needs `window`.
  void Needs(QObject* control, const char* window);
  void Connect(const std::vector<QWidget*>& windows) const;

 private:
  std::vector<std::pair<QObject*, const char*>> shows_;
  std::vector<std::pair<QObject*, const char*>> needs_;
};

// The "Periferiche(&M)" menu of the windows that play: look for the controllers again and leave
// the program, both through the launcher, and choose the controllers. `launcher` is the
// window's own pointer to the launcher, read when an item is used.
QMenu* AddDevicesMenu(QMenuBar* bar, WindowLinks& links, QWidget* const& launcher,
                      const char* selectText = "Seleziona apparecchio(&E)");

}  // namespace daved
