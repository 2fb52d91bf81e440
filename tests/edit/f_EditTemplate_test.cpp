// The record editor window on the demo database, driven as a user drives
// it: through the dictionary browser's actions, by typing into the
// generated controls and pressing its buttons; what it wrote is read back
// with the engine.
#include "browsers/browser_class.h"
#include "browsers/f_Browser.h"
#include "edit/DictionaryLookup.h"
#include "edit/EditController.h"
#include "edit/edit_forms.h"
#include "edit/f_EditTemplate.h"
#include "meta/BaseClasses.h"
#include "meta/Dictionary.h"
#include "platform/db/ado_query.h"
#include "platform/widgets/db_tree_list.h"
#include "tests/edit/edit_fixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Fixture for the record editor tests: the demo database from the base fixture, the edit forms
// registered, and at most one dictionary browser at a time, held in browser_.
class EditForm : public TDemoDatabaseTest {
protected:
    // The edit forms are registered only after the base fixture has built and opened the demo
    // database and signed in the administrator.
    void SetUp() override {
        TDemoDatabaseTest::SetUp();
        RegisterEditForms();
    }
    void TearDown() override {
        // The browser is destroyed first, before the base teardown closes the session database, so
        // it does not outlive the data it reads.
        browser_.reset();
        TDemoDatabaseTest::TearDown();
        // These tests also open the GroupBudget and Currency dictionaries, which the base teardown
        // does not remove, so they are removed here.
        MetaRegistrator().Remove(QStringLiteral("GroupBudget"), TMetaClass::Dictionary);
        MetaRegistrator().Remove(QStringLiteral("Currency"), TMetaClass::Dictionary);
    }

    // Each call destroys the previous browser through reset, so the returned reference is only
    // good until the next call or teardown.
    TFormBrowser& Browser(const QString& localName) {
        browser_.reset(OpenDictionaryBrowser(&FormBrowserClass(), QString(), localName, 0));
        browser_->show();
        return *browser_;
    }

    using TDemoDatabaseTest::InEditor;
    // Triggers the browser's action and hands the editor it opens to the step.
    QStringList InEditor(QAction* action, const std::function<void(TFormEditTemplate&)>& step) {
        // The trigger runs inside the base helper's TModalAnswers::Run, so the modal editor that
        // the action opens reaches its dialog handler.
        return InEditor([action] { action->trigger(); }, step);
    }

    // Both the generated editors and the hand-made one in this file name their name box edName.
    static QLineEdit& NameEdit(TFormEditTemplate& form) {
        auto* edit = form.findChild<QLineEdit*>(QStringLiteral("edName"));
        EXPECT_NE(edit, nullptr);
        return *edit;
    }

    // The old text is selected and removed with a real Delete key event, then the new text is
    // inserted directly into the control.
    static void Type(QLineEdit& edit, const QString& text) {
        edit.setFocus();
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
        edit.insert(text); // key clicks know no Cyrillic letters
    }

    // The count comes back as text, so callers that compare numbers call toInt.
    QString Count(const QString& table) {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    }
    // This reads the Name of the row with the largest id, which the tests use to read back the row
    // the editor has just added.
    QString LastName(const QString& table) {
        return Scalar(QStringLiteral("SELECT Name FROM ") + table +
                      QStringLiteral(" WHERE id = (SELECT MAX(id) FROM ") + table + u')');
    }

    // The browser currently open, kept alive across editor runs so its actions and data set can be
    // checked afterwards.
    std::unique_ptr<TFormBrowser> browser_;
};

