/*
 * Builds SQL text from metadata: register, table and dictionary selects, filter conditions, period
 * lists and the queries that read the metadata tables themselves. TResultIDs keeps a sorted,
 * duplicate-free list of ids, reports each change through OnChange, and renders as "(1,2,3)" for
 * the IN conditions that InListCondition writes. TSQLGenerator composes its selects from
 * TMetaTable links and columns, always reading each piece (table reference, brackets, join, column
 * path) through small methods that mostly pass on to the Default* methods of the metadata objects.
 * TSQLGeneratorMD writes the queries against _objects, _columns, _RegistersTables and related
 * tables, each one limited through ConfigCondition to the objects of ConfigurationId.
 */
#include "sql/SQLGenerator.h"

#include "connect/Connect.h"
#include "meta/BaseClasses.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Period bounds come as "dd.mm.yyyy" (the program's date form) or ISO.
QDate PeriodDate(const QString& text) {
    // The "d.M.yyyy" form accepts one or two digit day and month; the ISO form is tried only when
    // this fails.
    QDate date = QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
    if (!date.isValid())
        date = QDate::fromString(text.trimmed(), Qt::ISODate);
    // Neither form matched: throws std::invalid_argument quoting the untrimmed text, which aborts
    // PeriodRowsSQL for the whole list of periods.
    if (!date.isValid())
        throw std::invalid_argument(
            QStringLiteral("Неверная дата периода: \"%1\"").arg(text).toStdString());
    return date;
}

QString JoinedLines(const QStringList& lines) {
    return lines.join(LineBreak);
}

// "( condition )", or with the given negation in front.
QString Negated(const QString& condition, bool negate, const QString& notText) {
    // An empty condition gives empty text even when negate is set, so no bare "not ( )" can
    // appear.
    if (condition.isEmpty())
        return {};
    // The negation text brings its own opening parenthesis, so both branches close with " )": "x
    // in (1)" negated with " not ( " becomes " not ( x in (1) )".
    return negate ? notText + condition + QStringLiteral(" )")
                  : QStringLiteral("( ") + condition + QStringLiteral(" )");
}

} // namespace

