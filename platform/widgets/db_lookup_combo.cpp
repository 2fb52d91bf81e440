/*
 * Wraps a combo box whose items are the list set's rows, each showing the list field's text and
 * carrying the key field's value as item data. The list is rebuilt when the list source, either
 * field name or the source's data set changes, and the current item is always derived again from
 * keyValue_ by ShowKey. filling_ is set around programmatic index changes so that Chosen ignores
 * them. A user choice goes to the bound field first and only becomes keyValue_ if the write
 * succeeds.
 */
#include "platform/widgets/db_lookup_combo.h"

#include "platform/db/data_set.h"
#include "platform/db/data_source.h"
#include "platform/widgets/record_values.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

namespace {

// The box a lookup's focus lands in. Qt's own accessible combo box answers
// its name with the current value on Linux and leaves the caption to a
// label relation, which no label reaches here: the form's labels are
// siblings of the lookup, not of its box. This box answers its name with
// the caption given through setAccessibleName and its value with the text.
class TLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
};

class TLookupComboAccessible : public QAccessibleWidget {
public:
    explicit TLookupComboAccessible(QComboBox* box)
        : QAccessibleWidget(box, QAccessible::ComboBox) {}

    // With no caption set, the name falls back to the current text, so the box still has something
    // to announce.
    QString text(QAccessible::Text kind) const override {
        const auto* box = static_cast<const QComboBox*>(widget());
        if (kind == QAccessible::Value ||
            (kind == QAccessible::Name && box->accessibleName().isEmpty()))
            return box->currentText();
        return QAccessibleWidget::text(kind);
    }

    // The show-menu action comes first, so assistive tools can open the drop-down.
    QStringList actionNames() const override {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == showMenuAction())
            static_cast<QComboBox*>(widget())->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }
};

// Matched by class name, which the Q_OBJECT macro makes "TLookupComboBox" instead of QComboBox.
// Other objects get nullptr, so Qt's own factories handle them.
QAccessibleInterface* LookupComboAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("TLookupComboBox") && object->isWidgetType())
        return new TLookupComboAccessible(static_cast<QComboBox*>(object));
    return nullptr;
}

QComboBox* NewLookupComboBox(QWidget* owner) {
    // Installs the factory once per process, the first time a lookup is built.
    static const bool installed = [] {
        QAccessible::installFactory(LookupComboAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    return new TLookupComboBox(owner);
}

} // namespace

TDBLookupCombo::TDBLookupCombo(QWidget* owner)
    : QWidget(owner), combo_(NewLookupComboBox(this)), browseButton_(new QToolButton(this)),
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
    // Drops the old source's connections so its changes no longer refill this list.
    if (listSource_ != nullptr) {
        disconnect(listSource_, nullptr, this, nullptr);
    }
    listSource_ = source;
    if (listSource_ != nullptr) {
        connect(listSource_, &TDataSource::OnDataSetChange, this, [this] { FillList(); });
        // Forgets a destroyed source so FillList does not reach it afterwards.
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
            // A row with id 5 and display text "Oslo" becomes the item "Oslo" with data 5, so
            // findData(5) selects it later.
            combo_->addItem(RecordDisplayText(*text, record), RecordValue(*key, record));
        }
    }
    filling_ = false;
    // Selects the held key in the new list again, or nothing when the key is no longer there.
    ShowKey();
}

void TDBLookupCombo::ShowKey() {
    filling_ = true;
    // findData gives -1 for a key not in the list, so such a key leaves nothing selected while
    // keyValue_ still holds it.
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
    // A bound combo keeps the key only after the field accepts it; a refused key puts the previous
    // one back on screen. An unbound combo takes any choice.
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
        // Writes a NULL key, then selects whatever keyValue_ now holds: nothing on success, or the
        // old row if the field refused.
        Chosen(-1);
        ShowKey();
        // Consumed so the combo box does not also handle the key.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

#include "db_lookup_combo.moc"