TEST_F(EditForm, AccountIsAddedEditedCopiedAndViewedThroughTheBrowser) {
    TFormBrowser& browser = Browser(QStringLiteral("Account"));
    const int count = Count(QStringLiteral("Account")).toInt();
    // The text mixes quotes, brackets and SQL comment markers, so reading it back unchanged shows
    // it was stored as a value and not read as SQL.
    const QString typed = QStringLiteral("Счёт a/*b*/c 'к' [x] -- y");

    InEditor(browser.actAdd, [&](TFormEditTemplate& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Добавление"));
        // The Account editor shows no tab headers.
        EXPECT_TRUE(form.pcEdit->tabBar()->isHidden());
        EXPECT_EQ(QApplication::focusWidget(), &NameEdit(form)) << "first edit control focused";
        // This step runs only once the editor is up, so the focus check sees where the editor
        // itself put the focus.
        Type(NameEdit(form), typed);
        form.btnOK->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    });
    // Accepting the add writes exactly one new row.
    EXPECT_EQ(Count(QStringLiteral("Account")).toInt(), count + 1);
    EXPECT_EQ(LastName(QStringLiteral("Account")), typed);
    // The id of the new row is kept so later steps can focus that row in the browser and read it
    // back.
    const QString id = Scalar(QStringLiteral("SELECT MAX(id) FROM Account"));

    // The edit, copy and view commands act on the browser's focused row, so the new row is focused
    // before each of them.
    ASSERT_TRUE(browser.tlMain->FocusKey(id.toInt()));
    InEditor(browser.actEdit, [&](TFormEditTemplate& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Редактирование"));
        EXPECT_EQ(NameEdit(form).text(), typed);
        EXPECT_TRUE(form.btnOK->isEnabled());
        Type(NameEdit(form), typed + QStringLiteral(" 2"));
        form.btnOK->click();
    });
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Account WHERE id = ") + id),
              typed + QStringLiteral(" 2"));
    // Saving the edit also writes the row's Editor column, which reads 1 here with the
    // administrator signed in.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Editor FROM Account WHERE id = ") + id), u"1");

    ASSERT_TRUE(browser.tlMain->FocusKey(id.toInt()));
    // Add-copy opens the editor in add mode, filled from the focused row (the edited text ending
    // in " 2").
    InEditor(browser.actAddCopy, [&](TFormEditTemplate& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Добавление"));
        EXPECT_EQ(NameEdit(form).text(), typed + QStringLiteral(" 2")) << "the copy starts filled";
        Type(NameEdit(form), typed + QStringLiteral(" 3"));
        form.btnOK->click();
    });
    // The copy is a second new row; the edited original is still there, so the count has grown by
    // two since the start.
    EXPECT_EQ(Count(QStringLiteral("Account")).toInt(), count + 2);
    EXPECT_EQ(LastName(QStringLiteral("Account")), typed + QStringLiteral(" 3"));

    ASSERT_TRUE(browser.tlMain->FocusKey(id.toInt()));
    // For viewing, the dialog is handled directly in OnDialog, with no deferred step: the form is
    // checked and rejected at once.
    TModalAnswers answers;
    answers.OnDialog = [&](QDialog* dialog) {
        auto& form = *qobject_cast<TFormEditTemplate*>(dialog);
        ASSERT_EQ(form.windowTitle(), QStringLiteral("Редактирование"));
        EXPECT_EQ(NameEdit(form).text(), typed + QStringLiteral(" 2"));
        EXPECT_FALSE(form.btnOK->isEnabled()) << "viewing saves nothing";
        EXPECT_FALSE(form.actSaveAndCreate->isEnabled());
        // Save-and-create is triggered even though it is disabled; the unchanged count afterwards
        // shows that nothing was saved.
        form.actSaveAndCreate->trigger();
        form.reject();
    };
    answers.Run([&] { browser.ViewRecord(); });
    EXPECT_EQ(Count(QStringLiteral("Account")).toInt(), count + 2);
}

