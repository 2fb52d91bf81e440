#include "filters/fr_NumericFilterEditor.h"

#include "filters/condition_text.h"
#include "platform/format/number_format.h"
#include "platform/widgets/number_edit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The point decimal settings keep the separator a "." in any locale, which is the only separator
// the scan in SetData collects.
QString SqlNumber(double value) {
    return FormatFloat(QStringLiteral("0.0000"), value, PointDecimalFormatSettings());
}

// Empty text means "no bound" and is not treated as a failed parse.
std::optional<double> ReadNumber(const QString& text) {
    return text.isEmpty() ? std::nullopt : TryStrToFloat(text, PointDecimalFormatSettings());
}

} // namespace

TFrameNumericFilterEditor::TFrameNumericFilterEditor(QWidget* owner)
    : TFrameValueFilterEditor(owner) {
    // Each edit reports its changes through Changed, and its drop-down button is hidden. The label
    // pointer is written through the reference so that both labels end up in their members.
    const auto addEdit = [this](const QString& name, const QString& caption, QLabel*& label) {
        auto* edit = new TNumberEdit(this);
        edit->setObjectName(name);
        edit->SetDisplayFormat(QStringLiteral("0.0000"));
        edit->Button()->hide();
        edit->Editor()->setAccessibleName(caption);
        edit->OnChange = [this] { Changed(); };
        label = new QLabel(caption, this);
        label->setBuddy(edit);
        Body()->addWidget(label);
        Body()->addWidget(edit);
        return edit;
    };
    edBeginValue =
        addEdit(QStringLiteral("edBeginValue"), QStringLiteral("Больше или равно:"), lbBeginValue);
    edEndValue =
        addEdit(QStringLiteral("edEndValue"), QStringLiteral("Меньше или равно:"), lbEndValue);
}

// Only the two bounds and "Пустые" count: "Инверсия" alone inverts nothing, so it does not make
// the filter set.
bool TFrameNumericFilterEditor::IsSet() const {
    return edBeginValue->Value() || edEndValue->Value() || cbNull->isChecked();
}

QString TFrameNumericFilterEditor::GetData() const {
    return GetCondition();
}

QString TFrameNumericFilterEditor::GetCondition() const {
    const std::optional<double> begin = edBeginValue->Value();
    const std::optional<double> end = edEndValue->Value();
    QString comparison;
    if (begin)
        comparison = Name + QStringLiteral("/*c*/ >= ") + SqlNumber(*begin);
    if (end) {
        comparison += begin ? QStringLiteral(" and ") + Name + QStringLiteral(" <= ")
                            : Name + QStringLiteral("/*c*/ <= ");
        comparison += SqlNumber(*end);
    }
    if (begin || end)
        comparison += QStringLiteral("/*c*/");
    return Wrapped(Name, comparison, QStringLiteral("/*e*/ is null "),
                   QStringLiteral(" /*n*/ not ( "));
}

// The comparison is scanned as it was written: ">" starts the begin value,
// "<" the end value, the "a" of "and" ends a value.
void TFrameNumericFilterEditor::SetData(const QString& text) {
    TUpdate update(*this);
    ReadOptions(text);
    QString begin;
    QString end;
    QString* collecting = nullptr;
    // Collecting starts off, so digits in the text before the first ">" are skipped. In ">= 1.0000
    // and x <= 5.0000", the "a" of "and" stops collecting before the "x" and "<", so begin gets
    // "1.0000" and end gets "5.0000".
    for (const QChar c : ComparisonPart(text)) {
        if (c == u'>')
            collecting = &begin;
        else if (c == u'<')
            collecting = &end;
        else if (c == u'a')
            collecting = nullptr;
        else if (collecting && (c.isDigit() || c == u'-' || c == u'.'))
            *collecting += c;
    }
    // A bound missing from the text leaves its string empty, which clears that edit.
    edBeginValue->SetValue(ReadNumber(begin));
    edEndValue->SetValue(ReadNumber(end));
    Changed();
}

void TFrameNumericFilterEditor::Clear() {
    TUpdate update(*this);
    edBeginValue->SetValue(std::nullopt);
    edEndValue->SetValue(std::nullopt);
    ClearOptions();
    Changed();
}

void TFrameNumericFilterEditor::SetValue(const QVariant& value) {
    if (value.isNull()) {
        SetData(QStringLiteral("/*e*/"));
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        break;
    default:
        return;
    }
    const QString text = SqlNumber(value.toDouble());
    SetData(QStringLiteral("/*c*/>=") + text + QStringLiteral(" and <= ") + text +
            QStringLiteral("/*c*/"));
}
