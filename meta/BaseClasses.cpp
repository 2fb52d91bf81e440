#include "meta/BaseClasses.h"

#include "connect/Connect.h"
#include "sql/SQLGenerator.h"


#include <algorithm>

namespace {

// An "Ord" left NULL sorts the column after every numbered one.
constexpr int UnorderedOrd = 100000;

// When the connection has no generator this returns null, and every caller then takes its Default
// path.
TSQLGenerator* Generator() {
    return ConnectInfo().CurrentSQLGenerator();
}

TSQLGeneratorMD* MetaGenerator() {
    return ConnectInfo().CurrentMetaSQLGenerator();
}

bool IsWordChar(QChar c, QStringView wordChars) {
    return c.isLetterOrNumber() || wordChars.contains(c);
}

// The match ignores case, and the characters on both sides must not be word characters. Example:
// with wordChars "_", "Acc" matches in "Acc.Name" at 0 but not in "Acc_1". mid clamps at the end
// of the text, so a word longer than what remains simply fails the compare.
bool IsWholeWordAt(const QString& text, qsizetype pos, const QString& word, QStringView wordChars) {
    if (QStringView(text).mid(pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
        return false;
    const qsizetype end = pos + word.size();
    const bool startsWord = pos == 0 || !IsWordChar(text[pos - 1], wordChars);
    const bool endsWord = end >= text.size() || !IsWordChar(text[end], wordChars);
    return startsWord && endsWord;
}

// A single left-to-right pass: replaced text is never rescanned. With dollarKeepsName, "$name" is
// written as the bare name without any whole-word check. Example: name "Acc", replacement "a1":
// "Acc.id + $acc.x" becomes "a1.id + Acc.x". An empty replacement only strips the dollars.
QString ReplaceName(const QString& text, const QString& name, const QString& replacement,
                    QStringView wordChars, bool dollarKeepsName) {
    if (name.isEmpty())
        return text;
    QString result;
    qsizetype pos = 0;
    while (pos < text.size()) {
        if (dollarKeepsName && text[pos] == u'$' &&
            QStringView(text).mid(pos + 1, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
            result += name;
            pos += 1 + name.size();
        } else if (!replacement.isEmpty() && IsWholeWordAt(text, pos, name, wordChars)) {
            result += replacement;
            pos += name.size();
        } else {
            result += text[pos++];
        }
    }
    return result;
}

// Create is virtual, so the copy has the source's dynamic type. Table is set before Assign because
// TMetaLink::Assign reads its owner table to set up a copied register link table.
template <class T> std::unique_ptr<T> CopyOf(const T& source, TMetaTable* owner) {
    std::unique_ptr<T> copy(static_cast<T*>(source.Create().release()));
    copy->Table = owner;
    copy->Assign(source);
    return copy;
}

// The returned pointer stays valid while the element stays in the list, since vector growth moves
// the unique_ptr and not the object.
template <class T, class Base>
T* Append(std::vector<std::unique_ptr<Base>>& list, TMetaTable* owner) {
    auto column = std::make_unique<T>();
    column->Table = owner;
    T* result = column.get();
    list.push_back(std::move(column));
    return result;
}

template <class List> TMetaColumn* FindByName(const List& list, const QString& name) {
    for (const auto& column : list) {
        if (column->Name.compare(name, Qt::CaseInsensitive) == 0)
            return column.get();
    }
    return nullptr;
}

// Searches plain columns, then links, then selectors, and compares names without case. A name
// found in more than one list resolves to the first list that has it.
TMetaColumn* FindInLists(const std::vector<std::unique_ptr<TMetaColumn>>& columns,
                         const std::vector<std::unique_ptr<TMetaLink>>& links,
                         const std::vector<std::unique_ptr<TMetaSelector>>& selectors,
                         const QString& name) {
    if (TMetaColumn* column = FindByName(columns, name))
        return column;
    if (TMetaColumn* link = FindByName(links, name))
        return link;
    return FindByName(selectors, name);
}

// Readers of optional columns: an absent column leaves the default.
void ReadString(const TMetaRow& row, const QString& name, QString& field, bool trim = false) {
    if (row.HasField(name))
        field = trim ? row.AsString(name).trimmed() : row.AsString(name);
}

void ReadInteger(const TMetaRow& row, const QString& name, int& field) {
    if (row.HasField(name))
        field = row.AsInteger(name);
}

void ReadBoolean(const TMetaRow& row, const QString& name, bool& field) {
    if (row.HasField(name))
        field = row.AsBoolean(name);
}

void ReadVariant(const TMetaRow& row, const QString& name, QVariant& field) {
    if (row.HasField(name))
        field = row.Value(name);
}

// Readers of columns whose NULL means "keep the default" as well.
bool HasValue(const TMetaRow& row, const QString& name) {
    return row.HasField(name) && !row.IsNull(name);
}

void ReadStringNotNull(const TMetaRow& row, const QString& name, QString& field) {
    if (HasValue(row, name))
        field = row.AsString(name);
}

void ReadIntegerNotNull(const TMetaRow& row, const QString& name, int& field) {
    if (HasValue(row, name))
        field = row.AsInteger(name);
}

void ReadBooleanNotNull(const TMetaRow& row, const QString& name, bool& field) {
    if (HasValue(row, name))
        field = row.AsBoolean(name);
}

QString Bracketed(const QString& name) {
    return u'[' + name + u']';
}

// The key test of a joined table; the usual "id" key stays unbracketed.
QString KeyEquals(const TMetaTable& table) {
    // Example: an IdFieldName of "ID" or empty gives ".id = ", and "Code" gives ".[Code] = ". The
    // caller puts the alias in front.
    if (table.IdFieldName.isEmpty() || table.IdFieldName.compare(u"id", Qt::CaseInsensitive) == 0)
        return QStringLiteral(".id = ");
    return u'.' + Bracketed(table.IdFieldName) + QStringLiteral(" = ");
}

// Drops the temporary table only when tempdb has it, so the text can run ahead of every
// re-creation.
QString TempTableDropSQL(const QString& name) {
    return QStringLiteral("IF EXISTS (SELECT 1 FROM tempdb..sysobjects where id = "
                          "object_id('tempdb..") +
           name + QStringLiteral("'))") + QStringLiteral(" DROP TABLE ") + name;
}

} // namespace

// Keeps "$name" as the bare name; see ReplaceName.
QString ReplaceTableName(const QString& text, const QString& name, const QString& replacement,
                         QStringView wordChars) {
    return ReplaceName(text, name, replacement, wordChars, true);
}

QString ReplaceWholeWord(const QString& text, const QString& word, const QString& replacement,
                         QStringView wordChars) {
    return ReplaceName(text, word, replacement, wordChars, false);
}

// A dotted name counts as already qualified and is left as it is; any other name is bracketed.
QString QualifiedTableName(const QString& name) {
    return name.contains(u'.') ? name : Bracketed(name);
}

// Walks up through register tables reached by links, prefixing each link's name. Example: column
// "Sum" whose register table hangs from link "Acc", whose table hangs from link "Bank", with
// separator "." gives "Bank.Acc.Sum". The walk stops at a table that is not a register table or
// has no Link.
QString ColumnPathOf(const TMetaColumn& column, const QString& separator) {
    QString path = column.Name;
    const auto* table = dynamic_cast<const TMetaRegisterTable*>(column.Table);
    const TMetaLink* link = table ? table->Link : nullptr;
    while (link) {
        path = link->Name + separator + path;
        table = dynamic_cast<const TMetaRegisterTable*>(link->Table);
        link = table ? table->Link : nullptr;
    }
    return path;
}

// ---------------------------------------------------------------- TMetaObject

void TMetaObject::LoadFromDataSet(const TMetaRow& row) {
    // These columns are read unconditionally. Name and LocalName are trimmed; Description is kept
    // as written.
    Id = row.AsInteger(QStringLiteral("id"));
    ParentId = row.AsInteger(QStringLiteral("Parent_ID"));
    Name = row.AsString(QStringLiteral("Name")).trimmed();
    LocalName = row.AsString(QStringLiteral("LocalName")).trimmed();
    Description = row.AsString(QStringLiteral("Description"));
    DefaultLevel = row.AsInteger(QStringLiteral("DefaultLevel"));
    IsUser = row.AsBoolean(QStringLiteral("IsUser"));
    CategoryId = row.AsInteger(QStringLiteral("Category_ID"));
}

QString TMetaObject::GetExpressionSQL() const {
    return {};
}

void TMetaObject::Assign(const TMetaObject& source) {
    Id = source.Id;
    ParentId = source.ParentId;
    Name = source.Name;
    LocalName = source.LocalName;
    Description = source.Description;
    DefaultLevel = source.DefaultLevel;
    IsUser = source.IsUser;
    CategoryId = source.CategoryId;
}

// ---------------------------------------------------------------- TMetaColumn

void TMetaColumn::LoadFromDataSet(const TMetaRow& row) {
    // Base fields come first. Absent optional columns keep whatever the object already holds.
    // Visible, unlike its neighbours, is read unconditionally. An absent Ord keeps its value,
    // while a NULL Ord becomes UnorderedOrd. A Status outside 0..3 is ignored.
    TMetaObject::LoadFromDataSet(row);
    ReadString(row, QStringLiteral("DisplayLabel"), DisplayLabel, true);
    ReadInteger(row, QStringLiteral("ConstraintByColumn"), ConstraintByColumn);
    const QString ord = QStringLiteral("Ord");
    if (row.HasField(ord))
        Ord = row.IsNull(ord) ? UnorderedOrd : row.AsInteger(ord);
    Visible = row.AsBoolean(QStringLiteral("Visible"));
    ReadBoolean(row, QStringLiteral("VisibleInFilter"), VisibleInFilter);
    ReadBoolean(row, QStringLiteral("VisibleInGrid"), VisibleInGrid);
    ReadBoolean(row, QStringLiteral("Required"), Required);
    const QString status = QStringLiteral("Status");
    if (row.HasField(status)) {
        const int value = row.AsInteger(status);
        if (value >= 0 && value <= 3)
            Status = static_cast<unsigned char>(value);
    }
    ReadString(row, QStringLiteral("WhereSQL"), WhereSQL);
    ReadString(row, QStringLiteral("GSQL"), GSQL, true);
    ReadInteger(row, QStringLiteral("Length"), Length);
    ReadInteger(row, QStringLiteral("ColumnsTypes_ID"), ColumnTypeId);
    ReadString(row, QStringLiteral("DisplayFormat"), DisplayFormat);
    ReadVariant(row, QStringLiteral("MinValue"), MinValue);
    ReadVariant(row, QStringLiteral("MaxValue"), MaxValue);
    ReadBoolean(row, QStringLiteral("AllowChange"), AllowChange);
}

QString TMetaColumn::GetExpressionSQL() const {
    return {};
}

// The owning table is not copied: the list that receives the copy sets it.
void TMetaColumn::Assign(const TMetaObject& source) {
    TMetaObject::Assign(source);
    // A source of another kind copies only the TMetaObject part.
    const auto* column = dynamic_cast<const TMetaColumn*>(&source);
    if (!column)
        return;
    DisplayLabel = column->DisplayLabel;
    ConstraintByColumn = column->ConstraintByColumn;
    GroupType = column->GroupType;
    AggType = column->AggType;
    ToX = column->ToX;
    Qualified = column->Qualified;
    Ord = column->Ord;
    Visible = column->Visible;
    VisibleInFilter = column->VisibleInFilter;
    VisibleInGrid = column->VisibleInGrid;
    Required = column->Required;
    Status = column->Status;
    WhereSQL = column->WhereSQL;
    GSQL = column->GSQL;
    Length = column->Length;
    ColumnTypeId = column->ColumnTypeId;
    DisplayFormat = column->DisplayFormat;
    MinValue = column->MinValue;
    MaxValue = column->MaxValue;
    AllowChange = column->AllowChange;
}

std::unique_ptr<TMetaColumn> TMetaColumn::Create() const {
    return std::make_unique<TMetaColumn>();
}

QString TMetaColumn::GetFieldSQL() const {
    if (TSQLGenerator* generator = Generator())
        return generator->ColumnRef(*this);
    return DefaultFieldSQL();
}

// Example: a qualified column "Sum" of table "Acc" with alias "a" gives "[a].[Sum]". Without
// Qualified or an owner table it gives "[Sum]".
QString TMetaColumn::DefaultFieldSQL() const {
    if (!Qualified || !Table)
        return Bracketed(Name);
    const QString& tableName = Table->Alias.isEmpty() ? Table->Name : Table->Alias;
    return Bracketed(tableName) + u'.' + Bracketed(Name);
}

// ------------------------------------------------------------ TMetaCalcColumn

void TMetaCalcColumn::LoadFromDataSet(const TMetaRow& row) {
    // CalcSQL is required; JoinSQL is optional.
    TMetaColumn::LoadFromDataSet(row);
    CalcSQL = row.AsString(QStringLiteral("CalcSQL"));
    ReadString(row, QStringLiteral("JoinSQL"), JoinSQL);
}

QString TMetaCalcColumn::GetExpressionSQL() const {
    if (TSQLGenerator* generator = Generator())
        return generator->CalcExpressionSQL(*this);
    return ExpandedExpression(MetaWordChars);
}

void TMetaCalcColumn::Assign(const TMetaObject& source) {
    TMetaColumn::Assign(source);
    if (const auto* column = dynamic_cast<const TMetaCalcColumn*>(&source)) {
        CalcSQL = column->CalcSQL;
        JoinSQL = column->JoinSQL;
    }
}

std::unique_ptr<TMetaColumn> TMetaCalcColumn::Create() const {
    return std::make_unique<TMetaCalcColumn>();
}

QString TMetaCalcColumn::GetFieldSQL() const {
    if (TSQLGenerator* generator = Generator())
        return generator->CalcColumnRef(*this);
    return Bracketed(Name);
}

QString TMetaCalcColumn::GetJoinSQL() const {
    if (TSQLGenerator* generator = Generator())
        return generator->CalcJoinSQL(*this);
    return ExpandedJoin(MetaWordChars);
}

// CalcSQL is wrapped in parentheses, and the owner table's name is replaced by its alias. Example:
// CalcSQL "Acc.Sum*2", Name "Acc", Alias "a" gives "(a.Sum*2)". With no alias the name stays and
// only the "$" prefixes are dropped.
QString TMetaCalcColumn::ExpandedExpression(QStringView wordChars) const {
    const QString expression = u'(' + CalcSQL + u')';
    if (!Table)
        return expression;
    return ReplaceTableName(expression, Table->Name, Table->Alias, wordChars);
}

// The same replacement as ExpandedExpression, but the text is not wrapped in parentheses.
QString TMetaCalcColumn::ExpandedJoin(QStringView wordChars) const {
    if (!Table)
        return JoinSQL;
    return ReplaceTableName(JoinSQL, Table->Name, Table->Alias, wordChars);
}

// -------------------------------------------------------------- TMetaSelector

TMetaSelector::TMetaSelector() = default;
TMetaSelector::~TMetaSelector() = default;

void TMetaSelector::LoadFromDataSet(const TMetaRow& row) {
    TMetaColumn::LoadFromDataSet(row);
    CalcSQL = row.AsString(QStringLiteral("CalcSQL"));
}

QString TMetaSelector::GetExpressionSQL() const {
    if (TSQLGenerator* generator = Generator())
        return generator->SelectorTablesSQL(*this);
    return DefaultExpressionSQL();
}

// Tables are rebuilt through AddTable, so each copy points back to this selector.
// TMetaTable::Assign leaves Selector untouched.
void TMetaSelector::Assign(const TMetaObject& source) {
    TMetaColumn::Assign(source);
    const auto* selector = dynamic_cast<const TMetaSelector*>(&source);
    if (!selector)
        return;
    CalcSQL = selector->CalcSQL;
    Tables.clear();
    for (const auto& table : selector->Tables)
        AddTable()->Assign(*table);
}

std::unique_ptr<TMetaColumn> TMetaSelector::Create() const {
    return std::make_unique<TMetaSelector>();
}

// Sets the back-pointer to this selector. The pointer returned stays valid while the table stays
// in Tables.
TMetaTable* TMetaSelector::AddTable() {
    Tables.push_back(std::make_unique<TMetaTable>());
    Tables.back()->Selector = this;
    return Tables.back().get();
}

// Lists the selector's table objects. Example: tables with ids 5 and 7 give "... where id in
// (5,7)".
QString TMetaSelector::DefaultExpressionSQL() const {
    QStringList ids;
    for (const auto& table : Tables)
        ids << QString::number(table->Id);
    return QStringLiteral("select [_objects].id, [_objects].LocalName as [Name], [_objects].Del "
                          "from [_objects] where id in (") +
           ids.join(u',') + u')';
}

// ------------------------------------------------------------------ TMetaLink

TMetaLink::TMetaLink() = default;

TMetaLink::~TMetaLink() {
    FreeLinkTable();
}

// Deletes the table only when it is owned. A table given by SetLinkTable belongs to the caller.
// The pointer is reset either way, and OwnsLinkTable is left for the caller to set.
void TMetaLink::FreeLinkTable() {
    if (OwnsLinkTable)
        delete LinkTable;
    LinkTable = nullptr;
}

// The owned link table, Selector and IsInner are reset before loading. The other optional fields
// keep their previous values when their column is absent. Selector is later matched by SelectorId,
// as TMetaTable::Assign does for copies.
void TMetaLink::LoadFromDataSet(const TMetaRow& row) {
    FreeLinkTable();
    Selector = nullptr;
    IsInner = false;
    TMetaColumn::LoadFromDataSet(row);
    LinkTableId = row.AsInteger(QStringLiteral("Link_Table_ID"));
    SelectorId = row.AsInteger(QStringLiteral("Selector_ID"));
    ReadBoolean(row, QStringLiteral("IsInner"), IsInner);
    ReadString(row, QStringLiteral("CalcSQL"), CalcSQL);
    ReadString(row, QStringLiteral("JoinSQL"), JoinSQL);
    ReadInteger(row, QStringLiteral("LineRight_id"), LineRightId);
    ReadString(row, QStringLiteral("AliasForLinkTable"), AliasForLinkTable);
}

QString TMetaLink::GetExpressionSQL() const {
    return {};
}

// Selector still points at the source's selector until TMetaTable::Assign re-points it. The link
// table is copied deeply and owned, even when the source only borrowed it.
void TMetaLink::Assign(const TMetaObject& source) {
    TMetaColumn::Assign(source);
    const auto* link = dynamic_cast<const TMetaLink*>(&source);
    if (!link)
        return;
    FreeLinkTable();
    Selector = link->Selector;
    LinkTableId = link->LinkTableId;
    SelectorId = link->SelectorId;
    IsInner = link->IsInner;
    CalcSQL = link->CalcSQL;
    JoinSQL = link->JoinSQL;
    LineRightId = link->LineRightId;
    Constraints = link->Constraints;
    AliasForLinkTable = link->AliasForLinkTable;
    OwnsLinkTable = true;
    if (!link->LinkTable)
        return;
    // A register link table gets Link set to this link and ParentTable set to this link's owner,
    // which CopyOf assigned before calling Assign.
    if (dynamic_cast<const TMetaRegisterTable*>(link->LinkTable)) {
        auto* table = new TMetaRegisterTable;
        table->Link = this;
        table->ParentTable = dynamic_cast<TMetaRegisterTable*>(Table);
        LinkTable = table;
    } else {
        LinkTable = new TMetaTable;
    }
    LinkTable->Assign(*link->LinkTable);
}

std::unique_ptr<TMetaColumn> TMetaLink::Create() const {
    return std::make_unique<TMetaLink>();
}

// A calculated link has its table name replaced by the bracketed alias reference and is wrapped
// twice. Example: CalcSQL "Acc.Code", table "Acc", alias reference "[a]" gives "(([a].Code))".
QString TMetaLink::GetFieldSQL() const {
    if (CalcSQL.isEmpty() || !Table)
        return TMetaColumn::GetFieldSQL();
    return u'(' +
           ReplaceTableName(u'(' + CalcSQL + u')', Table->Name, Table->GetAliasRef(),
                            MetaWordChars) +
           u')';
}

QString TMetaLink::GetLinkSelectSQL(bool allRows, bool keepFilter) const {
    return LinkTable ? LinkTable->GetSelectSQL(allRows, keepFilter) : QString();
}

// The new table is owned; any previously owned table is deleted first.
TMetaTable* TMetaLink::CreateLinkTable() {
    FreeLinkTable();
    LinkTable = new TMetaTable;
    OwnsLinkTable = true;
    return LinkTable;
}

// The table is borrowed: this link will never delete it.
void TMetaLink::SetLinkTable(TMetaTable* table) {
    FreeLinkTable();
    LinkTable = table;
    OwnsLinkTable = false;
}

QString TMetaLink::GetLinkJoinSQL() const {
    if (TSQLGenerator* generator = Generator())
        return generator->LinkJoinSQL(*this);
    return DefaultLinkJoinSQL();
}

QString TMetaLink::GetLinkFieldsSQL(int mode) const {
    if (TSQLGenerator* generator = Generator())
        return generator->LinkFieldsSQL(*this, mode);
    return DefaultLinkFieldsSQL(mode);
}

QString TMetaLink::GetSelectorNameSQL() const {
    if (TSQLGenerator* generator = Generator())
        return generator->SelectorNameSQL(*this);
    return DefaultSelectorNameSQL();
}

QString TMetaLink::GetLinkDisplaySQL() const {
    if (TSQLGenerator* generator = Generator())
        return generator->LinkDisplaySQL(*this);
    return DefaultLinkDisplaySQL();
}

// A selector takes precedence over LinkTable: there is one left join per selector table, each
// keyed on this link's field. An inner join also demands Del = 0 and always compares ".id".
// Example: table "Acc", alias "a", field "[Acc_ID]" gives " left join [Acc] AS [a] on [a].id =
// [Acc_ID]". With neither a selector nor a link table the result is empty.
QString TMetaLink::DefaultLinkJoinSQL() const {
    QString join;
    if (Selector) {
        for (const auto& table : Selector->Tables) {
            const QString alias = Bracketed(table->Alias);
            join += QStringLiteral(" left join ") + QualifiedTableName(table->Name) +
                    QStringLiteral(" AS ") + alias + QStringLiteral(" on ") + alias +
                    KeyEquals(*table) + GetFieldSQL();
        }
    } else if (LinkTable) {
        const QString alias = Bracketed(LinkTable->Alias);
        const QString target = QualifiedTableName(LinkTable->Name) + QStringLiteral(" AS ") + alias;
        if (IsInner) {
            join = QStringLiteral("  inner join ") + target + QStringLiteral(" on (") + alias +
                   QStringLiteral(".id = ") + GetFieldSQL() + QStringLiteral(" and ") + alias +
                   QStringLiteral(".Del = 0)");
        } else {
            join = QStringLiteral(" left join ") + target + QStringLiteral(" on ") + alias +
                   KeyEquals(*LinkTable) + GetFieldSQL();
        }
    }
    return join;
}

// Mode 1 leaves out the link's own calculated field and the selector's field and keeps only the
// "@INF" name columns. Each piece starts with a comma, and mid(1) drops the first one; nothing
// added gives an empty string.
QString TMetaLink::DefaultLinkFieldsSQL(int mode) const {
    QString fields;
    if (mode != 1 && !CalcSQL.isEmpty())
        fields += u',' + GetFieldSQL();
    if (Selector) {
        if (mode != 1)
            fields += u',' + Selector->GetFieldSQL();
        const QString selectorName = GetSelectorNameSQL();
        if (!selectorName.isEmpty())
            fields += u',' + selectorName + QStringLiteral(" AS ") +
                      Bracketed(Selector->Name + QStringLiteral("@INF"));
    }
    const QString display = GetLinkDisplaySQL();
    if (!display.isEmpty())
        fields +=
            u',' + display + QStringLiteral(" AS ") + Bracketed(Name + QStringLiteral("@INF"));
    return fields.mid(1);
}

// A subquery that looks up the LocalName of the object the selector field holds.
QString TMetaLink::DefaultSelectorNameSQL() const {
    if (!Selector)
        return {};
    return QStringLiteral("(select [_objects].LocalName from [_objects] where id = ") +
           Selector->GetFieldSQL() + u')';
}

// A CASE picks the display of the table whose id equals the selector's value. Example: tables 5
// and 7 give " case  when <sel> = 5 then <d5> when <sel> = 7 then <d7> end ". There is no ELSE, so
// any other value gives NULL.
QString TMetaLink::DefaultLinkDisplaySQL() const {
    if (Selector) {
        QString cases = QStringLiteral(" case ");
        for (const auto& table : Selector->Tables)
            cases += QStringLiteral(" when ") + Selector->GetFieldSQL() + QStringLiteral(" = ") +
                     QString::number(table->Id) + QStringLiteral(" then ") + table->GetDisplaySQL();
        return cases + QStringLiteral(" end ");
    }
    return LinkTable ? LinkTable->GetDisplaySQL() : QString();
}

// ----------------------------------------------------------------- TMetaParam

QString TMetaParam::GetSQLValue() const {
    // The value's text goes into the batch as written, so a string value must already carry its
    // own quotes. An invalid value gives NULL.
    return Value.isValid() ? Value.toString() : QStringLiteral("NULL");
}

std::unique_ptr<TMetaParam> TMetaParam::Create() const {
    return std::make_unique<TMetaParam>();
}

void TMetaParam::Assign(const TMetaParam& source) {
    Name = source.Name;
    Macro = source.Macro;
    Value = source.Value;
    DefaultValue = source.DefaultValue;
}

// ----------------------------------------------------------------- TMetaTable

TMetaTable::TMetaTable() = default;
TMetaTable::~TMetaTable() = default;

// PrepareSQL is parsed as soon as it is read. NeedPrepare is read after it and becomes false when
// PrepareSQL is empty, so this order matters. Parameters accumulate, since ParseParams skips names
// it already has.
void TMetaTable::LoadFromDataSet(const TMetaRow& row) {
    TMetaObject::LoadFromDataSet(row);
    LineInfo = row.AsString(QStringLiteral("LineInfo"));
    IsTree = row.AsBoolean(QStringLiteral("IsTree"));
    HaveHistory = row.AsBoolean(QStringLiteral("HaveHistory"));
    SelectOnlyChild = row.AsBoolean(QStringLiteral("SelectOnlyChild"));
    ReadStringNotNull(row, QStringLiteral("IdFieldName"), IdFieldName);
    ReadStringNotNull(row, QStringLiteral("ParentIdFieldName"), ParentIdFieldName);
    ReadStringNotNull(row, QStringLiteral("ClassName"), ClassName);
    const QString prepareSQL = QStringLiteral("PrepareSQL");
    if (row.HasField(prepareSQL)) {
        PrepareSQL = row.AsString(prepareSQL);
        ParseParams();
    }
    const QString needPrepare = QStringLiteral("NeedPrepare");
    if (row.HasField(needPrepare))
        NeedPrepare = row.AsBoolean(needPrepare) && !PrepareSQL.isEmpty();
    ReadBooleanNotNull(row, QStringLiteral("UseDel"), UseDel);
    ReadIntegerNotNull(row, QStringLiteral("MigrationStyle"), MigrationStyle);
}

QString TMetaTable::GetExpressionSQL() const {
    return {};
}

// The selector a table belongs to is an owner relation and is not copied.
void TMetaTable::Assign(const TMetaObject& source) {
    TMetaObject::Assign(source);
    const auto* table = dynamic_cast<const TMetaTable*>(&source);
    if (!table)
        return;
    // All four lists are emptied first, so a repeated Assign does not append to the old contents.
    Columns.clear();
    Links.clear();
    Selectors.clear();
    Params.clear();
    for (const auto& column : table->Columns)
        Columns.push_back(CopyOf(*column, this));
    for (const auto& selector : table->Selectors)
        Selectors.push_back(CopyOf(*selector, this));
    for (const auto& link : table->Links)
        Links.push_back(CopyOf(*link, this));
    for (const auto& param : table->Params) {
        Params.push_back(param->Create());
        Params.back()->Assign(*param);
    }
    LineInfo = table->LineInfo;
    Alias = table->Alias;
    IsTree = table->IsTree;
    HaveHistory = table->HaveHistory;
    SelectOnlyChild = table->SelectOnlyChild;
    IdFieldName = table->IdFieldName;
    ParentIdFieldName = table->ParentIdFieldName;
    ClassName = table->ClassName;
    SubstituteName = table->SubstituteName;
    NeedPrepare = table->NeedPrepare;
    PrepareSQL = table->PrepareSQL;
    OnPrepare = table->OnPrepare;
    UseDel = table->UseDel;
    ExtraFields = table->ExtraFields;
    MigrationStyle = table->MigrationStyle;
    // Re-points each copied link at the copied selector with the same Id; the last match wins. A
    // link with no match is left with no selector.
    for (const auto& link : Links) {
        link->Selector = nullptr;
        for (const auto& selector : Selectors) {
            if (selector->Id == link->SelectorId)
                link->Selector = selector.get();
        }
    }
    // The copied parameters already carry every macro name, so this adds only names not yet
    // present.
    ParseParams();
}

QString TMetaTable::GetSelectSQL(bool allRows, bool keepFilter) const {
    if (TSQLGenerator* generator = Generator())
        return generator->BuildDictionarySelect(*this, allRows, keepFilter);
    return DefaultSelectSQL(allRows, keepFilter);
}

TMetaColumn* TMetaTable::AddColumn() {
    return Append<TMetaColumn>(Columns, this);
}

// Calculated columns share the Columns list with plain ones and are told apart by dynamic_cast, as
// DefaultDisplaySQL and SaveWorkingCopySQL do.
TMetaCalcColumn* TMetaTable::AddCalcColumn() {
    return Append<TMetaCalcColumn>(Columns, this);
}

TMetaLink* TMetaTable::AddLink() {
    return Append<TMetaLink>(Links, this);
}

TMetaSelector* TMetaTable::AddSelector() {
    return Append<TMetaSelector>(Selectors, this);
}

TMetaColumn* TMetaTable::FindColumn(const QString& name) const {
    return FindInLists(Columns, Links, Selectors, name);
}

// This asks the metadata generator, not the SQL generator. Without one, LineInfo, when set, takes
// precedence over the column-based display.
QString TMetaTable::GetDisplaySQL() const {
    if (TSQLGeneratorMD* generator = MetaGenerator())
        return generator->TableDisplaySQL(*this);
    return LineInfo.isEmpty() ? DefaultDisplaySQL() : LineInfoDisplaySQL();
}

QString TMetaTable::GetAliasRef() const {
    if (TSQLGenerator* generator = Generator())
        return generator->TableRef(*this);
    return DefaultAliasRef();
}

QString TMetaTable::DefaultAliasRef() const {
    return Bracketed(Alias.isEmpty() ? Name : Alias);
}

// Looks at no more than the first four entries of Columns and skips calculated ones, so fewer than
// four may appear. Each piece casts a column to varchar with NULL as '' and starts with the " + '
// ' + " joiner. Cutting the first 8 characters removes both "+" signs of the first joiner. No
// usable column gives an empty string.
QString TMetaTable::DefaultDisplaySQL() const {
    QString display;
    const size_t count = std::min<size_t>(4, Columns.size());
    for (size_t i = 0; i < count; ++i) {
        const TMetaColumn& column = *Columns[i];
        if (dynamic_cast<const TMetaCalcColumn*>(&column))
            continue;
        display += QStringLiteral(" + ' ' + ") + QStringLiteral(" IsNull(cast(") +
                   column.GetFieldSQL() + QStringLiteral(" as varchar), '')") + LineBreak;
    }
    return display.mid(8);
}

// The table's name becomes its alias where it qualifies a column; a word
// after a dot is a column, even one named as its table ("Course.Course").
QString TMetaTable::LineInfoDisplaySQL() const {
    QString display;
    for (qsizetype pos = 0; pos < LineInfo.size();) {
        // Example: Name "Course", Alias "c", LineInfo "Course.Course + Course.Name" gives
        // "c.Course + c.Name". With no alias, LineInfo is copied unchanged.
        const bool qualifier = pos == 0 || LineInfo[pos - 1] != u'.';
        if (qualifier && !Alias.isEmpty() && IsWholeWordAt(LineInfo, pos, Name, MetaWordChars)) {
            display += Alias;
            pos += Name.size();
        } else {
            display += LineInfo[pos++];
        }
    }
    return display;
}

QString TMetaTable::DefaultSelectSQL(bool allRows, bool keepFilter) const {
    const QString alias = Bracketed(Alias);
    QString select = QStringLiteral("select ");
    for (const QString& field : ExtraFields)
        select += alias + u'.' + field + u',';
    select += u' ' + alias + u'.' + IdFieldName + QStringLiteral(", ");
    if (UseDel)
        select += alias + QStringLiteral(".Del, ");
    select += GetDisplaySQL() + QStringLiteral(" AS [Name] ");
    if (IsTree)
        select += QStringLiteral(", ") + alias + u'.' + ParentIdFieldName;
    select += QStringLiteral(" from ") + QualifiedTableName(Name) + QStringLiteral(" AS ") + alias;
    if (allRows && !keepFilter)
        return select;
    select += QStringLiteral(" where /*Filter*/ 1 = 1 ");
    if (!allRows && UseDel)
        select += QStringLiteral(" and ") + alias + QStringLiteral(".[Del] = 0");
    return select;
}

void TMetaTable::ParseParams() {
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = PrepareSQL.indexOf(QStringLiteral("/*"), pos);
        if (open < 0)
            return;
        const qsizetype close = PrepareSQL.indexOf(QStringLiteral("*/"), open + 2);
        if (close < 0)
            return;
        pos = close + 2;
        const QString inner = PrepareSQL.mid(open + 2, close - open - 2);
        const qsizetype dollar = inner.indexOf(u'$');
        if (dollar < 0)
            continue;
        const QString name = inner.mid(dollar + 1);
        const bool known = std::any_of(Params.begin(), Params.end(), [&](const auto& param) {
            return param->Name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (name.isEmpty() || known)
            continue;
        auto param = std::make_unique<TMetaParam>();
        param->Name = name;
        param->Macro = PrepareSQL.mid(open, pos - open);
        if (dollar > 0)
            param->DefaultValue = inner.left(dollar);
        Params.push_back(std::move(param));
    }
}

// OnPrepare runs first, so it can set parameter values before they are substituted. Every
// occurrence of each macro is replaced, ignoring case, working through the parameters in reverse
// order. The @IsEmpty declaration put in front gives the batch 1 or 0 to test.
QString TMetaTable::BuildPrepareBatch(bool isEmpty) {
    if (OnPrepare)
        OnPrepare(*this, isEmpty);
    QString batch = PrepareSQL;
    for (auto param = Params.rbegin(); param != Params.rend(); ++param)
        batch.replace((*param)->Macro, (*param)->GetSQLValue(), Qt::CaseInsensitive);
    return QStringLiteral("declare @IsEmpty bit\r\n") +
           (isEmpty ? QStringLiteral("set @IsEmpty = 1\r\n")
                    : QStringLiteral("set @IsEmpty = 0\r\n")) +
           batch;
}

// Does nothing and returns false unless NeedPrepare is set. A name starting with '#' is a
// temporary table, which is dropped before the batch re-creates it. The batch text is handed back
// only when asked for.
bool TMetaTable::Prepare(const TSQLExecutor& execute, bool isEmpty, QString* batch) {
    if (!NeedPrepare)
        return false;
    const QString text = BuildPrepareBatch(isEmpty);
    if (Name.startsWith(u'#'))
        execute(TempTableDropSQL(Name));
    execute(text);
    if (batch)
        *batch = text;
    return true;
}

// Example: Name "Acc" with key "Bank_ID" gives "#Acc_Bank_ID"; a blank key gives "#Acc".
QString TMetaTable::WorkingCopyName(const QString& keyColumn) const {
    QString name = u'#' + Name;
    if (!keyColumn.trimmed().isEmpty())
        name += u'_' + keyColumn;
    return name;
}

// Points SubstituteName at the working copy and sets up a prepare that drops the copy, selects
// rows into it, and adds a primary key on id and default 0 for del. No key column copies every
// non-deleted row. A key value copies the owner's non-deleted rows. A key column without a value
// copies no rows, leaving an empty copy with the same columns. The default field list tags every
// copied row with IsOldRow = 1. PrepareSQL is replaced without calling ParseParams.
void TMetaTable::MakeWorkingCopy(const QString& keyColumn, const QVariant& keyValue,
                                 const QString& fieldList) {
    SubstituteName = WorkingCopyName(keyColumn);
    NeedPrepare = true;
    const QString copy = Bracketed(SubstituteName);
    const QString table = Bracketed(Name);
    QString condition;
    if (keyColumn.trimmed().isEmpty())
        condition = QStringLiteral(" where ") + table + QStringLiteral(".Del = 0 ");
    else if (keyValue.isValid() && !keyValue.isNull())
        condition = QStringLiteral(" where ") + table + QStringLiteral(".Del = 0 and ") + table +
                    u'.' + Bracketed(keyColumn) + QStringLiteral(" = ") +
                    QString::number(keyValue.toInt());
    else
        condition = QStringLiteral(" where 1 = 0 ");
    const QString fields =
        fieldList.trimmed().isEmpty() ? QStringLiteral("*, CAST(1 AS BIT) AS IsOldRow") : fieldList;
    PrepareSQL = TempTableDropSQL(copy) + LineBreak + QStringLiteral(" select ") + fields +
                 QStringLiteral(" into ") + copy + QStringLiteral(" from ") + table + condition +
                 LineBreak + QStringLiteral(" alter table ") + copy +
                 QStringLiteral(" add primary key (id), default 0 for del ");
}

// The written columns are the plain columns, the links without CalcSQL, the selectors and the four
// stamp columns. The batch can clear IsOldRow on every row so that all of them insert as new, and
// it stamps the key value on each row when a key column is given. It then updates the table's rows
// with IsOldRow = 1 from the copy by id. Finally it inserts the copy's rows whose IsOldRow is 0 or
// NULL and that are not deleted.
QString TMetaTable::SaveWorkingCopySQL(const QString& keyColumn, bool markOld,
                                       const QVariant& keyValue) const {
    const QString copy = Bracketed(WorkingCopyName(keyColumn));
    const QString table = Bracketed(Name);
    QStringList names;
    for (const auto& column : Columns) {
        if (!dynamic_cast<const TMetaCalcColumn*>(column.get()))
            names << column->Name;
    }
    for (const auto& link : Links) {
        if (link->CalcSQL.isEmpty())
            names << link->Name;
    }
    for (const auto& selector : Selectors)
        names << selector->Name;
    QString columns;
    QString assignments;
    for (const QString& name : names) {
        columns += Bracketed(name) + u',';
        assignments +=
            Bracketed(name) + QStringLiteral(" = ") + copy + u'.' + Bracketed(name) + u',';
    }
    columns += QStringLiteral("[Editor], [Creator], [DateEdit], [DateCreate]");
    QStringList stamps;
    for (const char16_t* stamp : {u"Editor", u"Creator", u"DateEdit", u"DateCreate"}) {
        const QString name = QString::fromUtf16(stamp);
        stamps << Bracketed(name) + u'=' + copy + u'.' + Bracketed(name);
    }
    assignments += stamps.join(u',');

    QString batch;
    if (markOld)
        batch += QStringLiteral(" update ") + copy + QStringLiteral(" set IsOldRow = 0 ");
    // Without a key column there is no owner id to stamp on the copied rows.
    if (!keyColumn.trimmed().isEmpty())
        batch += QStringLiteral(" update ") + copy + QStringLiteral(" set ") + LineBreak +
                 Bracketed(keyColumn) + QStringLiteral(" = ") + QString::number(keyValue.toInt()) +
                 LineBreak;
    batch += QStringLiteral(" UPDATE ") + table + QStringLiteral(" SET ") + LineBreak +
             assignments + LineBreak + QStringLiteral(" FROM ") + table + QStringLiteral(" JOIN ") +
             copy + QStringLiteral(" ON ") + table + QStringLiteral(".id = ") + copy +
             QStringLiteral(".id") + LineBreak + QStringLiteral(" WHERE ISNULL(IsOldRow, 0) = 1 ");
    batch += LineBreak + QStringLiteral(" insert into ") + table + QStringLiteral(" (") + columns +
             u')' + LineBreak + QStringLiteral(" select ") + columns + QStringLiteral(" from ") +
             copy + QStringLiteral(" where IsNull(del,0) = 0 AND ISNULL(IsOldRow, 0) = 0");
    return batch;
}

// A failed write-back must reach the user: the edits would be lost otherwise.
void TMetaTable::SaveWorkingCopy(const TSQLExecutor& execute, const QString& keyColumn,
                                 bool markOld, const QVariant& keyValue) const {
    execute(SaveWorkingCopySQL(keyColumn, markOld, keyValue));
}

// --------------------------------------------------------- TMetaRegisterTable

void TMetaRegisterTable::LoadFromDataSet(const TMetaRow& row) {
    TMetaTable::LoadFromDataSet(row);
    ParentTableId = row.AsInteger(QStringLiteral("Parent_Table_ID"));
    RegTableId = row.AsInteger(QStringLiteral("Reg_Table_ID"));
    LinkColumnId = row.AsInteger(QStringLiteral("Link_Column_ID"));
}

// The base copy runs first. Link and ParentTable are not copied here; TMetaLink::Assign sets them
// for a link's own table.
void TMetaRegisterTable::Assign(const TMetaObject& source) {
    TMetaTable::Assign(source);
    if (const auto* table = dynamic_cast<const TMetaRegisterTable*>(&source)) {
        ParentTableId = table->ParentTableId;
        RegTableId = table->RegTableId;
        LinkColumnId = table->LinkColumnId;
    }
}

// ------------------------------------------------------------- TMetaProcedure

TMetaColumn* TMetaProcedure::FindColumn(const QString& name) const {
    // The same lookup order as TMetaTable: plain columns, then links, then selectors.
    return FindInLists(Columns, Links, Selectors, name);
}

// -------------------------------------------------------------- TMetaMenuItem

void TMetaMenuItem::LoadFromDataSet(const TMetaRow& row) {
    // Every menu column is read unconditionally, so each must be present in the row.
    TMetaObject::LoadFromDataSet(row);
    ModuleId = row.AsInteger(QStringLiteral("Module_ID"));
    ExecuteObjectId = row.AsInteger(QStringLiteral("ExecuteObject_ID"));
    Ord = row.AsInteger(QStringLiteral("Ord"));
    IsDefaultItem = row.AsBoolean(QStringLiteral("isDefaultItem"));
    BrowserFormId = row.AsInteger(QStringLiteral("BrowserForm_ID"));
    EditFormId = row.AsInteger(QStringLiteral("EditForm_ID"));
}
