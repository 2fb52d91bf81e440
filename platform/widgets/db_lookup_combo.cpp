#include "platform/widgets/db_lookup_combo.h"

#include "platform/db/data_set.h"
#include "platform/db/data_source.h"
#include "platform/widgets/record_values.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

TDBLookupCombo::TDBLookupCombo(QWidget* owner)
    : QWidget(owner), combo_(new QComboBox(this)), browseButton_(new QToolButton(this)),
      link_(this) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(combo_, 1);
    layout->addWidget(browseButton_);
    browseButton_->setText(QStringLiteral("…"));
    browseButton_->hide();
    combo_->installEventFilter(this);
    setFocusProxy(combo_);
    connect(browseButton_, &QToolButton::clicked, this, [this] {
        if (OnBrowseClick) {
            OnBrowseClick();
        }
    });
    connect(combo_, &QComboBox::activated, this, [this](int index) { Chosen(index); });
    link_.OnDataChange = [this] {
        keyValue_ = link_.Value();
        ShowKey();
    };
}

void TDBLookupCombo::SetListSource(TDataSource* source) {
    if (listSource_ != nullptr) {
        disconnect(listSource_, nullptr, this, nullptr);
    }
    listSource_ = source;
    if (listSource_ != nullptr) {
        connect(listSource_, &TDataSource::OnDataSetChange, this, [this] { FillList(); });
        connect(listSource_, &QObject::destroyed, this, [this] { listSource_ = nullptr; });
    }
    FillList();
}

void TDBLookupCombo::SetKeyFieldName(const QString& name) {
    keyFieldName_ = name;
    FillList();
}

void TDBLookupCombo::SetListFieldName(const QString& name) {
    listFieldName_ = name;
    FillList();
}

// The list is read straight from the list set's rows, so filling it moves
// no cursor.
void TDBLookupCombo::FillList() {
    filling_ = true;
    combo_->clear();
    const TDataSet* set = listSource_ != nullptr ? listSource_->DataSet() : nullptr;
    const TField* key = set != nullptr && set->Active() ? set->FindField(keyFieldName_) : nullptr;
    const TField* text = set != nullptr && set->Active() ? set->FindField(listFieldName_) : nullptr;
    if (key != nullptr && text != nullptr) {
        for (quint32 record : set->VisibleRows()) {
            combo_->addItem(RecordDisplayText(*text, record), RecordValue(*key, record));
        }
    }
    filling_ = false;
    ShowKey();
}

void TDBLookupCombo::ShowKey() {
    filling_ = true;
    combo_->setCurrentIndex(keyValue_.isNull() ? -1 : combo_->findData(keyValue_));
    filling_ = false;
}

void TDBLookupCombo::SetKeyValue(const QVariant& key) {
    keyValue_ = key;
    ShowKey();
}

QString TDBLookupCombo::Text() const {
    return combo_->currentIndex() < 0 ? QString() : combo_->currentText();
}

QStringList TDBLookupCombo::ListTexts() const {
    QStringList texts;
    for (int i = 0; i < combo_->count(); ++i) {
        texts << combo_->itemText(i);
    }
    return texts;
}

void TDBLookupCombo::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    combo_->setEnabled(!readOnly);
}

void TDBLookupCombo::Chosen(int index) {
    if (filling_ || readOnly_) {
        return;
    }
    const QVariant key = index < 0 ? QVariant() : combo_->itemData(index);
    if (link_.Field() != nullptr && !link_.UpdateRecord(key)) {
        ShowKey();
        return;
    }
    keyValue_ = key;
    if (OnChange) {
        OnChange();
    }
}

bool TDBLookupCombo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == combo_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && !readOnly_) {
        Chosen(-1);
        ShowKey();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
