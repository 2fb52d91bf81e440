/*
 * Drives dictionary browsers end to end on the fixture's demo database. It covers flat lists and
 * the article tree, actions and shortcuts, soft deletion and restoring, and cut and paste of tree
 * rows. It also covers the selection modes, search, the legend, saved settings, editing through a
 * registered or generated form, error display, row authorship, link changes, history, docking and
 * accessibility. Every step that would open a message box or a modal form runs inside
 * TModalAnswers::Run, which answers it. Each hook a test sets (edit form class, generator factory,
 * select-id link, history entry) is cleared again within that test.
 */
#include "browsers/browser_hooks.h"
#include "browsers/f_Browser.h"
#include "browsers/f_Legend.h"
#include "meta/BaseClasses.h"
#include "meta/MetaRegistrator.h"
#include "platform/db/ado_data_set.h"
#include "platform/settings/registry.h"
#include "platform/widgets/db_tree_list.h"
#include "platform/widgets/window_utils.h"
#include "tests/browsers/browser_fixture.h"
#include "tests/support/modal_answers.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Silver is the background of a deleted row and the text colour of a cut row; light green is the
// background of a checked row in multiple choice.
const QColor kSilver(192, 192, 192);
const QColor kLightGreen(171, 239, 200);

// An edit form as the editing layer provides them: a name box, OK posts.
class TTestEditForm : public QDialog, public IEditForm {
public:
    // OK writes the name box into the data set's Name field and posts; cancel cancels, so the row
    // a step appended or began to edit is closed either way.
    TTestEditForm() {
        setObjectName(QStringLiteral("TestEditForm"));
        edName = new QLineEdit(this);
        edName->setObjectName(QStringLiteral("edName"));
        (new QVBoxLayout(this))->addWidget(edName);
        connect(this, &QDialog::accepted, this, [this] {
            data_->FieldByName(QStringLiteral("Name"))->SetAsString(edName->text());
            data_->Post();
        });
        connect(this, &QDialog::rejected, this, [this] { data_->Cancel(); });
    }
    QWidget* Form() override { return this; }
    void SetFormID(int formId) override { FormId = formId; }
    void SetMetaTable(TMetaTable* table) override { Table = table; }
    // Mode 0 appends a row and, when the table has Parent_ID, sets it to the given parent; any
    // other mode edits the current row.
    void PrepareEdit(int mode, TDataSet* dataSet, int, int, const QString&,
                     const QVariant& parentId) override {
        data_ = dataSet;
        Mode = mode;
        ParentId = parentId;
        if (mode == 0) {
            dataSet->Append();
            if (TField* parent = dataSet->FindField(QStringLiteral("Parent_ID")))
                parent->SetValue(parentId);
        } else {
            dataSet->Edit();
        }
        edName->setText(dataSet->FieldByName(QStringLiteral("Name"))->AsString());
    }
    // Only an accepted dialog counts as mrOk; closing it any other way gives mrCancel.
    int ShowModal() override { return exec() == QDialog::Accepted ? mrOk : mrCancel; }

    QLineEdit* edName;
    int FormId = 0;
    int Mode = -1;
    QVariant ParentId;
    TMetaTable* Table = nullptr;

private:
    TDataSet* data_ = nullptr;
};

// Adds to TBrowserTest the steps that answer modal forms and message boxes, plus direct reads of
// the del and Parent_ID columns.
class DictionaryBrowserTest : public TBrowserTest {
protected:
    void SetUp() override {
        TBrowserTest::SetUp();
        // The suite shares one settings folder: no test sees another's layout.
        TRegistry().DeleteKey(QStringLiteral("\\Software\\Ovro\\Forms\\Dictionary"));
    }
    // Runs the step, typing the text into the edit form it opens and pressing OK.
    void Type(const QString& text, const std::function<void()>& step) {
        // The answer fills the box named edName and accepts, which posts the row through
        // TTestEditForm's accepted handler.
        TModalAnswers answers;
        answers.OnDialog = [&text](QDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("edName"))->setText(text);
            dialog->accept();
        };
        answers.Run(step);
    }
    // Runs the step and answers its message boxes with their default button.
    QStringList Answer(const std::function<void()>& step) {
        TModalAnswers answers;
        answers.Run(step);
        return answers.Messages;
    }
    // Reads the del flag of a row as text, "True" or "False", which is how the tests compare it.
    QString Del(int id, const QString& table = QStringLiteral("GroupBudget")) {
        return Scalar(QStringLiteral("select del from ") + table + QStringLiteral(" where id = ") +
                      QString::number(id));
    }
    QString ParentOf(int id) {
        return Scalar(QStringLiteral("select Parent_ID from GroupBudget where id = ") +
                      QString::number(id));
    }
    // Selected is cleared so the style shows the row's own colours, not the selection highlight.
    static TCellStyle RowStyle(TFormBrowser& browser, int id) {
        const QModelIndex node = browser.NodeOfKey(id);
        TGridRow row = browser.tlMain->RowInfo(node);
        row.Selected = false;
        return browser.tlMain->RowStyle(row);
    }
};

