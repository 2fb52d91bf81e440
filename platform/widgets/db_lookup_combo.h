// The lookup combo of the record editors: shows the list field ("Name") of
// a row of a list data set and holds that row's key field ("id"). The
// drop-down lists the rows of the list set in its order and follows the set
// when it is reopened, filtered or sorted. Delete clears the value. A browse
// button, hidden until shown, sits beside the box for choosing in a full
// browser. Bound to the edited row's field through DataLink(), or used alone.
#pragma once

#include "platform/widgets/field_data_link.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QToolButton;
class TDataSource;

class TDBLookupCombo : public QWidget {
    Q_OBJECT
public:
    explicit TDBLookupCombo(QWidget* owner = nullptr);

    TDataSource* ListSource() const { return listSource_; }
    void SetListSource(TDataSource* source);
    QString KeyFieldName() const { return keyFieldName_; }
    void SetKeyFieldName(const QString& name);
    QString ListFieldName() const { return listFieldName_; }
    void SetListFieldName(const QString& name);

    // The key of the chosen row; invalid when nothing is chosen.
    QVariant KeyValue() const { return keyValue_; }
    void SetKeyValue(const QVariant& key);
    // The list text of the chosen row; empty when the key is not in the list.
    QString Text() const;
    // Rows of the drop-down list: their list texts, in the list's order.
    QStringList ListTexts() const;
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);

    QComboBox* ComboBox() const { return combo_; }
    QToolButton* BrowseButton() const { return browseButton_; }
    TFieldDataLink& DataLink() { return link_; }

    std::function<void()> OnBrowseClick;
    std::function<void()> OnChange;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillList();
    void ShowKey();
    void Chosen(int index);

    QComboBox* combo_;
    QToolButton* browseButton_;
    TFieldDataLink link_;
    TDataSource* listSource_ = nullptr;
    QString keyFieldName_ = QStringLiteral("id");
    QString listFieldName_ = QStringLiteral("Name");
    QVariant keyValue_;
    bool readOnly_ = false;
    bool filling_ = false;
};
