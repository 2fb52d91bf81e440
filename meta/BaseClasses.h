// The in-memory form of the framework's metadata: tables with their plain,
// calculated, link and selector columns, the tables of a journal joined
// through links, procedure parameters and menu items. Each object loads
// itself from one metadata row, deep-copies itself for the cache and builds
// the SQL fragments that name it. Fragments come from the SQL generator of
// the current database when one is registered; the Default* operations are
// the built-in server rules used otherwise (and by the server generator).
#pragma once

#include "meta/meta_row.h"
#include "meta/right_constraints.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TMetaTable;
class TMetaRegisterTable;
class TMetaSelector;

// Characters that join a table name to its neighbours in metadata
// expressions: besides letters and digits, the built-in rule also treats
// brackets as part of a word, the generators do not.
inline constexpr QStringView MetaWordChars = u"_#[]";
inline constexpr QStringView SQLWordChars = u"_#";

inline const QString LineBreak = QStringLiteral("\r\n");

// Runs one statement batch on a connection; raises on a database error.
using TSQLExecutor = std::function<void(const QString& sql)>;

// Replaces whole-word occurrences of `name` (ignoring case) by `replacement`;
// a "$" right before the name keeps the name itself and drops the "$".
QString ReplaceTableName(const QString& text, const QString& name, const QString& replacement,
                         QStringView wordChars);
// Whole-word replacement without the "$" escape.
QString ReplaceWholeWord(const QString& text, const QString& word, const QString& replacement,
                         QStringView wordChars);
// "[" + name + "]", or the name as it is when it is qualified ("dbo.X").
QString QualifiedTableName(const QString& name);

class TMetaObject {
public:
    int Id = 0;
    int ParentId = 0;
    QString Name;
    QString LocalName;
    QString Description;
    int DefaultLevel = 0;
    bool IsUser = false;
    int CategoryId = 0;

    virtual ~TMetaObject() = default;
    virtual void LoadFromDataSet(const TMetaRow& row);
    virtual QString GetExpressionSQL() const;
    virtual void Assign(const TMetaObject& source);
};

class TMetaColumn : public TMetaObject {
public:
    QString DisplayLabel;
    TMetaTable* Table = nullptr;
    int ConstraintByColumn = 0;
    unsigned char GroupType = 0;
    unsigned char AggType = 1;
    bool ToX = false;
    bool Qualified = true;
    int Ord = 0;
    bool Visible = false;
    bool VisibleInFilter = false;
    bool VisibleInGrid = true;
    bool Required = false;
    unsigned char Status = 0;
    QString WhereSQL;
    QString GSQL;
    int Length = 0;
    int ColumnTypeId = 0;
    QString DisplayFormat;
    QVariant MinValue;
    QVariant MaxValue;
    bool AllowChange = false;

    void LoadFromDataSet(const TMetaRow& row) override;
    QString GetExpressionSQL() const override;
    void Assign(const TMetaObject& source) override;
    // A new object of the same class with the defaults.
    virtual std::unique_ptr<TMetaColumn> Create() const;
    virtual QString GetFieldSQL() const;

    // "[alias].[Name]" (the table name without an alias), or "[Name]" unqualified.
    QString DefaultFieldSQL() const;
};

class TMetaCalcColumn : public TMetaColumn {
public:
    QString CalcSQL;
    QString JoinSQL;

    void LoadFromDataSet(const TMetaRow& row) override;
    QString GetExpressionSQL() const override;
    void Assign(const TMetaObject& source) override;
    std::unique_ptr<TMetaColumn> Create() const override;
    QString GetFieldSQL() const override;
    QString GetJoinSQL() const;

    // The expression in parentheses with the table's name turned into its alias.
    QString ExpandedExpression(QStringView wordChars) const;
    QString ExpandedJoin(QStringView wordChars) const;
};

class TMetaSelector : public TMetaColumn {
public:
    std::vector<std::unique_ptr<TMetaTable>> Tables;
    QString CalcSQL;

    TMetaSelector();
    ~TMetaSelector() override;
    void LoadFromDataSet(const TMetaRow& row) override;
    QString GetExpressionSQL() const override;
    void Assign(const TMetaObject& source) override;
    std::unique_ptr<TMetaColumn> Create() const override;
    TMetaTable* AddTable();

    // The id, local name and Del of every selectable table's object.
    QString DefaultExpressionSQL() const;
};

class TMetaLink : public TMetaColumn {
public:
    TMetaTable* LinkTable = nullptr;
    TMetaSelector* Selector = nullptr;
    int LinkTableId = 0;
    int SelectorId = 0;
    // False when the link table belongs to the register's table list.
    bool OwnsLinkTable = true;
    bool IsInner = false;
    QString CalcSQL;
    QString JoinSQL;
    int LineRightId = 0;
    // The row rights of LineRightId, loaded with the column when it is positive.
    TRightConstraints Constraints;
    QString AliasForLinkTable;

    TMetaLink();
    ~TMetaLink() override;
    void LoadFromDataSet(const TMetaRow& row) override;
    QString GetExpressionSQL() const override;
    // The copy owns a deep copy of the source's link table.
    void Assign(const TMetaObject& source) override;
    std::unique_ptr<TMetaColumn> Create() const override;
    QString GetFieldSQL() const override;
    virtual QString GetLinkSelectSQL(bool allRows, bool keepFilter) const;
    TMetaTable* CreateLinkTable();
    // Makes `table` the link table without taking it over.
    void SetLinkTable(TMetaTable* table);

