// The framework's main window: a tabbed host for the journal, report and
// tool windows, whose menu bar takes over the menus of the window in the
// active tab. It keeps its placement and toolbars in the user's settings.
#pragma once

#include <QMainWindow>

class QAction;
class QMenu;
class QMenuBar;
class QTabWidget;

class TFormMainTemplate : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormMainTemplate(QWidget* parent = nullptr);

    QTabWidget* pcMain;
    QMenuBar* TBXToolBar1;
    QMenu* tbiFile;
    QMenu* tbiEdit;
    QMenu* tbiView;
    QMenu* tbiActions;
    QMenu* tbiFilter;
    QMenu* TBXOptions;
    QMenu* tbiSubHelp;
    QMenu* pmMainForm;
    QAction* actAbout;
    QAction* actClosePage;
    QAction* actExit;

    // The settings key of the window: placement under "\MainForm", each
    // toolbar under its own name.
    QString SettingsKey() const;

    // Makes the tab active and merges the menus of its window.
    void ActivatePage(int index);
    // The popup menus "pmActions", "pmView", "pmEdit", "pmFile" and
    // "pmFilter" of the window in the active tab become the contents of the
    // menus of the same role; a menu without items is hidden.
    void MergeMenus();

    void actAboutExecute();
    void actClosePageExecute();

protected:
    // Restores the toolbars and the placement; descendants call it once
    // their own toolbars exist.
    void FormCreate();
    void closeEvent(QCloseEvent* event) override;

private:
    QMenu* AddMenu(const QString& name, const QString& caption);
    QAction* AddAction(const QString& name, const QString& caption);
    void LinkSubmenu(QMenu* submenu, const QString& popupName, const QList<QAction*>& ownItems);

    QList<QAction*> fileItems_;
};
