// The family-budget menus of the main window, driven on the demo database.
#include "tests/shell/main_window_fixture.h"

#include "browsers/f_Browser.h"
#include "budget/f_ClearBase.h"
#include "platform/db/ado_query.h"
#include "tests/support/modal_answers.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

namespace {

// The captions of a menu's visible items.
QStringList Items(const QMenu* menu) {
    QStringList captions;
    for (const QAction* item : menu->actions()) {
        if (item->isVisible())
            captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    return captions;
}

class MainMenu : public TMainWindowTest {
protected:
    int Count(const QString& table) {
        TADOQuery query;
        query.SetConnection(&Connection);
        query.SQL().SetText(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        query.Open();
        return query.Fields().front()->AsInteger();
    }

    // Runs the step; the first dictionary browser shown modally is read and
    // closed as a user closes it.
    void AnswerBrowser(const std::function<void()>& step) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* browser = qobject_cast<TFormBrowser*>(window);
                if (browser && browser->isVisible() && browser->isModal()) {
                    ShownBrowser = browser->windowTitle();
                    ShownRows = browser->DataSet()->RecordCount();
                    browser->close();
                }
            }
        });
        poll.start(10);
        step();
    }

    QString ShownBrowser;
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
    EXPECT_FALSE(form.ActSelectTheme->isEnabled());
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
    EXPECT_FALSE(form.actBudget->isVisible());
    EXPECT_TRUE(form.actCheckShowHelpDesk->isChecked());
    EXPECT_EQ(form.tbiActions->title(), QStringLiteral("Действие"));
    EXPECT_FALSE(form.tbiActions->menuAction()->isVisible()) << "the empty actions popup is hidden";

    TModalAnswers answers;
    answers.Run([&] { form.tbiRegister->actions().front()->trigger(); });
    ASSERT_EQ(answers.Messages.size(), 1);
    EXPECT_TRUE(answers.Messages.front().startsWith(QStringLiteral("InfoBox: «Доходы/Расходы»")));
}

TEST_F(MainMenu, CopyOfTheDatabaseIsOfferedOnlyForAccess) {
    DatabaseKind = 1;
    TFormMain other;
    EXPECT_FALSE(other.actDuplicateBase->isVisible());
    EXPECT_FALSE(other.actDuplicateBase->isEnabled());
    EXPECT_FALSE(Items(other.TBXOptions).contains(QStringLiteral("Создать копию базы")));
    DatabaseKind = dkAccess;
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
        for (QAction* candidate : form.TBXSubmenuItem1->actions())
            menuItem = candidate->text() == item ? candidate : menuItem;
        ASSERT_NE(menuItem, nullptr) << item.toStdString();
        ShownBrowser.clear();
        AnswerBrowser([&] { menuItem->trigger(); });
        EXPECT_FALSE(ShownBrowser.isEmpty()) << item.toStdString();
        EXPECT_EQ(ShownRows, Count(table)) << item.toStdString();
    }
    EXPECT_EQ(form.pcMain->count(), 0) << "modal browsers take no tab";

    Connection.Execute(QStringLiteral("DROP TABLE Currency"));
    TModalAnswers answers;
    answers.Run([&] { form.actCurrency->trigger(); });
    ASSERT_EQ(answers.Messages.size(), 1);
    EXPECT_TRUE(answers.Messages.front().startsWith(
        QStringLiteral("ErrorBox: Невозможно открыть справочник.\r\nПричина: ")));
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
        cleanUp->cbPeople->setChecked(true);
        // Pressed after the answering step, which must be free to answer
        // the confirmation.
        QTimer::singleShot(0, cleanUp->btnOk, &QPushButton::click);
    };
    answers.Run([&] { form.actClearBase->trigger(); });
    EXPECT_EQ(answers.Messages, QStringList{QStringLiteral("ConfirmBox: Вы уверенны")});
    EXPECT_EQ(Count(QStringLiteral("People")), 0);
    EXPECT_EQ(people->DataSet()->RecordCount(), 0);
}

} // namespace
