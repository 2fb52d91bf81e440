/*
 * Builds the budget program's main window on top of the tabbed template. It makes the budget
 * actions and wires each one to a job: opening a journal tab, showing a modal dictionary browser,
 * showing a notice, or copying or importing the database. It then places them in the "Журналы" and
 * "Справочники" menus and refills the options menu. Menu items are separate actions that follow
 * their source action's visibility and enabled state and trigger it when chosen. The copy and
 * import jobs ask and launch through the replaceable function members AskCopyFileName,
 * AskImportSource and StartMigrato, which the constructor sets to dialog-based defaults.
 */
#include "shell/f_main.h"

#include "browsers/browser_class.h"
#include "browsers/browser_hooks.h"
#include "browsers/f_Browser.h"
#include "budget/f_ClearBase.h"
#include "budget/f_Courses.h"
#include "budget/f_CoursesAdd.h"
#include "budget/f_DvizhenieDeneg.h"
#include "budget/f_Event.h"
#include "connect/Connect.h"
#include "connect/Connectors.h"
#include "connect/f_ConnectAccess.h"
#include "platform/db/ado_connection.h"
#include "platform/settings/registry.h"
#include "platform/widgets/cursor_guard.h"
#include "platform/widgets/message_boxes.h"
#include "shell/copier_start.h"
#include "shell/database_copy.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <exception>
#include <memory>

