#include "meta/ProcedureQuery.h"

TProcedureQuery::TProcedureQuery(QObject* owner) : TADOStoredProc(owner) {}

void TProcedureQuery::SetLocalName(const QString& name) {
    if (name == localName_)
        return;
    localName_ = name;
    if (name.isEmpty())
        return;
    Close();
    procedure_.Load(name);
}

void TProcedureQuery::SetConnection(TADOConnection* connection) {
    TADOStoredProc::SetConnection(connection);
    procedure_.SetConnection(connection);
}
