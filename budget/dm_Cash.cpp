#include "budget/dm_Cash.h"

#include "budget/f_DvizhenieDenegEdit.h"
#include "budget/f_EventsEdit.h"
#include "budget/f_GroupBudget.h"
#include "connect/Connect.h"
#include "sql/SQLGeneratorAccess.h"

TdmCash* dmCash = nullptr;

TdmCash::TdmCash(QObject* owner) : QObject(owner) {
    dmCash = this;
    DataModuleCreate();
}

// The registry outlives the module: it must not keep the generators.
TdmCash::~TdmCash() {
    TConnectInfo& info = ConnectInfo();
    if (TDatabaseInfo* database = info.FindDatabase(DatabaseKind == dkAccess ? 0 : -1))
        info.RegisterDatabase(database->Id, database->ConfigurationId, database->Connection,
                              nullptr, nullptr);
    if (dmCash == this)
        dmCash = nullptr;
}

// An Access database is database 0, the current one; a server registers
// only its metadata generator, under id -1, and leaves the current id
// without generators, so the windows use their server texts.
void TdmCash::DataModuleCreate() {
    TConnectInfo& info = ConnectInfo();
    RegisterGroupBudget();
    RegisterEventEditForm();
    RegisterDvizhenieDenegEdit();
    if (DatabaseKind == dkAccess) {
        Scripts = std::make_unique<TAccessScripts>();
        sqlGenerator_ = std::make_unique<TSQLGeneratorAccess>();
        metaSQLGenerator_ = std::make_unique<TSQLGeneratorAccessMD>();
        info.RegisterDatabase(0, -1, nullptr, sqlGenerator_.get(), metaSQLGenerator_.get());
        info.SetCurrentDatabase(0);
    } else if (DatabaseKind == dkMSSQLServer) {
        Scripts = std::make_unique<TMSSQLScripts>();
        metaSQLGenerator_ = std::make_unique<TSQLGeneratorMD>();
        info.RegisterDatabase(-1, -1, nullptr, nullptr, metaSQLGenerator_.get());
    }
}
