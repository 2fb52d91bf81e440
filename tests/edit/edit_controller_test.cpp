// The edit controller on the demo database: it generates the controls of a
// dictionary's row, loads, checks and posts them as the editor window does,
// and what it wrote is read back with the engine.
#include "edit/DictionaryLookup.h"
#include "edit/EditController.h"
#include "meta/BaseClasses.h"
#include "meta/Dictionary.h"
#include "platform/db/ado_query.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/number_edit.h"
#include "tests/edit/edit_fixture.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

// An editor window as the record editors build it: the designer's page and
// the page of generated controls.
struct TEditor {
    // Builds and shows a window whose tab widget has the designer's Main page first and the Ext
    // page for generated controls, and points the controller at the dictionary's table metadata
    // and its opened result set.
    explicit TEditor(const QString& dictionaryName) : Dictionary(dictionaryName) {
        Pages->addTab(Main, QStringLiteral("Основные"));
        Pages->addTab(Ext, QStringLiteral("Дополнительно"));
        Window.resize(420, 320);
        Pages->resize(420, 320);
        Window.show();
        Controller.MetaTable = Dictionary.Table.get();
        // DataSet holds a pointer into Dictionary; members are destroyed in reverse order, so
        // Controller goes before Dictionary.
        Controller.DataSet = &Dictionary.OpenResult({}, false);
        Controller.MainControl = Main;
        Controller.ExtControl = Ext;
        Controller.PageControl = Pages;
    }

    // findChild searches the whole tree under Window, so it finds controls on either page.
    template <class T> T* Control(const QString& name) { return Window.findChild<T*>(name); }
    TADOQuery& Data() { return Dictionary.ResultQuery(); }
    // EditMode false adds a new row; with Copy also set, the new row starts from the current row's
    // values, as the copy steps below show.
    void Load(bool editMode, bool copy = false) {
        Controller.Options.EditMode = editMode;
        Controller.Options.Copy = copy;
        Controller.LoadValues();
    }
    // ASSERT inside this void helper ends only the helper, not the calling test.
    void MoveTo(const QString& id) { ASSERT_TRUE(Data().Locate(QStringLiteral("id"), id.toInt())); }

    TDictionary Dictionary;
    QWidget Window;
    QTabWidget* Pages = new QTabWidget(&Window);
    // Main and Ext are created without a parent; addTab in the constructor reparents them into
    // Pages, so Window owns them.
    QWidget* Main = new QWidget;
    QWidget* Ext = new QWidget;
    TEditController Controller{&Window};
};

class EditController : public TDemoDatabaseTest {
protected:
    // Returned as text so it can be appended straight to SQL; right after an insert it is the new
    // row's id.
    QString LastId(const QString& table) {
        return Scalar(QStringLiteral("SELECT MAX(id) FROM ") + table);
    }
};

// Key presses carrying the characters, as a keyboard layout would send
// them; QTest's own clicks know Latin letters only.
void Type(QLineEdit* edit, const QString& text) {
    // Cleared first so each call replaces the text. Every character goes out as a KeyPress with
    // Key_unknown and the character as its text, so the edit inserts Cyrillic letters and quotes
    // as typed input.
    edit->clear();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

} // namespace