TEST_F(EditForm, ARowTheDatabaseRefusesIsDroppedAndTheEditorStaysOpen) {
    TFormBrowser& browser = Browser(QStringLiteral("Account"));
    // The number of rows in the browser's data set before the failed add.
    const int rows = browser.DataSet()->RecordCount();
    const QStringList messages = InEditor(browser.actAdd, [&](TFormEditTemplate& form) {
        Type(NameEdit(form), QStringLiteral("Новый счёт"));
        // The table is dropped after typing and before OK, so the insert fails only at the moment
        // of saving.
        Connection.Execute(QStringLiteral("DROP TABLE Account"));
        form.btnOK->click();
        EXPECT_TRUE(form.isVisible()) << "what was typed stays on the screen";
        EXPECT_EQ(NameEdit(form).text(), QStringLiteral("Новый счёт"));
        // After the failure the data set is back in browse mode, not left holding a half-inserted
        // row.
        EXPECT_EQ(browser.DataSet()->State(), dsBrowse) << "the refused row is not left inserted";
    });
    // The failure shows exactly one message, and it is an error box rather than a warning.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("ErrorBox: "))) << messages[0].toStdString();
    // The browser's data set has the same number of rows as before the add.
    EXPECT_EQ(browser.DataSet()->RecordCount(), rows);
}

// A hand-made editor: its own name box on the first page.
class TGroupEditForm : public TFormEditTemplate {
public:
    // The name box is placed on sbMain by hand. DataLinkDefs pairs each column with a control
    // name, separated by a semicolon, so Name is bound to this box.
    TGroupEditForm() {
        auto* name = new QLineEdit(sbMain);
        name->setObjectName(QStringLiteral("edName"));
        name->setGeometry(20, 20, 200, 21);
        EditController->DataLinkDefs = {QStringLiteral("Name;edName"), QStringLiteral("Ord;x")};
    }
};

TEST_F(EditForm, HandMadeEditorChosenByTheFormRowEditsThroughTheBrowser) {
    // The class is registered under the name that the _FormClasses row below stores, so the
    // browser can build it from the database row.
    RegisterEditFormClass(QStringLiteral("TGroupEditForm"),
                          [] { return std::make_unique<TGroupEditForm>(); });
    // Form class row 7 names the class, and form row 3 points at form class 7; SetEditFormId(3)
    // then makes the browser use that form for editing.
    Connection.Execute(
        QStringLiteral("INSERT INTO _FormClasses (Id, ClassName) VALUES (7, 'TGroupEditForm')"));
    Connection.Execute(
        QStringLiteral("INSERT INTO _Forms (Id, Object_ID, FormClass_ID) VALUES (3, 102, 7)"));
    TFormBrowser& browser = Browser(QStringLiteral("GroupBudget"));
    browser.SetEditFormId(3);
    // The row with key 23 is focused. The name of the row after it is read by stepping the data
    // set forward and back again, so the focus is back on 23 before the editor opens.
    ASSERT_TRUE(browser.tlMain->FocusKey(23));
    const QString next = [&] {
        browser.DataSet()->Next();
        const QString name = browser.DataSet()->FieldByName(QStringLiteral("Name"))->AsString();
        browser.DataSet()->Prior();
        return name;
    }();
    InEditor(browser.actEdit, [&](TFormEditTemplate& form) {
        EXPECT_NE(dynamic_cast<TGroupEditForm*>(&form), nullptr);
        // The hand-made form links its own controls, so nothing is generated and no page headers
        // show.
        EXPECT_EQ(form.EditController->GeneratedCount, 0);
        EXPECT_TRUE(form.pcEdit->tabBar()->isHidden()) << "nothing generated: no page headers";
        EXPECT_TRUE(form.actNext->isEnabled());
        // Next moves the editor to the following row of the browser's data set, whose name was
        // read above.
        form.actNext->trigger();
        EXPECT_EQ(NameEdit(form).text(), next);
        Type(NameEdit(form), QStringLiteral("Переименованная"));
        form.btnOK->click();
    });
    // Exactly one row carries the new name together with Editor 1, which shows the save went to
    // the row reached by Next.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM GroupBudget WHERE Name = "
                                    "'Переименованная' AND Editor = 1")),
              u"1");
    // The class registration is removed so later tests don't find it.
    UnregisterEditFormClass(QStringLiteral("TGroupEditForm"));
}

