// The condition every value editor writes for what the user set, compared
// character for character, and read back: a fresh editor given the text
// (as a saved filter gives it) writes the same text again.
#include "filters/fr_BitFilterEditor.h"
#include "filters/fr_DateFilterEditor.h"
#include "filters/fr_MultiDateFilterEditor.h"
#include "filters/fr_NumericFilterEditor.h"
#include "filters/fr_TextFilterEditor.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/number_edit.h"
#include "tests/filters/filter_fixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The fixture's column name, which every expected condition below is written against.
const QString F = Field;

// The text after a save and a load into a new editor of the same kind.
template <class TEditor> QString ReadBack(const QString& data, const QDate& today = {}) {
    // A fresh editor is prepared with the same today, so periods counted from today resolve alike.
    // SetData parses the saved text and GetData writes it again; the default today is an invalid
    // QDate.
    TEditor editor;
    PrepareEditor(editor, today);
    editor.SetData(data);
    return editor.GetData();
}

class ConditionTexts : public ::testing::Test {
protected:
    // Lives for each test of this fixture. The expected CDate literals and -1 differ from those of
    // ConditionTextsWithoutGenerator, whose fixture has no such member.
    TAccessGenerators Access;
};

// An empty optional leaves that bound unset. Condition is the expected text, and it is empty when
// nothing is set.
struct TNumberCase {
    std::optional<double> Begin;
    std::optional<double> End;
    bool Null;
    bool Invert;
    QString Condition;
};

TEST_F(ConditionTexts, NumbersWithAPointWhateverTheLocale) {
    const TNumberCase cases[] = {
        {10, 20, false, false, "( " + F + "/*c*/ >= 10.0000 and " + F + " <= 20.0000/*c*/ )"},
        {-5.5, {}, false, false, "( " + F + "/*c*/ >= -5.5000/*c*/ )"},
        {{}, 1234567.25, false, true, " /*n*/ not ( " + F + "/*c*/ <= 1234567.2500/*c*/ )"},
        {0, 0.5, true, false,
         "( (" + F + "/*c*/ >= 0.0000 and " + F + " <= 0.5000/*c*/) or " + F + "/*e*/ is null  )"},
        {{}, {}, true, true, " /*n*/ not ( " + F + "/*e*/ is null  )"},
        {{}, {}, false, true, ""},
    };
    for (const TNumberCase& c : cases) {
        TFrameNumericFilterEditor editor;
        PrepareEditor(editor);
        editor.edBeginValue->SetValue(c.Begin);
        editor.edEndValue->SetValue(c.End);
        editor.cbNull->setChecked(c.Null);
        editor.cbInvert->setChecked(c.Invert);
        EXPECT_EQ(editor.GetCondition(), c.Condition);
        EXPECT_EQ(editor.IsSet(), !c.Condition.isEmpty()) << c.Condition.toStdString();
        // The saved data, loaded into a new editor, must give back the identical text.
        EXPECT_EQ(ReadBack<TFrameNumericFilterEditor>(editor.GetData()), c.Condition);
    }

    TFrameNumericFilterEditor editor;
    PrepareEditor(editor);
    // Loading the first case sets both bounds. The box shows "10,0000" with a comma, while the
    // condition keeps the point.
    editor.SetData(ReadBack<TFrameNumericFilterEditor>(cases[0].Condition));
    EXPECT_EQ(editor.edBeginValue->Value(), 10);
    EXPECT_EQ(editor.edEndValue->Value(), 20);
    EXPECT_EQ(editor.edBeginValue->Text(), QStringLiteral("10,0000"));
}

TEST_F(ConditionTexts, NumberFromAValue) {
    TFrameNumericFilterEditor editor;
    PrepareEditor(editor);
    editor.cbInvert->setChecked(true);
    // SetValue puts the same number in both bounds, and the condition has no "not" although Invert
    // was checked before. A null variant gives the null test alone, and a string is not parsed as
    // a number.
    editor.SetValue(2.5);
    EXPECT_EQ(editor.GetCondition(), "( " + F + "/*c*/ >= 2.5000 and " + F + " <= 2.5000/*c*/ )");
    editor.SetValue(QVariant());
    EXPECT_EQ(editor.GetCondition(), "( " + F + "/*e*/ is null  )");
    editor.SetValue(QStringLiteral("12"));
    EXPECT_EQ(editor.GetCondition(), "( " + F + "/*e*/ is null  )") << "a text is no number";
    editor.Clear();
    EXPECT_EQ(editor.GetCondition(), QString());
    EXPECT_FALSE(editor.IsSet());
}

