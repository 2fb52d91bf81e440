/*
 * Loads a journal definition, or copies it from the process-wide cache: a tree of tables joined by
 * links, with their columns and selector tables. It then builds and opens the query that shows the
 * journal's rows, optionally grouped. Tables owns every table, and Root points to the one without
 * a parent, where path lookups start. Loading runs ReadHeader, LoadTables, LoadSelectorTables and
 * LinkTables in that order on the shared tableQuery_, and the result is cached only when a Root
 * was found. OpenResult builds the select, wraps it with GetGroupSQL when grouped, and dresses the
 * fields by their column paths.
 */
#include "meta/Register.h"

#include "connect/Connect.h"
#include "meta/MetaRegistrator.h"
#include "meta/meta_query.h"
#include "meta/meta_warning.h"
#include "meta/result_fields.h"
#include "platform/db/ado_query.h"
#include "platform/widgets/cursor_guard.h"
#include "sql/SQLGenerator.h"

namespace {

std::unique_ptr<TADOQuery> MetaQuery() {
    auto query = std::make_unique<TADOQuery>();
    query->SetParamCheck(false);
    return query;
}

// Keeps a data set's controls quiet for as long as it lives.
class TControlsDisabled {
public:
    // OpenResult relies on the destructor to enable controls again on each of its returns.
    explicit TControlsDisabled(TDataSet& dataSet) : dataSet_(dataSet) {
        dataSet_.DisableControls();
    }
    ~TControlsDisabled() { dataSet_.EnableControls(); }

private:
    TDataSet& dataSet_;
};

// The display label of a register column that belongs to a joined table.
QString JoinedColumnLabel(const TMetaColumn& column) {
    if (!column.DisplayLabel.isEmpty())
        return column.DisplayLabel;
    const TMetaTable* table = column.Table;
    if (const auto* joined = dynamic_cast<const TMetaRegisterTable*>(table); joined && joined->Link)
        return joined->Link->LocalName + u'.' + column.LocalName;
    if (table && table->Selector)
        return table->LocalName + u'.' + column.LocalName;
    return column.LocalName;
}

bool IsLinkOrSelector(const TMetaColumn& column) {
    return dynamic_cast<const TMetaLink*>(&column) || dynamic_cast<const TMetaSelector*>(&column);
}

// Every table of the tree under `table`, the table itself first.
void CollectTree(TMetaTable& table, std::vector<TMetaTable*>& tables) {
    tables.push_back(&table);
    for (const auto& link : table.Links) {
        if (link->LinkTable && dynamic_cast<TMetaRegisterTable*>(link->LinkTable))
            CollectTree(*link->LinkTable, tables);
    }
}

} // namespace

// DatabaseId is set before SetConnection, which passes it on; the name is loaded last, once the
// queries have a connection.
TRegister::TRegister(const QString& name)
    : tableQuery_(MetaQuery()), columnQuery_(MetaQuery()), resultQuery_(MetaQuery()) {
    resultQuery_->setObjectName(QStringLiteral("qryResultQuery"));
    DatabaseId = ConnectInfo().CurrentDatabaseId;
    SetConnection(ConnectInfo().Connection, false);
    if (!name.isEmpty())
        Load(name);
}

TRegister::~TRegister() = default;

// ------------------------------------------------------------------ loading

void TRegister::Load(const QString& name) {
    TCursorGuard cursor;
    resultQuery_->Close();
    if (MetaRegistrator().TryCopy(*this, name)) {
        FinishLoad();
        return;
    }
    if (LoadDefinition(name)) {
        Constraints.ObjectID = Id;
        Constraints.Mode = rmRegister;
        Constraints.LoadObjectInfo();
        if (Root)
            MetaRegistrator().Add(*this);
    }
    FinishLoad();
}

bool TRegister::LoadDefinition(const QString& name) {
    Tables.clear();
    Root = nullptr;
    const int user = ConnectInfo().UserId;
    OpenQueryText(*tableQuery_, MetaSQL().RegisterHeaderSQL(user, name.trimmed()));
    if (tableQuery_->IsEmpty()) {
        ShowMetaWarning(QStringLiteral("Журнал \"") + name + QStringLiteral("\" не найден"));
        return false;
    }
    const TDataSetRow header(*tableQuery_);
    if (!header.AsBoolean(QStringLiteral("IsAdmin")) &&
        header.AsInteger(QStringLiteral("Level")) <= rlNone) {
        ShowMetaWarning(QStringLiteral("У вас нет прав на просмотр:\r\n") + name);
        return false;
    }
    // The header is read before LoadTables reopens tableQuery_, and LoadTables needs the
    // RegisterId it sets.
    ReadHeader(*tableQuery_);
    LoadTables(user);
    LinkTables();
    return true;
}

