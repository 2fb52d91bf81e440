// A journal ("register") definition: its tables, read from the metadata
// tables and joined through link columns into a tree under the root table,
// and the result query that shows its rows. Loaded definitions are cached
// (MetaRegistrator.h), so a journal is read from the database once.
#pragma once

#include "meta/BaseClasses.h"
#include "meta/meta_query.h"
#include "meta/right_constraints.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TADOConnection;
class TADOQuery;
class TDataSet;
class TField;

class TRegister {
public:
    std::vector<std::unique_ptr<TMetaRegisterTable>> Tables; // in load order
    TADOConnection* Connection = nullptr;
    bool Grouped = false; // the result query holds the grouped select
    int Id = 0;
    QString Name;
    QString LocalName;
    QString Description;
    QString Category;
    int RegisterId = 0;
    int DefaultLevel = 0;
    QString FilterText;
    TMetaRegisterTable* Root = nullptr;
    TRightConstraints Constraints;
    std::function<void(TRegister& reg)> OnAfterLoad;
    QString PrepareText;
    TGetConnectionEvent OnGetConnection;
    std::function<void(TRegister& reg, QString& sql)> OnBuildSQL;
    int ConfigurationId = 0;
    int DatabaseId = 0;
    int CategoryId = 0;
    bool IsUser = false;

    // Loads the journal when a name is given.
    explicit TRegister(const QString& name = {});
    ~TRegister();
    TRegister(const TRegister&) = delete;
    TRegister& operator=(const TRegister&) = delete;

    // By the journal's Name (or, on a server, its local name). A missing
    // journal or right is shown as a warning and leaves the register
    // without a root; database errors propagate.
    void Load(const QString& name);
    void SetConnection(TADOConnection* connection, bool makeMain);
    // A column by its path of link names from the root ("Account_ID*Name");
    // text from "@" on is ignored.
    TMetaColumn* FindColumn(const QString& path) const;
    TMetaTable* FindTable(const QString& name, const QString& linkName = {},
                          const QString& selectorName = {}) const;
    TMetaRegisterTable* FindTableByRegTableId(int id) const;
    QString GetColumnPath(const TMetaColumn& column) const;
    // Runs the root table's preparation batch; false when there is none.
    bool Prepare(bool isEmpty);
    // A deep copy of the definition: header, tables and constraints.
    void Assign(const TRegister& source);

    // The journal's select in its database's dialect; empty without a root.
    QString GetSelectSQL(bool selectAll);
    // A select that groups and aggregates the base select by the columns'
    // GroupType and AggType; empty when no column takes part.
    QString GetGroupSQL(const QString& base) const;
    // Opens the result query with the filter and dresses its fields from the
    // metadata (labels, formats, visibility, order). An open plain result is
    // reused only when it was opened with the same filter and select-all flag.
    TADOQuery& OpenResult(const QString& filter, bool selectAll, bool grouped);
    TADOQuery& ResultQuery() const { return *resultQuery_; }

private:
    bool LoadDefinition(const QString& name);
    void ReadHeader(const TDataSet& header);
    void LoadTables(int user);
    void LoadSelectorTables(int& aliasNumber);
    void LinkTables();
    void FinishLoad();
    void DressFields(TADOQuery& query) const;
    QString PathSeparator() const;

    std::unique_ptr<TADOQuery> tableQuery_;
    std::unique_ptr<TADOQuery> columnQuery_;
    std::unique_ptr<TADOQuery> resultQuery_;
    bool resultSelectAll_ = false;
};
