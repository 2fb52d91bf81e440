// The family-budget menus of the main window, driven on the demo database.
#include "tests/shell/main_window_fixture.h"

#include "browsers/browser_hooks.h"
#include "browsers/f_Browser.h"
#include "budget/daily_rates.h"
#include "budget/f_ClearBase.h"
#include "budget/f_Courses.h"
#include "budget/f_CoursesAdd.h"
#include "budget/f_Event.h"
#include "budget/f_GroupBudget.h"
#include "platform/db/ado_query.h"
#include "platform/db/data_set.h"
#include "tests/support/modal_answers.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

namespace {

// The captions of a menu's visible items.
QStringList Items(const QMenu* menu) {
    // Hidden actions are left out, and separators show as "-", so the lists compare with the
    // captions a user sees.
    QStringList captions;
    for (const QAction* item : menu->actions()) {
        if (item->isVisible())
            captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    return captions;
}

class MainMenu : public TMainWindowTest {
protected:
    int Scalar(const QString& sql) {
        // Runs the query on the fixture's connection and returns the first field of the first row
        // as an integer.
        TADOQuery query;
        query.SetConnection(&Connection);
        query.SQL().SetText(sql);
        query.Open();
        return query.Fields().front()->AsInteger();
    }
    int Count(const QString& table) {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    }

    // Runs the step; the first dictionary browser shown modally is read and
    // closed as a user closes it.
    void AnswerBrowser(const std::function<void()>& step) {
        QTimer poll;
        // A modal browser runs its own event loop, so this 10 ms timer fires inside it. Each
        // visible modal browser it finds is read and closed, which lets the step return. The timer
        // stops when it goes out of scope.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* browser = qobject_cast<TFormBrowser*>(window);
                if (browser && browser->isVisible() && browser->isModal()) {
                    ShownBrowser = browser->windowTitle();
                    ShownArticles = qobject_cast<TFormGroupBudget*>(browser) != nullptr;
                    ShownRows = browser->DataSet()->RecordCount();
                    browser->close();
                }
            }
        });
        poll.start(10);
        step();
    }

    QString ShownBrowser;
    bool ShownArticles = false;
    // -1 until a browser has been read.
    int ShownRows = -1;
};

TEST_F(MainMenu, CarriesTheBudgetActionsUnderTheirCaptions) {
    TFormMain form;
    EXPECT_EQ(Items(form.tbiRegister),
              QStringList({"Доходы/Расходы", "Анализ", "Отчёт по периодам", "Заметки",
                           "Курсы валют", "Остатки на счетах"}));
    EXPECT_EQ(Items(form.TBXSubmenuItem1),
              QStringList({"Счета", "Кто/Кому", "Статьи бюджета", "Валюты"}));
    EXPECT_EQ(Items(form.TBXOptions),
              QStringList({"Курсы валют из интернета", "Создать копию базы", "Показывать помощь",
                           "-", "Импорт базы", "Очистить базу", "Стиль оформления"}));
    EXPECT_TRUE(form.ActSelectTheme->isEnabled());
    // The captions the actions themselves carry, which can differ from the menu texts above.
    const QList<std::pair<QAction*, QString>> captions = {
        {form.actCurrencyLoad, "Загруска курсов из интернета"},
        {form.actGroupBudget, "Группы бюджета"},
        {form.actCurrency, "Валюта"},
        {form.actPeople, "Контрагенты"},
        {form.actAccount, "Счет"},
        {form.actDolgi, "Долги"},
        {form.actBudget, "Бюджет"}};
    for (const auto& [action, caption] : captions)
        EXPECT_EQ(action->text(), caption);
    // The budget action exists but stays hidden, and the actions popup is hidden while it has no
    // items.
    EXPECT_FALSE(form.actBudget->isVisible());
    EXPECT_TRUE(form.actCheckShowHelpDesk->isChecked());
    EXPECT_EQ(form.tbiActions->title(), QStringLiteral("Действие"));
    EXPECT_FALSE(form.tbiActions->menuAction()->isVisible()) << "the empty actions popup is hidden";

    TModalAnswers answers;
    // The second item of the register menu only shows an information message naming itself.
    answers.Run([&] { form.tbiRegister->actions().value(1)->trigger(); });
    ASSERT_EQ(answers.Messages.size(), 1);
    EXPECT_TRUE(answers.Messages.front().startsWith(QStringLiteral("InfoBox: «Анализ»")));
}