void TRegister::ReadHeader(const TDataSet& header) {
    const TDataSetRow row(header);
    Id = row.AsInteger(QStringLiteral("id"));
    RegisterId = Id;
    Name = row.AsString(QStringLiteral("Name")).trimmed();
    LocalName = row.AsString(QStringLiteral("LocalName")).trimmed();
    Description = row.AsString(QStringLiteral("Description"));
    Category = row.AsString(QStringLiteral("Category"));
    CategoryId = row.AsInteger(QStringLiteral("Category_ID"));
    IsUser = row.AsBoolean(QStringLiteral("IsUser"));
    ConfigurationId = row.AsInteger(QStringLiteral("Configuration_ID"));
    DefaultLevel = row.AsInteger(QStringLiteral("DefaultLevel"));
}

// columnQuery_ holds the columns of the whole journal, and each table picks its own by TID equal
// to its RegTableId. Aliases are numbered from 0 in the order the tables come, and selector tables
// carry on from the next number; for example, three tables take 0 to 2 and the first selector
// table takes 3.
void TRegister::LoadTables(int user) {
    OpenQueryText(*tableQuery_, MetaSQL().RegisterTablesSQL(RegisterId));
    OpenQueryText(*columnQuery_, MetaSQL().RegisterColumnsSQL(user, RegisterId));
    int aliasNumber = 0;
    const TDataSetRow row(*tableQuery_);
    for (tableQuery_->First(); !tableQuery_->Eof(); tableQuery_->Next()) {
        auto table = std::make_unique<TMetaRegisterTable>();
        table->LoadFromDataSet(row);
        LoadTableColumns(*table, *columnQuery_, QStringLiteral("TID"), table->RegTableId);
        table->Alias = TableAlias(aliasNumber++);
        Tables.push_back(std::move(table));
    }
    LoadSelectorTables(aliasNumber);
}

// Selector columns come from their own query, so columnQuery_ keeps the journal's columns. The row
// is bound to tableQuery_ before it is reopened for each selector and reads its current record.
void TRegister::LoadSelectorTables(int& aliasNumber) {
    const bool hasSelectors = std::any_of(
        Tables.begin(), Tables.end(), [](const auto& table) { return !table->Selectors.empty(); });
    if (!hasSelectors)
        return;
    const auto columns = MetaQuery();
    columns->SetConnection(columnQuery_->Connection());
    OpenQueryText(*columns, MetaSQL().SelectorColumnsSQL(RegisterId));
    const TDataSetRow row(*tableQuery_);
    for (const auto& table : Tables) {
        for (const auto& selector : table->Selectors) {
            OpenQueryText(*tableQuery_, MetaSQL().SelectorTableListSQL(selector->Id));
            for (tableQuery_->First(); !tableQuery_->Eof(); tableQuery_->Next()) {
                TMetaTable* target = selector->AddTable();
                target->LoadFromDataSet(row);
                target->Alias = TableAlias(aliasNumber++);
                LoadTableColumns(*target, *columns, QStringLiteral("parent_id"), target->Id);
            }
        }
    }
}

// The first pass builds the tree. A table with ParentTableId 0 becomes Root, the last such one
// when there are several. Any other table is attached to the link of its parent whose Id equals
// its LinkColumnId, and that link's AliasForLinkTable, when not blank, replaces the numbered
// alias. A table whose parent is not found stays unattached. The second pass points each link at
// the selector of its own table with the same Id.
void TRegister::LinkTables() {
    for (const auto& table : Tables) {
        if (table->ParentTableId == 0) {
            Root = table.get();
            continue;
        }
        TMetaRegisterTable* parent = FindTableByRegTableId(table->ParentTableId);
        if (!parent)
            continue;
        table->ParentTable = parent;
        for (const auto& link : parent->Links) {
            if (link->Id != table->LinkColumnId)
                continue;
            link->SetLinkTable(table.get());
            if (!link->AliasForLinkTable.trimmed().isEmpty())
                table->Alias = link->AliasForLinkTable.trimmed();
            table->Link = link.get();
        }
    }
    for (const auto& table : Tables) {
        for (const auto& link : table->Links) {
            for (const auto& selector : table->Selectors) {
                if (selector->Id == link->SelectorId)
                    link->Selector = selector.get();
            }
        }
    }
}

void TRegister::FinishLoad() {
    if (OnAfterLoad && Root)
        OnAfterLoad(*this);
    Prepare(true);
}

void TRegister::SetConnection(TADOConnection* connection, bool makeMain) {
    Connection = connection;
    ConnectMetaQueries({*tableQuery_, *columnQuery_, *resultQuery_, Constraints}, connection,
                       makeMain, DatabaseId, OnGetConnection);
}

// ---------------------------------------------------------------- searching

