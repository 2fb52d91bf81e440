// A stored-procedure component bound to a procedure of the metadata by its
// LocalName.
#pragma once

#include "meta/Procedures.h"
#include "platform/db/ado_query.h"

class TProcedureQuery : public TADOStoredProc {
    Q_OBJECT
public:
    explicit TProcedureQuery(QObject* owner = nullptr);

    QString LocalName() const { return localName_; }
    // Loads the procedure of that name.
    void SetLocalName(const QString& name);
    // Also hands the connection to the procedure.
    void SetConnection(TADOConnection* connection);
    TProcedure& Procedure() { return procedure_; }

private:
    QString localName_;
    TProcedure procedure_;
};