// The money journal is the first tab of a session; "Долги" opens the same
// journal as a window of its own, with its own settings.
TEST_F(MainMenu, StartsWithTheMoneyJournalAndOpensTheDebts) {
    TFormMain form;
    // Three start tabs open, with the money journal first and selected.
    form.OpenStartPages();
    ASSERT_EQ(form.pcMain->count(), 3) << "the notes and the rates open after it";
    EXPECT_EQ(form.pcMain->tabText(0), QStringLiteral("Доходы/Расходы"));
    EXPECT_EQ(form.pcMain->currentIndex(), 0);
    auto* income = dynamic_cast<IRegisterBrowser*>(form.PageWindow(0));
    ASSERT_NE(income, nullptr);
    EXPECT_TRUE(form.PageWindow(0)->inherits("TFormRashodPrihod"));

    form.actDolgi->trigger();
    ASSERT_EQ(form.pcMain->count(), 4);
    EXPECT_EQ(form.pcMain->tabText(3), QStringLiteral("Долги"));
    auto* debts = dynamic_cast<IRegisterBrowser*>(form.PageWindow(3));
    ASSERT_NE(debts, nullptr);
    EXPECT_TRUE(form.PageWindow(3)->inherits("TFormDolg"));
    // "Долги" is a separate journal with its own settings key. Triggering the first register item
    // selects the existing tab instead of opening another.
    EXPECT_NE(income->SettingsKey(), debts->SettingsKey());
    form.tbiRegister->actions().front()->trigger();
    EXPECT_EQ(form.pcMain->count(), 4) << "the open journal's tab is shown again";
    EXPECT_EQ(form.pcMain->currentIndex(), 0);
}

TEST_F(MainMenu, CopyOfTheDatabaseIsOfferedOnlyForAccess) {
    // Any kind other than the Access one hides and disables the copy. The global is restored at
    // the end, and EXPECT failures do not skip that.
    DatabaseKind = 1;
    TFormMain other;
    EXPECT_FALSE(other.actDuplicateBase->isVisible());
    EXPECT_FALSE(other.actDuplicateBase->isEnabled());
    EXPECT_FALSE(Items(other.TBXOptions).contains(QStringLiteral("Создать копию базы")));
    DatabaseKind = dkAccess;
}

TEST_F(MainMenu, StartTabsOpenInOrderAndTheirItemsShowThemAgain) {
    TFormMain form;
    form.show();
    form.OpenStartPages();
    EXPECT_EQ(VisibleTabs(form),
              QStringList({QStringLiteral("Доходы/Расходы"), QStringLiteral("Заметки"),
                           QStringLiteral("Курсы валют")}));
    EXPECT_EQ(form.pcMain->currentIndex(), 0);
    EXPECT_NE(qobject_cast<TFormEvent*>(form.PageWindow(1)), nullptr);
    auto* rates = qobject_cast<TFormCourses*>(form.PageWindow(2));
    ASSERT_NE(rates, nullptr);
    // The rates tab shows every course row not marked deleted.
    EXPECT_EQ(rates->DataSet()->RecordCount(),
              Scalar(QStringLiteral("SELECT COUNT(*) FROM Course WHERE del = 0")));

    // "Курсы валют" shows its tab again, also after Ctrl+F4 hid it.
    form.actCourses->trigger();
    EXPECT_EQ(form.pcMain->count(), 3);
    EXPECT_EQ(form.pcMain->currentIndex(), 2);
    // Closing the page only hides the tab, so the count stays at 3 and the same rates window is
    // selected again.
    form.actClosePage->trigger();
    EXPECT_EQ(VisibleTabs(form),
              QStringList({QStringLiteral("Доходы/Расходы"), QStringLiteral("Заметки")}));
    form.actCourses->trigger();
    EXPECT_EQ(form.pcMain->count(), 3);
    EXPECT_EQ(form.PageWindow(form.pcMain->currentIndex()), rates);
}