// Doubles every single quote, then wraps the text in quotes: it's becomes 'it''s'.
QString QuotedStr(const QString& text) {
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

// databaseId -1 means the generator of the current connection; when no generator is found, a
// default TSQLGenerator gives the ODBC escape form.
QString FormatDateLiteral(int databaseId, const QDateTime& value) {
    const TConnectInfo& info = ConnectInfo();
    const TSQLGenerator* generator =
        databaseId == -1 ? info.CurrentSQLGenerator() : info.SQLGeneratorOf(databaseId);
    return generator ? generator->FormatDate(value) : TSQLGenerator().FormatDate(value);
}

// ----------------------------------------------------------------- TResultIDs

TResultIDs::TResultIDs() {
    // Room for 100 ids up front; the vector grows past that as needed.
    items_.reserve(100);
}

// Calls OnChange only when a handler is set.
void TResultIDs::Changed(int id, TChangeKind kind) {
    if (OnChange)
        OnChange(id, kind);
}

void TResultIDs::Add(int id) {
    // items_ stays sorted ascending, so the insertion point comes from a binary search; an id
    // already present is ignored and no change is reported.
    const auto place = std::lower_bound(items_.begin(), items_.end(), id);
    if (place != items_.end() && *place == id)
        return;
    items_.insert(place, id);
    Changed(id, ckAdded);
}

void TResultIDs::Remove(int id) {
    // An absent id is ignored and no change is reported.
    const int index = IndexOf(id);
    if (index < 0)
        return;
    items_.erase(items_.begin() + index);
    Changed(id, ckRemoved);
}

void TResultIDs::Clear() {
    // Reports once with id -1 whatever the count, even when the list was already empty.
    items_.clear();
    Changed(-1, ckCleared);
}

// Binary search over the sorted items_; the result is the position among stored ids, or -1 when
// absent.
int TResultIDs::IndexOf(int id) const {
    const auto place = std::lower_bound(items_.begin(), items_.end(), id);
    if (place == items_.end() || *place != id)
        return -1;
    return static_cast<int>(place - items_.begin());
}

QString TResultIDs::AsText() const {
    // An empty list gives empty text rather than "()".
    if (items_.empty())
        return {};
    QStringList ids;
    for (int id : items_)
        ids << QString::number(id);
    // Ids come out ascending whatever order they were added in: adding 3 then 1 gives "(1,3)".
    return u'(' + ids.join(u',') + u')';
}

void TResultIDs::LoadFromText(const QString& text) {
    // Clearing first means a short or malformed text leaves the list empty, and a ckCleared notice
    // is sent in every case.
    Clear();
    // Fewer than two characters cannot hold the opening and closing bracket.
    if (text.size() < 2)
        return;
    std::vector<int> ids;
    // The first and last characters are dropped as the brackets without being checked; "(5, 2)"
    // yields the pieces "5" and " 2", trimmed before conversion.
    for (const QString& piece : text.mid(1, text.size() - 2).split(u',')) {
        bool ok = false;
        ids.push_back(piece.trimmed().toInt(&ok));
        // Any piece that is not an integer, including the single empty piece of "()", stops the
        // load before anything is added, leaving the list empty.
        if (!ok)
            return;
    }
    // Adding through Add keeps the order, drops duplicates and reports each new id once.
    for (int id : ids)
        Add(id);
}

void TResultIDs::Assign(const TResultIDs& source) {
    // Copies the ids as they are; OnChange is not called.
    items_ = source.items_;
}

// -------------------------------------------------------------- TSQLGenerator

TSQLGenerator::~TSQLGenerator() = default;

// Inserted after "where" by BuildDictionarySelect; BuildTableSelect writes the same marker text
// literally.
QString TSQLGenerator::FilterMarker() const {
    return QStringLiteral("/*Filter*/");
}

QString TSQLGenerator::BoolLiteral(bool value) const {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Builds the select list of a register: for the root either its .* or the key expression, then the
// visible columns, link keys and selector display fields, then recursively the fields of every
// linked table, which are never treated as root.
QString TSQLGenerator::RegisterFieldList(const TMetaTable& table, bool isRoot, bool selectAll,
                                         const QString& rootKey) const {
    QString fields;
    const QString separator = u',' + LineBreak;
    // Only the root starts with text; a nested table starts empty, and since every later item is
    // prefixed with the separator, its list can be appended straight after the parent's.
    if (isRoot)
        fields = selectAll ? TableRef(table) + QStringLiteral(".*") + LineBreak : rootKey;
    // Deleting, restoring and painting deleted rows read the row's Del, which
    // is no column of the metadata.
    if (isRoot && !selectAll && table.UseDel)
        fields += separator + TableRef(table) + QStringLiteral(".Del");
    // Plain columns and link keys are listed unless the root's .* already brings them; calculated
    // columns are listed in every case because .* cannot hold them.
    const bool listPlain = !isRoot || !selectAll;
    for (const auto& column : table.Columns) {
        if (!column->Visible)
            continue;
        // Each column is aliased by its path as ColumnPath builds it, in square brackets.
        const QString alias = QStringLiteral(" AS ") + Bracket(ColumnPath(*column));
        if (dynamic_cast<const TMetaCalcColumn*>(column.get()))
            fields += separator + column->GetExpressionSQL() + alias;
        else if (listPlain)
            fields += separator + column->GetFieldSQL() + alias;
    }
    for (const auto& link : table.Links) {
        if (link->LinkTable && listPlain)
            fields += separator + link->GetFieldSQL() + QStringLiteral(" AS ") +
                      Bracket(ColumnPath(*link));
        // A visible link with a selector adds two fields: the selector's name SQL and the link's
        // display SQL, both aliased with their path plus "@INF".
        if (link->Visible && link->Selector)
            fields += separator + SelectorNameSQL(*link) + QStringLiteral(" as ") +
                      Bracket(ColumnPath(*link->Selector) + QStringLiteral("@INF")) + u',' +
                      LinkDisplaySQL(*link) + QStringLiteral(" as ") +
                      Bracket(ColumnPath(*link) + QStringLiteral("@INF"));
    }
    // A second pass, so the fields of linked tables follow all of this table's own fields.
    for (const auto& link : table.Links) {
        if (link->LinkTable)
            fields += RegisterFieldList(*link->LinkTable, false, selectAll, {}) + LineBreak;
    }
    return fields;
}

// Collects join clauses depth first: each visible link's join followed at once by the joins inside
// its linked table, then the joins of calculated columns that carry JoinSQL.
QString TSQLGenerator::RegisterJoins(TMetaTable& table, const TMetaTable& root) const {
    QString joins;
    for (const auto& link : table.Links) {
        if (!link->Visible)
            continue;
        // Links below the root are made outer joins by clearing IsInner before their join text is
        // built, which changes the metadata itself and is why the table is taken non-const.
        if (&table != &root)
            link->IsInner = false;
        joins += LineBreak + LinkJoinSQL(*link);
        if (link->LinkTable)
            joins += RegisterJoins(*link->LinkTable, root);
    }
    for (const auto& column : table.Columns) {
        const auto* calc = dynamic_cast<const TMetaCalcColumn*>(column.get());
        if (calc && !calc->JoinSQL.isEmpty())
            joins += LineBreak + CalcJoinSQL(*calc);
    }
    return joins;
}

// When the root has a SubstituteName, each whole-word occurrence of its Name in the finished SQL
// is replaced by it, word bounds being set by SQLWordChars.
QString TSQLGenerator::Substituted(const QString& sql, const TMetaTable& root) {
    if (root.SubstituteName.isEmpty())
        return sql;
    return ReplaceWholeWord(sql, root.Name, root.SubstituteName, SQLWordChars);
}

QString TSQLGenerator::BuildRegisterSelect(TMetaRegisterTable& root, bool selectAll) const {
    // The root table, with its alias when there is one, starts the from text that the joins are
    // appended to.
    QString from = Bracket(root.Name);
    if (!root.Alias.isEmpty())
        from += u' ' + Bracket(root.Alias);
    from += RegisterJoins(root, root);
    const QString key = TableRef(root) + u'.' + root.IdFieldName;
    const QString sql = QStringLiteral("select ") + u' ' +
                        RegisterFieldList(root, true, selectAll, key) + QStringLiteral(" from ") +
                        LineBreak + QStringLiteral("/*Join_b*/") + LineBreak + from + LineBreak +
                        QStringLiteral("/*Join_e*/");
    return Substituted(sql, root);
}

QString TSQLGenerator::LinkDisplaySQL(const TMetaLink& link) const {
    return link.DefaultLinkDisplaySQL();
}

// Extra select items that follow ref.*: every link's fields in mode 1, then either the four
// history audit fields or, when asked for, the calculated columns; each item begins with a
// separator.
QString TSQLGenerator::TableSelectFields(const TMetaTable& table, bool history,
                                         bool includeCalcColumns) const {
    const QString separator = u',' + LineBreak;
    QString fields;
    for (const auto& link : table.Links) {
        const QString linkFields = LinkFieldsSQL(*link, 1);
        if (!linkFields.isEmpty())
            fields += separator + linkFields;
    }
    // The history branch returns early, so calculated columns are never listed for history.
    if (history) {
        const QString ref = TableRef(table);
        // The creator and editor logins are read through the joins aliased c and e that
        // BuildTableSelect adds for history.
        return fields + separator + ref + QStringLiteral(".[DateCreate] AS [DateCreate@SYS], ") +
               LineBreak + ref + QStringLiteral(".[DateEdit] AS [DateEdit@SYS], ") + LineBreak +
               QStringLiteral("[c].[Login] AS [Creator@SYS], ") + LineBreak +
               QStringLiteral("[e].[Login] AS [Editor@SYS]");
    }
    if (!includeCalcColumns)
        return fields;
    for (const auto& column : table.Columns) {
        if (dynamic_cast<const TMetaCalcColumn*>(column.get()))
            fields += separator + column->GetExpressionSQL() + QStringLiteral(" AS ") +
                      column->GetFieldSQL();
    }
    return fields;
}

QString TSQLGenerator::HistoryJoin(const TMetaTable& table, const QString& stamp,
                                   const QString& alias) const {
    // Left join of _users under the alias on the table's stamp column: stamp "Creator" with alias
    // "c" gives " left join _users AS c on <ref>.[Creator] = c.id ".
    return QStringLiteral(" left join _users AS ") + alias + QStringLiteral(" on ") +
           TableRef(table) + QStringLiteral(".[") + stamp + QStringLiteral("] = ") + alias +
           QStringLiteral(".id ");
}

QString TSQLGenerator::TableName(const TMetaTable& table, bool history) const {
    // History rows come from the table of the same name with a "_History" suffix.
    return Bracket(history ? table.Name + QStringLiteral("_History") : table.Name);
}

QString TSQLGenerator::BuildTableSelect(const TMetaTable& table, bool history, bool includeDeleted,
                                        bool includeCalcColumns) const {
    // A table without a LocalName gives no select at all.
    if (table.LocalName.isEmpty())
        return {};
    const QString ref = TableRef(table);
    QString joins;
    // Every link is joined here, visible or not, unlike RegisterJoins.
    for (const auto& link : table.Links)
        joins += LinkJoinSQL(*link) + LineBreak;
    // Calculated-column joins are added only when those columns are selected, and never for
    // history.
    if (!history && includeCalcColumns) {
        for (const auto& column : table.Columns) {
            const auto* calc = dynamic_cast<const TMetaCalcColumn*>(column.get());
            if (calc && !calc->JoinSQL.isEmpty())
                joins += calc->GetJoinSQL() + LineBreak;
        }
    }
    if (history)
        joins += HistoryJoin(table, QStringLiteral("Creator"), QStringLiteral("c")) +
                 HistoryJoin(table, QStringLiteral("Editor"), QStringLiteral("e"));
    // "1 = 1" after the filter marker lets every further condition be appended as " and ...".
    QString sql = QStringLiteral("select ") + ref + QStringLiteral(".*") +
                  TableSelectFields(table, history, includeCalcColumns) + LineBreak +
                  QStringLiteral("from ") + TableName(table, history) + QStringLiteral(" AS ") +
                  Bracket(table.Alias) + LineBreak + joins + LineBreak +
                  QStringLiteral(" where /*Filter*/ 1 = 1 ");
    // Deleted rows are left out only for current data of tables that use Del and only when
    // includeDeleted is false.
    if (!history && !includeDeleted && table.UseDel)
        sql += QStringLiteral(" and ") + ref + QStringLiteral(".[Del] = 0 ");
    return Substituted(sql, table);
}

QString TSQLGenerator::BuildDictionarySelect(const TMetaTable& table, bool allRows,
                                             bool keepFilter) const {
    const QString ref = TableRef(table);
    // Dictionary rows: id, Del and the table's display SQL aliased [Name], plus parent_id for tree
    // tables.
    QString sql = QStringLiteral("select ") + ref + QStringLiteral(".id, ") + ref +
                  QStringLiteral(".Del, ") + table.GetDisplaySQL() + QStringLiteral(" AS [Name] ");
    if (table.IsTree)
        sql += QStringLiteral(", ") + ref + QStringLiteral(".parent_id");
    sql += QStringLiteral(" from ") + Bracket(table.Name) + QStringLiteral(" AS ") + ref;
    // All rows without keepFilter gives no where clause and no filter marker.
    if (allRows && !keepFilter)
        return sql;
    sql += QStringLiteral(" where ") + FilterMarker() + QStringLiteral(" 1 = 1 ");
    // Otherwise deleted rows are hidden, unless allRows keeps them while still leaving the marker
    // in place.
    if (!allRows)
        sql += QStringLiteral(" and ") + ref + QStringLiteral(".[Del] = 0");
    return sql;
}

QString TSQLGenerator::CleanSQL(const QString& text) const {
    // Returns the text unchanged.
    return text;
}

QString TSQLGenerator::FormatDate(const QDateTime& value) const {
    // Any time of day other than exact midnight gives an ODBC timestamp escape { ts '...' };
    // midnight gives a date escape { d '...' }.
    if (value.time() != QTime(0, 0))
        return QStringLiteral("{ ts '") + value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
               QStringLiteral("' }");
    return QStringLiteral("{ d '") + value.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral("' }");
}

QString TSQLGenerator::ColumnPath(const TMetaColumn& column) const {
    return ColumnPathOf(column, QStringLiteral("."));
}

QString TSQLGenerator::LinkJoinSQL(const TMetaLink& link) const {
    return link.DefaultLinkJoinSQL();
}

QString TSQLGenerator::SelectorNameSQL(const TMetaLink& link) const {
    return link.DefaultSelectorNameSQL();
}

QString TSQLGenerator::SelectorTablesSQL(const TMetaSelector& selector) const {
    return selector.DefaultExpressionSQL();
}

QString TSQLGenerator::LiveRowCondition(const TMetaTable& table) const {
    // Live rows are those with Del = 0.
    return TableRef(table) + QStringLiteral(".Del = 0");
}

QString TSQLGenerator::LinkFieldsSQL(const TMetaLink& link, int mode) const {
    return link.DefaultLinkFieldsSQL(mode);
}

QString TSQLGenerator::ColumnRef(const TMetaColumn& column) const {
    return column.DefaultFieldSQL();
}

QString TSQLGenerator::CalcColumnRef(const TMetaCalcColumn& column) const {
    // A calculated column is referred to by its bracketed name only, without a table reference.
    return Bracket(column.Name);
}

QString TSQLGenerator::CalcExpressionSQL(const TMetaCalcColumn& column) const {
    return column.ExpandedExpression(SQLWordChars);
}

QString TSQLGenerator::CalcJoinSQL(const TMetaCalcColumn& column) const {
    return column.ExpandedJoin(SQLWordChars);
}

QString TSQLGenerator::TableRef(const TMetaTable& table) const {
    return table.DefaultAliasRef();
}

QString TSQLGenerator::Bracket(const QString& name) const {
    return u'[' + name + u']';
}

// One union row per start, paired by index with ends: rowHead, a label "from - to" closed by a
// quote, DateFrom and DateTo literals or NULL, then rowTail; rowHead must open the label's string
// literal.
QString TSQLGenerator::PeriodRowsSQL(const QStringList& starts, const QStringList& ends,
                                     const QString& rowHead, const QString& rowTail) const {
    QStringList rows;
    // This dotted form is used only for the label; the date fields go through FormatDate.
    const QString dateForm = QStringLiteral("yyyy.MM.dd");
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const QString start = starts[i].trimmed();
        // A missing end, like a blank one, leaves the period open: the label part is empty and
        // DateTo is NULL.
        const QString end = ends.value(i).trimmed();
        const QDate from = start.isEmpty() ? QDate() : PeriodDate(start);
        const QDate to = end.isEmpty() ? QDate() : PeriodDate(end);
        // The label shows the day before the end, treating the end bound as exclusive, while
        // DateTo keeps the end itself; an end on the first of a month is labelled with the last
        // day of the previous month.
        QString row = rowHead + (from.isValid() ? from.toString(dateForm) : QString()) +
                      QStringLiteral(" - ") +
                      (to.isValid() ? to.addDays(-1).toString(dateForm) : QString()) +
                      QStringLiteral("' as range, ");
        // startOfDay gives midnight, so FormatDate writes the date escape rather than a timestamp.
        row += from.isValid() ? FormatDate(from.startOfDay()) + QStringLiteral(" as DateFrom, ")
                              : QStringLiteral("NULL as DateFrom, ");
        row += to.isValid() ? FormatDate(to.startOfDay()) + QStringLiteral(" as DateTo ")
                            : QStringLiteral("NULL as DateTo ");
        rows << row + rowTail;
    }
    return rows.join(LineBreak + QStringLiteral(" union ") + LineBreak);
}

QString TSQLGenerator::PeriodListSQL(const QStringList& starts, const QStringList& ends) const {
    // " select '" opens each row's label literal; no tail follows the date fields.
    return PeriodRowsSQL(starts, ends, QStringLiteral(" select '"), {});
}

// Gives "field in (ids)", with orNull "(field in (...)) or field is null", or only the null test
// when there are no ids; no ids and no orNull gives empty text.
QString TSQLGenerator::InListCondition(const QString& field, const TResultIDs& ids, bool negate,
                                       bool orNull) const {
    QString condition;
    if (ids.Count() > 0)
        condition = field + QStringLiteral(" in ") + ids.AsText();
    if (orNull) {
        const QString isNull = field + QStringLiteral(" is null ");
        condition = condition.isEmpty() ? isNull
                                        : u'(' + condition + u')' + QStringLiteral(" or ") + isNull;
    }
    return Negated(condition, negate, QStringLiteral(" not ( "));
}

QString TSQLGenerator::LikeCondition(const QString& field, const QString& text, bool negate,
                                     bool orNull, bool prefixOnly) const {
    // Blank text gives no like part, leaving only the null test when orNull is set.
    const QString value = text.trimmed();
    QString condition;
    if (!value.isEmpty()) {
        condition = prefixOnly ? field + QStringLiteral("/*b*//*c*/ like ") +
                                     QuotedStr(value + u'%') + QStringLiteral("/*c*/")
                               : field + QStringLiteral("/*c*/ like ") +
                                     QuotedStr(u'%' + value + u'%') + QStringLiteral("/*c*/");
    }
    if (orNull) {
        const QString isNull = field + QStringLiteral(" /*e*/ is null ");
        condition = condition.isEmpty() ? isNull
                                        : u'(' + condition + u')' + QStringLiteral(" or ") + isNull;
    }
    return Negated(condition, negate, QStringLiteral(" /*n*/ not ( "));
}

QString TSQLGenerator::EqualsIdCondition(const QString& field, const TMetaObject& object) const {
    // Compares the field with the object's numeric Id, so no quoting is needed.
    return field + QStringLiteral(" = ") + QString::number(object.Id);
}

QString TSQLGenerator::KeyRef(const TMetaTable& table, const QString& prefix) const {
    // The key column falls back to "id" when IdFieldName is empty; the prefix comes first, so ","
    // gives ", <ref>.id".
    const QString key = table.IdFieldName.isEmpty() ? QStringLiteral("id") : table.IdFieldName;
    return prefix + u' ' + TableRef(table) + u'.' + key;
}

QString TSQLGenerator::ConstraintByColumnCondition(const QString& alias, int columnId,
                                                   int sourceValue) const {
    // Starts with " and (" so it is appended to an existing where clause; keeps only ids listed in
    // _ConstraintByColumn for this column id and source value.
    return QStringLiteral(" and (") + alias +
           QStringLiteral(".[id] in (select column_id from dbo._ConstraintByColumn cc ") +
           QStringLiteral(" join _objects o on o.id = cc.object_id ") +
           QStringLiteral(" where object_id = ") + QString::number(columnId) +
           QStringLiteral(" and Source_column_id = ") + QString::number(sourceValue) +
           QStringLiteral("))");
}

// ------------------------------------------------------------ TSQLGeneratorMD

TSQLGeneratorMD::~TSQLGeneratorMD() = default;

QString TSQLGeneratorMD::ConfigCondition(const QString& alias) const {
    // -1 selects objects with no configuration; any other id compares equal, so 5 gives
    // "o.Configuration_ID = 5".
    if (ConfigurationId == -1)
        return alias + QStringLiteral(".Configuration_ID IS NULL");
    return alias + QStringLiteral(".Configuration_ID = ") + QString::number(ConfigurationId);
}

QString TSQLGeneratorMD::PathSeparator() const {
    return QStringLiteral(".");
}

// A Latin first letter opens an object by Name, anything else by LocalName;
// a configuration always names its objects by Name.
QString TSQLGeneratorMD::NameCondition(const QString& name) const {
    const QString trimmed = name.trimmed();
    // Only a ConfigurationId above zero forces Name; otherwise an empty name or a first code point
    // below 123 picks Name, which counts digits and ASCII punctuation as well.
    const bool byName = ConfigurationId > 0 || trimmed.isEmpty() || trimmed[0].unicode() < 123;
    // Both stored columns are trimmed in SQL, as the name is trimmed here, before comparing.
    return (byName ? QStringLiteral(" LTrim(RTrim(Name)) = ")
                   : QStringLiteral(" LTrim(RTrim(LocalName)) = ")) +
           QuotedStr(trimmed);
}

// Left joins the user's rights row for object o and the user's own row as u, which supplies
// IsAdmin; the outer query must alias _objects as o.
QString TSQLGeneratorMD::RightsJoins(int user) const {
    const QString u = QString::number(user);
    return QStringLiteral(" left join _Right_Objects ro on ro.object_id = o.id ") +
           QStringLiteral(" and user_id = ") + u +
           QStringLiteral(" left join _users u on u.id = ") + u;
}

// Register header looked up by name: the object and register rows, the user's right level from
// dbo._GetRightForObject and IsAdmin, for live objects of the current configuration only.
QString TSQLGeneratorMD::RegisterHeaderSQL(int user, const QString& name) const {
    return QStringLiteral("select o.*, r.*,  dbo._GetRightForObject(o.id, ") +
           QString::number(user) + QStringLiteral(" ) Level, ") +
           QStringLiteral(" u.IsAdmin from _objects o ") +
           QStringLiteral(" join _Registers r on o.id = r.object_id ") + RightsJoins(user) +
           QStringLiteral(" where o.Del = 0 and ") + ConfigCondition(QStringLiteral("o")) +
           QStringLiteral(" AND ") + NameCondition(name);
}

// The register's live tables with their parent table, register-table id and link column.
QString TSQLGeneratorMD::RegisterTablesSQL(int registerId) const {
    return QStringLiteral(" select o.*, t.*, rt.Parent_id Parent_Table_ID, rt.id Reg_Table_ID, "
                          "rt.Link_Column_ID  from _RegistersTables rt  join _objects o on o.id = "
                          "rt.Table_id  join _tables t on t.object_id = o.id  where o.Del = 0 and "
                          "Register_id = ") +
           QString::number(registerId) + QStringLiteral(" AND ") +
           ConfigCondition(QStringLiteral("o"));
}

// Columns of all the register's tables together with their register settings from
// _RegistersColumns; without a setting row Visible falls back to 0 and Ord to 1000, and the
// configuration condition applies both inside the table subquery and to the columns.
QString TSQLGeneratorMD::RegisterColumnsSQL(int user, int registerId) const {
    const QString o = ConfigCondition(QStringLiteral("o"));
    return JoinedLines(
        {QStringLiteral("select tab.id TID, o.*, c.LineRight_id, c.IsInner, c.IsCustom, "
                        "c.Required, c.JoinSQL, c.WhereSQL, c.AliasForLinkTable, "),
         QStringLiteral("c.ConstraintByColumn, c.IsSelector, c.MinValue, c.MaxValue, "
                        "c.DisplayFormat, c.AllowChange,"),
         QStringLiteral("c.IsLink, c.IsCalc, c.CalcSQL, c.Link_Table_ID, c.Selector_ID,"),
         QStringLiteral("IsNull(rc.Visible,0) Visible, IsNull(rc.Ord,1000) Ord, tab.table_id, "
                        "dbo._GetVisibleColumnInFilter(") +
             QString::number(user) +
             QStringLiteral(", rc.id) AS VisibleInFilter, rc.VisibleInGrid, rc.Status, "
                            "rc.DisplayLabel"),
         QStringLiteral(", (select top 1 GenerateSQL from _ColumnAutoGenerate where object_id = "
                        "o.id) as GSQL"),
         QStringLiteral("from _objects o"), QStringLiteral("  join"),
         QStringLiteral("  (select rt.id, rt.table_id, rt.Parent_id"),
         QStringLiteral("    from _RegistersTables rt"),
         QStringLiteral("      join _objects o on o.id = rt.Table_id"),
         QStringLiteral("    where o.Del = 0 and Register_id = ") + QString::number(registerId) +
             QStringLiteral(" AND ") + o + QStringLiteral(") tab on tab.table_id = o.parent_id"),
         QStringLiteral("  join _columns c on o.id = c.object_id"),
         QStringLiteral("  left join _RegistersColumns rc on IsNull(rc.Del,0) = 0 and "
                        "rc.Column_ID = o.id  and RegisterTable_ID = tab.id"),
         QStringLiteral("where o.Del = 0 AND ") + o});
}

// Columns of the tables that selector columns of the register's tables point to, with a constant
// Visible 0, Ord -1 and NULL GSQL.
QString TSQLGeneratorMD::SelectorColumnsSQL(int registerId) const {
    const QString o = ConfigCondition(QStringLiteral("o"));
    return JoinedLines(
        {QStringLiteral("select o.*, c.IsInner, c.IsCustom, c.Required, c.ConstraintByColumn, "
                        "c.IsSelector, c.IsLink, c.IsCalc, c.CalcSQL, c.Link_Table_ID, "
                        "c.Selector_ID, c.JoinSQL, c.WhereSQL, c.AliasForLinkTable, "),
         QStringLiteral("cast(0 as bit) Visible, -1 Ord, NULL as GSQL from _objects o"),
         QStringLiteral("join _columns c on o.id = c.object_id"),
         QStringLiteral("where o.Del = 0 AND ") + o + QStringLiteral(" and o.Parent_ID in"),
         QStringLiteral("  (select st.Table_id from _SelectorsTables st"),
         QStringLiteral("    join _objects o on o.id = st.Selector_id"),
         QStringLiteral("    join _columns c on c.object_id = o.id"),
         QStringLiteral("   where o.Parent_ID in (select rt.Table_id from _RegistersTables rt "
                        "join _objects ot on ot.id = rt.Table_id where ot.Del = 0 and "
                        "rt.Register_id = ") +
             QString::number(registerId) + u')',
         QStringLiteral("and o.Del = 0 and c.IsSelector = 1)")});
}

QString TSQLGeneratorMD::RegisterColumnStatusSQL(int registerTableId, int columnId) const {
    // %1 and %2 are filled in order by the two arg calls; lines break with \r\n.
    return QStringLiteral("SELECT RC.ID, ISNULL(RC.Status, 0) AS Status\r\n FROM \r\n   "
                          "_RegistersColumns RC\r\n WHERE \r\n   (RegisterTable_ID = %1) AND \r\n"
                          "   (Column_Id = %2)")
        .arg(registerTableId)
        .arg(columnId);
}

QString TSQLGeneratorMD::DeleteUserColumnSettingsSQL(int user, int registerId) const {
    // Removes one user's column settings for every column of every table of the register.
    return QStringLiteral(" DELETE FROM _RegistersColumnsUserSettings \r\n WHERE \r\n   "
                          "RegisterColumn_ID IN (SELECT RC.ID FROM _RegistersTables RT \r\n"
                          "   JOIN _RegistersColumns RC ON RC.RegisterTable_ID = RT.ID WHERE "
                          "RT.Register_ID = %1) AND \r\n   User_ID = %2 ")
        .arg(registerId)
        .arg(user);
}

QString TSQLGeneratorMD::SelectorTableListSQL(int selectorId) const {
    // Tables attached to the selector through _SelectorsTables, within the current configuration.
    return QStringLiteral(" select * from _objects as o  left join _tables as t on o.id = "
                          "t.object_id  where ") +
           ConfigCondition(QStringLiteral("o")) +
           QStringLiteral(" and o.ID in (select Table_id from _SelectorsTables where "
                          "Selector_id = ") +
           QString::number(selectorId) + u')';
}

QString TSQLGeneratorMD::SingleTableSQL(int tableId) const {
    // One table with zeros in Parent_Table_ID, Reg_Table_ID and Link_Column_ID, so its row has the
    // same column names as those of RegisterTablesSQL.
    return QStringLiteral(" select o.*, t.*, 0 Parent_Table_ID, 0 Reg_Table_ID, 0 Link_Column_ID "
                          "from _objects o    inner join _tables t on t.object_id = o.id  where "
                          "o.ID = ") +
           QString::number(tableId) + QStringLiteral(" and ") +
           ConfigCondition(QStringLiteral("o"));
}

QString TSQLGeneratorMD::DefaultDisplaySQL(const TMetaTable& table) const {
    return table.DefaultDisplaySQL();
}

QString TSQLGeneratorMD::TableDisplaySQL(const TMetaTable& table) const {
    // A table with LineInfo uses that for its display text; otherwise the default display SQL.
    return table.LineInfo.isEmpty() ? DefaultDisplaySQL(table) : table.LineInfoDisplaySQL();
}

QString TSQLGeneratorMD::TableColumnsSQL(int tableId) const {
    // Live columns of one table with TID 0, Visible 0 and Ord -1 as constants.
    return QStringLiteral(
               "select 0 TID, o.*, c.*, cast(0 as bit) Visible, -1 Ord from _objects o "
               "join _columns c on o.id = c.object_id where o.Del = 0 and o.parent_id = ") +
           QString::number(tableId) + QStringLiteral(" and ") +
           ConfigCondition(QStringLiteral("o"));
}

QString TSQLGeneratorMD::DictionaryHeaderSQL(int user, const QString& name) const {
    // Like RegisterHeaderSQL, but joined with _tables for a dictionary.
    return QStringLiteral(" select o.*, t.*,  dbo._GetRightForObject(o.id,  ") +
           QString::number(user) + QStringLiteral(" ) Level, ") +
           QStringLiteral(" u.IsAdmin from _objects o ") +
           QStringLiteral(" join _tables t on o.id = t.object_id ") + RightsJoins(user) +
           QStringLiteral(" where o.Del = 0 and ") + ConfigCondition(QStringLiteral("o")) +
           QStringLiteral(" AND ") + NameCondition(name);
}

QString TSQLGeneratorMD::DictionaryColumnsSQL(int tableId) const {
    const QString t = QString::number(tableId);
    const QString o = ConfigCondition(QStringLiteral("o"));
    // Columns of the table itself, of the tables its plain links point to (links without a
    // selector) and of the live tables of its selector columns, all with Visible 1 and Ord falling
    // back to 1000.
    return JoinedLines(
        {QStringLiteral("select o.*, c.*, cast(1 as bit) Visible, c.LineRight_id, "
                        "IsNull(c.Ord, 1000) Ord, c.ColumnsTypes_ID, c.Length"),
         QStringLiteral(", (select top 1 GenerateSQL from _ColumnAutoGenerate where object_id = "
                        "o.id) as GSQL"),
         QStringLiteral("from _objects o"),
         QStringLiteral("\tjoin _columns c on o.id = c.object_id"),
         QStringLiteral("where o.Del = 0 and ") + o + QStringLiteral(" and (o.Parent_id = ") + t +
             QStringLiteral(" or o.Parent_ID in"),
         QStringLiteral("\t(select Link_Table_id from _objects o join _columns c on o.id = "
                        "c.object_id where ") +
             o + QStringLiteral(" and o.parent_id = ") + t +
             QStringLiteral(" and c.IsLink = 1 and c.Selector_id is NULL"),
         QStringLiteral("\tunion"),
         QStringLiteral("\tselect st.Table_id from _objects o join _columns c on o.id = "
                        "c.object_id join _SelectorsTables st on st.Selector_id = o.id join "
                        "_objects ot on ot.id = st.Table_id and ot.Del = 0 where o.parent_id = ") +
             t,
         QStringLiteral(" and c.IsSelector = 1))")});
}

QString TSQLGeneratorMD::LinkTablesSQL(int tableId) const {
    // The tables that the link columns of the given table point to.
    return JoinedLines({QStringLiteral("select * from _objects AS o "),
                        QStringLiteral(" inner join _tables AS t on o.id = t.object_id "),
                        QStringLiteral("where o.id in"),
                        QStringLiteral("\t(select Link_table_id from _objects as o "),
                        QStringLiteral("   inner join _columns as c on o.id = c.object_id"),
                        QStringLiteral(" where ") + ConfigCondition(QStringLiteral("o")) +
                            QStringLiteral(" and o.parent_id = ") + QString::number(tableId) +
                            QStringLiteral(" and c.IsLink = 1)")});
}

QString TSQLGeneratorMD::MenuItemsSQL(const QString& programFileName) const {
    // The object_id guard gives an empty set with _objects' columns instead of an error when
    // _MenuItems does not exist; the module name is matched by suffix through a leading %.
    return JoinedLines(
        {QStringLiteral("if object_id('_MenuItems') is null"),
         QStringLiteral(" select * from _objects where 1 = 0"), QStringLiteral("else"),
         QStringLiteral(" select o.*, M.* from _objects o"),
         QStringLiteral("   join _MenuItems M on M.Object_Id = o.id"),
         QStringLiteral("   join _objects mo on mo.id = M.Module_ID"),
         QStringLiteral(" where o.Del = 0 and o.ObjectsTypes_id = 10 and mo.Name like ") +
             QuotedStr(u'%' + programFileName) + QStringLiteral(" and ") +
             ConfigCondition(QStringLiteral("o")),
         QStringLiteral(" order by M.Ord")});
}

QString TSQLGeneratorMD::CreatorEditorSQL(int creator, int editor) const {
    // One row holding both logins through Max over case; equal creator and editor ids still give
    // both columns.
    return QStringLiteral(" select \r\n Max(case when id = ") + QString::number(creator) +
           QStringLiteral(" then Login else NULL end) Creator, \r\n") +
           QStringLiteral(" Max(case when id = ") + QString::number(editor) +
           QStringLiteral(" then Login else NULL end) Editor   \r\n") +
           QStringLiteral(" from _users \r\n") + QStringLiteral(" where id in (") +
           QString::number(creator) + u',' + QString::number(editor) + u')';
}

// The server finds the user itself (rights function, login, default option).
QString TSQLGeneratorMD::UserSQL(int candidateId, const QString&) const {
    // Falls through three sources in order: the candidate if dbo._GetUsers lists it, then a live
    // user whose login matches SYSTEM_USER, then the default id in _GlobalOptions; the second
    // parameter is not used.
    return JoinedLines(
        {QStringLiteral("declare @idUser INT, @idReturn INT"),
         QStringLiteral("SELECT @idUser = ") + QString::number(candidateId),
         QStringLiteral("SELECT @idReturn = id FROM _Users WHERE id = @idUser AND id IN (SELECT "
                        "id FROM dbo._GetUsers())"),
         QStringLiteral("IF @idReturn IS NULL SELECT @idReturn = id FROM _Users WHERE Login LIKE "
                        "SYSTEM_USER AND Del = 0"),
         QStringLiteral("IF @idReturn IS NULL SELECT @idReturn = id FROM _Users WHERE id IN "
                        "(SELECT I FROM _GlobalOptions WHERE Name LIKE 'idUserDefault')"),
         QStringLiteral("SELECT Id, Login, Staff_ID FROM _Users"),
         QStringLiteral("WHERE Id = @idReturn")});
}

QString TSQLGeneratorMD::ObjectRightsSQL(int user) const {
    // Right levels of the user for every live object whose type is not 2, 3, 8 or 9.
    return QStringLiteral(
               "select ObjectsTypes_id, Name, LocalName, \r\ndbo._GetRightForObject(o.id, ") +
           QString::number(user) + QStringLiteral(") Level \r\n") +
           QStringLiteral("from _objects o \r\n") +
           QStringLiteral("where o.del = 0 and o.ObjectsTypes_id not in (2,3,8,9)");
}

QString TSQLGeneratorMD::RightInfoSQL(int objectId, int user) const {
    // Reads level, IsAdmin and RFI for one object and user from the _GetObjectRightInfo function.
    return QStringLiteral("select Level, IsAdmin, RFI from _GetObjectRightInfo(") +
           QString::number(objectId) + u',' + QString::number(user) + u')';
}

QString TSQLGeneratorMD::RightCondition(const QString& alias, int user) const {
    // Leading AND for appending; keeps rows on which the user's right level is above zero.
    return QStringLiteral(" AND dbo._GetRightForObject( ") + alias + QStringLiteral(".ID, ") +
           QString::number(user) + QStringLiteral(") > 0");
}

QString TSQLGeneratorMD::NotesSQL(int typeId, int objectId) const {
    // The object's notes of one type with the creator's login, newest first.
    return QStringLiteral(" select n.*, u.Login as UserName \r\n from _Note n \r\n   join _Users u "
                          "on u.id = n.Creator \r\n where n.type_id = ") +
           QString::number(typeId) + QStringLiteral(" and n.object_id = ") +
           QString::number(objectId) + QStringLiteral("\r\n order by n.DateCreate desc ");
}

QString TSQLGeneratorMD::ReportsMenuSQL(int objectId) const {
    const QString id = QString::number(objectId);
    // Three kinds of rows ordered by type then LocalName: the object's report groups (1), one
    // separator row with id -1 (2), and the object's live reports (3), each tbiName being a prefix
    // plus the id.
    return QStringLiteral("SELECT 1 type, id, Name LocalName, 'GroupReport' Name, "
                          "'tbiGroup'+CAST(id AS VARCHAR(20)) AS tbiName FROM _ReportGroups \r\n"
                          "WHERE Del = 0 AND Object_ID = ") +
           id +
           QStringLiteral("\r\nUNION \r\nSELECT 2 type, -1, '', '', 'tbiSep9559' \r\nUNION \r\n"
                          "SELECT 3 type, o.id, o.LocalName, Name, 'tbiReport'+CAST(id AS "
                          "VARCHAR(20)) AS tbiName FROM _Reports r \r\nJOIN _Objects o ON "
                          "r.object_id = o.id \r\nWHERE o.Del = 0 AND Parent_ID = ") +
           id + QStringLiteral("\r\nORDER BY Type, LocalName");
}

QString TSQLGeneratorMD::ReportsOfObjectSQL() const {
    // :object_id is a named parameter still to be bound.
    return QStringLiteral("select *,\r\n(select LocalName from _Objects o where o.id = "
                          "r.object_id) as Name\r\nfrom _reports r\r\nwhere r.object_id = "
                          ":object_id");
}

QString TSQLGeneratorMD::DeleteReportGroupsSQL(int reportId, int objectId) const {
    // T-SQL delete with a join: removes the report's group links only in groups that belong to the
    // given object.
    return QStringLiteral(
               "delete from _ReportsGroups \r\nFROM _ReportsGroups JOIN _ReportGroups "
               "G ON G.ID = _ReportsGroups.Group_ID \r\nwhere _ReportsGroups.Report_ID = ") +
           QString::number(reportId) + QStringLiteral(" AND G.Object_ID = ") +
           QString::number(objectId);
}

QString TSQLGeneratorMD::InsertRightSQL() const {
    // printf-style template whose three %d take the creator, object id and user id in that order;
    // Level is always 2 and DateCreate is the server's current time.
    return QStringLiteral("INSERT INTO _Right_Objects ([Creator], [DateCreate], [Object_ID], "
                          "[User_ID], [Level]) \r\nVALUES(%d, GetDate(), %d, %d, 2)");
}
