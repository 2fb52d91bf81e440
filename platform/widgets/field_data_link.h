// Binds one edit control to one field of a data source's set: tells the
// control when the field's value or the current row changed, and writes what
// the user entered into the row (putting the set into edit state first).
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class TDataSource;
class TField;

class TFieldDataLink : public QObject {
    Q_OBJECT
public:
    explicit TFieldDataLink(QObject* owner = nullptr);

    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* source);
    QString FieldName() const { return fieldName_; }
    void SetFieldName(const QString& name);
    // The bound field of the open set, or nullptr.
    TField* Field() const;
    // The value the control should show; invalid for NULL or no field.
    QVariant Value() const;
    // True when the user may change the value.
    bool CanModify() const;
    // Writes the value into the current row; a value the field refuses
    // leaves the row as it was, shows the field's message and returns false.
    bool UpdateRecord(const QVariant& value);

    // The control shows Value() again.
    std::function<void()> OnDataChange;

private:
    void Changed();

    TDataSource* source_ = nullptr;
    QString fieldName_;
};
