#include "meta/DictionaryQuery.h"

#include "meta/Dictionary.h"
#include "meta/MetaQuery.h"
#include "meta/PersistentFields.h"
#include "shell/utils.h"
#include "sql/SQLGenerator.h"

QString DictionaryFieldBaseName(const QString& fieldName) {
    QString name = fieldName;
    if (const qsizetype at = name.indexOf(u'@'); at >= 0)
        name[at] = u'A';
    return QStringLiteral("fld_d") + Transliterate(name);
}

TDictionaryQuery::TDictionaryQuery(QObject* owner)
    : TADOQuery(owner), FDictionary(std::make_unique<TDictionary>(Connection())) {}

TDictionaryQuery::~TDictionaryQuery() = default;

void TDictionaryQuery::SetLocalName(const QString& name) {
    if (name == FLocalName)
        return;
    FLocalName = name;
    if (name.isEmpty())
        return;
    Close();
    FDictionary->Load(name);
    const QString sql = FDictionary->GetSQL(FHistory);
    SQL().SetText(sql);
    if (!sql.isEmpty())
        RebuildFields();
}

void TDictionaryQuery::SetIncludeDeleted(bool include) {
    FIncludeDeleted = include;
    FDictionary->IncludeDeleted = include;
}

void TDictionaryQuery::SetConnection(TADOConnection* connection) {
    TADOQuery::SetConnection(connection);
    try {
        FDictionary->SetConnection(connection, false);
    } catch (const std::exception&) {
    }
}

void TDictionaryQuery::RebuildFields() {
    for (TField* field : std::vector<TField*>(Fields()))
        delete field;
    TADOQuery& result = FDictionary->OpenResult(QStringLiteral("1=0"), FHistory);
    QObject* owner = parent() ? parent() : this;
    for (const TField* model : result.Fields())
        CreatePersistentField(*this, *model, DictionaryFieldBaseName(model->FieldName()), owner);
    result.Close();
}

void TDictionaryQuery::InternalOpen() {
    TADOQuery::InternalOpen();
    if (!FDictionary->Table)
        FDictionary->Load(FLocalName);
    if (FDictionary->Table)
        SetProviderProperties();
}

// The key is always "id" in a dictionary.
void TDictionaryQuery::SetProviderProperties() {
    SetEditThroughTable(*this, *FDictionary->Table, QStringLiteral("id"), FDictionary->DatabaseId);
}
