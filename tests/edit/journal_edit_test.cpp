// The generated editor on a journal that reads every column of its main
// table: the rates journal on the demo database, driven through the journal
// window's commands by typing into the generated controls.
#include "browsers/f_RegisterBrowser.h"
#include "edit/DictionaryLookup.h"
#include "edit/edit_forms.h"
#include "edit/f_EditTemplate.h"
#include "meta/BaseClasses.h"
#include "meta/RegisterQuery.h"
#include "platform/format/number_format.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/journal_grid.h"
#include "platform/widgets/number_edit.h"
#include "tests/edit/edit_fixture.h"
#include "tests/support/rows.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Fixture for editing through a rates journal window: the demo database from the base fixture, the
// edit forms registered, and the journal held in journal_.
class JournalEdit : public TDemoDatabaseTest {
protected:
    // The edit forms are registered only after the base fixture has opened the database.
    void SetUp() override {
        TDemoDatabaseTest::SetUp();
        RegisterEditForms();
    }
    void TearDown() override {
        // The journal window is destroyed before the registrations it used are removed and before
        // the base teardown closes the database.
        journal_.reset();
        MetaRegistrator().Remove(QStringLiteral("regCurrency"), TMetaClass::Register);
        MetaRegistrator().Remove(QStringLiteral("Currency"), TMetaClass::Dictionary);
        TDemoDatabaseTest::TearDown();
    }

    // The rates journal reading every column of the rates table, shown and read.
    TFormRegisterBrowser& Journal() {
        // The local name and select-all are set before CreateFromQuery builds the window from the
        // query. Refresh then fills the journal's grid with rows.
        journal_ = std::make_unique<TFormRegisterBrowser>();
        journal_->RegisterQuery->SetLocalName(QStringLiteral("regCurrency"));
        journal_->RegisterQuery->SetSelectAll(true);
        journal_->CreateFromQuery();
        journal_->resize(1000, 600);
        journal_->show();
        journal_->actRefresh->trigger();
        return *journal_;
    }

    // Types the rate as a user does: into the edit, then on to the next
    // control or (leave false) straight to a button's shortcut.
    static void TypeRate(TFormEditTemplate& form, const QString& text, bool leave = true) {
        // The rate control wraps an inner editor, and keys are sent to that editor. Digits and
        // commas can be typed as key clicks, unlike the Cyrillic text in the other file.
        auto* rate = form.findChild<TNumberEdit*>(QStringLiteral("edCourse"));
        ASSERT_NE(rate, nullptr);
        rate->Editor()->setFocus();
        rate->Editor()->selectAll();
        QTest::keyClick(rate->Editor(), Qt::Key_Delete);
        QTest::keyClicks(rate->Editor(), text);
        // With leave false the focus stays in the edit when a button is clicked; the copy case
        // uses this to show that a value still being typed is saved.
        if (leave)
            QTest::keyClick(rate->Editor(), Qt::Key_Tab);
    }
    // Picks the currency in the lookup's list as a user does with the drop-down.
    static void ChooseCurrency(TFormEditTemplate& form, const QString& name) {
        auto* currency = form.findChild<TDictionaryLookup*>(QStringLiteral("cbCurrency_ID"));
        ASSERT_NE(currency, nullptr);
        // The list row is found by its text and selected. activated is emitted by hand because
        // setCurrentIndex alone only sends it on user interaction.
        const int row = currency->ComboBox()->findText(name);
        ASSERT_GE(row, 0) << name.toStdString() << " is not listed";
        currency->ComboBox()->setCurrentIndex(row);
        emit currency->ComboBox()->activated(row);
    }
    static void ChooseDate(TFormEditTemplate& form, QDate day) {
        auto* date = form.findChild<TDateTimeEdit*>(QStringLiteral("edDate"));
        ASSERT_NE(date, nullptr);
        // The date is set straight on the control, with no key events.
        date->setDate(day);
    }

    // The row with the given key is focused, and the text shown in the named field's column of
    // that row is returned.
    QString CellText(int id, const char* field) {
        TJournalGrid& grid = *journal_->grdRegister;
        EXPECT_TRUE(grid.FocusKey(id)) << "no row " << id;
        const int column = grid.ColumnByField(QString::fromLatin1(field));
        return grid.DisplayText(grid.FocusedIndex().siblingAtColumn(column), column);
    }
    // Access's & joins currency id, date and rate with |, for example "12|04.03.2025|91,25".
    QString RateRow(const QString& id) {
        return Scalar(QStringLiteral("SELECT Currency_ID & '|' & Format([Date], 'dd.mm.yyyy') & "
                                     "'|' & Course FROM Course WHERE id = ") +
                      id);
    }

    std::unique_ptr<TFormRegisterBrowser> journal_;
};