TFormMain::TFormMain(QWidget* parent) : TFormMainTemplate(parent) {
    setObjectName(QStringLiteral("FormMain"));
    tbiActions->setTitle(QStringLiteral("Действие"));

    actDvizhenieDeneg =
        AddBudgetAction(QStringLiteral("actDvizhenieDeneg"), QStringLiteral("Доходы/Расходы"));
    actDolgi = AddBudgetAction(QStringLiteral("actDolgi"), QStringLiteral("Долги"));
    actReport = AddBudgetAction(QStringLiteral("actReport"), QStringLiteral("Анализ"));
    actPeriodReport =
        AddBudgetAction(QStringLiteral("actPeriodReport"), QStringLiteral("Отчёт по периодам"));
    actEvent = AddBudgetAction(QStringLiteral("actEvent"), QStringLiteral("Заметки"));
    actCourses = AddBudgetAction(QStringLiteral("actCourses"), QStringLiteral("Курсы валют"));
    actAccountBalance =
        AddBudgetAction(QStringLiteral("actAccountBalance"), QStringLiteral("Остатки на счетах"));
    actCurrencyLoad = AddBudgetAction(QStringLiteral("actCurrencyLoad"),
                                      QStringLiteral("Загруска курсов из интернета"));
    actGroupBudget =
        AddBudgetAction(QStringLiteral("actGroupBudget"), QStringLiteral("Группы бюджета"));
    actCurrency = AddBudgetAction(QStringLiteral("actCurrency"), QStringLiteral("Валюта"));
    actPeople = AddBudgetAction(QStringLiteral("actPeople"), QStringLiteral("Контрагенты"));
    actAccount = AddBudgetAction(QStringLiteral("actAccount"), QStringLiteral("Счет"));
    actDuplicateBase =
        AddBudgetAction(QStringLiteral("actDuplicateBase"), QStringLiteral("Создать копию базы"));
    actUpdateBase = AddBudgetAction(QStringLiteral("actUpdateBase"), QStringLiteral("Импорт базы"));
    actCheckShowHelpDesk = AddBudgetAction(QStringLiteral("actCheckShowHelpDesk"),
                                           QStringLiteral("Показывать помощь"));
    actClearBase = AddBudgetAction(QStringLiteral("actClearBase"), QStringLiteral("Очистить базу"));
    actBudget = AddBudgetAction(QStringLiteral("actBudget"), QStringLiteral("Бюджет"));
    // "Бюджет" is made and registered but stays hidden.
    actBudget->setVisible(false);

    // Each entry pairs an action with the class name that OpenPage looks its tab up by and the
    // maker of a new window; OpenStartPages reads the same table.
    startPages_ = {
        {actDvizhenieDeneg,
         {QStringLiteral("TFormRashodPrihod"),
          [] { return OpenMoneyJournal(QStringLiteral("TFormRashodPrihod")); }}},
        {actEvent, {QStringLiteral("TFormEvent"), [] { return new TFormEvent; }}},
        {actCourses, {QStringLiteral("TFormCourses"), [] { return new TFormCourses; }}},
    };
    for (const auto& start : startPages_) {
        // A journal already open is shown again rather than opened twice.
        connect(
            start.first, &QAction::triggered, this,
            [this, action = start.first, page = start.second] { OpenPage(page, action->text()); });
    }
    // Debts open a money journal of class "TFormDolg", which has no start-page entry, so it is not
    // opened at start.
    connect(actDolgi, &QAction::triggered, this,
            [this] { OpenMoneyJournalPage(QStringLiteral("TFormDolg"), actDolgi->text()); });
    // These three journals only show a notice naming the action's text.
    for (QAction* journal : {actReport, actPeriodReport, actAccountBalance}) {
        connect(journal, &QAction::triggered, this,
                [this, journal] { ReportNotYetAvailable(journal); });
    }
    connect(actCurrency, &QAction::triggered, this,
            [this] { ShowDictionary(QStringLiteral("Currency")); });
    connect(actPeople, &QAction::triggered, this,
            [this] { ShowDictionary(QStringLiteral("People")); });
    connect(actAccount, &QAction::triggered, this,
            [this] { ShowDictionary(QStringLiteral("Account")); });
    connect(actGroupBudget, &QAction::triggered, this,
            [this] { ShowDictionary(QStringLiteral("GroupBudget")); });
    connect(actCurrencyLoad, &QAction::triggered, this, [this] { TFormCoursesAdd::Execute(this); });
    // The box starts checked until ReadHelpVisibility reads the stored choice of the open
    // journals.
    actCheckShowHelpDesk->setCheckable(true);
    actCheckShowHelpDesk->setChecked(true);
    connect(actCheckShowHelpDesk, &QAction::triggered, this,
            &TFormMain::actCheckShowHelpDeskExecute);
    connect(actClearBase, &QAction::triggered, this, &TFormMain::actClearBaseExecute);
    connect(actDuplicateBase, &QAction::triggered, this, &TFormMain::actDuplicateBaseExecute);
    AskCopyFileName = [this](const QString& suggested) { return DefaultCopyFileName(suggested); };
    connect(actUpdateBase, &QAction::triggered, this, &TFormMain::actUpdateBaseExecute);
    // actUpdateBaseExecute looks for the copier under this folder.
    ProgramDir = ProgramFolder();
    AskImportSource = [this](QString& file, QString& password) {
        return DefaultAskImportSource(file, password);
    };
    StartMigrato = [](const TCopierStart& start) { return StartCopier(start); };

    // The popup starts empty; ActionsMenuItems offers it only once it has items.
    tbiActionsPopup = new QMenu(QStringLiteral("Доходы/Расходы"), this);
    tbiActionsPopup->setObjectName(QStringLiteral("tbiActionsPopup"));

    // The budget menus stand before "Сервис" and "Справка".
    QAction* before = TBXOptions->menuAction();
    // Both menus are inserted before the same action, so "Журналы" ends up left of "Справочники".
    tbiRegister = new QMenu(QStringLiteral("Журналы"), TBXToolBar1);
    tbiRegister->setObjectName(QStringLiteral("tbiRegister"));
    TBXToolBar1->insertMenu(before, tbiRegister);
    for (QAction* journal :
         {actDvizhenieDeneg, actReport, actPeriodReport, actEvent, actCourses, actAccountBalance})
        AddMenuItem(tbiRegister, journal);
    TBXSubmenuItem1 = new QMenu(QStringLiteral("Справочники"), TBXToolBar1);
    TBXSubmenuItem1->setObjectName(QStringLiteral("TBXSubmenuItem1"));
    TBXToolBar1->insertMenu(before, TBXSubmenuItem1);
    AddMenuItem(TBXSubmenuItem1, actAccount, QStringLiteral("Счета"));
    AddMenuItem(TBXSubmenuItem1, actPeople, QStringLiteral("Кто/Кому"));
    AddMenuItem(TBXSubmenuItem1, actGroupBudget, QStringLiteral("Статьи бюджета"));
    AddMenuItem(TBXSubmenuItem1, actCurrency, QStringLiteral("Валюты"));

    TBXOptions->menuAction()->setVisible(true);
    // The options menu's first item is kept before the menu is cleared and is added back last.
    QAction* themeItem = TBXOptions->actions().value(0);
    TBXOptions->clear();
    AddMenuItem(TBXOptions, actCurrencyLoad, QStringLiteral("Курсы валют из интернета"));
    AddMenuItem(TBXOptions, actDuplicateBase);
    TBXOptions->addAction(actCheckShowHelpDesk);
    TBXOptions->addSeparator();
    AddMenuItem(TBXOptions, actUpdateBase);
    AddMenuItem(TBXOptions, actClearBase);
    // The template keeps the theme chooser hidden; here it is offered.
    TBXOptions->addAction(themeItem);
    ActSelectTheme->setVisible(true);

    // Copying works on the Access file itself, so it is offered only for that database kind.
    actDuplicateBase->setVisible(DatabaseKind == dkAccess);
    actDuplicateBase->setEnabled(DatabaseKind == dkAccess);
    // Runs after all toolbars and menus exist, so the restored placement and the merged menus see
    // the finished window.
    FormCreate();
    MergeMenus();
}