TEST_F(MainMenu, DictionaryItemsOpenTheirBrowsersModally) {
    TFormMain form;
    form.show();
    const QList<std::tuple<QString, QString, QString>> cases = {
        {"Валюты", "Currency", "Валюты"},
        {"Кто/Кому", "People", "Контрагенты"},
        {"Счета", "Account", "Счета"}};
    for (const auto& [item, table, title] : cases) {
        QAction* menuItem = nullptr;
        // Picks the item by its caption; if several items match, the last one wins.
        for (QAction* candidate : form.TBXSubmenuItem1->actions())
            menuItem = candidate->text() == item ? candidate : menuItem;
        ASSERT_NE(menuItem, nullptr) << item.toStdString();
        ShownBrowser.clear();
        AnswerBrowser([&] { menuItem->trigger(); });
        EXPECT_FALSE(ShownBrowser.isEmpty()) << item.toStdString();
        // Each modal browser shows every row of its table, and none of them adds a tab.
        EXPECT_EQ(ShownRows, Count(table)) << item.toStdString();
    }
    EXPECT_EQ(form.pcMain->count(), 0) << "modal browsers take no tab";

    // With the Currency table dropped, opening the browser fails with an error that gives the
    // reason.
    Connection.Execute(QStringLiteral("DROP TABLE Currency"));
    TModalAnswers answers;
    answers.Run([&] { form.actCurrency->trigger(); });
    ASSERT_EQ(answers.Messages.size(), 1);
    EXPECT_TRUE(answers.Messages.front().startsWith(
        QStringLiteral("ErrorBox: Невозможно открыть справочник.\r\nПричина: ")));
}

TEST_F(MainMenu, BudgetArticlesAndTheRatesDownloadOpenTheirWindows) {
    // The group-budget window is registered before the form is built; the browser opened must be
    // that kind.
    RegisterGroupBudget();
    TFormMain form;
    form.show();
    AnswerBrowser([&] { form.actGroupBudget->trigger(); });
    EXPECT_TRUE(ShownArticles);
    EXPECT_EQ(ShownBrowser, QStringLiteral("Группы бюджета"));

    // Nothing listens there: the listing fails at once and is told.
    TRegistry settings;
    ASSERT_TRUE(settings.OpenKey(DailyRatesSettingsKey(), true));
    // Port 1 on the loopback address: nothing answers there, so the rates listing fails at once.
    settings.WriteString(QStringLiteral("Host"), QStringLiteral("http://127.0.0.1:1"));
    TModalAnswers answers;
    QString shown;
    answers.OnDialog = [&](QDialog* dialog) {
        // Records the download dialog's title. Every dialog, including any error box that is a
        // dialog, is rejected.
        if (qobject_cast<TFormCoursesAdd*>(dialog))
            shown = dialog->windowTitle();
        dialog->reject();
    };
    answers.Run([&] { form.actCurrencyLoad->trigger(); });
    EXPECT_EQ(shown, QStringLiteral("Загрузка курсов"));
}

TEST_F(MainMenu, CleanUpEmptiesTheTickedKindsAndRefreshesOpenDictionaries) {
    TFormMain form;
    form.show();
    auto* people = qobject_cast<TFormBrowser*>(form.OpenDictionaryPage(QStringLiteral("People")));
    ASSERT_NE(people, nullptr);
    ASSERT_GT(people->DataSet()->RecordCount(), 0);

    TModalAnswers answers;
    answers.OnDialog = [](QDialog* dialog) {
        auto* cleanUp = qobject_cast<TForm_Objects*>(dialog);
        ASSERT_NE(cleanUp, nullptr);
        // Ticks only people, so only the People table must be emptied.
        cleanUp->cbPeople->setChecked(true);
        // Pressed after the answering step, which must be free to answer
        // the confirmation.
        QTimer::singleShot(0, cleanUp->btnOk, &QPushButton::click);
    };
    answers.Run([&] { form.actClearBase->trigger(); });
    EXPECT_EQ(answers.Messages, QStringList{QStringLiteral("ConfirmBox: Вы уверенны")});
    EXPECT_EQ(Count(QStringLiteral("People")), 0);
    // The People browser that was already open is refreshed and shows no rows.
    EXPECT_EQ(people->DataSet()->RecordCount(), 0);
}

// A journal window as the main window sees it: a window with its own
// settings key.
class TJournalStandIn : public QWidget, public IRegisterBrowser {
public:
    // Every hook does nothing except report the given settings key, which is where the main window
    // keeps the journal's help flag.
    explicit TJournalStandIn(QString key) : key_(std::move(key)) {}
    QWidget* Window() override { return this; }
    void SetEmbedded(bool) override {}
    void SetMasterLink(const QString&, const QVariant&) override {}
    void SaveMasterLink(const QString&, const QVariant&, bool) override {}
    QString SettingsKey() const override { return key_; }
    void SaveSettings() override {}
    void LoadSettings() override {}

private:
    QString key_;
};

