#include "meta/RegisterQuery.h"

#include "meta/Register.h"
#include "meta/meta_query.h"
#include "meta/persistent_fields.h"
#include "sql/SQLGenerator.h"

QString RegisterFieldBaseName(const QString& fieldName) {
    QString name = fieldName;
    if (const qsizetype at = name.indexOf(u'@'); at >= 0)
        name[at] = u'A';
    name.replace(u'.', u'_').replace(u'*', u'_');
    return QStringLiteral("fld_r") + name;
}

TRegisterQuery::TRegisterQuery(QObject* owner)
    : TADOQuery(owner), register_(std::make_unique<TRegister>()) {}

TRegisterQuery::~TRegisterQuery() = default;

void TRegisterQuery::SetLocalName(const QString& name) {
    if (!TakeLocalName(localName_, name))
        return;
    Close();
    register_->Load(name);
    Rebuild();
}

// A failed rebuild leaves the component as it was: the select follows the
// next successful one.
void TRegisterQuery::SetSelectAll(bool selectAll) {
    if (selectAll == selectAll_)
        return;
    selectAll_ = selectAll;
    try {
        Close();
        register_->Load(localName_);
        Rebuild();
    } catch (const std::exception&) {
    }
}

void TRegisterQuery::SetQuickFilterTable(const QString& table) {
    if (table.isEmpty()) {
        quickFilterTable_.clear();
        return;
    }
    for (const auto& registerTable : register_->Tables) {
        if (registerTable->LocalName == table) {
            quickFilterTable_ = table;
            return;
        }
    }
}

void TRegisterQuery::SetConnection(TADOConnection* connection) {
    TADOQuery::SetConnection(connection);
    try {
        register_->SetConnection(connection, false);
    } catch (const std::exception&) {
    }
}

void TRegisterQuery::Rebuild() {
    QString sql = register_->GetSelectSQL(selectAll_);
    if (OnChangeSQL)
        OnChangeSQL(this, sql);
    SQL().SetText(sql);
    if (sql.isEmpty())
        return;
    ReconcileFields(register_->OpenResult(QStringLiteral("1=0"), selectAll_, grouped_));
}

// Fields whose column is gone or changed its class are freed; the others are
// brought up to date, and missing ones are created.
void TRegisterQuery::ReconcileFields(const TDataSet& result) {
    for (TField* field : std::vector<TField*>(Fields())) {
        const TField* model = result.FindField(field->FieldName());
        if (!model || model->DataType() != field->DataType())
            delete field;
    }
    QObject* owner = parent() ? parent() : this;
    for (const TField* model : result.Fields()) {
        if (TField* field = FindField(model->FieldName()))
            CopyFieldSettings(*model, *field);
        else
            CreatePersistentField(*this, *model, RegisterFieldBaseName(model->FieldName()), owner);
    }
}

void TRegisterQuery::InternalOpen() {
    TADOQuery::InternalOpen();
    if (!register_->Root)
        register_->Load(localName_);
    if (register_->Root)
        SetProviderProperties();
}

// Edits of the joined rows are written to the root table alone, found by
// its key, and the row is re-read with the journal's own select.
void TRegisterQuery::SetProviderProperties() {
    const TMetaRegisterTable& root = *register_->Root;
    SetEditThroughTable(*this, root, root.IdFieldName, register_->DatabaseId);
}