TEST_F(EditForm, DetailJournalOpensOnItsPageAndFollowsTheEditedRow) {
    // The editor is built by hand on the Currency dictionary's open result, with no browser.
    TDictionary currencies(QStringLiteral("Currency"));
    TADOQuery& data = currencies.OpenResult({}, false);
    TFormEditTemplate form;
    // A page for the rates, bound to a detail journal that shows Course rows linked to the edited
    // currency through Currency_ID.
    auto* rates = new QWidget;
    form.pcEdit->addTab(rates, QStringLiteral("Курсы"));
    auto detail = std::make_unique<TDetailJournal>();
    detail->RegisterName = QStringLiteral("Course");
    detail->Caption = QStringLiteral("Курсы валюты");
    detail->LinkColumn = QStringLiteral("Currency_ID");
    detail->BrowserClass = &FormBrowserClass();
    detail->Page = rates;
    // A reference is kept before ownership moves into DetailJournals, so the journal's state can
    // be checked later.
    TDetailJournal& entry = *detail;
    form.DetailJournals.push_back(std::move(detail));
    form.SetMetaTable(currencies.Table.get());
    // Editing is allowed for every row.
    form.SetCanEditRow([](QWidget*) { return true; });
    // Currency_ID values are taken from Course, so the smallest one is a currency that has rates;
    // locating it makes the edited row one with rates, which storedRates > 0 checks below.
    const QString quoted = Scalar(QStringLiteral("SELECT MIN(Currency_ID) FROM Course"));
    ASSERT_TRUE(data.Locate(QStringLiteral("id"), quoted.toInt()));
    form.PrepareEdit(1, &data, 0, -1, {}, {});
    form.show();
    EXPECT_FALSE(entry.Opened) << "opened on the first showing of its page";

    // The number of rows in the journal's browser, or -1 while no browser exists.
    auto shownRates = [&] {
        auto* browser = qobject_cast<TFormBrowser*>(entry.Browser.data());
        return browser ? browser->DataSet()->RecordCount() : -1;
    };
    // The number of Course rows not marked deleted for the currency now under the editor, read
    // straight from the database.
    auto storedRates = [&] {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM Course WHERE del = False AND "
                                     "Currency_ID = ") +
                      data.FieldByName(QStringLiteral("id"))->AsString())
            .toInt();
    };
    // Showing the page for the first time opens the journal.
    form.pcEdit->setCurrentWidget(rates);
    ASSERT_TRUE(entry.Opened);
    auto* group = rates->findChild<QGroupBox*>();
    ASSERT_NE(group, nullptr);
    // The caption is shown with a space on each side as the group box title.
    EXPECT_EQ(group->title(), QStringLiteral(" Курсы валюты "));
    EXPECT_EQ(shownRates(), storedRates());
    EXPECT_GT(storedRates(), 0);

    // Focus only moves within the active window, so the test waits for activation before focusing
    // the journal's grid.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    auto* journal = qobject_cast<TFormBrowser*>(entry.Browser.data());
    journal->tlMain->View()->setFocus();
    // While the journal's grid has focus, the editor's Ctrl+Enter shortcut is removed, and the
    // journal's edit action works only inside the journal.
    EXPECT_TRUE(form.actSaveAndCreate->shortcut().isEmpty())
        << "Ctrl+Enter edits in the journal, not saves the editor";
    EXPECT_EQ(journal->actEdit->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    // Once focus is back on the first page, the editor gets its Ctrl+Enter shortcut back.
    form.pcEdit->setCurrentIndex(0);
    form.pcEdit->setFocus();
    EXPECT_EQ(form.actSaveAndCreate->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));

    // Next moves the currency query on by one row. The journal records the new id in LastID and
    // shows that currency's rates.
    form.actNext->trigger();
    EXPECT_EQ(entry.LastID, data.FieldByName(QStringLiteral("id"))->Value());
    EXPECT_EQ(shownRates(), storedRates()) << "the journal follows the edited row";
}