QString TRegister::PathSeparator() const {
    return MetaSQL().PathSeparator();
}

// Any "@" suffix is dropped and the rest is split by PathSeparator. Every part but the last names
// a link followed from Root, and the last names the column: "Customer", separator, "Name@INF"
// follows link Customer and looks up Name in its table. A missing link, or one without a table,
// gives nullptr.
TMetaColumn* TRegister::FindColumn(const QString& path) const {
    if (!Root)
        return nullptr;
    const QStringList parts = path.section(u'@', 0, 0).split(PathSeparator());
    const TMetaTable* table = Root;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const auto link = std::find_if(table->Links.begin(), table->Links.end(),
                                       [&](const auto& l) { return SameName(l->Name, parts[i]); });
        if (link == table->Links.end() || !(*link)->LinkTable)
            return nullptr;
        table = (*link)->LinkTable;
    }
    return table->FindColumn(parts.last());
}

// A selector name restricts the search to the tables of selectors so named, and gives nullptr when
// none matches. Otherwise Root is taken when no link name is given. Failing that, the first table
// with the name whose link matches is returned, or the first with the name when linkName is empty.
TMetaTable* TRegister::FindTable(const QString& name, const QString& linkName,
                                 const QString& selectorName) const {
    if (!selectorName.isEmpty()) {
        for (const auto& table : Tables) {
            for (const auto& selector : table->Selectors) {
                if (!SameName(selector->Name, selectorName))
                    continue;
                for (const auto& target : selector->Tables) {
                    if (SameName(target->Name, name))
                        return target.get();
                }
            }
        }
        return nullptr;
    }
    if (Root && linkName.isEmpty() && SameName(Root->Name, name))
        return Root;
    for (const auto& table : Tables) {
        const bool linkMatches =
            linkName.isEmpty() || (table->Link && SameName(table->Link->Name, linkName));
        if (SameName(table->Name, name) && linkMatches)
            return table.get();
    }
    return nullptr;
}

// The last table with that RegTableId is returned.
TMetaRegisterTable* TRegister::FindTableByRegTableId(int id) const {
    TMetaRegisterTable* found = nullptr;
    for (const auto& table : Tables) {
        if (table->RegTableId == id)
            found = table.get();
    }
    return found;
}

QString TRegister::GetColumnPath(const TMetaColumn& column) const {
    return ColumnPathOf(column, PathSeparator());
}

// PrepareText is cleared even when there is no Root; tableQuery_ is closed and emptied before the
// preparation statements run on its connection.
bool TRegister::Prepare(bool isEmpty) {
    PrepareText.clear();
    if (!Root)
        return false;
    tableQuery_->Close();
    tableQuery_->SQL().Clear();
    TADOConnection* connection = tableQuery_->Connection();
    return Root->Prepare([connection](const QString& sql) { connection->Execute(sql); }, isEmpty,
                         &PrepareText);
}

// The copy's link tables are handed over to its own table list, which owns
// every table of a register.
void TRegister::Assign(const TRegister& source) {
    Tables.clear();
    Root = nullptr;
    Id = source.Id;
    Name = source.Name;
    LocalName = source.LocalName;
    Description = source.Description;
    Category = source.Category;
    RegisterId = source.RegisterId;
    DefaultLevel = source.DefaultLevel;
    ConfigurationId = source.ConfigurationId;
    CategoryId = source.CategoryId;
    IsUser = source.IsUser;
    Constraints.Assign(source.Constraints);
    if (!source.Root)
        return;
    auto root = std::make_unique<TMetaRegisterTable>();
    root->Assign(*source.Root);
    Root = root.get();
    Tables.push_back(std::move(root));
    // An index loop is needed because Tables grows inside it: each appended link table is visited
    // in turn, so the whole tree below the copied root lands in Tables. OwnsLinkTable is cleared
    // so that only Tables deletes the table.
    for (size_t i = 0; i < Tables.size(); ++i) {
        for (const auto& link : Tables[i]->Links) {
            auto* joined = dynamic_cast<TMetaRegisterTable*>(link->LinkTable);
            if (!joined)
                continue;
            link->OwnsLinkTable = false;
            Tables.emplace_back(joined);
        }
    }
}

// ------------------------------------------------------------ result query

QString TRegister::GetSelectSQL(bool selectAll) {
    if (!Root)
        return {};
    QString sql = SQLOf(DatabaseId).BuildRegisterSelect(*Root, selectAll);
    if (OnBuildSQL)
        OnBuildSQL(*this, sql);
    return sql;
}

