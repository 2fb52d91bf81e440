// The persistent fields of the data-set components: one field object per
// result column, named after the column and kept across close and open.
#pragma once

#include <QString>

class QObject;
class TDataSet;
class TField;

// The model's settings that the component's field keeps: kind, name, tag,
// label, visibility, display format (numbers and dates) and size (text).
void CopyFieldSettings(const TField& model, TField& field);

// A new persistent field of the model's class, owned by `owner`, named
// `baseName` followed by the smallest number from 1 that no other child of
// the owner carries.
TField* CreatePersistentField(TDataSet& dataSet, const TField& model, const QString& baseName,
                              QObject* owner);