TEST_F(EditForm, FailedChecksKeepTheEditorOpenAndWriteNothing) {
    TFormBrowser& browser = Browser(QStringLiteral("Account"));
    const QString count = Count(QStringLiteral("Account"));
    const QString existing = Scalar(QStringLiteral("SELECT MIN(Name) FROM Account"));
    const QStringList messages = InEditor(browser.actAdd, [&](TFormEditTemplate& form) {
        // The unique check on Name is set only after the editor is up, just for this add.
        form.EditController->UniqueDefs = {QStringLiteral("Name")};
        // OK with an empty name fails the required-field check first: the first warning, and the
        // editor stays open.
        form.btnOK->click();
        EXPECT_TRUE(form.isVisible());
        Type(NameEdit(form), existing);
        // An existing name then fails the unique check: the second warning, raised through
        // save-and-create this time.
        form.actSaveAndCreate->trigger();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(NameEdit(form).text(), existing) << "nothing typed is lost";
    });
    // Exactly these two warnings appear, in this order; the unique warning puts the list of field
    // captions after a CR LF.
    EXPECT_EQ(messages,
              (QStringList{QStringLiteral("WarningBox: Заполните поле \"Наименование\"!"),
                           QStringLiteral("WarningBox: Уже существует строка с данными "
                                          "значениями следующих полей: \r\nНаименование")}));
    // Neither attempt wrote a row.
    EXPECT_EQ(Count(QStringLiteral("Account")), count);
}

