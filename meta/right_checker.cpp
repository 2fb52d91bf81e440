/*
 * Loads the current user's admin flag and object rights into TRightChecker through a query the
 * caller supplies, then answers level lookups from that list in memory. Before LoadRights runs,
 * GetLevel returns rlNone for every object, because IsAdmin starts false and Rights starts empty.
 */
#include "meta/right_checker.h"

#include "connect/Connect.h"
#include "platform/db/ado_query.h"
#include "sql/SQLGenerator.h"

namespace {

// Each call replaces whatever text the query held, so LoadRights can reuse one query for both of
// its statements.
void OpenText(TADOQuery& query, const QString& sql) {
    query.Close();
    query.SQL().SetText(sql);
    query.Open();
}

} // namespace

void TRightChecker::LoadRights(TADOQuery& query) {
    const int user = ConnectInfo().UserId;
    // Cleared first so that a reload does not append a second copy of each right; GetLevel would
    // otherwise keep answering from the older entries.
    Rights.clear();
    OpenText(query,
             QStringLiteral("select IsAdmin from _users where id = ") + QString::number(user));
    // An unknown user id gives an empty result and so no admin rights.
    IsAdmin = !query.IsEmpty() && query.FieldByName(QStringLiteral("IsAdmin"))->AsBoolean();
    // Without a generator of its own the database is a server, whose text
    // the server generator holds.
    const TSQLGeneratorMD* generator = ConnectInfo().CurrentMetaSQLGenerator();
    OpenText(query, generator ? generator->ObjectRightsSQL(user)
                              : TSQLGeneratorMD().ObjectRightsSQL(user));
    // Whichever generator produced the text, each row must carry the Name, LocalName,
    // ObjectsTypes_id and Level columns.
    for (query.First(); !query.Eof(); query.Next()) {
        AddRight(query.FieldByName(QStringLiteral("Name"))->AsString(),
                 query.FieldByName(QStringLiteral("LocalName"))->AsString(),
                 query.FieldByName(QStringLiteral("ObjectsTypes_id"))->AsInteger(),
                 query.FieldByName(QStringLiteral("Level"))->AsInteger());
    }
    // The query is closed again rather than handed back open to the caller.
    query.Close();
}

void TRightChecker::AddRight(const QString& name, const QString& localName, int objectType,
                             int level) {
    Rights.push_back({name, localName, objectType, level});
}

int TRightChecker::GetLevel(int objectType, const QString& name, bool ignoreAdmin) const {
    // With ignoreAdmin set, an administrator's own stored rights are read instead of the blanket
    // full level.
    if (IsAdmin && !ignoreAdmin)
        return rlFull;
    for (const TUserRight& right : Rights) {
        if (right.ObjectType == objectType && right.Name.compare(name, Qt::CaseInsensitive) == 0)
            return right.Level;
    }
    return rlNone;
}
