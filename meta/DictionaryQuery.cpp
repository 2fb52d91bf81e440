/*
 * Wraps a TDictionary in a query component. Setting LocalName loads the dictionary, writes its
 * select as the component's text and rebuilds persistent fields from an empty result. Opening the
 * component applies the edit-through-table properties, first loading the dictionary if it has no
 * table yet.
 */
#include "meta/DictionaryQuery.h"

#include "meta/Dictionary.h"
#include "meta/meta_query.h"
#include "meta/persistent_fields.h"
#include "platform/format/transliterate.h"
#include "sql/SQLGenerator.h"

// Only the first "@" becomes "A": "Customer@INF" turns into "CustomerAINF" before transliteration
// and the "fld_d" prefix.
QString DictionaryFieldBaseName(const QString& fieldName) {
    QString name = fieldName;
    if (const qsizetype at = name.indexOf(u'@'); at >= 0)
        name[at] = u'A';
    return QStringLiteral("fld_d") + Transliterate(name);
}

TDictionaryQuery::TDictionaryQuery(QObject* owner)
    : TADOQuery(owner), dictionary_(std::make_unique<TDictionary>(Connection())) {}

TDictionaryQuery::~TDictionaryQuery() = default;

void TDictionaryQuery::SetLocalName(const QString& name) {
    if (!TakeLocalName(localName_, name))
        return;
    Close();
    dictionary_->Load(name);
    const QString sql = dictionary_->GetSQL(history_);
    SQL().SetText(sql);
    if (!sql.isEmpty())
        RebuildFields();
}

void TDictionaryQuery::SetIncludeDeleted(bool include) {
    includeDeleted_ = include;
    dictionary_->IncludeDeleted = include;
}

// Exceptions from the dictionary are swallowed, so the component keeps its new connection even
// when the dictionary cannot follow.
void TDictionaryQuery::SetConnection(TADOConnection* connection) {
    TADOQuery::SetConnection(connection);
    try {
        dictionary_->SetConnection(connection, false);
    } catch (const std::exception&) {
    }
}

void TDictionaryQuery::RebuildFields() {
    for (TField* field : std::vector<TField*>(Fields()))
        delete field;
    // The condition "1=0" returns no rows, only the field structure; the new fields are owned by
    // the component's parent when it has one.
    TADOQuery& result = dictionary_->OpenResult(QStringLiteral("1=0"), history_);
    QObject* owner = parent() ? parent() : this;
    for (const TField* model : result.Fields())
        CreatePersistentField(*this, *model, DictionaryFieldBaseName(model->FieldName()), owner);
    result.Close();
}

void TDictionaryQuery::InternalOpen() {
    TADOQuery::InternalOpen();
    if (!dictionary_->Table)
        dictionary_->Load(localName_);
    if (dictionary_->Table)
        SetProviderProperties();
}

// The key is always "id" in a dictionary.
void TDictionaryQuery::SetProviderProperties() {
    SetEditThroughTable(*this, *dictionary_->Table, QStringLiteral("id"), dictionary_->DatabaseId);
}