struct TTextCase {
    QString Typed;
    bool FromBegin;
    bool Null;
    bool Invert;
    QString Condition;
};

// Whatever is typed stays inside one quoted literal and comes back whole.
TEST_F(ConditionTexts, TextsAsOneLiteral) {
    // Typed text is trimmed, and each single quote is doubled inside the literal. FromBegin drops
    // the leading %. Comment markers and SQL words typed by the user stay inside the literal and
    // survive read-back. % and _ are passed through unescaped. Blanks with Null give the null test
    // alone, and an empty text gives nothing even with Invert.
    const TTextCase cases[] = {
        {"молоко", false, false, false, "( " + F + "/*c*/ like '%молоко%'/*c*/ )"},
        {"  O'Brien ", true, false, false, "( " + F + "/*b*//*c*/ like 'O''Brien%'/*c*/ )"},
        {"x' or 1=1 --", false, false, false, "( " + F + "/*c*/ like '%x'' or 1=1 --%'/*c*/ )"},
        {"a /* b */ c", false, false, true,
         " /*n*/ not ( " + F + "/*c*/ like '%a /* b */ c%'/*c*/ )"},
        {"/*c*/'/*e*//*n*//*b*/", false, false, false,
         "( " + F + "/*c*/ like '%/*c*/''/*e*//*n*//*b*/%'/*c*/ )"},
        {"50%_", false, false, false, "( " + F + "/*c*/ like '%50%_%'/*c*/ )"},
        {"%", true, false, false, "( " + F + "/*b*//*c*/ like '%%'/*c*/ )"},
        {"чай", false, true, true,
         " /*n*/ not ( (" + F + "/*c*/ like '%чай%'/*c*/) or " + F + " /*e*/ is null  )"},
        {"   ", false, true, false, "( " + F + " /*e*/ is null  )"},
        {"", true, false, true, ""},
    };
    for (const TTextCase& c : cases) {
        TFrameTextFilterEditor editor;
        PrepareEditor(editor);
        editor.edSubString->setText(c.Typed);
        editor.cbFromBegin->setChecked(c.FromBegin);
        editor.cbNull->setChecked(c.Null);
        editor.cbInvert->setChecked(c.Invert);
        EXPECT_EQ(editor.GetCondition(), c.Condition);
        EXPECT_EQ(editor.IsSet(), !c.Condition.isEmpty()) << c.Condition.toStdString();

        TFrameTextFilterEditor loaded;
        PrepareEditor(loaded);
        loaded.SetData(editor.GetData());
        // The reloaded box holds the trimmed text with quotes undoubled, so the parser finds where
        // the literal ends.
        EXPECT_EQ(loaded.edSubString->text(), c.Typed.trimmed()) << c.Condition.toStdString();
        EXPECT_EQ(loaded.GetData(), c.Condition);
        // An empty condition loads nothing, so the FromBegin box is only compared when a condition
        // was written.
        if (!c.Condition.isEmpty()) {
            EXPECT_EQ(loaded.cbFromBegin->isChecked(), c.FromBegin);
        }
    }
}

TEST_F(ConditionTexts, TextFromAValue) {
    TFrameTextFilterEditor editor;
    PrepareEditor(editor);
    editor.cbFromBegin->setChecked(true);
    editor.cbNull->setChecked(true);
    // SetValue writes the text as typed and unchecks FromBegin and Null: the condition has a
    // leading % and no null test. A null variant then gives the null test alone.
    editor.SetValue(QStringLiteral("10% d'or"));
    EXPECT_EQ(editor.edSubString->text(), QStringLiteral("10% d'or"));
    EXPECT_EQ(editor.GetCondition(), "( " + F + "/*c*/ like '%10% d''or%'/*c*/ )");
    editor.SetValue(QVariant());
    EXPECT_EQ(editor.GetCondition(), "( " + F + " /*e*/ is null  )");

    editor.cbFromBegin->setChecked(true);
    editor.cbInvert->setChecked(true);
    // Clear unchecks Invert and leaves FromBegin as it was.
    editor.Clear();
    EXPECT_FALSE(editor.IsSet());
    EXPECT_FALSE(editor.cbInvert->isChecked());
    EXPECT_TRUE(editor.cbFromBegin->isChecked()) << "\"С начала строки\" keeps its state";
}

