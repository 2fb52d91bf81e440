// A dictionary (reference table) definition: the table with its columns,
// the tables its links lead to and its selectors may choose, read from the
// metadata tables, and the result query that shows its rows. Loaded
// definitions are cached (MetaRegistrator.h).
#pragma once

#include "meta/BaseClasses.h"
#include "meta/meta_query.h"
#include "meta/right_constraints.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TADOConnection;
class TADOQuery;

class TDictionary {
public:
    TADOConnection* Connection = nullptr;
    TGetConnectionEvent OnGetConnection;
    bool IncludeCalcColumns = false;
    int ConfigurationId = 0;
    int DatabaseId = 0;
    std::unique_ptr<TMetaTable> Table; // alias Table_0; none until loaded
    TRightConstraints Constraints;
    bool IncludeDeleted = false;
    // Fields of a result that are never shown (compared ignoring case).
    const QStringList HiddenFields = {"ID",       "PARENT_ID", "DEL",       "EDITOR",
                                      "DATEEDIT", "CREATOR",   "DATECREATE"};
    std::function<void(TDictionary& dictionary)> OnAfterLoad;

    // Loads the dictionary when a name is given.
    explicit TDictionary(const QString& name = {});
    // On the given connection, without loading.
    explicit TDictionary(TADOConnection* connection);
    ~TDictionary();
    TDictionary(const TDictionary&) = delete;
    TDictionary& operator=(const TDictionary&) = delete;

    // By the table's Name. A missing table or right is shown as a warning
    // and leaves the dictionary without a table; database errors propagate.
    void Load(const QString& name);
    void SetConnection(TADOConnection* connection, bool makeMain);
    bool IsTree() const;
    QString GetLocalName() const;
    bool Prepare(bool isEmpty);
    // A deep copy of the definition: table and constraints.
    void Assign(const TDictionary& source);

    // The table's select in its database's dialect (the history table's with
    // the history flag); empty without a table.
    QString GetSQL(bool history) const;
    // Opens the result with the extra condition ("where" in front of it is
    // dropped) and dresses its fields; edits of the result are written to
    // the dictionary's own table.
    TADOQuery& OpenResult(const QString& condition, bool history);
    TADOQuery& ResultQuery() const { return *resultQuery_; }

private:
    bool LoadDefinition(const QString& name);
    void LoadSelectorTables(int& aliasNumber);
    void LoadLinkTables(int& aliasNumber);
    void FinishLoad();
    void SetProviderProperties(TADOQuery& query) const;
    void DressFields(TADOQuery& query) const;

    std::unique_ptr<TADOQuery> tableQuery_;
    std::unique_ptr<TADOQuery> columnQuery_;
    std::unique_ptr<TADOQuery> resultQuery_;
};