TEST_F(DictionaryBrowserTest, AccountAndCurrencyOpenAsFlatLists) {
    auto accounts = Open(QStringLiteral("Account"));
    EXPECT_EQ(accounts->windowTitle(), QStringLiteral("Счета"));
    EXPECT_EQ(Names(*accounts),
              QStringList({QStringLiteral("Зарплатная карта"), QStringLiteral("Наличные"),
                           QStringLiteral("Накопительный счёт"), QStringLiteral("Доллары дома")}));
    // Account is a flat list, so the actions that only make sense in a tree are hidden.
    EXPECT_FALSE(accounts->actAddChild->isVisible());
    EXPECT_FALSE(accounts->actCutNodes->isVisible());
    EXPECT_FALSE(accounts->actPasteNodes->isVisible());
    EXPECT_TRUE(accounts->actAdd->isEnabled());
    EXPECT_TRUE(accounts->actDel->isEnabled());
    EXPECT_TRUE(accounts->actFitInTree->isChecked()) << "fewer than five columns fit the tree";
    EXPECT_FALSE(accounts->panBottom->isVisible());
    EXPECT_FALSE(accounts->actChangeLink->isVisible()) << "no id-selection window registered";

    auto currencies = Open(QStringLiteral("Currency"));
    EXPECT_EQ(currencies->windowTitle(), QStringLiteral("Валюта"));
    EXPECT_EQ(currencies->tlMain->RowCount(), 3);
    EXPECT_TRUE(Names(*currencies).contains(QStringLiteral("Евро")));
}