struct TBitCase {
    bool Yes;
    bool No;
    bool Null;
    bool Invert;
    QString Condition;
};

TEST_F(ConditionTexts, BooleansAsMinusOneAndZero) {
    const TBitCase cases[] = {
        {true, true, false, false, "( " + F + "/*c*/ in (-1, 0) /*c*/ )"},
        {true, false, false, false, "( " + F + "/*c*/ = -1 /*c*/ )"},
        {false, true, false, true, "/*n*/ not ( " + F + "/*c*/ = 0 /*c*/ )"},
        {true, false, true, false, "( (" + F + "/*c*/ = -1 /*c*/) or " + F + " /*e*/ is null  )"},
        {false, false, true, true, "/*n*/ not ( " + F + " /*e*/ is null  )"},
        {false, false, false, false, ""},
    };
    for (const TBitCase& c : cases) {
        TFrameBitFilterEditor editor;
        PrepareEditor(editor);
        editor.cbYes->setChecked(c.Yes);
        editor.cbNo->setChecked(c.No);
        editor.cbNull->setChecked(c.Null);
        editor.cbInvert->setChecked(c.Invert);
        EXPECT_EQ(editor.GetCondition(), c.Condition);
        EXPECT_EQ(editor.IsSet(), !c.Condition.isEmpty()) << c.Condition.toStdString();
        EXPECT_EQ(ReadBack<TFrameBitFilterEditor>(editor.GetData()), c.Condition);
    }

    TFrameBitFilterEditor editor;
    PrepareEditor(editor);
    // SetValue checks only the box for the given value; a null variant gives the null test alone.
    editor.SetValue(false);
    EXPECT_EQ(editor.GetCondition(), "( " + F + "/*c*/ = 0 /*c*/ )");
    editor.SetValue(true);
    EXPECT_EQ(editor.GetCondition(), "( " + F + "/*c*/ = -1 /*c*/ )");
    editor.SetValue(QVariant());
    EXPECT_EQ(editor.GetCondition(), "( " + F + " /*e*/ is null  )");
    editor.Clear();
    EXPECT_FALSE(editor.IsSet());
}

struct TDateCase {
    std::function<void(TFrameDateFilterEditor&)> Set;
    QString Condition;
};

QString Between(const QString& marker, const QString& from, const QString& to) {
    return marker + F + " >= CDate('" + from + "') and " + F + " < CDate('" + to + "')";
}

