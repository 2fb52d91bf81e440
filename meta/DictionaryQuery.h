// A query component showing a dictionary: setting its LocalName loads the
// dictionary, writes its select and creates the component's persistent
// fields from the metadata; opening it lets edits of the joined rows go to
// the dictionary's own table and re-read the row.
#pragma once

#include "platform/db/ado_query.h"

#include <QFlags>

#include <memory>

class TDictionary;

enum TDictionaryOption {
    doBuildGrid = 1,
    doRefreshSQL = 2,
};
Q_DECLARE_FLAGS(TDictionaryOptions, TDictionaryOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDictionaryOptions)

class TDictionaryQuery : public TADOQuery {
    Q_OBJECT
public:
    explicit TDictionaryQuery(QObject* owner = nullptr);
    ~TDictionaryQuery() override;

    QString LocalName() const { return FLocalName; }
    void SetLocalName(const QString& name);
    // The object whose row rights the browsers apply.
    QString RightName() const { return FRightName; }
    void SetRightName(const QString& name) { FRightName = name; }
    TDictionaryOptions DictionaryOptions() const { return FDictionaryOptions; }
    void SetDictionaryOptions(TDictionaryOptions options) { FDictionaryOptions = options; }
    bool IncludeDeleted() const { return FIncludeDeleted; }
    void SetIncludeDeleted(bool include);
    // Also hands the connection to the dictionary.
    void SetConnection(TADOConnection* connection);
    TDictionary& Dictionary() const { return *FDictionary; }

protected:
    void InternalOpen() override;

private:
    void RebuildFields();
    void SetProviderProperties();

    QString FLocalName;
    QString FRightName;
    TDictionaryOptions FDictionaryOptions = TDictionaryOptions(doBuildGrid | doRefreshSQL);
    bool FHistory = false;
    bool FIncludeDeleted = false;
    std::unique_ptr<TDictionary> FDictionary;
};

// "fld_d" + the transliterated field name with its first "@" as "A".
QString DictionaryFieldBaseName(const QString& fieldName);