TEST_F(JournalEdit, RatesAreAddedEditedCopiedAndViewedThroughTheJournal) {
    TFormRegisterBrowser& journal = Journal();
    const QString count = QStringLiteral("SELECT COUNT(*) FROM Course");
    const int stored = Scalar(count).toInt();
    const int rows = journal.RegisterQuery->RecordCount();
    // The names of currencies 12 and 14, used to pick them in the lookup's list by their text.
    const QString currency = Scalar(QStringLiteral("SELECT Name FROM Currency WHERE id = 12"));
    const QString other = Scalar(QStringLiteral("SELECT Name FROM Currency WHERE id = 14"));

    const QStringList addMessages =
        InEditor([&] { journal.actAdd->trigger(); },
                 [&](TFormEditTemplate& form) {
                     EXPECT_EQ(form.windowTitle(), QStringLiteral("Добавление"));
                     ChooseCurrency(form, currency);
                     ChooseDate(form, QDate(2025, 3, 4));
                     // The rate is typed with a decimal comma; RateRow reads it back as 91,25, and
                     // the grid shows it in the ",0.0000" format.
                     TypeRate(form, QStringLiteral("91,25"));
                     form.btnOK->click();
                     EXPECT_EQ(form.result(), QDialog::Accepted);
                 });
    EXPECT_TRUE(addMessages.isEmpty()) << addMessages.join(u'|').toStdString();
    const QString id = Scalar(QStringLiteral("SELECT MAX(id) FROM Course"));
    EXPECT_EQ(Scalar(count).toInt(), stored + 1);
    EXPECT_EQ(RateRow(id), QStringLiteral("12|04.03.2025|91,25"));
    // The journal's query gains the new row without a refresh in the test.
    EXPECT_EQ(journal.RegisterQuery->RecordCount(), rows + 1);
    EXPECT_EQ(CellText(id.toInt(), "Course"), FormatFloat(QStringLiteral(",0.0000"), 91.25));
    // The linked-name column Currency_ID*Name shows the chosen currency's name.
    EXPECT_EQ(CellText(id.toInt(), "Currency_ID*Name"), currency);

    ASSERT_TRUE(journal.grdRegister->FocusKey(id.toInt()));
    InEditor([&] { journal.actEdit->trigger(); },
             [&](TFormEditTemplate& form) {
                 EXPECT_EQ(form.windowTitle(), QStringLiteral("Редактирование"));
                 EXPECT_TRUE(form.btnOK->isEnabled());
                 // The currency is changed to 14 and the rate to 92,5; the date stays 04.03.2025.
                 ChooseCurrency(form, other);
                 TypeRate(form, QStringLiteral("92,5"));
                 form.btnOK->click();
                 EXPECT_EQ(form.result(), QDialog::Accepted);
             });
    EXPECT_EQ(RateRow(id), QStringLiteral("14|04.03.2025|92,5"));
    EXPECT_EQ(Scalar(count).toInt(), stored + 1) << "editing adds no row";
    EXPECT_EQ(CellText(id.toInt(), "Course"), FormatFloat(QStringLiteral(",0.0000"), 92.5));
    // After the edit, the grid shows the name of the newly linked currency.
    EXPECT_EQ(CellText(id.toInt(), "Currency_ID*Name"), other) << "the linked name follows";

    ASSERT_TRUE(journal.grdRegister->FocusKey(id.toInt()));
    InEditor([&] { journal.actAddCopy->trigger(); },
             [&](TFormEditTemplate& form) {
                 EXPECT_EQ(form.windowTitle(), QStringLiteral("Добавление"));
                 // The copy keeps currency 14 from the edited row; only the date and the rate are
                 // changed.
                 ChooseDate(form, QDate(2025, 3, 5));
                 TypeRate(form, QStringLiteral("93"), false);
                 form.btnOK->click();
                 EXPECT_EQ(form.result(), QDialog::Accepted);
             });
    const QString copy = Scalar(QStringLiteral("SELECT MAX(id) FROM Course"));
    EXPECT_NE(copy, id);
    EXPECT_EQ(RateRow(copy), QStringLiteral("14|05.03.2025|93")) << "the copy starts filled";
    EXPECT_EQ(journal.RegisterQuery->RecordCount(), rows + 2);
    EXPECT_EQ(CellText(copy.toInt(), "Course"), FormatFloat(QStringLiteral(",0.0000"), 93));

    // Both view commands open the editor in edit mode with saving disabled, so typing, OK and
    // save-and-create leave the row as it was.
    for (auto view :
         {&TFormRegisterBrowserBase::ViewRecord, &TFormRegisterBrowserBase::ViewRecordReadOnly}) {
        ASSERT_TRUE(journal.grdRegister->FocusKey(id.toInt()));
        InEditor([&] { (journal.*view)(); },
                 [&](TFormEditTemplate& form) {
                     EXPECT_EQ(form.windowTitle(), QStringLiteral("Редактирование"));
                     EXPECT_FALSE(form.btnOK->isEnabled()) << "viewing saves nothing";
                     EXPECT_FALSE(form.actSaveAndCreate->isEnabled());
                     TypeRate(form, QStringLiteral("1"));
                     form.btnOK->click();
                     form.actSaveAndCreate->trigger();
                 });
        EXPECT_EQ(RateRow(id), QStringLiteral("14|04.03.2025|92,5"));
    }
    // Only the add and the copy created rows; editing and viewing added none.
    EXPECT_EQ(Scalar(count).toInt(), stored + 2);
}