// Every period's end is exclusive: the first day after it.
TEST_F(ConditionTexts, DatePeriods) {
    // Today is fixed at 15 March 2024, so the current month is March and the current quarter
    // starts on 1 January.
    const QDate today(2024, 3, 15);
    // An invalid date leaves that bound empty, giving an open interval; with both empty, no
    // condition is written.
    const auto interval = [](const QDate& begin, const QDate& end) {
        return [begin, end](TFrameDateFilterEditor& editor) {
            editor.edBeginDate->SetValue(begin.isValid() ? QVariant(begin.startOfDay())
                                                         : QVariant());
            editor.edEndDate->SetValue(end.isValid() ? QVariant(end.startOfDay()) : QVariant());
            editor.rbInterval->setChecked(true);
        };
    };
    const TDateCase cases[] = {
        {[](TFrameDateFilterEditor& editor) { editor.rbMonth->setChecked(true); },
         "( " + Between("/*ms20240301*/", "01.03.2024", "01.04.2024") + " )"},
        {[](TFrameDateFilterEditor& editor) { editor.cbCurrentMonth->setChecked(true); },
         "( " + Between("/*mc20240301*/", "01.03.2024", "01.04.2024") + " )"},
        {[](TFrameDateFilterEditor& editor) { editor.cbCurrentQuarter->setChecked(true); },
         "( " + Between("/*qc20240101*/", "01.01.2024", "01.04.2024") + " )"},
        {[](TFrameDateFilterEditor& editor) {
             editor.cbCurrentQuarter->setChecked(true);
             editor.cbCurrentQuarter->setChecked(false);
             editor.cbInvert->setChecked(true);
         },
         " /*n*/ not ( " + Between("/*qs20240101*/", "01.01.2024", "01.04.2024") + " )"},
        {[](TFrameDateFilterEditor& editor) { editor.edDay->setDate(QDate(2024, 12, 31)); },
         "( " + Between("/*ds20241231*/", "31.12.2024", "01.01.2025") + " )"},
        {interval(QDate(2024, 2, 1), QDate(2024, 2, 29)),
         "( " + Between("/*ps2024020120240229*/", "01.02.2024", "01.03.2024") + " )"},
        {interval(QDate(2024, 2, 1), {}),
         "( /*ps2024020100000000*/" + F + " >= CDate('01.02.2024') )"},
        {[&](TFrameDateFilterEditor& editor) {
             interval({}, QDate(2024, 2, 9))(editor);
             editor.cbNull->setChecked(true);
         },
         "( (/*ps0000000020240209*/" + F + " < CDate('10.02.2024')) or " + F + "/*e*/ is null  )"},
        {interval({}, {}), ""},
    };
    // Day 31.12.2024 ends on 01.01.2025 and 29.02.2024 ends on 01.03.2024, so the exclusive end
    // crosses both a year and a leap day.
    for (const TDateCase& c : cases) {
        TFrameDateFilterEditor editor;
        PrepareEditor(editor, today);
        c.Set(editor);
        EXPECT_EQ(editor.GetCondition(), c.Condition);
        EXPECT_EQ(editor.IsSet(), !c.Condition.isEmpty()) << c.Condition.toStdString();
        EXPECT_EQ(ReadBack<TFrameDateFilterEditor>(editor.GetData(), today), c.Condition);
    }
}

TEST_F(ConditionTexts, ACurrentMonthLoadsAsTheMonthOfLoading) {
    TFrameDateFilterEditor editor;
    PrepareEditor(editor, QDate(2024, 3, 15));
    editor.cbCurrentMonth->setChecked(true);
    // The current-month setting saved on 15 March 2024 and loaded on 2 January 2025 gives January
    // 2025. A month chosen with rbMonth loads as March 2024 again.
    const QString saved = editor.GetData();

    EXPECT_EQ(ReadBack<TFrameDateFilterEditor>(saved, QDate(2025, 1, 2)),
              "( " + Between("/*mc20250101*/", "01.01.2025", "01.02.2025") + " )");

    TFrameDateFilterEditor stored;
    PrepareEditor(stored, QDate(2024, 3, 15));
    stored.rbMonth->setChecked(true);
    EXPECT_EQ(ReadBack<TFrameDateFilterEditor>(stored.GetData(), QDate(2025, 1, 2)),
              "( " + Between("/*ms20240301*/", "01.03.2024", "01.04.2024") + " )");
}

TEST_F(ConditionTexts, DateFromAValue) {
    TFrameMultiDateFilterEditor editor;
    PrepareEditor(editor, QDate(2024, 3, 15));
    // The multi-date editor adds an outer pair of parentheses; a date value becomes that single
    // day.
    editor.SetValue(QDate(2024, 2, 29));
    EXPECT_EQ(editor.GetCondition(),
              "(( " + Between("/*ds20240229*/", "29.02.2024", "01.03.2024") + " ))");
    // A NULL cell means the empty dates alone, not the period shown before.
    editor.SetValue(QVariant());
    EXPECT_EQ(editor.GetCondition(), "(( " + F + "/*e*/ is null  ))");
    editor.Clear();
    EXPECT_FALSE(editor.IsSet());
    EXPECT_EQ(editor.GetCondition(), QString());
}

