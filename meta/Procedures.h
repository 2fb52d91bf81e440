// Stored procedures described in the metadata. The program's database
// files keep no stored procedures, so no procedure can be loaded from them:
// loading says so the way a missing procedure is reported.
#pragma once

#include "meta/BaseClasses.h"
#include "meta/right_constraints.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TADOConnection;

class TProcedure {
public:
    TRightConstraints Constraints;
    std::unique_ptr<TMetaProcedure> Procedure; // none until loaded
    const QStringList HiddenFields = {"ID",       "PARENT_ID", "DEL",       "EDITOR",
                                      "DATEEDIT", "CREATOR",   "DATECREATE"};
    std::function<void(TProcedure& procedure)> OnAfterLoad;

    explicit TProcedure(TADOConnection* connection = nullptr);
    void Load(const QString& name);
    void SetConnection(TADOConnection* connection);
};