// A visible column with GroupType 1 goes into both the select and the group by; GroupType 2 adds
// one aggregate per bit set in AggType. For path P with AggType 5, the select gets SUM(Base__.[P])
// AS [P@SUM] and MIN(Base__.[P]) AS [P@MIN].
QString TRegister::GetGroupSQL(const QString& base) const {
    struct TAggregate {
        int Bit;
        const char16_t* Function;
        const char16_t* Suffix;
    };
    static const TAggregate aggregates[] = {{1, u"SUM", u"@SUM"},
                                            {2, u"AVG", u"@AVG"},
                                            {4, u"MIN", u"@MIN"},
                                            {8, u"MAX", u"@MAX"},
                                            {16, u"COUNT", u"@CNT"}};
    if (!Root)
        return {};
    QString selectList;
    QString groupList;
    const auto addGroup = [&](const QString& item) {
        selectList += u',' + LineBreak + item;
        groupList += u',' + LineBreak + item;
    };
    std::vector<TMetaTable*> tables;
    CollectTree(*Root, tables);
    for (TMetaTable* table : tables) {
        for (const auto& column : table->Columns) {
            if (!column->Visible)
                continue;
            const QString path = GetColumnPath(*column);
            if (column->GroupType == 1)
                addGroup(u'[' + path + u']');
            if (column->GroupType != 2)
                continue;
            for (const TAggregate& aggregate : aggregates) {
                if (column->AggType & aggregate.Bit)
                    selectList += u',' + LineBreak + QString::fromUtf16(aggregate.Function) +
                                  QStringLiteral("(Base__.[") + path + QStringLiteral("]) AS [") +
                                  path + QString::fromUtf16(aggregate.Suffix) + u']';
            }
        }
        // Only links through a selector carry display columns in the select.
        for (const auto& link : table->Links) {
            if (!link->Visible || !link->Selector)
                continue;
            if (link->Selector->GroupType == 1)
                addGroup(u'[' + GetColumnPath(*link->Selector) + QStringLiteral("@INF]"));
            if (link->GroupType == 1)
                addGroup(u'[' + GetColumnPath(*link) + QStringLiteral("@INF]"));
        }
    }
    // With nothing selected the text is empty, and OpenResult then leaves the query closed.
    if (selectList.isEmpty())
        return {};
    // mid(1) drops the leading comma; without grouped columns the query has no group by and
    // returns a single aggregate row.
    QString sql = QStringLiteral("select ") + selectList.mid(1) + QStringLiteral(" from (") + base +
                  QStringLiteral(") Base__ ");
    if (!groupList.isEmpty())
        sql += QStringLiteral("group by ") + groupList.mid(1);
    return sql;
}

TADOQuery& TRegister::OpenResult(const QString& filter, bool selectAll, bool grouped) {
    TADOQuery& query = *resultQuery_;
    const TControlsDisabled quiet(query);
    // The open query is reused only when the filter and selectAll are unchanged, neither this call
    // nor the last one is grouped, and the query is active.
    if (filter == FilterText && !grouped && !Grouped && selectAll == resultSelectAll_ &&
        query.Active())
        return query;
    FilterText = filter;
    Grouped = grouped;
    resultSelectAll_ = selectAll;
    query.Close();
    QString sql = GetSelectSQL(selectAll);
    if (!filter.isEmpty() && !sql.isEmpty())
        sql += QStringLiteral(" where ") + SQLOf(DatabaseId).FilterMarker() + u' ' + filter;
    if (grouped)
        sql = GetGroupSQL(sql);
    query.SQL().SetText(sql);
    if (sql.isEmpty())
        return query;
    query.Open();
    DressFields(query);
    return query;
}

// Every field with a column takes part in the ordering, even when hidden. Fields without a visible
// column are hidden. A link or selector key field is hidden but labelled, while its "@INF" display
// field is formatted and shown. Root columns are labelled by DisplayLabel or LocalName, others by
// JoinedColumnLabel.
void TRegister::DressFields(TADOQuery& query) const {
    TFieldOrder order;
    for (TField* field : std::vector<TField*>(query.Fields())) {
        const TMetaColumn* column = FindColumn(field->FieldName());
        if (column)
            order.Add(column->Ord, field);
        if (!column || !column->Visible) {
            field->SetVisible(false);
            continue;
        }
        const bool display = field->FieldName().toUpper().contains(QStringLiteral("@INF"));
        if (!display && IsLinkOrSelector(*column)) {
            field->SetVisible(false);
            field->SetDisplayLabel(column->LocalName);
            continue;
        }
        ApplyDisplayFormat(*field, *column);
        if (!column->VisibleInGrid)
            field->SetTag(-1);
        if (column->Table == Root)
            field->SetDisplayLabel(column->DisplayLabel.isEmpty() ? column->LocalName
                                                                  : column->DisplayLabel);
        else
            field->SetDisplayLabel(JoinedColumnLabel(*column));
    }
    order.Apply();
}