TEST_F(DictionaryBrowserTest, ActionsCarryTheirCaptionsAndShortcuts) {
    auto browser = Open(QStringLiteral("Account"));
    // Each entry pairs an action with its caption and the text of its shortcut. The shortcut is
    // compared as a parsed QKeySequence, so "Ins" must parse to the key the browser assigns.
    const struct {
        QAction* Action;
        const char* Caption;
        const char* Shortcut;
    } table[] = {
        {browser->actRefresh, "Обновить", "F5"},
        {browser->actFindNext, "Найти далее", "F3"},
        {browser->actShow, "Поиск...", "Ctrl+F"},
        {browser->actAdd, "Добавить", "Ins"},
        {browser->actEdit, "Изменить", "Ctrl+Return"},
        {browser->actDel, "Удалить", "Ctrl+Del"},
        {browser->actDesign, "Настройка...", "Ctrl+D"},
        {browser->actSaveToReg, "Сохранить", "Alt+S"},
        {browser->actCutNodes, "Вырезать", "Ctrl+X"},
        {browser->actPasteToRoot, "Вставить в корень", "Ctrl+Alt+V"},
        {browser->actIncludeDeleted, "Показать удалённые", "Shift+Ctrl+D"},
        {browser->actShowUser, "Показать пользователя", "Shift+Ctrl+U"},
        {browser->actSelectAll, "Выделить всё", "Ctrl+A"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(row.Action->text(), QString::fromUtf8(row.Caption));
        EXPECT_EQ(row.Action->shortcut(), QKeySequence(QString::fromUtf8(row.Shortcut)))
            << row.Caption;
    }
    EXPECT_EQ(browser->tbxTool->windowTitle(), QStringLiteral("Главная панель"));
    EXPECT_FALSE(browser->tbxSearch->isVisible());
    browser->actShow->trigger();
    EXPECT_TRUE(browser->tbxSearch->isVisible());
    // The search box is 100 pixels wide once the search bar is shown.
    EXPECT_EQ(browser->edSearch->width(), 100);
    browser->actHide->trigger();
    EXPECT_FALSE(browser->tbxSearch->isVisible());

    // While columns are fitted to the tree, best fit is disabled; turning fitting off enables it.
    EXPECT_FALSE(browser->actBestFit->isEnabled()) << "columns fitted to the tree";
    browser->actFitInTree->trigger();
    EXPECT_TRUE(browser->actBestFit->isEnabled());
    browser->actTreeAutoHeight->trigger();
    EXPECT_TRUE(browser->tlMain->RowAutoHeight());
    // The id column is absent until actShowID adds it, visible and 100 wide.
    EXPECT_LT(browser->tlMain->ColumnByField(QStringLiteral("id")), 0);
    browser->actShowID->trigger();
    const int id = browser->tlMain->ColumnByField(QStringLiteral("id"));
    ASSERT_GE(id, 0);
    EXPECT_TRUE(browser->tlMain->Column(id).Visible);
    EXPECT_EQ(browser->tlMain->Column(id).Width, 100);
}

TEST_F(DictionaryBrowserTest, DeletedRowHidesAndComesBackWhenRestored) {
    auto browser = Open(QStringLiteral("Account"));
    Focus(*browser, 2);
    // Deletion asks once and then marks the row with del True and Editor 1 (the administrator);
    // the row stays in the table.
    const QStringList asked = Answer([&] { browser->actDel->trigger(); });
    EXPECT_EQ(asked, QStringList{QStringLiteral("ConfirmBox: Вы хотите удалить запись?")});
    EXPECT_EQ(Del(2, QStringLiteral("Account")), QStringLiteral("True"));
    EXPECT_EQ(Scalar(QStringLiteral("select Editor from Account where id = 2")),
              QStringLiteral("1"));
    EXPECT_FALSE(Names(*browser).contains(QStringLiteral("Наличные")));
    EXPECT_EQ(browser->tlMain->FocusedKey(), QVariant(3)) << "the next row becomes current";

    // Showing deleted rows brings the row back painted silver, and its delete action becomes
    // "Восстановить".
    browser->actIncludeDeleted->trigger();
    EXPECT_TRUE(Names(*browser).contains(QStringLiteral("Наличные")));
    Focus(*browser, 2);
    EXPECT_EQ(browser->actDel->text(), QStringLiteral("Восстановить"));
    EXPECT_EQ(RowStyle(*browser, 2).Background, kSilver);
    EXPECT_FALSE(RowStyle(*browser, 1).Background.isValid());

    // Restoring asks once and clears del, so the row stays visible after deleted rows are hidden
    // again.
    EXPECT_EQ(Answer([&] { browser->actDel->trigger(); }),
              QStringList{QStringLiteral("ConfirmBox: Вы хотите восстановить запись?")});
    EXPECT_EQ(Del(2, QStringLiteral("Account")), QStringLiteral("False"));
    browser->actIncludeDeleted->trigger();
    EXPECT_TRUE(Names(*browser).contains(QStringLiteral("Наличные")));
}

TEST_F(DictionaryBrowserTest, DeletedParentTakesItsSubtreeAndRestoresAlone) {
    auto browser = Open(QStringLiteral("GroupBudget"));
    // Row 90 sits under 22, a child of 21, so the deletion must walk deeper than the direct
    // children.
    Execute(QStringLiteral("INSERT INTO GroupBudget (id, Parent_ID, Name, Ord, del) "
                           "VALUES (90, 22, 'Вода', 99, 0)"));
    browser->actRefresh->trigger();
    Focus(*browser, 21);
    Answer([&] { browser->actDel->trigger(); });
    // Deleting 21 marks it and every row below it, down to 90; row 20, outside that subtree, stays
    // False.
    for (int id : {21, 22, 23, 24, 90})
        EXPECT_EQ(Del(id), QStringLiteral("True")) << "row " << id;
    EXPECT_EQ(Del(20), QStringLiteral("False"));
    EXPECT_FALSE(Names(*browser).contains(QStringLiteral("Квартплата")));

    browser->actIncludeDeleted->trigger();
    Focus(*browser, 21);
    // Restoring 21 clears only its own flag; its children stay deleted.
    Answer([&] { browser->actDel->trigger(); });
    EXPECT_EQ(Del(21), QStringLiteral("False"));
    EXPECT_EQ(Del(22), QStringLiteral("True")) << "restoring brings back the parent only";

    // A loop of parents left by an older version ends the walk at the row.
    Execute(QStringLiteral("INSERT INTO GroupBudget (id, Parent_ID, Name, Ord, del) "
                           "VALUES (91, 93, 'Петля 1', 99, 0)"));
    Execute(QStringLiteral("INSERT INTO GroupBudget (id, Parent_ID, Name, Ord, del) "
                           "VALUES (92, 91, 'Петля 2', 99, 0)"));
    Execute(QStringLiteral("INSERT INTO GroupBudget (id, Parent_ID, Name, Ord, del) "
                           "VALUES (93, 92, 'Петля 3', 99, 0)"));
    browser->actRefresh->trigger();
    Focus(*browser, 91);
    Answer([&] { browser->actDel->trigger(); });
    // The three rows point at each other, 91 under 93, 92 under 91 and 93 under 92. Deleting 91
    // still marks all three and returns.
    for (int id : {91, 92, 93})
        EXPECT_EQ(Del(id), QStringLiteral("True")) << "row " << id;
}

TEST_F(DictionaryBrowserTest, CutAndPasteMoveRowsInTheArticleTree) {
    auto browser = Open(QStringLiteral("GroupBudget"));
    EXPECT_TRUE(browser->actAddChild->isVisible());
    EXPECT_TRUE(browser->actCutNodes->isVisible());
    // Paste stays disabled until something is cut.
    EXPECT_FALSE(browser->actPasteNodes->isEnabled());

    Focus(*browser, 26);
    browser->actCutNodes->trigger();
    EXPECT_EQ(RowStyle(*browser, 26).TextColor, kSilver) << "cut rows are painted silver";
    EXPECT_TRUE(browser->actPasteNodes->isEnabled());
    Focus(*browser, 20);
    // Pasting onto 20 makes 20 the parent of 26, focuses 20 and empties the cut list, which
    // disables paste again.
    browser->actPasteNodes->trigger();
    EXPECT_EQ(ParentOf(26), QStringLiteral("20"));
    EXPECT_EQ(browser->tlMain->FocusedKey(), QVariant(20));
    EXPECT_EQ(browser->CutIds().Count(), 0);
    EXPECT_FALSE(browser->actPasteNodes->isEnabled());

    Focus(*browser, 26);
    browser->actCutNodes->trigger();
    // Pasting to the root sets Parent_ID to NULL, read back as empty, and the node becomes top
    // level.
    browser->actPasteToRoot->trigger();
    EXPECT_EQ(ParentOf(26), QString()) << "pasted into the root";
    EXPECT_EQ(browser->NodeOfKey(26).parent(), QModelIndex());
}

TEST_F(DictionaryBrowserTest, PastingOntoItselfOrADescendantIsRefused) {
    auto browser = Open(QStringLiteral("GroupBudget"));
    // Target 21 is the cut row itself and 23 is its child. Each paste is refused with one warning,
    // no parent changes, and the cut stays for another try.
    for (int target : {21, 23}) {
        Focus(*browser, 21);
        browser->actCutNodes->trigger();
        Focus(*browser, target);
        const QStringList asked = Answer([&] { browser->actPasteNodes->trigger(); });
        ASSERT_EQ(asked.size(), 1) << "target " << target;
        EXPECT_TRUE(asked[0].startsWith(QStringLiteral("WarningBox: Запись нельзя вставить")));
        EXPECT_EQ(ParentOf(21), QStringLiteral("2"));
        EXPECT_EQ(ParentOf(23), QStringLiteral("21"));
        EXPECT_EQ(browser->CutIds().Count(), 1) << "the cut stays for another place";
    }
    EXPECT_TRUE(Names(*browser).contains(QStringLiteral("Электричество")));
}

TEST_F(DictionaryBrowserTest, SingleChoiceTakesTheCurrentRowAndHonoursLeavesOnly) {
    auto browser = Open(QStringLiteral("GroupBudget"));
    EXPECT_FALSE(browser->CanAccept()) << "browsing accepts nothing";
    // With leaves only, a row that has children cannot be the single choice.
    browser->SetLeavesOnly(true);
    browser->SetSelectMode(smSingle);
    EXPECT_TRUE(browser->panBottom->isVisible());
    EXPECT_TRUE(browser->tlMain->StateImagesVisible());
    Focus(*browser, 21);
    // Row 21 has children, so SingleId is -1 and OK is disabled; focusing leaf 23 makes it the
    // choice and checks it alone.
    EXPECT_EQ(browser->CheckedIds().SingleId, -1) << "a node with children is not a choice";
    EXPECT_FALSE(browser->actOK->isEnabled());
    Focus(*browser, 23);
    EXPECT_EQ(browser->CheckedIds().SingleId, 23);
    EXPECT_TRUE(browser->actOK->isEnabled());
    EXPECT_EQ(browser->tlMain->StateImageOf(browser->NodeOfKey(23)), TStateImage::Checked);
    EXPECT_EQ(browser->tlMain->StateImageOf(browser->NodeOfKey(22)), TStateImage::Unchecked);

    int result = -1;
    // The click is queued before ShowModal, so it runs inside the modal loop, and OK ends the loop
    // with mrOk.
    QTimer::singleShot(0, browser.get(), [&] { browser->btnOK->click(); });
    result = browser->ShowModal();
    EXPECT_EQ(result, mrOk);

    browser->SetSelectMode(smBrowse);
    QTimer::singleShot(0, browser.get(), [&] { QTest::keyClick(browser.get(), Qt::Key_Escape); });
    EXPECT_EQ(browser->ShowModal(), mrCancel) << "Esc cancels a browser without buttons";
}

TEST_F(DictionaryBrowserTest, MultipleChoiceChecksNodesSubtreesAndRanges) {
    auto browser = Open(QStringLiteral("GroupBudget"));
    browser->SetSelectMode(smMultiple);
    EXPECT_TRUE(browser->actSelectAll->isVisible());
    EXPECT_FALSE(browser->actMultiSelectBrowse->isVisible());

    // A plain click on 21 checks it together with its subtree 22 to 24.
    browser->ClickNodeCheck(browser->NodeOfKey(21), Qt::NoModifier);
    EXPECT_EQ(browser->CheckedIds().AsText(), QStringLiteral("(21,22,23,24)"))
        << "a click checks the node with its subtree";
    EXPECT_EQ(RowStyle(*browser, 22).Background, kLightGreen);
    browser->ClickNodeCheck(browser->NodeOfKey(21), Qt::ControlModifier);
    EXPECT_EQ(browser->CheckedIds().AsText(), QStringLiteral("(22,23,24)"))
        << "with Ctrl the node alone";

    browser->actClearAll->trigger();
    EXPECT_EQ(browser->CheckedIds().Count(), 0);
    browser->tlMain->FullExpand();
    Focus(*browser, 10);
    // With 10 focused, a Shift click on 12 checks the range 10 to 12 in expanded order. Shift and
    // Alt from 11 then uncheck 11 to 12, which leaves 10.
    browser->ClickNodeCheck(browser->NodeOfKey(12), Qt::ShiftModifier);
    EXPECT_EQ(browser->CheckedIds().AsText(), QStringLiteral("(10,11,12)"));
    Focus(*browser, 11);
    browser->ClickNodeCheck(browser->NodeOfKey(12), Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(browser->CheckedIds().AsText(), QStringLiteral("(10)")) << "Alt unchecks the range";

    // Select all checks every loaded record, and a non-empty selection lets the browser accept.
    browser->actSelectAll->trigger();
    EXPECT_EQ(browser->CheckedIds().Count(), browser->DataSet()->RecordCount());
    EXPECT_TRUE(browser->CanAccept());
}

TEST_F(DictionaryBrowserTest, MarkingWhileBrowsingKeepsChecksAcrossModes) {
    auto browser = Open(QStringLiteral("Account"));
    // Marking while browsing hides the bottom panel, and Space toggles the check of the focused
    // row.
    browser->actMultiSelectBrowse->trigger();
    EXPECT_EQ(browser->SelectMode(), smMarkWhileBrowsing);
    EXPECT_FALSE(browser->panBottom->isVisible());
    Focus(*browser, 1);
    QTest::keyClick(browser->tlMain->View(), Qt::Key_Space);
    Focus(*browser, 3);
    QTest::keyClick(browser->tlMain->View(), Qt::Key_Space);
    EXPECT_EQ(browser->CheckedIds().AsText(), QStringLiteral("(1,3)"));

    // The marks outlive leaving the mode: entering multiple choice shows them again and focuses
    // the first checked row.
    browser->actMultiSelectBrowse->trigger();
    EXPECT_EQ(browser->SelectMode(), smBrowse);
    browser->SetSelectMode(smMultiple);
    EXPECT_EQ(browser->tlMain->StateImageOf(browser->NodeOfKey(3)), TStateImage::Checked)
        << "the checks come back";
    EXPECT_EQ(browser->tlMain->FocusedKey(), QVariant(1)) << "the first checked row is current";

    // With delete-several on, one confirmation names the count of checked rows, and only those
    // rows are marked deleted.
    browser->SetDeleteSeveral(true);
    const QStringList asked = Answer([&] { browser->actDel->trigger(); });
    EXPECT_EQ(asked, QStringList{QStringLiteral("ConfirmBox: Вы хотите удалить 2 записей?")});
    EXPECT_EQ(Del(1, QStringLiteral("Account")), QStringLiteral("True"));
    EXPECT_EQ(Del(3, QStringLiteral("Account")), QStringLiteral("True"));
    EXPECT_EQ(Del(2, QStringLiteral("Account")), QStringLiteral("False"));
}

TEST_F(DictionaryBrowserTest, SearchFindsRowsFromTheStartAndOnward) {
    auto browser = Open(QStringLiteral("GroupBudget"));
    browser->actShow->trigger();
    // The search ignores case: "про" finds "Проценты по вкладу" (id 12) first.
    browser->edSearch->setText(QStringLiteral("про"));
    browser->actFind->trigger();
    EXPECT_EQ(browser->tlMain->FocusedKey(), QVariant(12)) << "Проценты по вкладу";
    // Return in the search box moves on to the next match after the focused row, as F3 does.
    QTest::keyClick(browser->edSearch, Qt::Key_Return);
    EXPECT_EQ(browser->tlMain->FocusedKey(), QVariant(20)) << "Продукты";
    browser->actFindNext->trigger();
    EXPECT_EQ(browser->tlMain->FocusedKey(), QVariant(26)) << "Проезд, found in a collapsed node";
    // A failed search returns false and leaves the focus where it was.
    browser->edSearch->setText(QStringLiteral("нет такого"));
    EXPECT_FALSE(browser->FindText(true));
    EXPECT_EQ(browser->tlMain->FocusedKey(), QVariant(26));
}

TEST_F(DictionaryBrowserTest, LegendShowsTheColoursAndPaintsEditableCells) {
    // Colours are stored with red in the low byte: 255 reads back as red and 16711680 as blue. The
    // row with del -1 is left out of the legend.
    Execute(QStringLiteral("INSERT INTO _LegendColors (object_id, name, color, description, "
                           "[order], del) VALUES (103, 'EditInGrid', 255, 'Можно править', 2, 0)"));
    Execute(QStringLiteral("INSERT INTO _LegendColors (object_id, name, color, description, "
                           "[order], del) VALUES (103, 'Debt', 16711680, 'Долг', 1, 0)"));
    Execute(QStringLiteral("INSERT INTO _LegendColors (object_id, name, color, description, "
                           "[order], del) VALUES (103, 'Old', 0, 'Удалённый цвет', 0, -1)"));
    auto browser = Open(QStringLiteral("Account"));
    browser->actRefresh->trigger();
    // Legend names match without regard to case; an unknown name gives the default passed in.
    EXPECT_EQ(browser->GetLegendColor(QStringLiteral("editingrid"), Qt::white), QColor(255, 0, 0));
    EXPECT_EQ(browser->GetLegendColor(QStringLiteral("none"), Qt::white), QColor(Qt::white));

    browser->actLegend->trigger();
    auto* legend = browser->findChild<TFormLegend*>(QStringLiteral("FormLegend"));
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(legend->isVisible());
    ASSERT_EQ(legend->Count(), 2) << "deleted colours stay out";
    // Items follow the order column, so "Долг" (1) comes before "Можно править" (2).
    EXPECT_EQ(legend->lbColors->item(0)->text(), QStringLiteral("Долг"));
    EXPECT_EQ(legend->lbColors->item(0)->data(Qt::DecorationRole).value<QColor>(),
              QColor(0, 0, 255));
    EXPECT_EQ(legend->lbColors->item(1)->text(), QStringLiteral("Можно править"));

    // A column made editable gets the EditInGrid colour as its background; a read-only browser
    // drops it.
    browser->tlMain->BeginUpdate();
    browser->tlMain->Column(0).Editable = true;
    browser->tlMain->EndUpdate();
    const QModelIndex node = browser->NodeOfKey(1);
    TGridRow row = browser->tlMain->RowInfo(node);
    row.Selected = false;
    EXPECT_EQ(browser->tlMain->CellStyle(row, 0).Background, QColor(255, 0, 0));
    browser->SetReadOnly(true);
    EXPECT_FALSE(browser->tlMain->CellStyle(row, 0).Background.isValid());
}

TEST_F(DictionaryBrowserTest, SettingsAreSavedAndRestoredOnReopening) {
    {
        auto browser = Open(QStringLiteral("Currency"));
        const int name = browser->tlMain->ColumnByField(QStringLiteral("Name"));
        // Fitting is switched off first, so the width set next is kept and saved.
        browser->actFitInTree->trigger();
        EXPECT_FALSE(browser->tlMain->AutoWidth());
        browser->tlMain->BeginUpdate();
        browser->tlMain->Column(name).Width = 321;
        browser->tlMain->EndUpdate();
        browser->resize(700, 420);
        browser->actSaveToReg->trigger();
    }
    auto again = Open(QStringLiteral("Currency"));
    EXPECT_TRUE(again->SettingsLoaded());
    EXPECT_FALSE(again->tlMain->AutoWidth());
    EXPECT_FALSE(again->actFitInTree->isChecked());
    EXPECT_EQ(again->tlMain->Column(again->tlMain->ColumnByField(QStringLiteral("Name"))).Width,
              321);
    EXPECT_EQ(again->size(), QSize(700, 420));
    QString key;
    again->GetSettingsKey(key);
    // The key is the dictionary key, followed by the local name and the class name, and ends in an
    // underscore.
    EXPECT_EQ(key, QStringLiteral("\\Software\\Ovro\\Forms\\Dictionary\\Currency_TFormBrowser_"));
}

TEST_F(DictionaryBrowserTest, ToolbarsAndTheInformationPanelKeepTheirPlacesOnReopening) {
    {
        auto browser = Open(QStringLiteral("Currency"));
        browser->addToolBar(Qt::BottomToolBarArea, browser->tbxTool);
        browser->tbxTool->show();
        browser->panQuickInfo->show();
        browser->panQuickInfo->setFloating(true);
        browser->panQuickInfo->move(260, 180);
        browser->panQuickInfo->resize(240, 160);
        // Pending events are processed so the toolbar move and the floating frame's geometry are
        // in place before saving.
        QApplication::processEvents();
        browser->actSaveToReg->trigger();
    }
    auto again = Open(QStringLiteral("Currency"));
    EXPECT_EQ(again->toolBarArea(again->tbxTool), Qt::BottomToolBarArea);
    EXPECT_FALSE(again->tbxTool->isHidden());
    EXPECT_TRUE(again->panQuickInfo->isVisible());
    EXPECT_TRUE(again->panQuickInfo->isFloating());
    EXPECT_EQ(again->panQuickInfo->pos(), QPoint(260, 180)) << "the frame stays where it was";
    EXPECT_EQ(again->panQuickInfo->size(), QSize(240, 160));
}

TEST_F(DictionaryBrowserTest, AddingAndEditingGoThroughTheRegisteredEditForm) {
    // The class is registered in code and in _FormClasses as 7. Form 3 of object 102 uses that
    // class, and SetEditFormId(3) selects it.
    RegisterEditFormClass(QStringLiteral("TTestEditForm"),
                          [] { return std::make_unique<TTestEditForm>(); });
    Execute(QStringLiteral("INSERT INTO _FormClasses (Id, ClassName) VALUES (7, 'TTestEditForm')"));
    Execute(QStringLiteral("INSERT INTO _Forms (Id, Object_ID, FormClass_ID) VALUES (3, 102, 7)"));
    auto browser = Open(QStringLiteral("GroupBudget"));
    int created = 0;
    browser->OnEditFormCreated = [&created](QWidget* form, int) {
        created += form->objectName() == QStringLiteral("TestEditForm");
    };
    browser->SetEditFormId(3);

    Focus(*browser, 25);
    // Adding a child from 25 gives the new row Parent_ID 25.
    Type(QStringLiteral("Такси"), [&] { browser->actAddChild->trigger(); });
    EXPECT_EQ(Scalar(QStringLiteral("select Parent_ID from GroupBudget where Name = 'Такси'")),
              QStringLiteral("25"));
    EXPECT_TRUE(Names(*browser).contains(QStringLiteral("Такси")));

    Focus(*browser, 26);
    Type(QStringLiteral("Парковка"), [&] { browser->actAdd->trigger(); });
    EXPECT_EQ(Scalar(QStringLiteral("select Parent_ID from GroupBudget where Name = 'Парковка'")),
              QStringLiteral("25"))
        << "a new row goes beside the current one";

    Focus(*browser, 20);
    Type(QStringLiteral("Еда"), [&] { browser->actEdit->trigger(); });
    EXPECT_EQ(Scalar(QStringLiteral("select Name from GroupBudget where id = 20")),
              QStringLiteral("Еда"));
    // Each of the three steps built one form, as reported through OnEditFormCreated.
    EXPECT_EQ(created, 3);
    UnregisterEditFormClass(QStringLiteral("TTestEditForm"));
}

TEST_F(DictionaryBrowserTest, WithoutAnEditorAddingSaysSo) {
    auto browser = Open(QStringLiteral("Account"));
    // With no edit form and no generator, adding shows one warning, and the table keeps its four
    // rows.
    const QStringList asked = Answer([&] { browser->actAdd->trigger(); });
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("WarningBox: Форма редактирования")));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Account")), QStringLiteral("4"));
}

