/*
 * Keeps copies of loaded journal and dictionary definitions in two lists and hands out copies
 * again by name. Lookups and removal search from the back, so the most recently added entry of a
 * name wins. Also writes a row's stored version into its history table through the session
 * connection.
 */
#include "meta/MetaRegistrator.h"

#include "connect/Connect.h"
#include "meta/Dictionary.h"
#include "meta/Register.h"
#include "meta/meta_query.h"
#include "platform/db/ado_query.h"

#include <algorithm>

TMetaRegistrator::TMetaRegistrator() = default;
TMetaRegistrator::~TMetaRegistrator() = default;

bool TMetaRegistrator::TryCopy(TRegister& target, const QString& name) const {
    const auto cached = std::find_if(registers_.rbegin(), registers_.rend(),
                                     [&](const auto& entry) { return entry->Name == name; });
    if (cached == registers_.rend())
        return false;
    target.Assign(**cached);
    return true;
}

// Every cached dictionary has a table, because Add skips sources without one, so entry->Table can
// be dereferenced here.
bool TMetaRegistrator::TryCopy(TDictionary& target, const QString& name) const {
    const auto cached = std::find_if(dictionaries_.rbegin(), dictionaries_.rend(),
                                     [&](const auto& entry) { return entry->Table->Name == name; });
    if (cached == dictionaries_.rend())
        return false;
    target.Assign(**cached);
    return true;
}

void TMetaRegistrator::Add(const TRegister& source) {
    registers_.push_back(std::make_unique<TRegister>());
    registers_.back()->Assign(source);
}

void TMetaRegistrator::Add(const TDictionary& source) {
    if (!source.Table)
        return;
    dictionaries_.push_back(std::make_unique<TDictionary>());
    dictionaries_.back()->Assign(source);
}

void TMetaRegistrator::Remove(const QString& name, TMetaClass metaClass) {
    const auto removeLast = [](auto& list, auto matches) {
        const auto last = std::find_if(list.rbegin(), list.rend(), matches);
        // std::next(last).base() turns the reverse iterator into a forward one on the same
        // element, so only the last match is erased.
        if (last != list.rend())
            list.erase(std::next(last).base());
    };
    if (metaClass == TMetaClass::Register)
        removeLast(registers_, [&](const auto& entry) { return entry->Name == name; });
    else
        removeLast(dictionaries_, [&](const auto& entry) { return entry->Table->Name == name; });
}

// Created on first use and kept until the program ends.
TMetaRegistrator& MetaRegistrator() {
    static TMetaRegistrator registrator;
    return registrator;
}

// Copies the columns the two tables share, so that a history table may
// lag behind its table by a column.
void WriteHistoryRow(int tableId, int rowId) {
    TADOConnection* connection = ConnectInfo().Connection;
    TADOQuery query;
    query.SetParamCheck(false);
    query.SetConnection(connection);
    OpenQueryText(query, QStringLiteral("select Name from _objects where id = ") +
                             QString::number(tableId));
    if (query.IsEmpty())
        return;
    const QString name = TDataSetRow(query).AsString(QStringLiteral("Name")).trimmed();
    query.Close();
    const jet::Database& database = connection->Database();
    const jet::TableInfo* table = database.findTable(name);
    const jet::TableInfo* history = database.findTable(name + QStringLiteral("_History"));
    if (!table || !history)
        return;
    // Only history columns that also exist in the table are copied, in the history table's order.
    // For a table Goods with id, Name and Price and a Goods_History with id and Name, row 7 gives:
    // insert into [Goods_History] ([id], [Name]) select [id], [Name] from [Goods] where id = 7.
    QStringList columns;
    for (const jet::ColumnInfo& column : history->columns) {
        if (table->findColumn(column.name))
            columns << u'[' + column.name + u']';
    }
    const QString list = columns.join(QStringLiteral(", "));
    connection->Execute(QStringLiteral("insert into [") + history->name + QStringLiteral("] (") +
                        list + QStringLiteral(") select ") + list + QStringLiteral(" from [") +
                        table->name + QStringLiteral("] where id = ") + QString::number(rowId));
}
