// The budget layer's data module: it registers the program's database with
// the SQL generators of its dialect and holds the budget script set, the
// dialect's hand-written SQL texts that the budget windows ask for.
#pragma once

#include "budget/cash_scripts.h"

#include <QObject>

#include <memory>

class TSQLGenerator;
class TSQLGeneratorMD;

class TdmCash : public QObject {
    Q_OBJECT
public:
    // Runs DataModuleCreate.
    explicit TdmCash(QObject* owner = nullptr);
    ~TdmCash() override;

    // Empty for a database kind without budget scripts.
    std::unique_ptr<TMSSQLScripts> Scripts;

private:
    void DataModuleCreate();

    std::unique_ptr<TSQLGenerator> sqlGenerator_;
    std::unique_ptr<TSQLGeneratorMD> metaSQLGenerator_;
};

extern TdmCash* dmCash;