TEST_F(EditForm, NextAndPriorWalkTheBrowsersRows) {
    TFormBrowser& browser = Browser(QStringLiteral("Account"));
    QStringList names;
    // The names of the first three rows are collected in data set order, focusing each row in the
    // grid on the way.
    for (int row = 0; row < 3; ++row) {
        ASSERT_TRUE(browser.tlMain->FocusKey(
            browser.DataSet()->FieldByName(QStringLiteral("id"))->AsInteger()));
        names << browser.DataSet()->FieldByName(QStringLiteral("Name"))->AsString();
        browser.DataSet()->Next();
    }
    // The data set and the grid are moved back to the first row before editing it.
    browser.DataSet()->First();
    ASSERT_TRUE(browser.actEdit->isEnabled());
    const int first = browser.DataSet()->FieldByName(QStringLiteral("id"))->AsInteger();
    ASSERT_TRUE(browser.tlMain->FocusKey(first));
    InEditor(browser.actEdit, [&](TFormEditTemplate& form) {
        EXPECT_TRUE(form.actNext->isEnabled());
        EXPECT_EQ(NameEdit(form).text(), names[0]);
        // Ctrl+Down in a control moves the editor to the next row, just as the Next action does;
        // Ctrl+Up moves it back.
        QTest::keyClick(&NameEdit(form), Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(NameEdit(form).text(), names[1]);
        form.actNext->trigger();
        EXPECT_EQ(NameEdit(form).text(), names[2]);
        EXPECT_TRUE(form.btnOK->isEnabled()) << "the browser allows editing these rows";
        QTest::keyClick(&NameEdit(form), Qt::Key_Up, Qt::ControlModifier);
        EXPECT_EQ(NameEdit(form).text(), names[1]);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Редактирование"));
        // The browser is made read-only while the editor is open. The next move rereads that, so
        // the buttons that save are disabled afterwards.
        browser.SetReadOnly(true);
        form.actPrior->trigger();
        EXPECT_EQ(NameEdit(form).text(), names[0]);
        EXPECT_FALSE(form.btnOK->isEnabled()) << "the browser now refuses editing";
        EXPECT_FALSE(form.actSaveAndCreate->isEnabled());
    });
    // The browser's data set follows the editor's moves and ends on the row the editor showed
    // last.
    EXPECT_EQ(browser.DataSet()->FieldByName(QStringLiteral("Name"))->AsString(), names[0]);
}

TEST_F(EditForm, NextAndPriorFollowTheOrderOnScreenOfASortedBrowser) {
    TFormBrowser& browser = Browser(QStringLiteral("Account"));
    TDBTreeList& grid = *browser.tlMain;
    const int name = grid.ColumnByField(QStringLiteral("Name"));
    // Sorting by the Name header changes only the order on screen; the data set keeps its id
    // order.
    grid.ClickHeader(name, {}); // the data set keeps its own order, by id
    QStringList shown;
    QList<quint32> records;
    // The names and record numbers are collected in the order the grid shows them.
    grid.WalkRows([&](const QModelIndex& index, const TGridRow& row) {
        shown << grid.DisplayText(index, name);
        records << row.Record;
    });
    ASSERT_GE(shown.size(), 3);
    // The next row in the data set after the first row on screen must not be the second row on
    // screen; otherwise moving by data set and moving by screen would look the same.
    ASSERT_TRUE(grid.FocusRecord(records[0]));
    browser.DataSet()->Next();
    ASSERT_NE(browser.DataSet()->FieldByName(QStringLiteral("Name"))->AsString(), shown[1])
        << "the sort must differ from the data set's order to show anything";
    // The first row on screen is focused again, since the guard above moved the data set.
    ASSERT_TRUE(grid.FocusRecord(records[0]));
    InEditor(browser.actEdit, [&](TFormEditTemplate& form) {
        EXPECT_EQ(NameEdit(form).text(), shown[0]);
        QTest::keyClick(&NameEdit(form), Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(NameEdit(form).text(), shown[1]);
        form.actNext->trigger();
        EXPECT_EQ(NameEdit(form).text(), shown[2]);
        form.actPrior->trigger();
        EXPECT_EQ(NameEdit(form).text(), shown[1]);
    });
    // After the editor closes, the grid's focus is on the row the editor showed last, the second
    // on screen.
    EXPECT_EQ(grid.DisplayText(grid.FocusedIndex(), name), shown[1]);
    // The first row on screen has no row before it.
    ASSERT_TRUE(grid.FocusRecord(records[0]));
    InEditor(browser.actEdit, [&](TFormEditTemplate& form) {
        // Prior on the first row on screen leaves the editor on that row.
        form.actPrior->trigger();
        EXPECT_EQ(NameEdit(form).text(), shown[0]);
    });
}

TEST_F(EditForm, SaveAndNewKeepsTheFixedColumnAndTheParent) {
    TDictionary groups(QStringLiteral("GroupBudget"));
    TADOQuery& data = groups.OpenResult({}, false);
    TEditFormGenerator generator(*groups.Table, data);
    generator.MetaVisibility = true;
    // The checks at the end show what these arguments do: 21 is written to Parent_ID and 7 to the
    // column named by the last argument, Ord.
    std::unique_ptr<IEditForm> built =
        generator.BuildForm(0, QVariant(21), 0, false, 7, QStringLiteral("Ord"));
    ASSERT_TRUE(built);
    auto& form = *static_cast<TFormEditTemplate*>(built->Form());
    form.show();
    Type(NameEdit(form), QStringLiteral("Первая"));
    // Save-and-create saves the first row and keeps the window open, in add mode and with empty
    // controls for the next row.
    form.actSaveAndCreate->trigger();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Добавление"));
    EXPECT_TRUE(NameEdit(form).text().isEmpty()) << "the next row starts empty";
    Type(NameEdit(form), QStringLiteral("Вторая"));
    form.btnOK->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Both saved rows carry the same parent 21 and Ord 7, so the fixed values outlast the
    // save-and-create.
    for (const char* name : {"Первая", "Вторая"}) {
        const QString where =
            QStringLiteral(" FROM GroupBudget WHERE Name = '") + QString::fromUtf8(name) + u'\'';
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Parent_ID") + where), u"21") << name;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Ord") + where), u"7") << name;
    }
}

