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

    QString LocalName() const { return localName_; }
    void SetLocalName(const QString& name);
    // The object whose row rights the browsers apply.
    QString RightName() const { return rightName_; }
    void SetRightName(const QString& name) { rightName_ = name; }
    TDictionaryOptions DictionaryOptions() const { return dictionaryOptions_; }
    void SetDictionaryOptions(TDictionaryOptions options) { dictionaryOptions_ = options; }
    bool IncludeDeleted() const { return includeDeleted_; }
    void SetIncludeDeleted(bool include);
    // Also hands the connection to the dictionary.
    void SetConnection(TADOConnection* connection);
    TDictionary& Dictionary() const { return *dictionary_; }

protected:
    void InternalOpen() override;

private:
    void RebuildFields();
    void SetProviderProperties();

    QString localName_;
    QString rightName_;
    TDictionaryOptions dictionaryOptions_ = TDictionaryOptions(doBuildGrid | doRefreshSQL);
    bool history_ = false;
    bool includeDeleted_ = false;
    std::unique_ptr<TDictionary> dictionary_;
};

// "fld_d" + the transliterated field name with its first "@" as "A".
QString DictionaryFieldBaseName(const QString& fieldName);