TEST_F(DictionaryBrowserTest, ADatabaseErrorIsShownAndTheWindowStays) {
    auto browser = Open(QStringLiteral("Account"));
    // Dropping the table under an open browser makes refresh fail. One error box names the table,
    // and the window stays open.
    Execute(QStringLiteral("DROP TABLE Account"));
    const QStringList shown = Answer([&] { browser->actRefresh->trigger(); });
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("ErrorBox: "))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Account"))) << shown[0].toStdString();
    EXPECT_TRUE(browser->isVisible());
}

TEST_F(DictionaryBrowserTest, ShowUserTellsWhoCreatedAndChangedTheRow) {
    // The creator and creation date are set, but the editor has no edit date, so the second line
    // keeps a blank after the name.
    Execute(QStringLiteral("UPDATE Account SET Creator = 1, DateCreate = #2024-03-05 14:07:00#, "
                           "Editor = 1 WHERE id = 1"));
    auto browser = Open(QStringLiteral("Account"));
    Focus(*browser, 1);
    const QStringList shown = Answer([&] { browser->actShowUser->trigger(); });
    EXPECT_EQ(shown, QStringList{QStringLiteral("InfoBox: Создал: admin 05.03.2024 14:07\r\n"
                                                "Изменил: admin \r\n")});
}