TEST_F(EditForm, GeneratedEditorScrollsOnlyWhenItsRowsOutgrowTwoThirdsOfTheScreen) {
    TDictionary courses(QStringLiteral("Course"));
    TADOQuery& data = courses.OpenResult({}, false);
    TEditFormGenerator generator(*courses.Table, data);
    generator.MetaVisibility = true;
    std::unique_ptr<IEditForm> built = generator.BuildForm(0, QVariant(), 0, false, -1, {});
    ASSERT_TRUE(built);
    auto& form = *static_cast<TFormEditTemplate*>(built->Form());
    // Course gets three generated controls.
    EXPECT_EQ(form.EditController->GeneratedCount, 3);
    form.show();
    QApplication::processEvents();
    EXPECT_FALSE(form.areaMain->verticalScrollBar()->isVisible());
    EXPECT_EQ(form.width(), 400);
    // The viewport is sized to its rows with no scroll bar: 3 × 24 + 27 = 99 px.
    EXPECT_EQ(form.areaMain->viewport()->height(), 3 * 24 + 27) << "three rows fit exactly";

    // The count is raised to 40 by hand and the height is fitted again; 40 rows don't fit in two
    // thirds of the available screen height, so the height is capped there and the scroll bar
    // appears.
    form.EditController->GeneratedCount = 40;
    form.FitGeneratedHeight();
    QApplication::processEvents();
    const int screen = form.screen()->availableGeometry().height();
    EXPECT_LE(form.height(), screen * 2 / 3);
    EXPECT_TRUE(form.areaMain->verticalScrollBar()->isVisible());
    form.areaMain->verticalScrollBar()->setValue(48);
    // ScrollPos reads the vertical scroll bar's position.
    EXPECT_EQ(form.ScrollPos(), 48);
}

TEST_F(EditForm, HandMadeEditorWithoutGeneratedControlsLosesItsTabHeadersOnce) {
    TDictionary accounts(QStringLiteral("Account"));
    TADOQuery& data = accounts.OpenResult({}, false);
    TFormEditTemplate form;
    // The form's own control, linked to the Name column through DataLinkDefs, so PrepareEdit has
    // nothing to generate.
    auto* own = new QLineEdit(form.sbMain);
    own->setObjectName(QStringLiteral("edOwnName"));
    form.EditController->DataLinkDefs = {QStringLiteral("Name;edOwnName")};
    form.SetMetaTable(accounts.Table.get());
    // The height before PrepareEdit; hiding the tab headers takes 20 px off it.
    const int height = form.height();
    form.PrepareEdit(1, &data, 0, -1, {}, {});
    EXPECT_TRUE(form.pcEdit->tabBar()->isHidden());
    EXPECT_EQ(form.height(), height - 20);
    EXPECT_EQ(own->text(), data.FieldByName(QStringLiteral("Name"))->AsString());
    // A second PrepareEdit on the same form does not shrink it again.
    form.PrepareEdit(0, &data, 0, -1, {}, {});
    EXPECT_EQ(form.height(), height - 20) << "collapsed once only";

    // Without controls of its own, the form generates one control for Account and keeps its
    // headers, with the page holding the generated control shown.
    TFormEditTemplate withExt;
    withExt.SetMetaTable(accounts.Table.get());
    withExt.PrepareEdit(0, &data, 0, -1, {}, {});
    EXPECT_EQ(withExt.EditController->GeneratedCount, 1);
    EXPECT_FALSE(withExt.pcEdit->tabBar()->isHidden());
    EXPECT_TRUE(withExt.pcEdit->isTabVisible(1)) << "the generated control's page shows";
}

