/*
 * Implements the typed readers on top of the virtual HasField and Value pair. Each reader goes
 * through Field, which raises EMetaRowError naming a field the row lacks.
 */
#include "meta/meta_row.h"

QVariant TMetaRow::Field(const QString& name) const {
    if (!HasField(name))
        throw EMetaRowError(QStringLiteral("Поле \"%1\" не найдено").arg(name).toStdString());
    return Value(name);
}

bool TMetaRow::IsNull(const QString& name) const {
    return Field(name).isNull();
}

QString TMetaRow::AsString(const QString& name) const {
    return Field(name).toString();
}

int TMetaRow::AsInteger(const QString& name) const {
    return Field(name).toInt();
}

bool TMetaRow::AsBoolean(const QString& name) const {
    const QVariant value = Field(name);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // An integer of 1 gives true, while 0, 2 or -1 give false; a null value converts to 0 and also
    // gives false.
    return value.toInt() == 1;
}