TEST_F(MainMenu, ShowingHelpIsKeptForEveryOpenJournal) {
    const QStringList keys = {"\\Test\\Journals\\Money", "\\Test\\Journals\\Events"};
    TRegistry().DeleteKey(QStringLiteral("\\Test\\Journals"));
    TFormMain form;
    for (const QString& key : keys) {
        form.OpenNewPage({QStringLiteral("QWidget"), [key] { return new TJournalStandIn(key); }},
                         key);
    }
    // The key was deleted above, so no value exists yet and help counts as shown.
    form.ReadHelpVisibility();
    EXPECT_TRUE(form.actCheckShowHelpDesk->isChecked()) << "help shows when never hidden";

    // Unchecking writes HelpVisible false under each open journal's key.
    form.actCheckShowHelpDesk->trigger();
    EXPECT_FALSE(form.actCheckShowHelpDesk->isChecked());
    for (const QString& key : keys) {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKeyReadOnly(key)) << key.toStdString();
        EXPECT_FALSE(registry.ReadBool(QStringLiteral("HelpVisible")));
    }

    TRegistry registry;
    registry.OpenKey(keys[0], true);
    // With the first journal true and the second still false, the item stays unchecked; only when
    // both are true is it checked again.
    registry.WriteBool(QStringLiteral("HelpVisible"), true);
    registry.CloseKey();
    form.ReadHelpVisibility();
    EXPECT_FALSE(form.actCheckShowHelpDesk->isChecked()) << "one hidden help unchecks it";
    registry.OpenKey(keys[1], true);
    registry.WriteBool(QStringLiteral("HelpVisible"), true);
    registry.CloseKey();
    form.ReadHelpVisibility();
    EXPECT_TRUE(form.actCheckShowHelpDesk->isChecked());
}

// The Access dialect keeps no menu items; this one reads them from a table
// the test fills.
class TMenuRowsGenerator : public TSQLGeneratorAccessMD {
public:
    // Ignores the argument and reads every row of the table built in SetUp, in id order.
    QString MenuItemsSQL(const QString&) const override {
        return QStringLiteral("SELECT * FROM MenuRows ORDER BY id");
    }
};

class MetadataMenu : public MainMenu {
protected:
    void SetUp() override {
        MainMenu::SetUp();
        // Registers the fixture's connection and generators, together with the menu generator, so
        // the form loads its menu rows from MenuRows.
        ConnectInfo().RegisterDatabase(0, -1, &Connection, &Generator, &MenuGenerator);
        Connection.Execute(QStringLiteral(
            "CREATE TABLE MenuRows (id LONG, Parent_ID LONG, Name TEXT(50), LocalName TEXT(50), "
            "Description TEXT(50), DefaultLevel LONG, IsUser BIT, Category_ID LONG, Module_ID "
            "LONG, ExecuteObject_ID LONG, Ord LONG, isDefaultItem BIT, BrowserForm_ID LONG, "
            "EditForm_ID LONG)"));
        const int currency = Scalar(QStringLiteral(
            "SELECT MIN(id) FROM _Objects WHERE ObjectsTypes_id = 1 AND Name = 'Currency'"));
        const int broken = AddObject(QStringLiteral("NoSuchJournal"), 4);
        const int procedure = AddObject(QStringLiteral("NoSuchProc"), 12);
        // Rows of module 7 are placed. Row 102 joins the existing dictionaries submenu, and 103
        // becomes a separator. Row 104 is a new top menu holding a window-less journal and an
        // unknown procedure, with the procedure as its default item. Row 107 belongs to module 8.
        AddRow(101, 0, "miDictionaries", "справочники", 7, 0);
        AddRow(102, 101, "miCurrency", "Валюты из метаданных", 7, currency);
        AddRow(103, 0, "miSeparator", "-", 7, 0);
        AddRow(104, 0, "miTools", "Инструменты", 7, 0);
        AddRow(105, 104, "miBroken", "Сломанный", 7, broken);
        AddRow(106, 104, "miProcedure", "Процедура", 7, procedure, true);
        AddRow(107, 0, "miOther", "Чужой", 8, 0);
    }

