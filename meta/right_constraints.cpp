/*
 * Fills TRightConstraints by querying the rights tables on Connection, or on the session
 * connection when Connection is null. LoadByName sets RightLevel and IsAdmin. LoadForLinkRight
 * builds on LoadByName to gather the visible row ids at read level. RowCondition turns RightLevel
 * into a SQL fragment, and LoadObjectInfo separately fills ObjectLevel and, for journals,
 * FilterIDs. Each loader opens its own short-lived query, which its owning pointer frees at the
 * end of scope.
 */
#include "meta/right_constraints.h"

#include "connect/Connect.h"
#include "meta/meta_query.h"
#include "platform/db/ado_query.h"
#include "sql/SQLGenerator.h"

#include <memory>

namespace {

QString UserText() {
    return QString::number(ConnectInfo().UserId);
}

// A query on the constraints' connection, opened with the text.
std::unique_ptr<TADOQuery> OpenOn(TADOConnection* connection, const QString& sql) {
    auto query = std::make_unique<TADOQuery>();
    // Parameter checking is off because every statement here carries its values inline in the
    // text.
    query->SetParamCheck(false);
    query->SetConnection(connection ? connection : ConnectInfo().Connection);
    OpenQueryText(*query, sql);
    return query;
}

bool ReadIsAdmin(const TDataSet& query) {
    // An empty result, meaning no such user, reads as not an administrator.
    return !query.IsEmpty() && TDataSetRow(query).AsBoolean(QStringLiteral("IsAdmin"));
}

} // namespace

// A member-wise copy: the Connection pointer is copied too, so both objects run their queries on
// the same connection.
void TRightConstraints::Assign(const TRightConstraints& source) {
    *this = source;
}

void TRightConstraints::LoadByName(const QString& name) {
    // Reset to full before any check, so an empty name, an administrator and a database with its
    // own generator all leave the level at full.
    RightLevel = rlFull;
    RightName = name;
    if (name.isEmpty())
        return;
    IsAdmin = ReadIsAdmin(
        *OpenOn(Connection, QStringLiteral("select IsAdmin from _users where id = ") + UserText()));
    // A database with a metadata generator of its own has no right functions:
    // its every level is full, as its object rights statement says.
    if (IsAdmin || ConnectInfo().CurrentMetaSQLGenerator())
        return;
    // The function receives the object id and the user id; the name is quoted, and objects marked
    // deleted are excluded.
    const auto level =
        OpenOn(Connection, QStringLiteral("select dbo._GetRightForObject(o.id, ") + UserText() +
                               QStringLiteral(" ) Level from _objects o") +
                               QStringLiteral(" where Name = ") + QuotedStr(name) +
                               QStringLiteral(" and o.del = 0 "));
    // When no live object has that name, the user gets no rights.
    RightLevel = level->IsEmpty() ? rlNone : TDataSetRow(*level).AsInteger(QStringLiteral("Level"));
}

// The row ids matter only at the reading level (full rights see every row,
// none see none), and only the server databases have the function for them.
void TRightConstraints::LoadForLinkRight(int objectId) {
    // Cleared first so that a call which returns early leaves no ids from an earlier object.
    RowIDs.clear();
    const auto name = OpenOn(Connection, QStringLiteral("select Name from _objects where id = ") +
                                             QString::number(objectId));
    // An unknown id leaves RightLevel, RightName and IsAdmin as an earlier load set them.
    if (!name->IsEmpty())
        LoadByName(TDataSetRow(*name).AsString(QStringLiteral("Name")));
    if (IsAdmin || RightLevel != rlRead)
        return;
    const auto rows =
        OpenOn(Connection, QStringLiteral("select id from dbo._GetRightRows (") +
                               QuotedStr(RightName) + QStringLiteral(", ") + UserText() + u')');
    const TDataSetRow row(*rows);
    for (rows->First(); !rows->Eof(); rows->Next())
        RowIDs.push_back(row.AsInteger(QStringLiteral("id")));
}

QString TRightConstraints::RowCondition(const QString& prefix, const QString& column) const {
    // A level at or below none blocks every row with a predicate that is always false. The leading
    // "and" means the caller appends the fragment to a where clause that already exists. At read
    // level, prefix "d" and column "id" give " and d.id in " followed by a subselect on
    // _GetRightRows with the quoted RightName and the user id.
    if (RightLevel <= rlNone)
        return QStringLiteral(" and 1 = 0");
    if (RightLevel >= rlFull)
        return {};
    const QString field = prefix.isEmpty() ? column : prefix + u'.' + column;
    return QStringLiteral(" and ") + field + QStringLiteral(" in ") +
           QStringLiteral(" (select id from dbo._GetRightRows (") + QuotedStr(RightName) +
           QStringLiteral(", ") + UserText() + QStringLiteral("))");
}

void TRightConstraints::LoadObjectInfo() {
    // -1 means no object has been set; all earlier values then stay untouched.
    if (ObjectID == -1)
        return;
    // Reset before the query so that an empty result leaves no rights rather than stale ones.
    IsAdmin = false;
    ObjectLevel = rlNone;
    FilterIDs.clear();
    const int user = ConnectInfo().UserId;
    const TSQLGeneratorMD* generator = ConnectInfo().CurrentMetaSQLGenerator();
    // The server form asks _GetObjectRightInfo for Level, IsAdmin and RFI; a generator's text has
    // to return the same columns.
    const QString sql = generator
                            ? generator->RightInfoSQL(ObjectID, user)
                            : QStringLiteral("select Level, IsAdmin, RFI from\r\n") +
                                  QStringLiteral("_GetObjectRightInfo(") +
                                  QString::number(ObjectID) + u',' + QString::number(user) + u')';
    const auto query = OpenOn(Connection, sql);
    if (query->IsEmpty())
        return;
    // Level and IsAdmin come from the first row only; later rows matter only for their RFI values.
    query->First();
    const TDataSetRow row(*query);
    ObjectLevel = row.AsInteger(QStringLiteral("Level"));
    IsAdmin = row.AsBoolean(QStringLiteral("IsAdmin"));
    if (IsAdmin)
        ObjectLevel = rlFull;
    if (Mode != rmRegister)
        return;
    // The loop starts on the first row, which was already read, and takes every non-null RFI; rows
    // with a null RFI carry no filter.
    for (; !query->Eof(); query->Next()) {
        if (!row.IsNull(QStringLiteral("RFI")))
            FilterIDs.push_back(row.AsInteger(QStringLiteral("RFI")));
    }
}