TEST_F(EditController, GeneratedAccountEditorAddsEditsAndCopiesTypedTextsUnchanged) {
    TEditor editor(QStringLiteral("Account"));
    editor.Load(false);
    auto* name = editor.Control<QLineEdit>(QStringLiteral("edName"));
    ASSERT_TRUE(name);
    // Name is the only control generated for Account.
    EXPECT_EQ(editor.Controller.GeneratedCount, 1);
    // The edit sits at x 170, y 15, height 21, with width equal to the page width minus 190,
    // leaving a 20 pixel right margin; widening the page by 100 widens the edit by 100.
    EXPECT_EQ(name->geometry(), QRect(170, 15, editor.Ext->width() - 190, 21));
    EXPECT_EQ(name->accessibleName(), QStringLiteral("Наименование"));
    // Ext is made current and events are processed so the page has its real width before it is
    // measured.
    editor.Pages->setCurrentWidget(editor.Ext);
    QApplication::processEvents();
    const int narrow = editor.Ext->width();
    editor.Window.resize(520, 320);
    editor.Pages->resize(520, 320);
    QApplication::processEvents();
    ASSERT_EQ(editor.Ext->width(), narrow + 100);
    EXPECT_EQ(name->geometry(), QRect(170, 15, editor.Ext->width() - 190, 21));
    EXPECT_TRUE(name->text().isEmpty());

    // Comment markers, quotes, brackets and dashes must reach the database exactly as typed.
    const QStringList typed = {QStringLiteral("a/*b*/c"), QStringLiteral("O'Brien [x] -- y"),
                               QStringLiteral("/* z */ 'q' \"w\"")};
    for (const QString& text : typed) {
        // Each pass reloads in add mode, so each text becomes a new row.
        editor.Load(false);
        Type(name, text);
        // An empty list from Answered means no message box was shown.
        EXPECT_TRUE(Answered([&] { EXPECT_TRUE(editor.Controller.CheckValues()); }).isEmpty());
        editor.Controller.PostValues();
        const QString id = LastId(QStringLiteral("Account"));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Account WHERE id = ") + id), text);
        // Adding a row also writes Creator 1 and a DateCreate; the edit below writes Editor 1.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Creator FROM Account WHERE id = ") + id), u"1");
        EXPECT_NE(Scalar(QStringLiteral("SELECT DateCreate FROM Account WHERE id = ") + id),
                  QStringLiteral("NULL"));
    }

    const QString id = LastId(QStringLiteral("Account"));
    editor.MoveTo(id);
    editor.Load(true);
    EXPECT_EQ(name->text(), typed.back());
    Type(name, QStringLiteral("Сейф 'домашний'"));
    editor.Controller.PostValues();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Account WHERE id = ") + id),
              QStringLiteral("Сейф 'домашний'"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Editor FROM Account WHERE id = ") + id), u"1");

    const QString count = Scalar(QStringLiteral("SELECT COUNT(*) FROM Account"));
    editor.MoveTo(id);
    // Copy mode keeps the loaded name, and posting adds a row instead of changing the source row.
    editor.Load(false, true);
    EXPECT_EQ(name->text(), QStringLiteral("Сейф 'домашний'"));
    editor.Controller.PostValues();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Account")).toInt(), count.toInt() + 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Account WHERE id = ") +
                     LastId(QStringLiteral("Account"))),
              QStringLiteral("Сейф 'домашний'"));

    // After five loads there is still one edName and one data link, so reloading reuses the
    // generated control instead of adding another.
    EXPECT_EQ(editor.Window.findChildren<QLineEdit*>(QStringLiteral("edName")).size(), 1);
    EXPECT_EQ(editor.Controller.DataLinks.size(), 1u);
}

TEST_F(EditController, DesignerControlsAndPlaceholdersReplaceGeneratedOnes) {
    TEditor placeholder(QStringLiteral("Account"));
    // "Name;x" names no control: Name is then neither generated nor linked.
    placeholder.Controller.DataLinkDefs = {QStringLiteral("Name;x")};
    placeholder.Load(false);
    EXPECT_EQ(placeholder.Controller.GeneratedCount, 0);
    EXPECT_TRUE(placeholder.Controller.DataLinks.empty());
    EXPECT_EQ(placeholder.Control<QLineEdit>(QStringLiteral("edName")), nullptr);

    TEditor designed(QStringLiteral("Account"));
    auto* own = new QLineEdit(designed.Main);
    own->setObjectName(QStringLiteral("edMyName"));
    auto* caption = new QLabel(designed.Main);
    caption->setObjectName(QStringLiteral("lbName"));
    // Column and control names match regardless of case, so "name;EDMYNAME" binds edMyName; the
    // unknown column and the empty entry generate nothing, and lbName takes the column's caption.
    designed.Controller.DataLinkDefs = {QStringLiteral("name;EDMYNAME"),
                                        QStringLiteral("Nothing;edMyName"), QString()};
    designed.MoveTo(Scalar(QStringLiteral("SELECT MIN(id) FROM Account")));
    designed.Load(true);
    EXPECT_EQ(designed.Controller.GeneratedCount, 0);
    EXPECT_EQ(own->text(), Scalar(QStringLiteral("SELECT Name FROM Account WHERE id = ") +
                                  Scalar(QStringLiteral("SELECT MIN(id) FROM Account"))));
    EXPECT_EQ(caption->text(), QStringLiteral("Наименование"));
}

