/*
 * Loads a dictionary definition from the metadata tables, or copies it from the process-wide
 * cache, then builds and opens the query that shows its rows. Load takes a cached copy when there
 * is one. Otherwise LoadDefinition reads the header, the table's columns, then the tables of its
 * selectors and links; after a successful read the constraints are loaded and a copy is cached.
 * tableQuery_ is reopened for each loading step, so each step reads what it needs before the next
 * one reopens it. OpenResult selects, dresses the fields and sends edits to the dictionary's own
 * table.
 */
#include "meta/Dictionary.h"

#include "connect/Connect.h"
#include "meta/MetaRegistrator.h"
#include "meta/meta_query.h"
#include "meta/meta_warning.h"
#include "meta/result_fields.h"
#include "platform/db/ado_query.h"
#include "platform/widgets/cursor_guard.h"
#include "sql/SQLGenerator.h"

#include <QRegularExpression>

namespace {

std::unique_ptr<TADOQuery> MetaQuery() {
    auto query = std::make_unique<TADOQuery>();
    query->SetParamCheck(false);
    return query;
}

// Captions of the stamp columns a history result adds.
QString SystemFieldLabel(const QString& name) {
    // Matching ignores case, so "datecreate@sys" gets the same caption; any other name yields an
    // empty string, which DressFields takes as the sign to hide the field.
    static const std::pair<const char*, const char*> labels[] = {
        {"DateCreate@SYS", "Дата создания"},
        {"DateEdit@SYS", "Дата изменения"},
        {"Creator@SYS", "Создал"},
        {"Editor@SYS", "Изменил"}};
    for (const auto& [field, label] : labels) {
        if (name.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(label);
    }
    return {};
}

} // namespace

// DatabaseId is set before SetConnection because that call passes it on to ConnectMetaQueries;
// loading comes last, once the queries have a connection.
TDictionary::TDictionary(const QString& name)
    : tableQuery_(MetaQuery()), columnQuery_(MetaQuery()), resultQuery_(MetaQuery()) {
    DatabaseId = ConnectInfo().CurrentDatabaseId;
    SetConnection(ConnectInfo().Connection, false);
    if (!name.isEmpty())
        Load(name);
}

TDictionary::TDictionary(TADOConnection* connection) : TDictionary(QString()) {
    SetConnection(connection, false);
}

TDictionary::~TDictionary() = default;

// The result query is closed first because its fields belong to the old definition. A cached copy
// skips reading, constraint loading and caching, but FinishLoad runs in every case, also after a
// failed read.
void TDictionary::Load(const QString& name) {
    TCursorGuard cursor;
    resultQuery_->Close();
    if (!MetaRegistrator().TryCopy(*this, name) && LoadDefinition(name)) {
        Constraints.ObjectID = Table->Id;
        Constraints.Mode = rmDictionary;
        Constraints.LoadObjectInfo();
        MetaRegistrator().Add(*this);
    }
    FinishLoad();
}

// Table is cleared first, so a name that is missing or not readable leaves the dictionary without
// a table.
bool TDictionary::LoadDefinition(const QString& name) {
    Table.reset();
    OpenQueryText(*tableQuery_,
                  MetaSQL().DictionaryHeaderSQL(ConnectInfo().UserId, name.trimmed()));
    if (tableQuery_->IsEmpty()) {
        ShowMetaWarning(QStringLiteral("Справочник \"") + name + QStringLiteral("\" не найден"));
        return false;
    }
    const TDataSetRow header(*tableQuery_);
    if (!header.AsBoolean(QStringLiteral("IsAdmin")) &&
        header.AsInteger(QStringLiteral("Level")) < rlRead) {
        ShowMetaWarning(QStringLiteral("У вас нет прав на просмотр:\r\n") + name);
        return false;
    }
    // ConfigurationId and the table are read from this row now, because the selector and link
    // steps reopen tableQuery_ and lose it.
    ConfigurationId = header.AsInteger(QStringLiteral("Configuration_ID"));
    Table = std::make_unique<TMetaTable>();
    Table->LoadFromDataSet(header);
    Table->Alias = TableAlias(0);
    OpenQueryText(*columnQuery_, MetaSQL().DictionaryColumnsSQL(Table->Id));
    LoadTableColumns(*Table, *columnQuery_, QStringLiteral("parent_id"), Table->Id);
    // The main table took alias 0; selector tables then take 1, 2, and so on, and link tables
    // without their own alias continue the count, so the two calls must stay in this order. With
    // two selector tables, the first unaliased link table gets alias 3.
    int aliasNumber = 1;
    LoadSelectorTables(aliasNumber);
    LoadLinkTables(aliasNumber);
    return true;
}

void TDictionary::LoadSelectorTables(int& aliasNumber) {
    const TDataSetRow row(*tableQuery_);
    for (const auto& selector : Table->Selectors) {
        OpenQueryText(*tableQuery_, MetaSQL().SelectorTableListSQL(selector->Id));
        for (tableQuery_->First(); !tableQuery_->Eof(); tableQuery_->Next()) {
            TMetaTable* target = selector->AddTable();
            target->LoadFromDataSet(row);
            target->Alias = TableAlias(aliasNumber++);
            LoadTableColumns(*target, *columnQuery_, QStringLiteral("parent_id"), target->Id);
        }
    }
}

// One query lists the link tables and is scanned again for each link. A link with a SelectorId is
// only attached to its selector and gets no table; a link with LinkTableId 0 gets nothing.
void TDictionary::LoadLinkTables(int& aliasNumber) {
    if (Table->Links.empty())
        return;
    OpenQueryText(*tableQuery_, MetaSQL().LinkTablesSQL(Table->Id));
    const TDataSetRow row(*tableQuery_);
    for (const auto& link : Table->Links) {
        if (link->SelectorId != 0) {
            for (const auto& selector : Table->Selectors) {
                if (selector->Id == link->SelectorId)
                    link->Selector = selector.get();
            }
            continue;
        }
        if (link->LinkTableId == 0)
            continue;
        for (tableQuery_->First(); !tableQuery_->Eof(); tableQuery_->Next()) {
            if (row.AsInteger(QStringLiteral("id")) != link->LinkTableId)
                continue;
            TMetaTable* target = link->CreateLinkTable();
            target->LoadFromDataSet(row);
            const QString alias = link->AliasForLinkTable.trimmed();
            // An alias number is used up only when the link names no alias of its own.
            target->Alias = alias.isEmpty() ? TableAlias(aliasNumber++) : alias;
            LoadTableColumns(*target, *columnQuery_, QStringLiteral("parent_id"), target->Id);
        }
    }
}

void TDictionary::FinishLoad() {
    if (OnAfterLoad && Table)
        OnAfterLoad(*this);
    Prepare(true);
}

void TDictionary::SetConnection(TADOConnection* connection, bool makeMain) {
    Connection = connection;
    ConnectMetaQueries({*tableQuery_, *columnQuery_, *resultQuery_, Constraints}, connection,
                       makeMain, DatabaseId, OnGetConnection);
}

bool TDictionary::IsTree() const {
    return Table && Table->IsTree;
}

QString TDictionary::GetLocalName() const {
    return Table ? Table->LocalName : QString();
}

bool TDictionary::Prepare(bool isEmpty) {
    if (!Table)
        return false;
    TADOConnection* connection = tableQuery_->Connection();
    return Table->Prepare([connection](const QString& sql) { connection->Execute(sql); }, isEmpty);
}

// Connection, DatabaseId and the queries stay this object's own. A source without a table leaves
// this one without a table, though its constraints are still copied.
void TDictionary::Assign(const TDictionary& source) {
    Table.reset();
    ConfigurationId = source.ConfigurationId;
    Constraints.Assign(source.Constraints);
    if (!source.Table)
        return;
    Table = std::make_unique<TMetaTable>();
    Table->Assign(*source.Table);
}

// ------------------------------------------------------------ result query

QString TDictionary::GetSQL(bool history) const {
    if (!Table)
        return {};
    return SQLOf(DatabaseId).BuildTableSelect(*Table, history, IncludeDeleted, IncludeCalcColumns);
}

// The extra condition is appended to the generated select after " and ". For example "WHERE Code =
// 1" becomes " and Code = 1", while "whereabouts = 1" keeps its word because the pattern needs a
// word boundary after "where". An empty select leaves the query closed with empty text.
TADOQuery& TDictionary::OpenResult(const QString& condition, bool history) {
    TADOQuery& query = *resultQuery_;
    query.Close();
    QString sql = GetSQL(history);
    const QString extra = condition.trimmed();
    if (!extra.isEmpty()) {
        static const QRegularExpression leadingWhere(QStringLiteral("^where\\b"),
                                                     QRegularExpression::CaseInsensitiveOption);
        sql += QStringLiteral(" and ") + QString(extra).remove(leadingWhere).trimmed();
    }
    query.SQL().SetText(sql);
    if (sql.isEmpty())
        return query;
    query.Open();
    SetProviderProperties(query);
    DressFields(query);
    return query;
}

// Edits of the joined result go to the dictionary's own table and re-read
// the row by its key. The key test replaces the filter part, since a second
// WHERE would make every re-read fail.
void TDictionary::SetProviderProperties(TADOQuery& query) const {
    const QString marker = SQLOf(DatabaseId).FilterMarker();
    TADOProperties& properties = query.Properties();
    properties[QStringLiteral("Unique Table")] = Table->Name;
    properties[QStringLiteral("Update Criteria")] = 0;
    properties[QStringLiteral("Resync Command")] = TextBeforeFilter(GetSQL(false), marker) +
                                                   QStringLiteral(" where ") +
                                                   Table->GetAliasRef() + QStringLiteral(".id = ?");
    properties[QStringLiteral("Update Resync")] = 15;
}

// Works on a snapshot of the field list. Names in HiddenFields are hidden whatever their column
// says. The "@INF" suffix is removed before the column lookup, so "Customer" and "Customer@INF"
// both find the column Customer.
void TDictionary::DressFields(TADOQuery& query) const {
    TFieldOrder order;
    for (TField* field : std::vector<TField*>(query.Fields())) {
        const QString name = field->FieldName();
        if (HiddenFields.contains(name, Qt::CaseInsensitive))
            field->SetVisible(false);
        const TMetaColumn* column =
            Table->FindColumn(QString(name).remove(QStringLiteral("@INF"), Qt::CaseInsensitive));
        if (!column) {
            const QString label = SystemFieldLabel(name);
            if (label.isEmpty())
                field->SetVisible(false);
            else
                field->SetDisplayLabel(label);
            continue;
        }
        // Link and selector columns take no place in the ordering. Their "@INF" display field is
        // hidden here and shown again below, so of "Customer" and "Customer@INF" only the second
        // is seen.
        const bool linkOrSelector =
            dynamic_cast<const TMetaLink*>(column) || dynamic_cast<const TMetaSelector*>(column);
        if (!linkOrSelector)
            order.Add(column->Ord, field);
        ApplyDisplayFormat(*field, *column);
        if (linkOrSelector)
            field->SetVisible(false);
        if (!column->LocalName.isEmpty())
            field->SetDisplayLabel(column->LocalName);
        if (name.contains(QStringLiteral("@INF"), Qt::CaseInsensitive))
            field->SetVisible(true);
        if (!column->VisibleInGrid)
            field->SetTag(-1);
    }
    order.Apply();
}
