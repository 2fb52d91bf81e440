#include "meta/ProcedureQuery.h"

TProcedureQuery::TProcedureQuery(QObject* owner) : TADOStoredProc(owner) {}

void TProcedureQuery::SetLocalName(const QString& name) {
    if (name == FLocalName)
        return;
    FLocalName = name;
    if (name.isEmpty())
        return;
    Close();
    FProcedure.Load(name);
}

void TProcedureQuery::SetConnection(TADOConnection* connection) {
    TADOStoredProc::SetConnection(connection);
    FProcedure.SetConnection(connection);
}
