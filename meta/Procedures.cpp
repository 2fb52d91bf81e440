/*
 * Load ignores the name: it drops any procedure, warns that none was found and still calls
 * OnAfterLoad.
 */
#include "meta/Procedures.h"

#include "meta/meta_warning.h"

TProcedure::TProcedure(TADOConnection* connection) {
    SetConnection(connection);
}

void TProcedure::Load(const QString&) {
    Procedure.reset();
    ShowMetaWarning(QStringLiteral("Процедура не найдена"));
    if (OnAfterLoad)
        OnAfterLoad(*this);
}

void TProcedure::SetConnection(TADOConnection* connection) {
    Constraints.Connection = connection;
}