QAction* TFormMain::AddBudgetAction(const QString& name, const QString& caption) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    // Registered on the window itself, the action keeps its shortcut even while no menu shows it.
    addAction(action);
    return action;
}

void TFormMain::AddMenuItem(QMenu* menu, QAction* action, const QString& caption) {
    auto* item = menu->addAction(caption.isEmpty() ? action->text() : caption);
    // The item's name swaps the action's first three characters for "tbi": "actCurrency" becomes
    // "tbiCurrency".
    item->setObjectName(QStringLiteral("tbi") + action->objectName().mid(3));
    auto follow = [item, action] {
        item->setVisible(action->isVisible());
        item->setEnabled(action->isEnabled());
    };
    // Copies the state once now; the connection below repeats this on every change of the action.
    follow();
    connect(action, &QAction::changed, item, follow);
    connect(item, &QAction::triggered, action, [action] { action->trigger(); });
}

// The journals a user starts with, in the order of their tabs; the first
// one is shown.
void TFormMain::OpenStartPages() {
    // The order here sets the order of the tabs. Only actions with a start-page entry open a tab,
    // so actReport, actPeriodReport and actAccountBalance are skipped and the tabs come out as
    // income/expense, notes, currency rates. OpenPage reuses a tab that is already open.
    for (QAction* action :
         {actDvizhenieDeneg, actReport, actPeriodReport, actEvent, actCourses, actAccountBalance}) {
        const auto page =
            std::find_if(startPages_.begin(), startPages_.end(),
                         [action](const auto& start) { return start.first == action; });
        if (page != startPages_.end())
            OpenPage(page->second, action->text());
    }
    if (pcMain->count() > 0)
        ActivatePage(0);
    // Runs after the pages open, because it reads the settings of each open journal.
    ReadHelpVisibility();
}

QList<QAction*> TFormMain::ActionsMenuItems() const {
    if (!tbiActionsPopup || tbiActionsPopup->isEmpty())
        return {};
    return {tbiActionsPopup->menuAction()};
}

QWidget* TFormMain::OpenMoneyJournalPage(const QString& className, const QString& caption) {
    // The class name is captured by value so the maker still holds it when OpenPage calls it
    // later.
    return OpenPage({className, [className] { return OpenMoneyJournal(className); }}, caption);
}

void TFormMain::ReportNotYetAvailable(const QAction* action) {
    ShowInfo(QStringLiteral("«%1»: это окно появится в одной из следующих версий программы.")
                 .arg(action->text()));
}

void TFormMain::ShowDictionary(const QString& name) {
    try {
        std::unique_ptr<TFormBrowser> browser;
        {
            // The guard's scope ends before the modal display, so the wait cursor covers only the
            // loading.
            TCursorGuard wait;
            browser.reset(OpenDictionaryBrowser(FindBrowserClass(name, bkDictionary), QString(),
                                                name, ConnectInfo().CurrentDatabaseId));
        }
        // Turned into an exception so that a missing window is reported by the same message as a
        // failed load.
        if (!browser)
            throw std::runtime_error("Для этого справочника нет окна.");
        // The unique_ptr frees the browser once the modal display returns or throws.
        ShowBrowserModal(browser.get(), QString(), -1);
    } catch (const std::exception& error) {
        ShowError(QStringLiteral("Невозможно открыть справочник.\r\nПричина: ") +
                  QString::fromUtf8(error.what()));
    }
}

// The help panels themselves come with the help desk; the choice is kept
// for every open journal already.
void TFormMain::actCheckShowHelpDeskExecute() {
    const bool visible = actCheckShowHelpDesk->isChecked();
    // Only tabs whose window is a journal browser get the value; the key is created when missing.
    for (int index = 0; index < pcMain->count(); ++index) {
        if (auto* journal = dynamic_cast<IRegisterBrowser*>(PageWindow(index))) {
            TRegistry registry;
            if (registry.OpenKey(journal->SettingsKey(), true))
                registry.WriteBool(QStringLiteral("HelpVisible"), visible);
        }
    }
}

void TFormMain::ReadHelpVisibility() {
    // The box is checked only if every open journal that stored a value stored true. A journal
    // with no stored value counts as visible, and with no journals open the box stays checked.
    bool allVisible = true;
    for (int index = 0; index < pcMain->count(); ++index) {
        if (auto* journal = dynamic_cast<IRegisterBrowser*>(PageWindow(index))) {
            TRegistry registry;
            if (registry.OpenKeyReadOnly(journal->SettingsKey()) &&
                registry.ValueExists(QStringLiteral("HelpVisible")))
                allVisible = allVisible && registry.ReadBool(QStringLiteral("HelpVisible"));
        }
    }
    actCheckShowHelpDesk->setChecked(allVisible);
}