TEST_F(JournalEdit, RangeAndDateChecksKeepTheEditorOpenAndWriteNothing) {
    TFormRegisterBrowser& journal = Journal();
    // The limits are set on the columns of the journal's main table, and the editor checks against
    // them.
    TMetaColumn& rate = *journal.MainTable()->FindColumn(QStringLiteral("Course"));
    TMetaColumn& date = *journal.MainTable()->FindColumn(QStringLiteral("Date"));
    rate.MinValue = 1;
    rate.MaxValue = 100;
    date.MinValue = QStringLiteral("01.01.2000");
    const QString count = QStringLiteral("SELECT COUNT(*) FROM Course");
    const QString stored = Scalar(count);
    const QString currency = Scalar(QStringLiteral("SELECT Name FROM Currency WHERE id = 12"));

    const QStringList messages = InEditor([&] { journal.actAdd->trigger(); },
                                          [&](TFormEditTemplate& form) {
                                              ChooseCurrency(form, currency);
                                              ChooseDate(form, QDate(2025, 3, 4));
                                              // 0,5 is below the minimum 1, so the first warning
                                              // names both limits and the editor stays open.
                                              TypeRate(form, QStringLiteral("0,5"));
                                              form.btnOK->click();
                                              EXPECT_TRUE(form.isVisible());
                                              // 50 is inside the limits, but 31.12.1999 is before
                                              // 01.01.2000, so the second warning comes from the
                                              // date check.
                                              TypeRate(form, QStringLiteral("50"));
                                              ChooseDate(form, QDate(1999, 12, 31));
                                              form.actSaveAndCreate->trigger();
                                              EXPECT_TRUE(form.isVisible());
                                              // With the minimum gone and the date optional,
                                              // 01.01.1850 is still refused, with the third
                                              // warning.
                                              date.MinValue = QVariant();
                                              date.Required = false;
                                              ChooseDate(form, QDate(1850, 1, 1));
                                              form.btnOK->click();
                                              EXPECT_TRUE(form.isVisible());
                                          });
    // Required is set back after the editor has closed.
    date.Required = true;
    EXPECT_EQ(messages,
              (QStringList{QStringLiteral("WarningBox: Недопустимое значение поля \"Курс\"!\r\n"
                                          "Значение должно быть больше 1 и меньше 100"),
                           QStringLiteral("WarningBox: Недопустимое значение поля \"Дата\"!\r\n"
                                          "Значение должно быть больше 01.01.2000"),
                           QStringLiteral("WarningBox: Неверная дата!")}));
    // None of the three attempts wrote a row.
    EXPECT_EQ(Scalar(count), stored);
}

// A screen reader names each control of the editor by its field's caption,
// the lookup's drop-down (which reads as its value by default) included.
TEST_F(JournalEdit, EveryEditorControlReadsToScreenReadersAsItsFieldsCaption) {
    TFormRegisterBrowser& journal = Journal();
    // The journal needs at least one row for the edit command to open an editor.
    ASSERT_GT(journal.RegisterQuery->RecordCount(), 0);
    InEditor([&] { journal.actEdit->trigger(); },
             [&](TFormEditTemplate& form) {
                 QStringList read;
                 bool comboRead = false;
                 // Each visible label with a buddy is checked. The accessible name is read from
                 // the widget that actually takes focus, not from the buddy itself.
                 for (QLabel* label : form.findChildren<QLabel*>()) {
                     if (!label->buddy() || !label->isVisible())
                         continue;
                     label->buddy()->setFocus();
                     QWidget* focused = QApplication::focusWidget();
                     ASSERT_NE(focused, nullptr) << label->text().toStdString();
                     QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(focused);
                     ASSERT_NE(reader, nullptr) << label->text().toStdString();
                     EXPECT_EQ(reader->text(QAccessible::Name).toStdString(),
                               label->text().toStdString())
                         << focused->metaObject()->className();
                     // At least one focused control must be a combo box, so the lookup's drop-down
                     // is among the controls checked.
                     comboRead = comboRead || qobject_cast<QComboBox*>(focused);
                     read << label->text();
                 }
                 EXPECT_TRUE(comboRead) << read.join(u'|').toStdString();
                 EXPECT_GE(read.size(), 3) << read.join(u'|').toStdString();
                 auto* currency =
                     form.findChild<TDictionaryLookup*>(QStringLiteral("cbCurrency_ID"));
                 ASSERT_NE(currency, nullptr);
                 // The drop-down still reports its value as the shown text, so naming it by its
                 // caption does not hide the value.
                 QAccessibleInterface* box =
                     QAccessible::queryAccessibleInterface(currency->ComboBox());
                 EXPECT_EQ(box->role(), QAccessible::ComboBox);
                 EXPECT_EQ(box->text(QAccessible::Value), currency->ComboBox()->currentText());
                 EXPECT_FALSE(box->text(QAccessible::Value).isEmpty());
             });
}

} // namespace