TEST_F(EditController, RequiredAndUniqueChecksShowTheirMessagesAndWriteNothing) {
    TEditor editor(QStringLiteral("Account"));
    // The unknown column in the unique set is ignored, so only Name is checked for duplicates.
    editor.Controller.UniqueDefs = {QStringLiteral("Name;Unknown")};
    editor.Load(false);
    auto* name = editor.Control<QLineEdit>(QStringLiteral("edName"));
    const QString count = Scalar(QStringLiteral("SELECT COUNT(*) FROM Account"));
    // The required check fails with page 0 showing and switches to Ext, the page of the empty
    // control.
    editor.Pages->setCurrentIndex(0);
    EXPECT_EQ(Answered([&] { EXPECT_FALSE(editor.Controller.CheckValues()); }),
              QStringList{QStringLiteral("WarningBox: Заполните поле \"Наименование\"!")});
    EXPECT_EQ(editor.Pages->currentWidget(), editor.Ext);

    // MIN(Name) is a name that surely exists; the duplicate message lists the column captions
    // after \r\n.
    const QString existing = Scalar(QStringLiteral("SELECT MIN(Name) FROM Account"));
    Type(name, existing);
    EXPECT_EQ(Answered([&] { EXPECT_FALSE(editor.Controller.CheckValues()); }),
              QStringList{QStringLiteral("WarningBox: Уже существует строка с данными "
                                         "значениями следующих полей: \r\nНаименование")});
    Type(name, QStringLiteral("O'Brien /* 'x' */"));
    EXPECT_TRUE(Answered([&] { EXPECT_TRUE(editor.Controller.CheckValues()); }).isEmpty());
    // Passing checks writes nothing and leaves the data set in browse state.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Account")), count);
    EXPECT_EQ(editor.Data().State(), dsBrowse);

    editor.MoveTo(
        Scalar(QStringLiteral("SELECT id FROM Account WHERE Name = '") + existing + u'\''));
    // The row that already has this name may keep it when edited, so it is not its own duplicate.
    editor.Load(true);
    EXPECT_TRUE(Answered([&] { EXPECT_TRUE(editor.Controller.CheckValues()); }).isEmpty());
}

TEST_F(EditController, RangeAndDateChecksNameTheBoundsInTheirFormats) {
    TEditor editor(QStringLiteral("Course"));
    TMetaTable& table = *editor.Controller.MetaTable;
    TMetaColumn& rate = *table.FindColumn(QStringLiteral("Course"));
    TMetaColumn& date = *table.FindColumn(QStringLiteral("Date"));
    editor.Load(false);
    auto* currency = editor.Control<TDictionaryLookup>(QStringLiteral("cbCurrency_ID"));
    auto* rateEdit = editor.Control<TNumberEdit>(QStringLiteral("edCourse"));
    auto* dateEdit = editor.Control<TDateTimeEdit>(QStringLiteral("edDate"));
    ASSERT_TRUE(currency && rateEdit && dateEdit);
    // A currency is chosen so the required lookup raises no warning of its own ahead of the rate
    // and date checks.
    currency->SetKeyValue(Scalar(QStringLiteral("SELECT MIN(id) FROM Currency")).toInt());

    // Each case sets the bounds, the value, the date's minimum and required flag, and the single
    // expected message, empty when no warning is due.
    struct Case {
        QVariant min, max;
        double value;
        QVariant dateMin;
        QDate day;
        bool dateRequired;
        QString message;
    } cases[] = {
        {1,
         100,
         0.5,
         {},
         QDate(2024, 1, 1),
         true,
         "Недопустимое значение поля \"Курс\"!\r\nЗначение должно быть больше 1 и меньше 100"},
        {QStringLiteral("1,5"),
         {},
         1.25,
         {},
         QDate(2024, 1, 1),
         true,
         "Недопустимое значение поля \"Курс\"!\r\nЗначение должно быть больше 1,5"},
        {{},
         QStringLiteral("1000.25"),
         2000,
         {},
         QDate(2024, 1, 1),
         true,
         "Недопустимое значение поля \"Курс\"!\r\nЗначение должно быть меньше 1\u00a0000,25"},
        {1, 100, 100, QStringLiteral("01.01.2000"), QDate(2000, 1, 1), true, {}},
        {1, 100, 1, QStringLiteral("01.01.2000"), QDate(1999, 12, 31), true,
         "Недопустимое значение поля \"Дата\"!\r\nЗначение должно быть больше 01.01.2000"},
        {{}, {}, 1, {}, QDate(1850, 1, 1), false, "Неверная дата!"},
        {{}, {}, 1, {}, QDate(1850, 1, 1), true, "Заполните поле \"Дата\"!"},
    };
    // Bounds are shown in the locale's number format whatever their source: "1,5" shows as 1,5,
    // and "1000.25" as 1 000,25 with a no-break space. Value 100 with max 100 and 01.01.2000 with
    // that minimum both pass, so bounds are inclusive. A year 1850 date counts as an invalid date
    // when not required, and as an unfilled field when required.
    for (const Case& c : cases) {
        rate.MinValue = c.min;
        rate.MaxValue = c.max;
        date.MinValue = c.dateMin;
        date.Required = c.dateRequired;
        rateEdit->SetValue(c.value);
        dateEdit->SetValue(QDateTime(c.day, QTime(0, 0)));
        // Joining with | would expose a second message, so each case proves exactly one message or
        // none.
        const QString expected = c.message.isEmpty() ? QString() : "WarningBox: " + c.message;
        EXPECT_EQ(Answered([&] { editor.Controller.CheckValues(); }).join(u'|').toStdString(),
                  expected.toStdString());
    }
}

