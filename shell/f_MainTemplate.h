// The framework's main window: a tabbed host for the journal, report and
// tool windows, whose menu bar takes over the menus of the window in the
// active tab. It keeps its placement and toolbars in the user's settings.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QTabWidget;
class QToolBar;
class TMetaMenuItem;

// A kind of window the tabs hold: the Qt class name its windows carry and how
// one is made.
struct TPageClass {
    QString ClassName;
    std::function<QWidget*()> Create;
};

class TFormMainTemplate : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormMainTemplate(QWidget* parent = nullptr);
    ~TFormMainTemplate() override;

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
    QToolBar* tbxTendal;
    QAction* actHelp;
    QAction* actTendal;
    QAction* actAbout;
    QAction* ActSelectTheme;
    QAction* actClosePage;
    QAction* actExit;

    // The settings key of the window: placement under "\MainForm", each
    // toolbar under its own name.
    QString SettingsKey() const;

    // The tab of the class with that text, shown and made active; one is
    // made when there is none, holding the given window or, without one, a
    // new window of the class. Returns the tab's window (nullptr when none
    // could be made).
    QWidget* OpenPage(const TPageClass& pageClass, const QString& caption,
                      QWidget* window = nullptr);
    // A new tab with a new window of the class, even when one is open.
    QWidget* OpenNewPage(const TPageClass& pageClass, const QString& caption);
    // The grouping of a journal in a tab of its own.
    QWidget* OpenGroupPage(const QString& registerName);
    // The tab of the dictionary's browser, made when there is none.
    QWidget* OpenDictionaryPage(const QString& dictionaryName);
    // Frees the tab with that text and its window.
    void ClosePageByCaption(const QString& caption);
    // Makes the tab active and merges the menus of its window.
    void ActivatePage(int index);
    // The window held by the tab (nullptr for none).
    QWidget* PageWindow(int index) const;
    // The first window of the class in the tabs, from the index on; the
    // index becomes the tab's (-1 when there is none).
    QWidget* FindPageWindow(const QString& className) const;
    QWidget* FindNextPageWindow(const QString& className, int& index) const;
    // The popup menus "pmActions", "pmView", "pmEdit", "pmFile" and
    // "pmFilter" of the window in the active tab become the contents of the
    // menus of the same role; a menu without items is hidden.
    void MergeMenus();

    // M: the menu items the metadata keeps for this program, placed on the
    // menu bar; the Access dialect keeps none.
    void LoadMetaMenu();
    // Runs what the metadata menu item names: opens a dictionary or a
    // journal, or runs a stored procedure.
    void MetaMenuItemExecute(const TMetaMenuItem& item);

    // "Помощь..." opens the manual in the user's browser and is offered
    // only while the file exists.
    void SetHelpFile(const QString& file);
    QString HelpFile() const { return helpFile_; }
    void actHelpExecute();
    // The maker's site, at the address the settings keep.
    void actTendalExecute();
    void actAboutExecute();
    void actClosePageExecute();

protected:
    // The main window's own items of "Действия", after the tab window's.
    virtual QList<QAction*> ActionsMenuItems() const { return {}; }
    // Restores the toolbars and the placement; descendants call it once
    // their own toolbars exist.
    void FormCreate();
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int AddPage(QWidget* window, const QString& className, const QString& caption,
                const QList<QObject*>& namesTaken);
    void ShowPage(int index);
    // A hidden active tab gives way to the first visible one.
    void LeaveHiddenPage();
    // Shortcuts of the window in the active tab win over the main window's.
    void YieldShortcuts();
    void FreeMetaMenu();
    void AddMetaMenuItems(QMenu* menu, int parentId);
    void AddMetaMenuItem(QMenu* menu, const TMetaMenuItem& item);
    void OpenMetaObject(const TMetaMenuItem& item, const QString& name, const QString& localName,
                        int kind);
    void RunMetaProcedure(const QString& name);
    QMenu* AddMenu(const QString& name, const QString& caption);
    QAction* AddAction(const QString& name, const QString& caption);
    void LinkSubmenu(QMenu* submenu, const QString& popupName, const QList<QAction*>& ownItems);

    QString helpFile_;
    QList<QAction*> fileItems_;
    std::vector<std::unique_ptr<TMetaMenuItem>> metaMenuItems_;
    QList<QPointer<QObject>> metaMenuObjects_;
    bool metaMenuLoaded_ = false;
    // The main window's actions whose shortcut the active tab's window uses,
    // with the shortcut they give up.
    QList<std::pair<QAction*, QKeySequence>> yieldedShortcuts_;
};
