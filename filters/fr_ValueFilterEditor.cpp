/*
 * Provides the base for value filter editors. Subclasses put their controls in Body() and write a
 * comparison, and Wrapped joins that comparison with the "Пустые" and "Инверсия" options.
 * ReadOptions and ClearOptions set those two boxes from a saved text or back to unchecked. Every
 * box made by AddCheckBox raises Changed when toggled.
 */
#include "filters/fr_ValueFilterEditor.h"

#include "filters/condition_text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TFrameValueFilterEditor::TFrameValueFilterEditor(QWidget* owner)
    : TFrameFilterEditor(owner), panBottom(new QWidget(this)), body_(new QVBoxLayout),
      bottomRow_(new QHBoxLayout(panBottom)) {
    panBottom->setObjectName(QStringLiteral("panBottom"));
    cbInvert = AddCheckBox(panBottom, QStringLiteral("cbInvert"), QStringLiteral("Инверсия"));
    cbNull = AddCheckBox(panBottom, QStringLiteral("cbNull"), QStringLiteral("Пустые"));
    bottomRow_->setContentsMargins(0, 0, 0, 0);
    bottomRow_->addWidget(cbInvert);
    bottomRow_->addWidget(cbNull);
    bottomRow_->addStretch();

    // The stretch between the body and the bottom panel keeps the options at the bottom of the
    // frame whatever the body's height.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body_);
    layout->addStretch();
    layout->addWidget(panBottom);
}

bool TFrameValueFilterEditor::IsInverted() const {
    return cbInvert->isChecked();
}

QCheckBox* TFrameValueFilterEditor::AddCheckBox(QWidget* parent, const QString& name,
                                                const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setAccessibleName(caption);
    connect(box, &QCheckBox::toggled, this, [this] { Changed(); });
    return box;
}

// With field "x" and comparison "x >= 1", "Пустые" gives "(x >= 1) or x" plus nullTerm. "Инверсия"
// then puts notText in front and " )" after; without it the result goes inside "( " and " )". An
// empty comparison without "Пустые" gives an empty text even when inverted.
QString TFrameValueFilterEditor::Wrapped(const QString& field, const QString& comparison,
                                         const QString& nullTerm, const QString& notText) const {
    QString result = comparison;
    if (cbNull->isChecked()) {
        const QString isNull = field + nullTerm;
        result = result.isEmpty() ? isNull : u'(' + result + QStringLiteral(") or ") + isNull;
    }
    if (result.isEmpty())
        return {};
    return cbInvert->isChecked() ? notText + result + QStringLiteral(" )")
                                 : QStringLiteral("( ") + result + QStringLiteral(" )");
}

void TFrameValueFilterEditor::ReadOptions(const QString& text) {
    // Each setChecked that changes a box fires toggled and so raises Changed.
    cbNull->setChecked(HasMarker(text, u"/*e*/"));
    cbInvert->setChecked(HasMarker(text, u"/*n*/"));
}

void TFrameValueFilterEditor::ClearOptions() {
    cbNull->setChecked(false);
    cbInvert->setChecked(false);
}