void TFormMain::actClearBaseExecute() {
    // The dialog lives on the stack and is modal, so the connection below ends with it.
    TForm_Objects form(this);
    connect(&form, &TForm_Objects::BaseCleared, this, &TFormMain::RefreshOpenWindows);
    form.exec();
}

// After the clean-up the open dictionaries show what is left.
void TFormMain::RefreshOpenWindows() {
    for (int index = 0; index < pcMain->count(); ++index) {
        // qobject_cast returns nullptr for tabs that hold no dictionary browser, so those are
        // skipped.
        if (auto* browser = qobject_cast<TFormBrowser*>(PageWindow(index)))
            browser->RefreshData();
    }
}

// The dialog starts in the database's own folder: the program's folder is
// read-only once the program is installed.
void TFormMain::actDuplicateBaseExecute() {
    TADOConnection* connection = ConnectInfo().Connection;
    // Without an open connection there is nothing to copy, and the action returns silently.
    if (!connection || !connection->Connected())
        return;
    const jet::Database& database = connection->Database();
    // The suggestion is the database's folder plus "Kavrel", today's date as eight digits (year,
    // month, day) and ".mdb".
    const QString suggested =
        QFileInfo(database.path()).absolutePath() + QStringLiteral("/Kavrel") +
        QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".mdb");
    const QString target = AskCopyFileName(suggested);
    // An empty name means the user cancelled.
    if (target.isEmpty())
        return;
    try {
        TCursorGuard wait;
        CopyOpenDatabase(database, target);
    } catch (const jet::Error& error) {
        ShowError(error.message());
    }
}

QString TFormMain::DefaultCopyFileName(const QString& suggestedPath) {
    QFileDialog dialog(this, QStringLiteral("Путь к копии базы данных"),
                       QFileInfo(suggestedPath).absolutePath(),
                       QStringLiteral("Файлы MS Access (*.mdb)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets ".mdb" added.
    dialog.setDefaultSuffix(QStringLiteral("mdb"));
    dialog.selectFile(QFileInfo(suggestedPath).fileName());
    // Cancel, or an accepted dialog with no file selected, both give an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void TFormMain::actUpdateBaseExecute() {
    // The copier's presence is checked first, so its absence is reported even when no database is
    // open.
    if (!QFileInfo(CopierPath(ProgramDir)).isFile()) {
        ShowWarning(QStringLiteral("Программа Migrato не установлена"));
        return;
    }
    TADOConnection* connection = ConnectInfo().Connection;
    if (!connection || !connection->Connected())
        return;
    QString source;
    QString sourcePassword;
    // False means the user cancelled the choice.
    if (!AskImportSource(source, sourcePassword))
        return;
    if (!QFileInfo(source).isFile()) {
        ShowError(QStringLiteral("Файл не существует"));
        return;
    }
    // Migrato empties every table of the open database before it fills them
    // from the chosen file; the copy is the way back.
    QString kept;
    try {
        TCursorGuard wait;
        // Returns the path of the copy, which the message below shows and a failed start removes.
        kept = CopyBeforeImport(connection->Database());
    } catch (const jet::Error& error) {
        ShowError(error.message());
        return;
    }
    const TCopierStart start = ImportCopierStart(
        ProgramDir, source, sourcePassword, connection->Database().path(),
        connection->ConnectionProperty(QStringLiteral("Jet OLEDB:Database Password")));
    if (!StartMigrato(start)) {
        // The copier never started and the database is unchanged, so the copy is deleted.
        QFile::remove(kept);
        ShowError(QStringLiteral("Не могу запустить Migrato c с нужными параметрами"));
        return;
    }
    ShowInfo(QStringLiteral("Перед импортом сохранена копия открытой базы данных:\n%1\n\n"
                            "Когда Migrato закончит копирование, обновите открытые окна (F5).")
                 .arg(QDir::toNativeSeparators(kept)));
}

// The login window of the connector, turned to choosing the file to import.
bool TFormMain::DefaultAskImportSource(QString& file, QString& password) {
    // The form needs a connector, and the connector needs a connection; both live only for this
    // call.
    TADOConnection unused;
    const auto connector = MakeConnector<TConnectToDB_Access>(&unused);
    TFormConnectAccess form(connector.get(), this);
    form.setWindowTitle(QStringLiteral("Выберите базу"));
    form.btnOk->setText(QStringLiteral("Импорт"));
    form.btnChangePassword->hide();
    if (form.exec() != QDialog::Accepted)
        return false;
    // The file name is trimmed but the password is not, since spaces can be part of a password.
    file = form.edDB->text().trimmed();
    password = form.edPassword->text();
    return true;
}
