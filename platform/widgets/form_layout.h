// Window layouts kept in the user's settings: the placement of a window and
// the places of its toolbars and dock panels, under a key of the caller's
// choosing.
#pragma once

#include <QString>

class QMainWindow;
class QWidget;

// "Left", "Top", "Height", "Width" and "State" (0 normal, 1 minimised,
// 2 maximised) under the key.
void SaveFormPlacement(const QWidget* window, const QString& key);
// Nothing happens when the key is missing; a maximised window gets only its
// state back.
void LoadFormPlacement(QWidget* window, const QString& key);

// Every named toolbar and dock panel of the window under key + "\" + its
// name: size, position, dock, the toolbar's row in its dock ("DockRow") and
// place in the row ("DockPos"), floating state and place, a panel's sizes in
// the docks it sits in, and, for panels always and for toolbars when asked,
// visibility (a panel without a saved "Visible" is hidden).
void SaveToolbars(const QMainWindow* window, const QString& key, bool withVisible);
void LoadToolbars(QMainWindow* window, const QString& key, bool withVisible);
