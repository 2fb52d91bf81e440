// The exchange rates journal on the demo database, driven as a user drives
// it: a rate typed into the grid, a rate added through the editor, and the
// currencies' editor; what was stored is read back with the engine.
#include "budget/f_Courses.h"
#include "edit/EditController.h"
#include "edit/edit_forms.h"
#include "edit/f_EditTemplate.h"
#include "filters/f_Filter.h"
#include "filters/link_filters.h"
#include "meta/Dictionary.h"
#include "meta/MetaRegistrator.h"
#include "platform/db/ado_query.h"
#include "platform/db/data_set.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/journal_grid.h"
#include "tests/budget/cash_fixture.h"
#include "tests/support/modal_answers.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Fixture on the demo database, with the rates journal shown and focused on the newest live rate.
// RateId is the key every read-back query filters on, so each test works on one known Course row.
class CoursesTest : public TCashDatabaseTest {
protected:
    void SetUp() override {
        OpenBudget(TDatabaseContent::Demo);
        // As the program starts: the generated editor and the filter window.
        RegisterEditForms();
        RegisterFilterWindow();
        RegisterLinkFilters();
        Journal = std::make_unique<TFormCourses>();
        Journal->show();
        Journal->activateWindow();
        // Waiting for the window to become active makes sure the later key clicks reach a focused
        // widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Journal.get()));
        // Max(id) among rows with del = 0 picks the newest live rate. The grid must focus that
        // key, or the grid would edit a different row than Rate() reads.
        RateId = Value(QStringLiteral("SELECT Max(id) FROM Course WHERE del = 0")).toInt();
        ASSERT_TRUE(Journal->grdRegister->FocusKey(RateId));
    }
    void TearDown() override {
        Journal.reset();
        // Removes the register and dictionary entries for the currencies from the registrator, so
        // they are not carried into the next test.
        MetaRegistrator().Remove(QStringLiteral("regCurrency"), TMetaClass::Register);
        MetaRegistrator().Remove(QStringLiteral("Currency"), TMetaClass::Dictionary);
        TCashDatabaseTest::TearDown();
    }

    QString Rate(const QString& column) {
        // The column name goes into the SQL unquoted, so callers pass plain Course column names.
        return Value(QStringLiteral("SELECT %1 FROM Course WHERE id = %2").arg(column).arg(RateId));
    }
    // Asks the grid's model for the flags of the focused row's cell in the field's column. The
    // result is true only when ItemIsEditable is set.
    bool Editable(const QString& field) {
        const TJournalGrid& grid = *Journal->grdRegister;
        const QModelIndex cell = grid.FocusedIndex().siblingAtColumn(grid.ColumnByField(field));
        return grid.View()->model()->flags(cell) & Qt::ItemIsEditable;
    }

    std::unique_ptr<TFormCourses> Journal;
    int RateId = 0;
};

TEST_F(CoursesTest, RateTypedIntoTheGridIsStoredAtOnceWithFourDecimals) {
    TJournalGrid& grid = *Journal->grdRegister;
    EXPECT_EQ(Journal->windowTitle(), QStringLiteral("Курсы валют"));
    EXPECT_FALSE(Editable(QStringLiteral("Currency_ID")));
    EXPECT_FALSE(Editable(QStringLiteral("Date")));
    ASSERT_TRUE(Editable(QStringLiteral("Course")));
    EXPECT_FALSE(Journal->actAddIndicator->isVisible()) << "not in the footer's menu";

    const QString oldRate = Rate(QStringLiteral("Course"));
    const int course = grid.ColumnByField(QStringLiteral("Course"));
    grid.SetFocusedColumn(course);
    grid.View()->setFocus();
    grid.View()->edit(grid.FocusedIndex().siblingAtColumn(course));
    // edit() creates the delegate's editor as a child of the view, and it is looked up there.
    auto* editor = grid.View()->findChild<QDoubleSpinBox*>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->decimals(), 4);
    editor->setFocus();
    editor->setValue(1234.5678); // far above a plain spin box's 99.99
    // TModalAnswers records every message box raised while the Return key is handled. An empty
    // list afterwards means posting raised no warning.
    TModalAnswers answers;
    answers.Run([&] {
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(20); // the editor hands its value over after the key
    });
    EXPECT_TRUE(answers.Messages.isEmpty()) << answers.Messages.join(u'|').toStdString();

    EXPECT_EQ(Rate(QStringLiteral("Course")), QStringLiteral("1234.5678"));
    EXPECT_EQ(Rate(QStringLiteral("Editor")), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("SELECT Course FROM Course_History WHERE id = %1").arg(RateId)),
              oldRate)
        << "the replaced rate is kept in the history, as the editor keeps it";
    EXPECT_EQ(Journal->DataSet()->State(), dsBrowse) << "posted without leaving the row";
    // The grid shows a no-break space as the thousands separator and a comma as the decimal mark:
    // 1234.5678 shows as "1 234,5678".
    EXPECT_EQ(grid.DisplayText(grid.FocusedIndex(), course), QStringLiteral("1\u00A0234,5678"));

    // Another row goes on with typing a rate.
    QTest::keyClick(grid.View(), grid.FocusedIndex().row() > 0 ? Qt::Key_Up : Qt::Key_Down);
    QTest::qWait(20);
    EXPECT_NE(grid.FocusedKey().toInt(), RateId);
    // Focus is again in a spin box: the grid keeps editing the Course column on the new row.
    EXPECT_NE(qobject_cast<QDoubleSpinBox*>(QApplication::focusWidget()), nullptr);
}