    int AddObject(const QString& name, int kind) {
        // The name serves as both Name and LocalName; the newest id is returned as the new
        // object's id.
        Connection.Execute(QStringLiteral("INSERT INTO _Objects (Name, LocalName, ObjectsTypes_id, "
                                          "Del) VALUES ('%1', '%1', %2, 0)")
                               .arg(name)
                               .arg(kind));
        return Scalar(QStringLiteral("SELECT MAX(id) FROM _Objects"));
    }

    void AddRow(int id, int parent, const char* name, const char* caption, int module, int object,
                bool isDefault = false) {
        // The values follow the column order of MenuRows, with Ord equal to the id and
        // isDefaultItem -1 for true or 0 for false.
        Connection.Execute(QStringLiteral("INSERT INTO MenuRows VALUES (%1, %2, '%3', '%4', '', 0, "
                                          "0, 0, %5, %6, %1, %7, 0, 0)")
                               .arg(id)
                               .arg(parent)
                               .arg(QString::fromUtf8(name), QString::fromUtf8(caption))
                               .arg(module)
                               .arg(object)
                               .arg(isDefault ? -1 : 0));
    }

    static QMenu* TopMenu(const TFormMain& form, const QString& title) {
        // Only top toolbar items that carry a submenu are searched; nullptr when no title matches.
        for (QAction* top : form.TBXToolBar1->actions()) {
            if (top->menu() && top->text() == title)
                return top->menu();
        }
        return nullptr;
    }

    TMenuRowsGenerator MenuGenerator;
};

TEST_F(MetadataMenu, PlacesTheFirstModulesItemsAndRunsThem) {
    TFormMain form;
    form.show();
    // The metadata item is appended after the four built-in dictionary items.
    EXPECT_EQ(Items(form.TBXSubmenuItem1).last(), QStringLiteral("Валюты из метаданных"))
        << "a menu of the same caption takes the children";
    QMenu* tools = TopMenu(form, QStringLiteral("Инструменты"));
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(Items(tools), QStringList({"Сломанный", "Процедура"}));
    EXPECT_EQ(tools->defaultAction()->objectName(), QStringLiteral("miProcedure"));
    EXPECT_EQ(TopMenu(form, QStringLiteral("Чужой")), nullptr);
    const QList<QAction*> bar = form.TBXToolBar1->actions();
    // Row 103 is the only separator in the toolbar.
    EXPECT_EQ(std::count_if(bar.begin(), bar.end(),
                            [](const QAction* item) { return item->isSeparator(); }),
              1);

    // Loading again must replace the metadata items rather than add them a second time: 4 built-in
    // items plus 1 in the dictionaries submenu. Tools is looked up again afterwards.
    form.LoadMetaMenu();
    EXPECT_EQ(Items(TopMenu(form, QStringLiteral("Инструменты"))).size(), 2)
        << "loading again replaces the items";
    EXPECT_EQ(Items(form.TBXSubmenuItem1).size(), 5);
    tools = TopMenu(form, QStringLiteral("Инструменты"));

    // The metadata currency item opens a browser tab; a second trigger selects that tab again.
    form.TBXSubmenuItem1->actions().last()->trigger();
    EXPECT_EQ(form.pcMain->count(), 1);
    EXPECT_NE(qobject_cast<TFormBrowser*>(form.PageWindow(0)), nullptr);
    form.TBXSubmenuItem1->actions().last()->trigger();
    EXPECT_EQ(form.pcMain->count(), 1) << "the open tab is shown again";

    TModalAnswers answers;
    answers.Run([&] { tools->actions().value(0)->trigger(); });
    answers.Run([&] { tools->actions().value(1)->trigger(); });
    // No journal window is registered yet; the missing procedure is also
    // reported by the procedure's own loading.
    ASSERT_GE(answers.Messages.size(), 2) << answers.Messages.join(" | ").toStdString();
    // The broken journal gives the error first, and the procedure ends with a warning. No tab is
    // added by either.
    EXPECT_EQ(answers.Messages.first(),
              QStringLiteral("ErrorBox: Невозможно открыть справочник.\r\nПричина: Окно для "
                             "этого объекта не зарегистрировано."));
    EXPECT_TRUE(answers.Messages.last().startsWith(
        QStringLiteral("WarningBox: Не удалось выполнить процедуру.\r\nПричина: ")))
        << answers.Messages.last().toStdString();
    EXPECT_EQ(form.pcMain->count(), 1);
}

} // namespace