TEST_F(EditController, RequiredLookupWithOneRowIsPresetAndTheFixedColumnIsImposed) {
    const QString first = Scalar(QStringLiteral("SELECT MIN(id) FROM Currency"));
    const QString second = Scalar(QStringLiteral("SELECT MAX(id) FROM Currency"));
    {
        TEditor editor(QStringLiteral("Course"));
        // With several currencies the required lookup starts empty.
        editor.Load(false);
        EXPECT_FALSE(editor.Control<TDictionaryLookup>(QStringLiteral("cbCurrency_ID"))
                         ->KeyValue()
                         .isValid());
    }
    // Once only one currency is undeleted, the new row's lookup is preset to it; the other rows
    // are restored right after.
    Connection.Execute(QStringLiteral("UPDATE Currency SET del = True WHERE id <> ") + first);
    {
        TEditor editor(QStringLiteral("Course"));
        editor.Load(false);
        EXPECT_EQ(editor.Control<TDictionaryLookup>(QStringLiteral("cbCurrency_ID"))
                      ->KeyValue()
                      .toString(),
                  first);
    }
    Connection.Execute(QStringLiteral("UPDATE Currency SET del = False"));

    TEditor editor(QStringLiteral("Course"));
    // Given in lower case yet matched to cbCurrency_ID; on a new row the lookup is disabled and
    // set to the fixed value.
    editor.Controller.Options.FixedColumn = QStringLiteral("currency_id");
    editor.Controller.Options.FixedValue = second.toInt();
    editor.Load(false);
    auto* currency = editor.Control<TDictionaryLookup>(QStringLiteral("cbCurrency_ID"));
    EXPECT_FALSE(currency->isEnabled());
    EXPECT_EQ(currency->KeyValue().toString(), second);

    const QString row =
        Scalar(QStringLiteral("SELECT MIN(id) FROM Course WHERE Currency_ID <> ") + second);
    const QString own = Scalar(QStringLiteral("SELECT Currency_ID FROM Course WHERE id = ") + row);
    const QString history = Scalar(QStringLiteral("SELECT COUNT(*) FROM Course_History"));
    editor.MoveTo(row);
    // In edit mode the lookup shows the row's own currency, but posting writes the fixed value,
    // and a Course_History row with the same id keeps the old currency.
    editor.Load(true);
    EXPECT_EQ(currency->KeyValue().toString(), own);
    editor.Controller.PostValues();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Currency_ID FROM Course WHERE id = ") + row), second);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Course_History")).toInt(),
              history.toInt() + 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Currency_ID FROM Course_History WHERE id = ") + row),
              own);
}