TEST_F(EditForm, TabOrderFollowsRoundedPositions) {
    struct TCase {
        QRect A, B;
        bool ABefore, BBefore;
    };
    // In the second case the tops 11 and 14 are within 5 px, so the lefts decide and B (10) comes
    // before A (80); in the third both also share the left, so neither comes first.
    const TCase cases[] = {
        {{10, 10, 50, 20}, {10, 40, 50, 20}, true, false},  // rows
        {{80, 11, 50, 20}, {10, 14, 50, 20}, false, true},  // tops within 5 px: by left
        {{10, 11, 50, 20}, {10, 14, 50, 20}, false, false}, // same place after rounding
        {{10, 10, 50, 60}, {70, 20, 50, 20}, true, false},  // overlapping rows: by left
    };
    // Each pair is checked both ways round, so a wrong order in either direction shows.
    for (const TCase& c : cases) {
        EXPECT_EQ(TabOrderBefore(c.A, c.B), c.ABefore) << c.A.x() << ',' << c.A.y();
        EXPECT_EQ(TabOrderBefore(c.B, c.A), c.BBefore) << c.A.x() << ',' << c.A.y();
    }

    // Three edits in a window. left (top 14) and right (top 12) count as one row, so left comes
    // first by its left edge, then right, then below (top 60).
    QWidget window;
    auto* right = new QLineEdit(&window);
    right->setGeometry(200, 12, 80, 20);
    auto* left = new QLineEdit(&window);
    left->setGeometry(10, 14, 80, 20);
    auto* below = new QLineEdit(&window);
    below->setGeometry(10, 60, 80, 20);
    ArrangeTabOrder(&window);
    EXPECT_EQ(left->nextInFocusChain(), right);
    EXPECT_EQ(right->nextInFocusChain(), below);
}

TEST_F(EditForm, LookupPopupSortsClearsAndTheBrowseButtonChoosesInTheBrowser) {
    TDictionary courses(QStringLiteral("Course"));
    TADOQuery& data = courses.OpenResult({}, false);
    TEditFormGenerator generator(*courses.Table, data);
    generator.MetaVisibility = true;
    std::unique_ptr<IEditForm> built = generator.BuildForm(0, QVariant(), 0, false, -1, {});
    ASSERT_TRUE(built);
    auto& form = *static_cast<TFormEditTemplate*>(built->Form());
    form.show();
    auto* currency = form.findChild<TDictionaryLookup*>(QStringLiteral("cbCurrency_ID"));
    ASSERT_NE(currency, nullptr);
    // The lookup opens its menu through the customContextMenuRequested signal, not the default
    // menu.
    EXPECT_EQ(currency->contextMenuPolicy(), Qt::CustomContextMenu);
    currency->setFocus();
    currency->SetActive(true);
    // aboutToShow is emitted by hand so the popup's actions are updated for the focused, active
    // lookup without the menu being shown.
    emit form.pmDic->aboutToShow();
    EXPECT_TRUE(form.actRefreshDic->isEnabled());
    // Ascending sort is checked at first; choosing descending sets the list query's sort to "Name
    // DESC", and the next showing checks descending.
    EXPECT_TRUE(form.actSortAsc->isChecked());
    form.actSortDesc->trigger();
    EXPECT_EQ(currency->ListQuery().Sort(), QStringLiteral("Name DESC"));
    emit form.pmDic->aboutToShow();
    EXPECT_TRUE(form.actSortDesc->isChecked());

    ASSERT_TRUE(TDictionaryLookup::CanBrowse());
    const int chosen = Scalar(QStringLiteral("SELECT MAX(id) FROM Currency")).toInt();
    // The timer polls every 10 ms for a visible single-select browser, stops itself, focuses the
    // chosen currency in it and presses OK; it is started before Browse so it runs while Browse
    // has the browser open.
    QTimer pick;
    QObject::connect(&pick, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* browser = qobject_cast<TFormBrowser*>(window);
            if (browser && browser->isVisible() && browser->SelectMode() == smSingle) {
                pick.stop();
                EXPECT_TRUE(browser->tlMain->FocusKey(chosen));
                browser->btnOK->click();
            }
        }
    });
    pick.start(10);
    currency->Browse();
    // After Browse returns, the lookup holds the key of the currency picked in the browser.
    EXPECT_EQ(currency->KeyValue().toInt(), chosen);

    // The lookup is focused again before Clear is triggered; afterwards its key is null.
    currency->setFocus();
    form.actClear->trigger();
    EXPECT_TRUE(currency->KeyValue().isNull());
}

} // namespace