    QString GetLinkJoinSQL() const;
    // Mode 1 leaves out the raw id columns of the link and its selector.
    QString GetLinkFieldsSQL(int mode) const;
    QString GetSelectorNameSQL() const;
    QString GetLinkDisplaySQL() const;

    QString DefaultLinkJoinSQL() const;
    QString DefaultLinkFieldsSQL(int mode) const;
    QString DefaultSelectorNameSQL() const;
    QString DefaultLinkDisplaySQL() const;

private:
    void FreeLinkTable();
};

// A parameter macro of a table's preparation batch: "/*default$Name*/".
class TMetaParam {
public:
    QString Name;
    QString Macro;
    QVariant Value;
    QVariant DefaultValue;

    virtual ~TMetaParam() = default;
    virtual QString GetSQLValue() const;
    virtual std::unique_ptr<TMetaParam> Create() const;
    virtual void Assign(const TMetaParam& source);
};

class TMetaTable : public TMetaObject {
public:
    std::vector<std::unique_ptr<TMetaColumn>> Columns;
    std::vector<std::unique_ptr<TMetaLink>> Links;
    std::vector<std::unique_ptr<TMetaSelector>> Selectors;
    std::vector<std::unique_ptr<TMetaParam>> Params;
    QString LineInfo;
    QString Alias;
    bool IsTree = false;
    bool HaveHistory = false;
    TMetaSelector* Selector = nullptr;
    bool SelectOnlyChild = false;
    QString IdFieldName = QStringLiteral("id");
    QString ParentIdFieldName = QStringLiteral("Parent_ID");
    QString ClassName;
    QString SubstituteName;
    bool NeedPrepare = false;
    QString PrepareSQL;
    std::function<void(TMetaTable& table, bool isEmpty)> OnPrepare;
    bool UseDel = true;
    QStringList ExtraFields;
    int MigrationStyle = 0;

    TMetaTable();
    ~TMetaTable() override;
    void LoadFromDataSet(const TMetaRow& row) override;
    QString GetExpressionSQL() const override;
    void Assign(const TMetaObject& source) override;
    virtual QString GetSelectSQL(bool allRows, bool keepFilter) const;

    TMetaColumn* AddColumn();
    TMetaCalcColumn* AddCalcColumn();
    TMetaLink* AddLink();
    TMetaSelector* AddSelector();
    // Columns first, then links, then selectors; names compare ignoring case.
    TMetaColumn* FindColumn(const QString& name) const;
    QString GetDisplaySQL() const;
    QString GetAliasRef() const;

    // The preparation batch with the parameters filled in and @IsEmpty set.
    QString BuildPrepareBatch(bool isEmpty);
    // Runs the preparation batch; false (and nothing run) without NeedPrepare.
    bool Prepare(const TSQLExecutor& execute, bool isEmpty, QString* batch = nullptr);

    // A private working copy of the table (a server temporary table) that
    // the journal edits and later writes back; keyColumn may be blank.
    void MakeWorkingCopy(const QString& keyColumn, const QVariant& keyValue,
                         const QString& fieldList);
    QString SaveWorkingCopySQL(const QString& keyColumn, bool markOld,
                               const QVariant& keyValue) const;
    void SaveWorkingCopy(const TSQLExecutor& execute, const QString& keyColumn, bool markOld,
                         const QVariant& keyValue) const;

    QString DefaultAliasRef() const;
    // The display expression from the first four plain columns.
    QString DefaultDisplaySQL() const;
    // LineInfo with the table's name turned into its alias.
    QString LineInfoDisplaySQL() const;
    // The table's own select (id, Del, display name) for lookups.
    QString DefaultSelectSQL(bool allRows, bool keepFilter) const;

protected:
    void ParseParams();

private:
    QString WorkingCopyName(const QString& keyColumn) const;
};

class TMetaRegisterTable : public TMetaTable {
public:
    int ParentTableId = 0;
    int RegTableId = 0;
    TMetaRegisterTable* ParentTable = nullptr;
    int LinkColumnId = 0;
    TMetaLink* Link = nullptr;

    void LoadFromDataSet(const TMetaRow& row) override;
    void Assign(const TMetaObject& source) override;
};

class TMetaProcedure : public TMetaObject {
public:
    std::vector<std::unique_ptr<TMetaColumn>> Columns;
    std::vector<std::unique_ptr<TMetaLink>> Links;
    std::vector<std::unique_ptr<TMetaSelector>> Selectors;

    TMetaColumn* FindColumn(const QString& name) const;
};

class TMetaMenuItem : public TMetaObject {
public:
    int ModuleId = 0;
    int ExecuteObjectId = 0;
    int Ord = 0;
    bool IsDefaultItem = false;
    int BrowserFormId = 0;
    int EditFormId = 0;

    void LoadFromDataSet(const TMetaRow& row) override;
};

// The column's name behind the names of the links that lead to its register
// table, outermost first, each followed by the separator.
QString ColumnPathOf(const TMetaColumn& column, const QString& separator);
