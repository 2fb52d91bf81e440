/*
 * Turns the two boxes "Да" and "Нет", plus the base value editor's options such as cbNull, into a
 * condition on the column Name, and reads such a condition back. The saved data is the condition
 * text itself. SetData recovers the ticks by looking for the current database's true and false
 * literals in the comparison part.
 */
#include "filters/fr_BitFilterEditor.h"

#include "connect/Connect.h"
#include "filters/condition_text.h"
#include "sql/SQLGenerator.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {

// The literal of the current database; "1" and "0" without a generator.
QString Literal(bool value) {
    const TSQLGenerator* generator = ConnectInfo().CurrentSQLGenerator();
    if (generator)
        return generator->BoolLiteral(value);
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

TFrameBitFilterEditor::TFrameBitFilterEditor(QWidget* owner) : TFrameValueFilterEditor(owner) {
    cbYes = AddCheckBox(this, QStringLiteral("cbYes"), QStringLiteral("Да"));
    cbNo = AddCheckBox(this, QStringLiteral("cbNo"), QStringLiteral("Нет"));
    Body()->addWidget(cbYes);
    Body()->addWidget(cbNo);
}

bool TFrameBitFilterEditor::IsSet() const {
    // cbNull belongs to the base frame; ticking only that box still counts as set.
    return cbYes->isChecked() || cbNo->isChecked() || cbNull->isChecked();
}

QString TFrameBitFilterEditor::GetData() const {
    return GetCondition();
}

QString TFrameBitFilterEditor::GetCondition() const {
    QString comparison;
    // With both boxes ticked the condition is an in-list of both literals; without a generator the
    // fixed list (1,0) is written.
    if (cbYes->isChecked() && cbNo->isChecked()) {
        comparison = ConnectInfo().CurrentSQLGenerator()
                         ? Name + QStringLiteral("/*c*/ in (") + Literal(true) +
                               QStringLiteral(", ") + Literal(false) + QStringLiteral(") /*c*/")
                         : Name + QStringLiteral("/*c*/ in (1,0) /*c*/");
    } else if (cbYes->isChecked() || cbNo->isChecked()) {
        comparison = Name + QStringLiteral("/*c*/ = ") + Literal(cbYes->isChecked()) +
                     QStringLiteral(" /*c*/");
    }
    return Wrapped(Name, comparison, QStringLiteral(" /*e*/ is null "),
                   QStringLiteral("/*n*/ not ( "));
}

void TFrameBitFilterEditor::SetData(const QString& text) {
    TUpdate update(*this);
    ReadOptions(text);
    const QString comparison = ComparisonPart(text);
    // Each box is ticked when its literal appears anywhere in the comparison part. An in-list
    // therefore ticks both boxes, and an equality ticks one.
    cbYes->setChecked(comparison.contains(Literal(true)));
    cbNo->setChecked(comparison.contains(Literal(false)));
    Changed();
}

void TFrameBitFilterEditor::Clear() {
    TUpdate update(*this);
    cbYes->setChecked(false);
    cbNo->setChecked(false);
    ClearOptions();
    Changed();
}

// A null value becomes the empty-only marker and a bool becomes an equality text; a value of any
// other type leaves the editor unchanged.
void TFrameBitFilterEditor::SetValue(const QVariant& value) {
    if (value.isNull())
        SetData(QStringLiteral("/*e*/"));
    else if (value.typeId() == QMetaType::Bool)
        SetData(QStringLiteral("/*c*/ ") + Literal(value.toBool()) + QStringLiteral(" /*c*/"));
}
