// The Access (Jet) dialect: no comments in executed SQL, joins nested in
// parentheses, IIF/SWITCH/CDate instead of ISNULL/CASE/CAST, -1 for true,
// "*" between link names in column aliases (Jet allows no "." there), and
// constant full rights since Jet has no server functions.
#pragma once

#include "sql/SQLGenerator.h"

// Only the builders whose Jet text differs are overridden here; every other TSQLGenerator member
// is inherited unchanged.
class TSQLGeneratorAccess : public TSQLGenerator {
public:
    QString FilterMarker() const override;
    QString BoolLiteral(bool value) const override;
    // The root register table is taken by non-const reference, as NestedJoins takes its table,
    // unlike the const tables of the other builders; selectAll is passed through from the caller.
    QString BuildRegisterSelect(TMetaRegisterTable& root, bool selectAll) const override;
    QString LinkDisplaySQL(const TMetaLink& link) const override;
    // The browser tests expect the dictionary select built here to carry its own WHERE, so the
    // conditions a browser appends begin with " and " and never add a second WHERE.
    QString BuildTableSelect(const TMetaTable& table, bool history, bool includeDeleted,
                             bool includeCalcColumns) const override;
    // Gives the text of a generated statement in the form it is run on Jet; the dialect keeps no
    // comments in executed SQL.
    QString CleanSQL(const QString& text) const override;
    // CDate('dd.mm.yyyy'), with " hh:nn:ss" when the value has a time of day.
    QString FormatDate(const QDateTime& value) const override;
    QString ColumnPath(const TMetaColumn& column) const override;
    QString LinkJoinSQL(const TMetaLink& link) const override;
    QString LiveRowCondition(const TMetaTable& table) const override;
    QString PeriodListSQL(const QStringList& starts, const QStringList& ends) const override;
    // Builds the filter a browser uses for a column constraint; the browser test checks that the
    // text built with it holds no "dbo." prefix.
    QString ConstraintByColumnCondition(const QString& alias, int columnId,
                                        int sourceValue) const override;

private:
    // Helper for the parenthesised joins: it takes the FROM text built so far and the table whose
    // links are joined, with root as the table the select starts from.
    QString NestedJoins(const QString& from, TMetaTable& table, const TMetaTable& root) const;
};

// Metadata queries (registers, dictionaries, menus, users, rights, notes, reports) in Jet syntax;
// the browser fixture passes one together with a TSQLGeneratorAccess when it opens the session
// database.
class TSQLGeneratorAccessMD : public TSQLGeneratorMD {
public:
    QString PathSeparator() const override;
    QString RegisterHeaderSQL(int user, const QString& name) const override;
    QString RegisterTablesSQL(int registerId) const override;
    QString RegisterColumnsSQL(int user, int registerId) const override;
    QString SelectorColumnsSQL(int registerId) const override;
    QString RegisterColumnStatusSQL(int registerTableId, int columnId) const override;
    QString DeleteUserColumnSettingsSQL(int user, int registerId) const override;
    QString TableDisplaySQL(const TMetaTable& table) const override;
    QString TableColumnsSQL(int tableId) const override;
    QString DictionaryHeaderSQL(int user, const QString& name) const override;
    QString DictionaryColumnsSQL(int tableId) const override;
    QString LinkTablesSQL(int tableId) const override;
    QString MenuItemsSQL(const QString& programFileName) const override;
    QString CreatorEditorSQL(int creator, int editor) const override;
    QString UserSQL(int candidateId, const QString& login) const override;
    QString ObjectRightsSQL(int user) const override;
    QString RightInfoSQL(int objectId, int user) const override;
    QString RightCondition(const QString& alias, int user) const override;
    QString NotesSQL(int typeId, int objectId) const override;
    QString ReportsMenuSQL(int objectId) const override;
    QString ReportsOfObjectSQL() const override;
    QString DeleteReportGroupsSQL(int reportId, int objectId) const override;
    QString InsertRightSQL() const override;
};