TEST_F(EditController, EmptyColumnWithGeneratingStatementGetsItsValueAfterSaving) {
    TEditor editor(QStringLiteral("Account"));
    // The statement's ? takes the new row's id. Name is left empty and the checks still pass;
    // ExecGSQL after posting gives the row the generated name.
    editor.Controller.MetaTable->FindColumn(QStringLiteral("Name"))->GSQL =
        QStringLiteral("UPDATE Account SET Name = 'Счёт №' + CStr(id) WHERE id = ?");
    editor.Load(false);
    EXPECT_TRUE(Answered([&] { EXPECT_TRUE(editor.Controller.CheckValues()); }).isEmpty());
    editor.Controller.PostValues();
    EXPECT_TRUE(editor.Controller.ExecGSQL());
    const QString id = LastId(QStringLiteral("Account"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Account WHERE id = ") + id),
              QStringLiteral("Счёт №") + id);

    editor.MoveTo(id);
    // Copying that row leaves Name empty: a column with a generating statement is not copied.
    editor.Load(false, true);
    EXPECT_TRUE(editor.Control<QLineEdit>(QStringLiteral("edName"))->text().isEmpty());
}

TEST_F(EditController, ValuesBecomeSQLLiteralsOfTheDatabase) {
    TEditController controller;
    // Invalid values and booleans give an empty string; numbers use a '.' decimal; strings are
    // quoted with inner quotes doubled; date-times become CDate with the date alone at midnight
    // and with the time otherwise.
    EXPECT_EQ(controller.ValueToSQL(QVariant()), QString());
    EXPECT_EQ(controller.ValueToSQL(42), QStringLiteral("42"));
    EXPECT_EQ(controller.ValueToSQL(1234.5), QStringLiteral("1234.5"));
    EXPECT_EQ(controller.ValueToSQL(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    EXPECT_EQ(controller.ValueToSQL(QDateTime(QDate(2024, 3, 5), QTime(0, 0))),
              QStringLiteral("CDate('05.03.2024')"));
    EXPECT_EQ(controller.ValueToSQL(QDateTime(QDate(2024, 3, 5), QTime(8, 30))),
              QStringLiteral("CDate('05.03.2024 08:30:00')"));
    EXPECT_EQ(controller.ValueToSQL(true), QString());
}

namespace {

// A table whose person is constrained by its account and whose target's
// table is chosen by a selector between people and currencies.
class LinkedLookups : public EditController {
protected:
    // Builds the Pair table and its metadata by hand: link 902 is constrained by link 901, and
    // selector 903 picks table 104 or 105 for the Target_ID link, which has no table of its own.
    void SetUp() override {
        EditController::SetUp();
        Connection.Execute(
            QStringLiteral("CREATE TABLE Pair (id COUNTER PRIMARY KEY, Del BIT, Account_ID LONG, "
                           "People_ID LONG, TargetType LONG, Target_ID LONG)"));
        Account = Scalar(QStringLiteral("SELECT MIN(id) FROM Account")).toInt();
        Allowed = Scalar(QStringLiteral("SELECT MIN(id) FROM People")).toInt();
        Other = Scalar(QStringLiteral("SELECT MAX(id) FROM People")).toInt();
        // For this account only the Allowed person passes the constraint.
        Connection.Execute(QStringLiteral("INSERT INTO _ConstraintByColumn (object_id, "
                                          "Source_column_id, column_id) VALUES (902, ") +
                           QString::number(Account) + u',' + QString::number(Allowed) + u')');
        // The stored row names Other as its person, outside the constraint, and as a target of
        // kind 104.
        Connection.Execute(QStringLiteral("INSERT INTO Pair (Del, Account_ID, People_ID, "
                                          "TargetType, Target_ID) VALUES (0, ") +
                           QString::number(Account) + u',' + QString::number(Other) +
                           QStringLiteral(", 104, ") + QString::number(Other) + u')');

        Table.Name = QStringLiteral("Pair");
        Table.Alias = QStringLiteral("Table_0");
        AddLink(901, QStringLiteral("Account_ID"), QStringLiteral("Account"), 1);
        AddLink(902, QStringLiteral("People_ID"), QStringLiteral("People"), 2)->ConstraintByColumn =
            901;
        TMetaSelector* selector = Table.AddSelector();
        selector->Id = 903;
        selector->Name = QStringLiteral("TargetType");
        selector->LocalName = QStringLiteral("Вид");
        AddTableTo(*selector->AddTable(), 104, QStringLiteral("People"), 3);
        AddTableTo(*selector->AddTable(), 105, QStringLiteral("Currency"), 4);
        TMetaLink* target = AddLink(904, QStringLiteral("Target_ID"), {}, 0);
        target->SelectorId = 903;
        target->Selector = selector;

        Query.SetConnection(&Connection);
        Query.SQL().SetText(QStringLiteral("select * from Pair"));
        Query.Open();
        // Only an Ext page and no MainControl, so every column gets a generated control.
        Pages->addTab(Ext, QStringLiteral("Дополнительно"));
        Pages->resize(420, 320);
        Controller.MetaTable = &Table;
        Controller.DataSet = &Query;
        Controller.ExtControl = Ext;
    }

    static void AddTableTo(TMetaTable& table, int id, const QString& name, int alias) {
        table.Id = id;
        table.Name = name;
        table.Alias = QStringLiteral("Table_") + QString::number(alias);
        table.LineInfo = name + QStringLiteral(".Name");
    }
    TMetaLink* AddLink(int id, const QString& name, const QString& target, int alias) {
        TMetaLink* link = Table.AddLink();
        link->Id = id;
        link->Name = name;
        link->LocalName = name;
        link->Visible = true;
        if (!target.isEmpty())
            AddTableTo(*link->CreateLinkTable(), 0, target, alias);
        return link;
    }
    TDictionaryLookup* Lookup(const QString& name) {
        return Pages->findChild<TDictionaryLookup*>(name);
    }
    // The user picks the row in the drop-down.
    static void Choose(TDictionaryLookup* lookup, int id) {
        const int index = lookup->ComboBox()->findData(id);
        ASSERT_GE(index, 0);
        // activated is emitted directly because setting the index in code does not emit it, and
        // the lookup reacts to the user's choice.
        emit lookup->ComboBox()->activated(index);
    }
    QString NameOf(const QString& table, int id) {
        return Scalar(QStringLiteral("SELECT Name FROM ") + table + QStringLiteral(" WHERE id = ") +
                      QString::number(id));
    }

    TMetaTable Table;
    TADOQuery Query;
    QTabWidget* Pages = new QTabWidget;
    QWidget* Ext = new QWidget;
    TEditController Controller;
    int Account = 0;
    int Allowed = 0;
    int Other = 0;
};

} // namespace

TEST_F(LinkedLookups, ConstraintAndSelectorDriveTheDependentLookups) {
    const QString longCaption = QStringLiteral("Счёт, с которого списываются деньги при расходе");
    Table.FindColumn(QStringLiteral("Account_ID"))->LocalName = longCaption;
    Controller.LoadValues();
    auto* account = Lookup(QStringLiteral("cbAccount_ID"));
    auto* people = Lookup(QStringLiteral("cbPeople_ID"));
    auto* kind = Lookup(QStringLiteral("cbTargetType"));
    auto* target = Lookup(QStringLiteral("cbTarget_ID"));
    ASSERT_TRUE(account && people && kind && target);
    // Four controls: the two links, the selector and its target.
    EXPECT_EQ(Controller.GeneratedCount, 4);
    // Dependent lookups stay inactive until their source has a value.
    EXPECT_FALSE(people->Active());
    EXPECT_FALSE(target->Active());
    EXPECT_EQ(kind->ListTexts().size(), 2);
    int captions = 0;
    for (QLabel* label : Ext->findChildren<QLabel*>()) {
        if (label->buddy() != account)
            continue;
        ++captions;
        // A long caption is cut to a 145 pixel label with the full text in its tooltip, placed 3
        // pixels below the edit's top of 15.
        EXPECT_EQ(label->width(), 145);
        EXPECT_EQ(label->toolTip(), longCaption);
        EXPECT_EQ(label->pos(), QPoint(20, 18));
    }
    EXPECT_EQ(captions, 1);
    // Rows are 24 pixels apart, so the fourth control's top is 3 * 24 + 15 = 87.
    EXPECT_EQ(target->geometry().top(), 3 * 24 + 15);

    Choose(account, Account);
    EXPECT_TRUE(people->Active());
    // Choosing an account activates people with the people link's id 902 and the account as
    // constraint value.
    EXPECT_EQ(people->ConstraintColumnID, 902);
    EXPECT_EQ(people->ConstraintValue, Account);
    EXPECT_EQ(people->ListTexts(), QStringList{NameOf(QStringLiteral("People"), Allowed)});

    // Kind 105 points the target at Currency; going back to 104 clears the target and points it at
    // People.
    Choose(kind, 105);
    EXPECT_TRUE(target->Active());
    EXPECT_EQ(target->LocalName, QStringLiteral("Currency"));
    EXPECT_EQ(target->ListTexts().size(),
              Scalar(QStringLiteral("SELECT COUNT(*) FROM Currency WHERE Del = 0")).toInt());
    Choose(target, Scalar(QStringLiteral("SELECT MIN(id) FROM Currency")).toInt());
    Choose(kind, 104);
    EXPECT_FALSE(target->KeyValue().isValid());
    EXPECT_EQ(target->LocalName, QStringLiteral("People"));

    Query.First();
    Controller.Options.EditMode = true;
    Controller.LoadValues();
    // Other is outside the constraint yet shown, with the list at two names: Allowed and the
    // current value. Kind 104 shows the target's name from People.
    EXPECT_EQ(people->Text(), NameOf(QStringLiteral("People"), Other));
    EXPECT_EQ(people->ListTexts().size(), 2);
    EXPECT_EQ(target->Text(), NameOf(QStringLiteral("People"), Other));

    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Clearing the account deactivates the people lookup and clears its value.
    QApplication::sendEvent(account->ComboBox(), &del);
    EXPECT_FALSE(account->KeyValue().isValid());
    EXPECT_FALSE(people->Active());
    EXPECT_FALSE(people->KeyValue().isValid());
}

TEST_F(EditController, EventsComeInOrderAndOnBeforePostCanKeepTheRowUnwritten) {
    TEditor editor(QStringLiteral("GroupBudget"));
    const QString parent = Scalar(QStringLiteral("SELECT MIN(id) FROM GroupBudget"));
    QStringList events;
    bool apply = false;
    TEditController& controller = editor.Controller;
    controller.OnLoad = [&](TDataSet*, TControllerOptions& options) {
        events << QStringLiteral("load");
        // Options can be changed on load: this ParentID becomes the new row's Parent_ID.
        options.ParentID = parent.toInt();
    };
    controller.OnGetValues = [&](TDataSet*) { events << QStringLiteral("values"); };
    controller.OnCheckValues = [&](TDataSet*, bool& result) {
        events << QStringLiteral("check");
        // The handler receives the result so far and can only keep or lower it.
        result = result && apply;
    };
    controller.OnUpdate = [&](TDataSet*) { events << QStringLiteral("update"); };
    controller.OnBeforePost = [&](TDataSet*, bool& post) {
        events << QStringLiteral("before");
        // Declining the post skips OnAfterPost and writes nothing, leaving the data set in
        // editing, so the test cancels it.
        post = apply;
    };
    controller.OnAfterPost = [&](TDataSet*) { events << QStringLiteral("after"); };
    editor.Load(false);
    Type(editor.Control<QLineEdit>(QStringLiteral("edName")), QStringLiteral("Отпуск"));
    EXPECT_FALSE(controller.CheckValues());
    const QString count = Scalar(QStringLiteral("SELECT COUNT(*) FROM GroupBudget"));
    controller.PostValues();
    editor.Data().Cancel();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM GroupBudget")), count);
    // Load and values come from LoadValues; the second round below has no reload, so it starts at
    // check.
    EXPECT_EQ(events.join(u' '), QStringLiteral("load values check update before"));

    apply = true;
    events.clear();
    EXPECT_TRUE(controller.CheckValues());
    controller.PostValues();
    EXPECT_EQ(events.join(u' '), QStringLiteral("check update before after"));
    const QString id = LastId(QStringLiteral("GroupBudget"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM GroupBudget WHERE id = ") + id),
              QStringLiteral("Отпуск"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Parent_ID FROM GroupBudget WHERE id = ") + id), parent);
}
