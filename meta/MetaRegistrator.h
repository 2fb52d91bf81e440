// The process-wide cache of loaded journal and dictionary definitions: a
// definition is read from the metadata tables once and copied from here
// afterwards. Entries live until the program ends.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class TDictionary;
class TRegister;

enum class TMetaClass { Register, Dictionary };

class TMetaRegistrator {
public:
    TMetaRegistrator();
    ~TMetaRegistrator();

    // Copies the cached journal whose Name equals `name` (letter case
    // counts) into `target`; false when there is none.
    bool TryCopy(TRegister& target, const QString& name) const;
    // The same for the dictionary whose table is named so.
    bool TryCopy(TDictionary& target, const QString& name) const;
    // Keeps a copy of the definition.
    void Add(const TRegister& source);
    void Add(const TDictionary& source);
    // Forgets the last cached definition of that class and name.
    void Remove(const QString& name, TMetaClass metaClass);

private:
    std::vector<std::unique_ptr<TRegister>> registers_;
    std::vector<std::unique_ptr<TDictionary>> dictionaries_;
};

TMetaRegistrator& MetaRegistrator();

// Keeps the stored version of a row in its table's history table (the
// table's name + "_History") before the row is changed; does nothing when
// either table is missing. Runs on the session's main connection.
void WriteHistoryRow(int tableId, int rowId);
