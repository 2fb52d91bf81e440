/*
 * Copies a model field's settings onto a component's field, or creates a new field from the model.
 * The new field gets a name unique among its owner's direct children, and is then attached to the
 * data set.
 */
#include "meta/persistent_fields.h"

#include "platform/db/data_set.h"
#include "platform/db/field.h"

namespace {

// The display format is copied only for these numeric and date types; other types keep their own.
bool IsFormatted(TFieldType type) {
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftAutoInc:
    case ftLargeint:
        return true;
    default:
        return false;
    }
}

bool IsText(TFieldType type) {
    return type == ftString || type == ftWideString;
}

// Numbers count up from 1 until the name is free: if "fld_rName1" is a child of the owner, the
// result is "fld_rName2". Only direct children are checked.
QString UniqueName(const QObject* owner, const QString& baseName) {
    for (int number = 1;; ++number) {
        const QString name = baseName + QString::number(number);
        if (!owner->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
            return name;
    }
}

} // namespace

void CopyFieldSettings(const TField& model, TField& field) {
    field.SetFieldName(model.FieldName());
    field.SetTag(model.Tag());
    field.SetDisplayLabel(model.DisplayLabel());
    field.SetVisible(model.Visible());
    if (IsFormatted(model.DataType()))
        field.SetDisplayFormat(model.DisplayFormat());
    if (IsText(model.DataType()))
        field.SetSize(model.Size());
}

TField* CreatePersistentField(TDataSet& dataSet, const TField& model, const QString& baseName,
                              QObject* owner) {
    TField* field = CreateField(model.DataType(), owner);
    field->setObjectName(UniqueName(owner, baseName));
    CopyFieldSettings(model, *field);
    // The field is attached to the data set only after its name and settings are in place.
    field->SetDataSet(&dataSet);
    return field;
}
