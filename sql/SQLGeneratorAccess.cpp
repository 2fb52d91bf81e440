/*
 * Writes the Jet dialect of the SQL generators. TSQLGeneratorAccess builds the selects over user
 * tables and registers, wrapping each join of a chain in parentheses as Jet requires.
 * TSQLGeneratorAccessMD builds fixed queries over the framework's underscore tables. Both only
 * concatenate text, reading the metadata objects (tables, links, selectors, columns) and reusing
 * base helpers such as RegisterFieldList, Substituted, PeriodRowsSQL and ConfigCondition. True is
 * written as -1, comments are stripped, dates go through CDate, and the rights queries are fixed:
 * objects come back at level 2 and the right condition is empty.
 */
#include "sql/SQLGeneratorAccess.h"

#include "meta/BaseClasses.h"
#include "sql/sql_comments.h"

// ------------------------------------------------------- TSQLGeneratorAccess

// Always true, so that a filter condition can follow it directly.
QString TSQLGeneratorAccess::FilterMarker() const {
    return QStringLiteral("'Filter'<>'' and ");
}

QString TSQLGeneratorAccess::BoolLiteral(bool value) const {
    // Jet stores true as -1, the same value the metadata queries below test with "IsLink = -1" and
    // "IsSelector = -1".
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

// Jet wants every join of a chain in its own parentheses:
// ((A left join B on ...) left join C on ...).
QString TSQLGeneratorAccess::NestedJoins(const QString& from, TMetaTable& table,
                                         const TMetaTable& root) const {
    // The text grows step by step, and the recursive call below wraps everything built so far
    // before the linked table's own joins follow. A root A with one plain link to B, where B has
    // no links, returns "(A left join B AS [b] on ...)".
    QString nested = from;
    for (const auto& link : table.Links) {
        // An invisible link adds no join, and because the recursion sits inside this loop, the
        // links of its table are skipped too.
        if (!link->Visible)
            continue;
        // The flag is cleared on the shared link object, so LinkJoinSQL writes a left join for
        // this link from now on, not just in this statement.
        if (&table != &root)
            link->IsInner = false;
        TMetaTable* linkTable = link->LinkTable;
        // A calculated link needs two joins: first the pairing subquery, aliased "c" plus the link
        // name (a link named Owner gives cOwner), matched on Link_id to this table's id; then the
        // target table matched on the pair's id.
        if (!link->CalcSQL.isEmpty() && linkTable) {
            // The link goes through a pairing subquery of (Link_id, id) rows.
            const QString pairs = u'c' + link->Name;
            nested = u'(' + nested + QStringLiteral(" left join ( ") + link->CalcSQL +
                     QStringLiteral(") as ") + pairs + QStringLiteral(" on ") + pairs +
                     QStringLiteral(".Link_id = ") + TableRef(table) + QStringLiteral(".id)") +
                     LineBreak;
            nested = u'(' + nested + QStringLiteral(" left join ") + linkTable->Name +
                     QStringLiteral(" as ") + linkTable->Alias + QStringLiteral(" on ") +
                     linkTable->Alias + QStringLiteral(".id = ") + pairs + QStringLiteral(".id)");
        } else if (link->Selector) {
            // Each possible target of the selector gets its own aliased left join on the same link
            // field, each wrapped separately so the chain stays nested.
            for (const auto& target : link->Selector->Tables) {
                const QString alias = Bracket(target->Alias);
                nested = u'(' + nested + QStringLiteral(" left join ") + Bracket(target->Name) +
                         QStringLiteral(" AS ") + alias + QStringLiteral(" on ") + alias +
                         QStringLiteral(".id = ") + link->GetFieldSQL() + u')';
            }
        } else {
            // A plain join gets no parenthesis here; the wrap comes from the recursive call below.
            // A link with neither selector nor table appends only a line break, because
            // LinkJoinSQL returns empty text for it.
            nested += LineBreak + LinkJoinSQL(*link);
        }
        // The call descends into the linked table with the same root. Since that table is not the
        // root, its links lose IsInner above.
        if (linkTable)
            nested = NestedJoins(u'(' + nested + u')', *linkTable, root);
    }
    // Joins of calculated columns follow all link joins of the table, without their own
    // parentheses.
    for (const auto& column : table.Columns) {
        const auto* calc = dynamic_cast<const TMetaCalcColumn*>(column.get());
        if (calc && !calc->JoinSQL.isEmpty())
            nested += LineBreak + CalcJoinSQL(*calc);
    }
    return nested;
}

QString TSQLGeneratorAccess::BuildRegisterSelect(TMetaRegisterTable& root, bool selectAll) const {
    QString from = Bracket(root.Name);
    if (!root.Alias.isEmpty())
        from += u' ' + Bracket(root.Alias);
    // The root is passed as both table and root, so only its own links can keep an inner join.
    from = NestedJoins(from, root, root);
    // Only this key differs from the server dialect's field list.
    const QString key = TableRef(root) + QStringLiteral(".ID");
    const QString sql = QStringLiteral("select ") + u' ' +
                        RegisterFieldList(root, true, selectAll, key) + QStringLiteral(" from ") +
                        LineBreak + LineBreak + from + LineBreak;
    return Substituted(sql, root);
}

QString TSQLGeneratorAccess::LinkDisplaySQL(const TMetaLink& link) const {
    // A link without a selector shows its table's display expression, or empty text when it has no
    // table.
    if (!link.Selector)
        return link.LinkTable ? link.LinkTable->GetDisplaySQL() : QString();
    QStringList cases;
    // The test uses the selector's field, not the link's. Targets with ids 5 and 7 give "switch(F
    // = 5,D5,F = 7,D7)", and a value matching neither yields Null, as Jet's Switch does.
    for (const auto& target : link.Selector->Tables)
        cases << link.Selector->GetFieldSQL() + QStringLiteral(" = ") +
                     QString::number(target->Id) + u',' + target->GetDisplaySQL();
    return QStringLiteral("switch(") + cases.join(u',') + u')';
}

QString TSQLGeneratorAccess::BuildTableSelect(const TMetaTable& table, bool history,
                                              bool includeDeleted, bool includeCalcColumns) const {
    // A table without a local name gets no statement, and the empty text is returned before any
    // join is built.
    if (table.LocalName.isEmpty())
        return {};
    const QString ref = TableRef(table);
    QString nesting;
    QString joins;
    // Every link opens one parenthesis in front of the table name, and each join closes one. Two
    // links give "from ((T AS [t] join1) join2)". Invisible links count as well, since this loop
    // does not test Visible.
    for (const auto& link : table.Links) {
        nesting += u'(';
        joins += LinkJoinSQL(*link) + u')' + LineBreak;
    }
    // The creator and editor joins come after the closed chain, under the aliases c and e.
    if (history)
        joins += HistoryJoin(table, QStringLiteral("Creator"), QStringLiteral("c")) +
                 HistoryJoin(table, QStringLiteral("Editor"), QStringLiteral("e"));
    // The where clause opens with the same always-true literal as FilterMarker, so further
    // conditions can be appended with " and ".
    QString sql = QStringLiteral("select ") + ref + QStringLiteral(".*") +
                  TableSelectFields(table, history, includeCalcColumns) + LineBreak +
                  QStringLiteral("from ") + nesting + TableName(table, history) +
                  QStringLiteral(" AS ") + Bracket(table.Alias) + LineBreak + joins + LineBreak +
                  QStringLiteral(" where 'Filter'<>''");
    // Deleted rows are dropped only from the plain view. A history select keeps them whatever
    // includeDeleted says.
    if (!history && !includeDeleted)
        sql += QStringLiteral(" and ") + ref + QStringLiteral(".[Del] = 0 ");
    return Substituted(sql, table);
}

// Jet refuses comments.
QString TSQLGeneratorAccess::CleanSQL(const QString& text) const {
    return RemoveSQLComments(text);
}

// The program always runs with the Russian date form, which CDate reads.
QString TSQLGeneratorAccess::FormatDate(const QDateTime& value) const {
    // A value exactly at midnight is written as a date alone, "CDate('dd.MM.yyyy')". Any other
    // time adds " HH:mm:ss" in 24-hour form.
    const QString form = value.time() == QTime(0, 0) ? QStringLiteral("dd.MM.yyyy")
                                                     : QStringLiteral("dd.MM.yyyy HH:mm:ss");
    return QStringLiteral("CDate('") + value.toString(form) + QStringLiteral("')");
}

QString TSQLGeneratorAccess::ColumnPath(const TMetaColumn& column) const {
    // The star separator matches PathSeparator of the metadata generator below.
    return ColumnPathOf(column, QStringLiteral("*"));
}

QString TSQLGeneratorAccess::LinkJoinSQL(const TMetaLink& link) const {
    const QString field = link.GetFieldSQL();
    QString join;
    // The selector joins are chained with no parentheses, so a caller that nests joins wraps the
    // whole chain as one step.
    if (link.Selector) {
        for (const auto& target : link.Selector->Tables) {
            const QString alias = Bracket(target->Alias);
            join += QStringLiteral(" left join ") + Bracket(target->Name) + QStringLiteral(" AS ") +
                    alias + QStringLiteral(" on ") + alias + QStringLiteral(".id = ") + field;
        }
    } else if (const TMetaTable* target = link.LinkTable) {
        const QString alias = Bracket(target->Alias);
        const QString joined = Bracket(target->Name) + QStringLiteral(" AS ") + alias;
        // An inner join also requires the target row not to be deleted, inside the on clause. A
        // left join keeps the row and does not test Del.
        if (link.IsInner)
            join = QStringLiteral("  inner join ") + joined + QStringLiteral(" on (") + alias +
                   QStringLiteral(".id = ") + field + QStringLiteral(" and ") + alias +
                   QStringLiteral(".Del = 0)");
        else
            join = QStringLiteral(" left join ") + joined + QStringLiteral(" on ") + alias +
                   QStringLiteral(".id = ") + field;
    }
    // The text is empty when the link has neither a selector nor a table.
    return join;
}

QString TSQLGeneratorAccess::LiveRowCondition(const TMetaTable& table) const {
    // The text opens with " and ", so it can only follow an existing where clause.
    return QStringLiteral(" and ") + TableRef(table) + QStringLiteral(".Del = 0");
}

// Jet has no select without a table, hence "top 1 ... FROM _Objects".
// Jet knows no schema prefix and no bare JOIN.
QString TSQLGeneratorAccess::ConstraintByColumnCondition(const QString& alias, int columnId,
                                                         int sourceValue) const {
    // Keeps the rows of the alias whose id is listed in _ConstraintByColumn for this column and
    // source value. For columnId 12 and sourceValue 4, these are the rows with object_id 12 and
    // Source_column_id 4. The join to _objects only requires that the column's own object row
    // exists.
    return QStringLiteral(" and (") + alias +
           QStringLiteral(".[id] in (select cc.column_id from _ConstraintByColumn AS cc ") +
           QStringLiteral("inner join _objects AS o on o.id = cc.object_id ") +
           QStringLiteral("where cc.object_id = ") + QString::number(columnId) +
           QStringLiteral(" and cc.Source_column_id = ") + QString::number(sourceValue) +
           QStringLiteral("))");
}

QString TSQLGeneratorAccess::PeriodListSQL(const QStringList& starts,
                                           const QStringList& ends) const {
    // Each period row selects its literals with "top 1" from _Objects, so it yields one row as
    // long as _Objects holds at least one row.
    return PeriodRowsSQL(starts, ends, QStringLiteral(" select top 1 '"),
                         QStringLiteral(" FROM _Objects "));
}

// ----------------------------------------------------- TSQLGeneratorAccessMD

QString TSQLGeneratorAccessMD::PathSeparator() const {
    return QStringLiteral("*");
}

QString TSQLGeneratorAccessMD::RegisterHeaderSQL(int user, const QString& name) const {
    const QString u = QString::number(user);
    // Both the stored and the given name are trimmed before comparing. A row passes when its right
    // belongs to this user or it has no right row. The level is fixed at 2.
    return QStringLiteral("select o.*, r.*,  2 AS [Level],  u.IsAdmin AS [IsAdmin]  from "
                          "((([_objects] AS  o inner join [_Registers] AS r on o.id = "
                          "r.object_id)  left join [_Right_Objects] AS ro on ro.object_id = "
                          "o.id) left join [_Users] AS u ON u.id <> -o.id)  where o.Del = 0 and "
                          "LTrim(RTrim(Name)) = ") +
           QuotedStr(name.trimmed()) + QStringLiteral("\r\n") +
           QStringLiteral("       AND (user_id = ") + u +
           QStringLiteral(" or user_id is null) AND (u.id = ") + u +
           QStringLiteral(" or u.id is NULL) AND ") + ConfigCondition(QStringLiteral("o"));
}

QString TSQLGeneratorAccessMD::RegisterTablesSQL(int registerId) const {
    // Only live tables of the register are returned, each with its parent register table, its own
    // register table id and the column it links through.
    return QStringLiteral(" select o.*, t.*, rt.Parent_id AS Parent_Table_ID, rt.id AS "
                          "Reg_Table_ID, rt.Link_Column_ID  from (_RegistersTables AS  rt  inner "
                          "join _objects AS o on o.id = rt.Table_id)  inner join _tables AS t on "
                          "t.object_id = o.id  where o.Del = 0 and Register_id = ") +
           QString::number(registerId) + QStringLiteral(" and ") +
           ConfigCondition(QStringLiteral("o"));
}

// Status 2 always offers a column in the filter, 3 never; 0 and 1 follow the
// user's own choice, shown and hidden by default; hidden columns never show.
QString TSQLGeneratorAccessMD::RegisterColumnsSQL(int user, int registerId) const {
    // A missing status counts as 0, in every branch of the switch below.
    const QString status = QStringLiteral("IIF(RC.Status IS NULL, 0, RC.Status)");
    // Switch takes the first true test, so a hidden column gives 0 before any status is read. With
    // status 0 and no user setting (SV Null), the result is 1. With status 1 and a user setting of
    // shown, SV is 1.
    const QStringList lines = {
        QStringLiteral(" SWITCH( NOT Visible, 0, "),
        QStringLiteral("         ") + status + QStringLiteral(" = 0, IIF(SV IS NULL, 1, SV), "),
        QStringLiteral("         ") + status + QStringLiteral(" = 1, IIF(SV IS NULL, 0, SV), "),
        QStringLiteral("         ") + status + QStringLiteral(" = 2, 1, "),
        QStringLiteral("         ") + status +
            QStringLiteral(" = 3, 0) AS VisibleInFilter, RC.Status, RC.DisplayLabel "),
        QStringLiteral(" from "),
        QStringLiteral(" ((((_objects AS o  "),
        QStringLiteral(" inner join _RegistersTables AS rt on rt.table_id = o.parent_id)  "),
        QStringLiteral(" inner join _objects AS o1 on o1.id = rt.Table_id )"),
        QStringLiteral(" INNER join _columns c on o.id = c.object_id) "),
        QStringLiteral(" left join _RegistersColumns rc on rc.Column_ID = o.id ) "),
        QStringLiteral(" where o.Del = 0 and o1.del=0 AND ") +
            ConfigCondition(QStringLiteral("o")) + QStringLiteral(" AND ") +
            ConfigCondition(QStringLiteral("o1")) +
            QStringLiteral(" and RegisterTable_ID = rt.id  and rt.Register_id = ") +
            QString::number(registerId)};
    // SV is the user's own setting, as 1 or 0 from the first matching row, or Null when the user
    // has none. The switch lines joined after it turn SV into VisibleInFilter.
    return QStringLiteral(" select rt.id AS TID, o.*, c.IsInner, c.IsCustom, c.Required, "
                          "c.JoinSQL, c.WhereSQL, \r\n c.ConstraintByColumn, c.IsSelector, "
                          "c.MinValue, c.MaxValue, c.DisplayFormat, c.AllowChange,\r\n c.IsLink, "
                          "c.IsCalc, c.CalcSQL, c.Link_Table_ID, c.Selector_ID, \r\n rc.Visible AS "
                          "Visible, rc.Ord AS Ord, rc.VisibleInGrid, rt.table_id,  \r\n ") +
           QStringLiteral("(SELECT TOP 1 IIF(US.Visible, 1, 0) FROM "
                          "_RegistersColumnsUserSettings AS US WHERE US.RegisterColumn_ID = RC.Id "
                          "AND US.User_ID = ") +
           QString::number(user) + QStringLiteral(") AS SV, ") + LineBreak + lines.join(LineBreak);
}

QString TSQLGeneratorAccessMD::SelectorColumnsSQL(int registerId) const {
    // Each row gets Visible 0 and Ord -1, so selector columns start hidden and unordered.
    return QStringLiteral("select o.*, c.IsInner, c.IsCustom, c.Required, c.ConstraintByColumn, "
                          "c.IsSelector, c.JoinSQL, c.WhereSQL, c.IsLink, c.IsCalc, c.CalcSQL, "
                          "c.Link_Table_ID, c.Selector_ID, 0 AS  Visible, -1 AS Ord \r\n"
                          " from _objects AS o inner join _columns AS c on o.id = c.object_id \r\n"
                          " where o.Del = 0 and ") +
           ConfigCondition(QStringLiteral("o")) +
           QStringLiteral(" and o.Parent_ID in \r\n"
                          "  (select st.Table_id from ((_SelectorsTables AS st \r\n"
                          "    inner join _objects AS so on so.id = st.Selector_id) \r\n"
                          "    inner join _columns AS sc on sc.object_id = so.id) \r\n"
                          "    inner join _objects AS ot on ot.id = st.Table_id \r\n"
                          "   where sc.IsSelector = -1 and so.Del = 0 and ot.Del = 0 and ") +
           ConfigCondition(QStringLiteral("so")) + QStringLiteral(" and ") +
           ConfigCondition(QStringLiteral("ot")) +
           QStringLiteral(" and so.Parent_ID in \r\n"
                          "     (select rt.Table_id from _RegistersTables AS rt inner join "
                          "_objects AS rto on rto.id = rt.Table_id \r\n"
                          "       where rto.Del = 0 and ") +
           ConfigCondition(QStringLiteral("rto")) + QStringLiteral(" and rt.Register_id = ") +
           QString::number(registerId) + QStringLiteral("))");
}

QString TSQLGeneratorAccessMD::RegisterColumnStatusSQL(int registerTableId, int columnId) const {
    // A missing status reads as 0, the same as in RegisterColumnsSQL.
    return QStringLiteral("SELECT RC.ID, IIF(RC.Status IS NULL, 0, RC.Status) AS Status\r\n FROM "
                          "\r\n   _RegistersColumns RC\r\n WHERE \r\n   (RegisterTable_ID = %1) "
                          "AND \r\n   (Column_Id = %2)")
        .arg(registerTableId)
        .arg(columnId);
}

QString TSQLGeneratorAccessMD::DeleteUserColumnSettingsSQL(int user, int registerId) const {
    // Removes only this user's visibility settings, and only for columns of this register's
    // tables.
    return QStringLiteral(" DELETE FROM _RegistersColumnsUserSettings \r\n WHERE \r\n   "
                          "RegisterColumn_ID IN (SELECT RC.[ID] FROM _RegistersTables AS RT \r\n"
                          "                         INNER JOIN _RegistersColumns AS RC ON "
                          "RC.RegisterTable_ID = RT.ID WHERE RT.Register_ID = %1) AND \r\n   "
                          "User_ID = %2 ")
        .arg(registerId)
        .arg(user);
}

QString TSQLGeneratorAccessMD::TableDisplaySQL(const TMetaTable& table) const {
    // LineInfo takes precedence. Otherwise the first column's field is shown, and a table with no
    // columns gives empty text. The field form starts with a space.
    if (!table.LineInfo.isEmpty())
        return table.LineInfoDisplaySQL();
    if (table.Columns.empty())
        return {};
    return u' ' + table.Columns.front()->GetFieldSQL();
}

QString TSQLGeneratorAccessMD::TableColumnsSQL(int tableId) const {
    // TID 0, Visible 0 and Ord -1 give a plain table's columns the fields the register column
    // queries also return.
    return QStringLiteral("select 0 AS TID, o.*, c.*,\r\n0 AS Visible, -1 AS Ord\r\nfrom _objects "
                          "AS o\r\n  inner join _columns AS c on o.id = c.object_id\r\nwhere "
                          "o.Del = 0 and o.parent_id = ") +
           QString::number(tableId) + QStringLiteral(" and ") +
           ConfigCondition(QStringLiteral("o"));
}

QString TSQLGeneratorAccessMD::DictionaryHeaderSQL(int user, const QString& name) const {
    const QString u = QString::number(user);
    // Matches the register header query, but reads _tables instead of _Registers.
    return QStringLiteral(" select o.*, t.*,  2 AS [Level],  u.IsAdmin from (((_objects AS o  "
                          "inner join _tables AS t on o.id = t.object_id)  left join "
                          "_Right_Objects AS ro on ro.object_id = o.id)  left join _users AS u on "
                          "u.id <> -o.id) where o.Del = 0 and LTrim(RTrim(Name)) = ") +
           QuotedStr(name.trimmed()) + QStringLiteral(" and (user_id = ") + u +
           QStringLiteral(" or user_id is null) and (u.id is NULL or u.id = ") + u +
           QStringLiteral(") ") + QStringLiteral(" and ") + ConfigCondition(QStringLiteral("o"));
}

// The table's own columns, those of the tables its plain links lead to, and
// those of the live tables its selectors may point to.
QString TSQLGeneratorAccessMD::DictionaryColumnsSQL(int tableId) const {
    const QString t = QString::number(tableId);
    const QString o = ConfigCondition(QStringLiteral("o"));
    // The subquery reuses the alias o, so the configuration condition built once for the outer o
    // also applies to the subquery's own o. Selector columns are left out here by "Selector_id is
    // NULL".
    const QString linkTables = QStringLiteral(" (select Link_Table_id from _objects AS o ") +
                               QStringLiteral(" inner join _columns c on o.id = c.object_id ") +
                               QStringLiteral(" where ") + o + QStringLiteral(" and parent_id = ") +
                               t +
                               QStringLiteral(" and c.IsLink = -1 and c.Selector_id is NULL) OR ");
    // Only live target tables inside the configuration count, and only for columns whose
    // IsSelector is not 0.
    const QString selectorTables =
        QStringLiteral(" (select st.Table_id from ((_objects AS o ") +
        QStringLiteral(" inner join _columns AS c on o.id = c.object_id) ") +
        QStringLiteral(" inner join _SelectorsTables AS st on st.Selector_id = o.id) ") +
        QStringLiteral(" inner join _objects AS ot on (ot.id = st.Table_id and ot.Del= 0 AND ") +
        ConfigCondition(QStringLiteral("ot")) + QStringLiteral(")\r\n") +
        QStringLiteral(" where o.parent_id = ") + t + QStringLiteral(" and c.IsSelector <> 0))) ");
    // Every returned column is marked visible. The three closing parentheses at the end of the
    // selector subquery close it and both open groups of the where clause.
    return QStringLiteral(" select o.*, c.*, true AS Visible \r\n from _objects AS o \r\n inner "
                          "join _columns AS c on o.id = c.object_id \r\n where o.Del = 0 and ") +
           o + QStringLiteral(" and (o.Parent_id = ") + t + QStringLiteral(" or o.Parent_ID in ") +
           linkTables + QStringLiteral(" (o.Parent_id = ") + t +
           QStringLiteral(" or o.Parent_ID in ") + selectorTables;
}

QString TSQLGeneratorAccessMD::LinkTablesSQL(int tableId) const {
    // Every link column of the table counts here, selector links included, because only IsLink is
    // tested.
    return QStringLiteral("select * from _objects AS o                           \r\n inner join "
                          "_tables AS t on o.id = t.object_id       \r\nwhere o.id in          "
                          "                             \r\n\t(select Link_table_id from _objects "
                          "as o             \r\n   inner join _columns as c on o.id = "
                          "c.object_id  \r\n where ") +
           ConfigCondition(QStringLiteral("o")) + QStringLiteral(" and o.parent_id = ") +
           QString::number(tableId) + QStringLiteral(" and c.IsLink = -1)");
}

// Menus are not kept in an Access database.
QString TSQLGeneratorAccessMD::MenuItemsSQL(const QString&) const {
    // The always-false condition returns no rows but keeps the columns of _Objects.
    return QStringLiteral("    SELECT * FROM _Objects O WHERE 1 = 0");
}

QString TSQLGeneratorAccessMD::CreatorEditorSQL(int creator, int editor) const {
    // Gives one row. Switch is Null on every row whose id does not match, and Max skips Nulls, so
    // creator 3 and editor 5 give the logins of users 3 and 5. The same id for both also works.
    return QStringLiteral(" select \r\n Max(SWITCH(id = ") + QString::number(creator) +
           QStringLiteral(", Login)) as Creator,\r\n") + QStringLiteral(" Max(SWITCH(id = ") +
           QString::number(editor) + QStringLiteral(", Login)) as Editor\r\n") +
           QStringLiteral(" from _users\r\n") + QStringLiteral(" where id in (") +
           QString::number(creator) + u',' + QString::number(editor) + u')';
}

QString TSQLGeneratorAccessMD::UserSQL(int candidateId, const QString& login) const {
    const QString head =
        QStringLiteral(" SELECT id, Login, -1 AS Staff_ID FROM _Users                    ");
    // An id of zero or below means a lookup by login. Staff_ID is always -1 here.
    if (candidateId <= 0)
        return head + QStringLiteral("\r\n WHERE Login = ") + QuotedStr(login);
    return head + QStringLiteral("\r\n WHERE id =") + QString::number(candidateId);
}

QString TSQLGeneratorAccessMD::ObjectRightsSQL(int) const {
    // The user is ignored: every live object outside the excluded types comes back at level 2.
    return QStringLiteral(" select ObjectsTypes_id, Name, LocalName, 2 AS [Level]  \r\n from "
                          "_objects o                                      \r\n where o.del = 0 "
                          "and o.ObjectsTypes_id not in (2,3,8,9) ");
}

QString TSQLGeneratorAccessMD::RightInfoSQL(int, int) const {
    // A fixed row whatever the object and user: level 2, administrator, RFI Null.
    return QStringLiteral("select 2 AS [Level], 1 AS IsAdmin, NULL AS RFI ");
}

QString TSQLGeneratorAccessMD::RightCondition(const QString&, int) const {
    // Empty text adds no restriction where the caller appends it.
    return {};
}

QString TSQLGeneratorAccessMD::NotesSQL(int typeId, int objectId) const {
    // Notes of the object come newest first, each with its creator's login.
    return QStringLiteral(
               " select [_Note].*, u.Login as UserName \r\n from  [_Note] \r\n   inner "
               "join _Users as u on u.id = [_Note].Creator \r\n where [_Note].type_id = ") +
           QString::number(typeId) + QStringLiteral(" and [_Note].object_id = ") +
           QString::number(objectId) + QStringLiteral("\r\n") +
           QStringLiteral(" order by [_Note].DateCreate desc ");
}

QString TSQLGeneratorAccessMD::ReportsMenuSQL(int objectId) const {
    const QString id = QString::number(objectId);
    // Three unioned parts typed 1, 2 and 3: the object's live report groups, a single separator
    // row taken by top 1 from _Objects, and its live reports. Ordering by type keeps groups,
    // separator and reports in that order, each sorted by LocalName.
    return QStringLiteral("SELECT 1 AS type, id, Name AS LocalName, 'GroupReport' AS Name, "
                          "'tbiGroup'+CSTR(id) AS tbiName FROM _ReportGroups \r\nWHERE Del = 0 "
                          "AND Object_ID = ") +
           id + QStringLiteral("\r\n") + QStringLiteral("UNION \r\n") +
           QStringLiteral("SELECT TOP 1 2 AS type, -1, '', '', 'tbiSep9559' FROM _Objects\r\n") +
           QStringLiteral("UNION \r\n") +
           QStringLiteral("SELECT 3 AS type, o.id, o.LocalName, Name, 'tbiReport'+CSTR(id) AS "
                          "tbiName FROM (_Reports r \r\n") +
           QStringLiteral("INNER JOIN _Objects o ON r.object_id = o.id )\r\n") +
           QStringLiteral("WHERE o.Del = 0 AND Parent_ID = ") + id + LineBreak +
           QStringLiteral("ORDER BY Type, LocalName");
}

QString TSQLGeneratorAccessMD::ReportsOfObjectSQL() const {
    // The object id stays a named parameter, to be bound by the caller, unlike the other queries,
    // which inline their ids.
    return QStringLiteral("select *,\r\n(select LocalName from _Objects as o where o.id = "
                          "r.object_id) as Name\r\nfrom _reports as r\r\nwhere r.object_id = "
                          ":object_id");
}

QString TSQLGeneratorAccessMD::DeleteReportGroupsSQL(int reportId, int objectId) const {
    // Removes the report's group assignments only for groups that belong to this object.
    return QStringLiteral("delete * from _ReportsGroups\r\nwhere (Report_ID = ") +
           QString::number(reportId) + QStringLiteral(") and") + QStringLiteral("\r\n") +
           QStringLiteral("(Group_ID in (select rg2.ID from _ReportGroups as rg2 where "
                          "rg2.Object_ID = ") +
           QString::number(objectId) + QStringLiteral("))");
}

QString TSQLGeneratorAccessMD::InsertRightSQL() const {
    // The placeholders are printf-style, so QString::arg would not fill them. Jet's Date() stamps
    // the current date, and the level is fixed at 2.
    return QStringLiteral("INSERT INTO _Right_Objects ([Creator], [DateCreate], [Object_ID], "
                          "[User_ID], [Level]) \r\nVALUES(%d, Date(), %d, %d, 2)");
}
