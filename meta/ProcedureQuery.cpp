/*
 * Forwards LocalName changes to its TProcedure, closing first, and hands connection changes to
 * both the stored procedure and the TProcedure.
 */
#include "meta/ProcedureQuery.h"

#include "meta/meta_query.h"

TProcedureQuery::TProcedureQuery(QObject* owner) : TADOStoredProc(owner) {}

void TProcedureQuery::SetLocalName(const QString& name) {
    if (!TakeLocalName(localName_, name))
        return;
    Close();
    procedure_.Load(name);
}

void TProcedureQuery::SetConnection(TADOConnection* connection) {
    TADOStoredProc::SetConnection(connection);
    procedure_.SetConnection(connection);
}