TEST_F(ConditionTexts, DateRangesAndTheirPeriodQuery) {
    TFrameMultiDateFilterEditor editor;
    PrepareEditor(editor, QDate(2024, 3, 15));
    editor.rbMonth->setChecked(true);
    editor.btnAddRange->click();
    editor.edBeginDate->SetValue(QDate(2024, 1, 5).startOfDay());
    editor.edEndDate->SetValue(QVariant());
    editor.btnAddRange->click();
    editor.cbCurrentDay->setChecked(true);
    editor.cbInvert->setChecked(true);
    editor.btnAddRange->click();

    const QString condition = "(( " + Between("/*ms20240301*/", "01.03.2024", "01.04.2024") +
                              " ) or /*or*/" + "( /*ps2024010500000000*/" + F +
                              " >= CDate('05.01.2024') ) or /*or*/" + " /*n*/ not ( " +
                              Between("/*dc20240315*/", "15.03.2024", "16.03.2024") + " ))";
    EXPECT_EQ(editor.GetCondition(), condition);
    EXPECT_FALSE(editor.IsInverted()) << "ranges carry their own inversion";
    // RangesQuery produces one select per range joined by union. The label shows the inclusive end
    // (31.03) while DateTo is exclusive (01.04), and an open end becomes NULL.
    EXPECT_EQ(editor.RangesQuery(),
              " select top 1 '2024.03.01 - 2024.03.31' as range, CDate('01.03.2024') as "
              "DateFrom, CDate('01.04.2024') as DateTo  FROM _Objects \r\n union \r\n"
              " select top 1 '2024.01.05 - ' as range, CDate('05.01.2024') as DateFrom, NULL "
              "as DateTo  FROM _Objects \r\n union \r\n"
              " select top 1 '2024.03.15 - 2024.03.15' as range, CDate('15.03.2024') as "
              "DateFrom, CDate('16.03.2024') as DateTo  FROM _Objects ");

    TFrameMultiDateFilterEditor loaded;
    PrepareEditor(loaded, QDate(2024, 3, 15));
    // Loading the condition restores all three ranges and turns the ranges panel on.
    loaded.SetData(condition);
    EXPECT_EQ(loaded.GetData(), condition);
    EXPECT_EQ(loaded.vstRanges->count(), 3);
    EXPECT_TRUE(loaded.cbRanges->isChecked());
    EXPECT_FALSE(loaded.panRanges->isHidden());
}

// Without a registered generator the editors write the server's literals.
TEST(ConditionTextsWithoutGenerator, ServerLiterals) {
    // Without a generator, true is 1, the list is written "(1,0)" without a space, and dates use
    // "{ d 'yyyy-mm-dd' }" literals. RangesQuery also drops "top 1" and "FROM _Objects".
    ASSERT_EQ(ConnectInfo().CurrentSQLGenerator(), nullptr);
    TFrameBitFilterEditor bit;
    PrepareEditor(bit);
    bit.cbYes->setChecked(true);
    EXPECT_EQ(bit.GetCondition(), "( " + F + "/*c*/ = 1 /*c*/ )");
    bit.cbNo->setChecked(true);
    EXPECT_EQ(bit.GetCondition(), "( " + F + "/*c*/ in (1,0) /*c*/ )");
    EXPECT_EQ(ReadBack<TFrameBitFilterEditor>(bit.GetData()), bit.GetCondition());

    TFrameTextFilterEditor text;
    PrepareEditor(text);
    text.edSubString->setText(QStringLiteral("it's"));
    EXPECT_EQ(text.GetCondition(), "( " + F + "/*c*/ like '%it''s%'/*c*/ )");

    TFrameMultiDateFilterEditor dates;
    PrepareEditor(dates, QDate(2024, 3, 15));
    dates.cbCurrentMonth->setChecked(true);
    EXPECT_EQ(dates.GetCondition(), "(( /*mc20240301*/" + F + " >= { d '2024-03-01' } and " + F +
                                        " < { d '2024-04-01' } ))");
    dates.btnAddRange->click();
    EXPECT_EQ(dates.RangesQuery(), " select '2024.03.01 - 2024.03.31' as range, { d '2024-03-01' } "
                                   "as DateFrom, { d '2024-04-01' } as DateTo ");
}

} // namespace