// A form generator as the editing layer provides it.
class TTestGenerator : public IEditFormGenerator {
public:
    // Counts the forms it builds and records the read-only flag each one was asked for. data_ is
    // set by the factory so that each form edits the browser's data set.
    explicit TTestGenerator(int& built, bool& readOnly) : built_(built), readOnly_(readOnly) {}
    void SetReadOnly(bool readOnly) override { nextReadOnly_ = readOnly; }
    // Records whether the form it builds was asked to be read-only.
    std::unique_ptr<IEditForm> BuildForm(int mode, const QVariant& parentId, int, bool, int,
                                         const QString&) override {
        ++built_;
        readOnly_ = nextReadOnly_;
        auto form = std::make_unique<TTestEditForm>();
        form->PrepareEdit(mode, data_, 0, -1, {}, parentId);
        return form;
    }
    TDataSet* data_ = nullptr;

private:
    int& built_;
    bool& readOnly_;
    bool nextReadOnly_ = false;
};

TEST_F(DictionaryBrowserTest, WithoutACustomFormTheGeneratedOneEditsAndViews) {
    int built = 0;
    bool readOnly = false;
    // The browser takes its generator from this factory when it opens; clearing the factory right
    // after Open leaves this browser's generator in place.
    SetEditFormGeneratorFactory([&](TMetaTable&, TDataSet& dataSet) {
        auto generator = std::make_unique<TTestGenerator>(built, readOnly);
        generator->data_ = &dataSet;
        return std::unique_ptr<IEditFormGenerator>(std::move(generator));
    });
    auto browser = Open(QStringLiteral("Account"));
    SetEditFormGeneratorFactory({});
    Focus(*browser, 4);
    Type(QStringLiteral("Доллары в банке"), [&] {
        QAbstractItemView* view = browser->tlMain->View();
        const QRect cell = view->visualRect(view->currentIndex());
        // A double click in the focused row's cell edits that row through the generated form.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    });
    EXPECT_EQ(built, 1) << "a double click on a row edits it";
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(Scalar(QStringLiteral("select Name from Account where id = 4")),
              QStringLiteral("Доллары в банке"));
    TModalAnswers answers;
    // ViewRecord builds a second form that is asked to be read-only, and TModalAnswers closes it.
    answers.Run([&] { browser->ViewRecord(); });
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(readOnly) << "viewing asks for a read-only form";
}

TEST_F(DictionaryBrowserTest, ChangeLinkSetsTheChosenValueOnTheCheckedRows) {
    // Setting AllowChange to -1 (true in Jet) on the columns of object 10103 offers them as link
    // changes in the toolbar menu.
    Execute(QStringLiteral("UPDATE _columns SET AllowChange = -1 WHERE object_id = 10103"));
    MetaRegistrator().Remove(QStringLiteral("TypeOper"), TMetaClass::Dictionary);
    QString title;
    // The hook stands in for the id-selection window: it records the caption and the table name
    // and picks 3.
    SetSelectIdLink(
        [&title](QWidget*, const TMetaTable& table, const QString& caption, QVariant& chosen) {
            title = caption + u'/' + table.Name;
            chosen = 3;
            return true;
        });
    auto browser = Open(QStringLiteral("TypeOper"));
    MetaRegistrator().Remove(QStringLiteral("TypeOper"), TMetaClass::Dictionary);
    ASSERT_EQ(browser->tbiChangeLink->actions().size(), 1);
    QAction* item = browser->tbiChangeLink->actions().front();
    EXPECT_EQ(item->text(), QStringLiteral("Группа бюджета"));
    EXPECT_TRUE(browser->actChangeLink->isVisible());

    browser->SetSelectMode(smMarkWhileBrowsing);
    browser->ClickNodeCheck(browser->NodeOfKey(1), Qt::NoModifier);
    browser->ClickNodeCheck(browser->NodeOfKey(2), Qt::NoModifier);
    // The menu item sets GroupBudget_ID to the chosen 3 on the checked rows and clears the checks.
    item->trigger();
    SetSelectIdLink({});
    EXPECT_EQ(title, QStringLiteral("Группа бюджета/GroupBudget"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from TypeOper where GroupBudget_ID = 3")),
              QStringLiteral("3"));
    EXPECT_EQ(browser->CheckedIds().Count(), 0) << "the checks are cleared";
}

TEST_F(DictionaryBrowserTest, HistoryOpensForTheCurrentRow) {
    QString opened;
    SetHistoryEntry(
        [&opened](QWidget*, const QString& localName, std::unique_ptr<TBrowserInfo> info) {
            // The hook receives the local name and a TBrowserInfo that links by id to the focused
            // row's key.
            opened = localName + u':' + info->LinkField + u'=' + QString::number(info->LinkValue);
        });
    auto browser = Open(QStringLiteral("Course"));
    const QVariant key = browser->tlMain->FocusedKey();
    EXPECT_TRUE(browser->actHistory->isVisible());
    browser->actHistory->trigger();
    SetHistoryEntry({});
    EXPECT_EQ(opened, QStringLiteral("Course:id=") + key.toString());
    auto accounts = Open(QStringLiteral("Account"));
    EXPECT_FALSE(accounts->actHistory->isVisible()) << "a table without history";
}

TEST_F(DictionaryBrowserTest, ADockedFormGetsItsShortcutsFirst) {
    auto outer = Open(QStringLiteral("Account"));
    auto* inner = new TFormBrowser;
    inner->CreateByName(QStringLiteral("Currency"), nullptr);
    // The inner browser is docked into the outer one's client panel; both bind F5 to refresh.
    DockInto(inner, outer->panClient);
    int outerRefreshed = 0;
    int innerRefreshed = 0;
    QObject::connect(outer->actRefresh, &QAction::triggered, [&] { ++outerRefreshed; });
    QObject::connect(inner->actRefresh, &QAction::triggered, [&] { ++innerRefreshed; });
    QApplication::setActiveWindow(outer.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(outer.get()));

    inner->tlMain->View()->setFocus();
    // With focus inside the docked form, F5 reaches the inner refresh and not the outer one.
    QTest::keyClick(inner->tlMain->View(), Qt::Key_F5);
    EXPECT_EQ(innerRefreshed, 1);
    EXPECT_EQ(outerRefreshed, 0);
    // After the inner form's shortcuts change and focus leaves and returns, F5 still goes to the
    // inner form.
    inner->actShowUser->setShortcut({});
    outer->tlMain->View()->setFocus();
    inner->tlMain->View()->setFocus();
    QTest::keyClick(inner->tlMain->View(), Qt::Key_F5);
    EXPECT_EQ(innerRefreshed, 2);

    outer->tlMain->View()->setFocus();
    QTest::keyClick(outer->tlMain->View(), Qt::Key_F5);
    EXPECT_EQ(outerRefreshed, 1) << "the window's own keys come back";
}

TEST_F(DictionaryBrowserTest, ScreenReadersReadTheToolbarTheColumnsAndTheCells) {
    auto browser = Open(QStringLiteral("GroupBudget"));
    browser->SetSelectMode(smMultiple);
    browser->ClickNodeCheck(browser->NodeOfKey(1), Qt::NoModifier);

    QStringList buttons;
    for (QAction* action : browser->tbxTool->actions()) {
        QWidget* button = browser->tbxTool->widgetForAction(action);
        // Buttons of hidden actions and separators are skipped, so only what is shown is read.
        if (!button || action->isSeparator() || !action->isVisible())
            continue;
        buttons << QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
    }
    EXPECT_TRUE(buttons.contains(QStringLiteral("Добавить")));
    EXPECT_TRUE(buttons.contains(QStringLiteral("Вырезать")));

    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(browser->tlMain->View());
    ASSERT_NE(view, nullptr);
    QAccessibleTableInterface* table = view->tableInterface();
    ASSERT_NE(table, nullptr) << "the tree answers as a table";
    const int name = browser->tlMain->ColumnByField(QStringLiteral("Name"));
    // The column description gives the column's caption, not its field name.
    EXPECT_EQ(table->columnDescription(name), QStringLiteral("Наименование"));
    QAccessibleInterface* cell = table->cellAt(0, name);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("Доходы"));
    // Column 0 holds the check marks: the first row, checked above, reports a checked state, and
    // the second row does not.
    QAccessibleInterface* check = table->cellAt(0, 0);
    EXPECT_TRUE(check->state().checkable);
    EXPECT_TRUE(check->state().checked) << "a check mark is a checked state";
    EXPECT_FALSE(table->cellAt(1, 0)->state().checked);
}

} // namespace
