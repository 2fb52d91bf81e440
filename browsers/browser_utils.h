// Window helpers that know the framework's windows: the settings key of the
// journal a window sits in, the layouts of every grid inside a window, and
// filling a list from a query.
#pragma once

#include <QString>

class QAbstractItemModel;
class QMainWindow;
class QObject;
class QWidget;
class TDataGridBase;
class TDataSet;

// The settings key of the nearest journal window among the window's parents,
// followed by "\"; empty when there is none.
QString JournalKeyOf(const QObject* window);

// The settings key of a browser window: the key of the journal it sits in
// (else its kind's own key), the name, "_", its class, "_", then its
// parent's name (or "_" and the parent's class when it has none).
QString BrowserSettingsKey(const QWidget& window, const QString& ownKey, const QString& name);

// Saves the window's placement, toolbars (with their visibility when asked)
// and grid layouts under the key; the controls' key is written afresh.
void SaveBrowserLayout(const QMainWindow& window, const QString& key, bool toolbarsVisible);

// The layout of a grid or tree list under key + "\" + name: AutoWidth,
// AutoHeight, ShowFooter, and per column (keyed by caption, columns tagged
// -1 skipped) Alignment, Width, Index, Visible and Summary.
void SaveGridLayout(const TDataGridBase& grid, const QString& name, const QString& key);
// Nothing happens when the key is missing; columns without a saved entry
// keep their state.
void LoadGridLayout(TDataGridBase& grid, const QString& name, const QString& key);

// Walk the child controls: grids keep their layout under their own name,
// record cards their "AutoHeight", nested dictionary and journal browsers
// their own settings; other containers are walked. Loading goes from the
// last control to the first.
void SaveGridLayouts(const QWidget* container, const QString& key);
void LoadGridLayouts(QWidget* container, const QString& key);

// Fills the list with the "name" of every row of the query, carrying the
// integer "id" in Qt::UserRole when the query has one. A closed query is
// opened and closed again; the current row is kept.
void FillListFromQuery(QAbstractItemModel* list, TDataSet& query);
// Row of the first entry of a list (combo box or list widget model) that
// carries the id in Qt::UserRole; -1 when none does.
int IndexOfId(const QAbstractItemModel* list, int id);
