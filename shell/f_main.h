// Kavrel's main window: the framework's main window with the family-budget
// menus "Журналы", "Справочники", "Сервис" and "Действие".
#pragma once

#include "shell/f_MainTemplate.h"

#include <utility>
#include <vector>

#include <functional>

struct TCopierStart;

class TFormMain : public TFormMainTemplate {
    Q_OBJECT
public:
    explicit TFormMain(QWidget* parent = nullptr);

    QMenu* tbiRegister;
    QMenu* TBXSubmenuItem1;
    QMenu* tbiActionsPopup;

    QAction* actDvizhenieDeneg;
    QAction* actDolgi;
    QAction* actReport;
    QAction* actPeriodReport;
    QAction* actEvent;
    QAction* actCourses;
    QAction* actAccountBalance;
    QAction* actCurrencyLoad;
    QAction* actGroupBudget;
    QAction* actCurrency;
    QAction* actPeople;
    QAction* actAccount;
    QAction* actDuplicateBase;
    QAction* actUpdateBase;
    QAction* actCheckShowHelpDesk;
    QAction* actClearBase;
    QAction* actBudget;

    // The save dialog of "Создать копию базы": the chosen path, empty on
    // cancel; tests put their own answer here.
    std::function<QString(const QString& suggestedPath)> AskCopyFileName;

    // The folder the program runs from, where migrato is looked for.
    QString ProgramDir;
    // The login window of "Импорт базы": the chosen file and its password,
    // false on cancel; tests put their own answer here.
    std::function<bool(QString& file, QString& password)> AskImportSource;
    // Starts migrato; false when it cannot be started.
    std::function<bool(const TCopierStart& start)> StartMigrato;

    // Opens the journals a user starts with, each in its tab, and shows the
    // first one. The program does it once its window is made.
    void OpenStartPages();
    // The money journal's tab of the class ("TFormRashodPrihod" or
    // "TFormDolg"), made when there is none.
    QWidget* OpenMoneyJournalPage(const QString& className, const QString& caption);
    // The dictionary's browser, shown modally over the main window.
    void ShowDictionary(const QString& name);
    void actCheckShowHelpDeskExecute();
    // "Показывать помощь" is checked only when every open journal shows its
    // help ("HelpVisible", true when never written).
    void ReadHelpVisibility();
    void actClearBaseExecute();
    // A copy of the open database where the user chooses, taken while the
    // program keeps working on it.
    void actDuplicateBaseExecute();
    // Starts migrato to carry the data of another database file into the
    // open one, after a copy of the open one is kept beside it.
    void actUpdateBaseExecute();

protected:
    QList<QAction*> ActionsMenuItems() const override;

private:
    QAction* AddBudgetAction(const QString& name, const QString& caption);
    // A menu item with its own caption that runs the action.
    void AddMenuItem(QMenu* menu, QAction* action, const QString& caption = QString());
    // The windows of the action that a later version brings.
    void ReportNotYetAvailable(const QAction* action);
    void RefreshOpenWindows();
    QString DefaultCopyFileName(const QString& suggestedPath);
    bool DefaultAskImportSource(QString& file, QString& password);

    // The journals opened in tabs by their actions, in no particular order.
    std::vector<std::pair<QAction*, TPageClass>> startPages_;
};
