#include "filters/fr_TextFilterEditor.h"

#include "connect/Connect.h"
#include "filters/condition_text.h"
#include "sql/SQLGenerator.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFrameTextFilterEditor::TFrameTextFilterEditor(QWidget* owner) : TFrameValueFilterEditor(owner) {
    edSubString = new QLineEdit(this);
    edSubString->setObjectName(QStringLiteral("edSubString"));
    edSubString->setAccessibleName(QStringLiteral("Содержит подстроку:"));
    lbSubString = new QLabel(QStringLiteral("Содержит подстроку:"), this);
    lbSubString->setObjectName(QStringLiteral("lbSubString"));
    lbSubString->setBuddy(edSubString);
    cbFromBegin =
        AddCheckBox(this, QStringLiteral("cbFromBegin"), QStringLiteral("С начала строки"));
    Body()->addWidget(lbSubString);
    Body()->addWidget(edSubString);
    Body()->addWidget(cbFromBegin);
    connect(edSubString, &QLineEdit::textChanged, this, [this] { Changed(); });
}

bool TFrameTextFilterEditor::IsSet() const {
    return !edSubString->text().trimmed().isEmpty() || cbNull->isChecked();
}

QString TFrameTextFilterEditor::GetData() const {
    return GetCondition();
}

// Written by the current database's generator; without one by the server
// rules, which are the same text.
QString TFrameTextFilterEditor::GetCondition() const {
    const TSQLGenerator* generator = ConnectInfo().CurrentSQLGenerator();
    const TSQLGenerator server;
    return (generator ? *generator : server)
        .LikeCondition(Name, edSubString->text(), cbInvert->isChecked(), cbNull->isChecked(),
                       cbFromBegin->isChecked());
}

// The pattern is read back from its quoted literal whole, wildcards and
// quotes included, so a saved text comes back as it was typed.
void TFrameTextFilterEditor::SetData(const QString& text) {
    TUpdate update(*this);
    ReadOptions(text);
    const bool fromBegin = HasMarker(text, u"/*b*/");
    cbFromBegin->setChecked(fromBegin);
    const QString comparison = ComparisonPart(text);
    QString pattern;
    if (!ReadQuotedValue(comparison, pattern)) {
        const qsizetype first = comparison.indexOf(u'%');
        pattern = first < 0 ? QString() : comparison.mid(first);
    }
    if (!fromBegin && pattern.startsWith(u'%'))
        pattern.remove(0, 1);
    if (pattern.endsWith(u'%'))
        pattern.chop(1);
    edSubString->setText(pattern);
    Changed();
}

void TFrameTextFilterEditor::Clear() {
    TUpdate update(*this);
    edSubString->clear();
    ClearOptions();
    Changed();
}

// As SetData of the value between "%" signs would, but without reading the
// value back out of a text, so any value comes through whole.
void TFrameTextFilterEditor::SetValue(const QVariant& value) {
    if (value.isNull()) {
        SetData(QStringLiteral("/*e*/"));
        return;
    }
    if (value.typeId() != QMetaType::QString)
        return;
    TUpdate update(*this);
    ClearOptions();
    cbFromBegin->setChecked(false);
    edSubString->setText(value.toString());
    Changed();
}