// The copy keeps the currency and the day, so the first OK hits the unique key Currency_id;Date
// and the form stays open. Once the date is moved to a free day, the second OK saves.
TEST_F(CoursesTest, EditorRefusesASecondRateForTheSameCurrencyAndDay) {
    // The count is taken before the copy, so the check at the end proves exactly one new row.
    const QString count = Value(QStringLiteral("SELECT Count(*) FROM Course"));
    const QDate freeDay(2001, 2, 3);
    TModalAnswers answers;
    bool opened = false;
    // A failed ASSERT here only returns from this lambda, which leaves opened false; the ASSERT
    // after Run then fails.
    answers.OnDialog = [&](QDialog* dialog) {
        auto* form = qobject_cast<TFormEditTemplate*>(dialog);
        ASSERT_TRUE(form);
        opened = true;
        // Later, so that the warning it raises is answered too.
        QTimer::singleShot(0, form, [&, form] {
            EXPECT_EQ(form->EditController->UniqueDefs,
                      QStringList{QStringLiteral("Currency_id;Date")});
            form->btnOK->click();
            EXPECT_TRUE(form->isVisible()) << "the copy has the same currency and day";
            form->findChild<TDateTimeEdit*>(QStringLiteral("edDate"))
                ->SetValue(QDateTime(freeDay, QTime(0, 0)));
            form->btnOK->click();
            EXPECT_FALSE(form->isVisible());
        });
    };
    answers.Run([&] { Journal->actAddCopy->trigger(); });
    ASSERT_TRUE(opened);
    // Exactly one message is expected: the warning from the first OK. The second OK raises none.
    ASSERT_EQ(answers.Messages.size(), 1);
    EXPECT_TRUE(answers.Messages[0].startsWith(
        QStringLiteral("WarningBox: Уже существует строка с данными значениями следующих полей:")))
        << answers.Messages[0].toStdString();
    EXPECT_EQ(Value(QStringLiteral("SELECT Count(*) FROM Course")).toInt(), count.toInt() + 1);
    // #2001-02-03# is Jet's date literal for freeDay. Exactly one row of the copied currency may
    // exist on that day.
    EXPECT_EQ(Value(QStringLiteral("SELECT Count(*) FROM Course WHERE Currency_ID = %1 AND "
                                   "[Date] = #2001-02-03#")
                        .arg(Rate(QStringLiteral("Currency_ID")))),
              QStringLiteral("1"));
}

// Builds the generated editor for the currency dictionary directly, without a journal. Filling the
// name and the code and pressing OK must store the code in cb_id.
TEST_F(CoursesTest, CurrencyEditorKeepsTheBanksCode) {
    TDictionary currencies(QStringLiteral("Currency"));
    TADOQuery& data = currencies.OpenResult({}, false);
    TEditFormGenerator generator(*currencies.Table, data);
    generator.MetaVisibility = true;
    std::unique_ptr<IEditForm> built = generator.BuildForm(0, QVariant(), 0, false, -1, {});
    ASSERT_TRUE(built);
    auto& form = *static_cast<TFormEditTemplate*>(built->Form());
    auto* code = form.findChild<QLineEdit*>(QStringLiteral("edcb_id"));
    ASSERT_TRUE(code) << "the bank's code is edited with the currency";
    form.findChild<QLineEdit*>(QStringLiteral("edName"))->setText(QStringLiteral("Франк"));
    code->setText(QStringLiteral("R01775"));
    form.show();
    form.btnOK->click();
    EXPECT_EQ(Value(QStringLiteral("SELECT cb_id FROM [Currency] WHERE Name = 'Франк'")),
              QStringLiteral("R01775"));
}

} // namespace
