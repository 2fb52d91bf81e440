// Metadata of small journals built in memory, and registration of the
// generators under test as the current database's.
#pragma once

#include "connect/Connect.h"
#include "meta/BaseClasses.h"
#include "sql/SQLGenerator.h"
#include "tests/support/meta_test_row.h"

#include <QRegularExpression>

class TRegisteredGenerators {
public:
    TRegisteredGenerators(TSQLGenerator* generator, TSQLGeneratorMD* metaGenerator) {
        ConnectInfo().RegisterDatabase(0, -1, nullptr, generator, metaGenerator);
        ConnectInfo().SetCurrentDatabase(0);
    }
    ~TRegisteredGenerators() { ConnectInfo().RegisterDatabase(0, -1, nullptr, nullptr, nullptr); }
};

inline void NameTable(TMetaTable& table, int id, const QString& name, const QString& alias) {
    table.Id = id;
    table.Name = name;
    table.LocalName = name;
    table.Alias = alias;
}

inline TMetaColumn* AddVisible(TMetaTable& table, const QString& name) {
    TMetaColumn* column = table.AddColumn();
    column->Name = name;
    column->Visible = true;
    return column;
}

inline TMetaCalcColumn* AddVisibleCalc(TMetaTable& table, const QString& name,
                                       const QString& calcSQL) {
    TMetaCalcColumn* column = table.AddCalcColumn();
    column->Name = name;
    column->CalcSQL = calcSQL;
    column->Visible = true;
    return column;
}

// Hangs `child` under `parent` through a new visible link, as the loader does.
inline TMetaLink* LinkRegisterTable(TMetaRegisterTable& parent, const QString& linkName,
                                    TMetaRegisterTable& child) {
    TMetaLink* link = parent.AddLink();
    link->Name = linkName;
    link->Visible = true;
    link->SetLinkTable(&child);
    child.Link = link;
    child.ParentTable = &parent;
    return link;
}

// Account (Table_0) with the calculated Rest and the plain Name, linked
// through Currency_ID to Currency (Table_1) showing Code.
struct TAccountRegister {
    TMetaRegisterTable Root;
    TMetaRegisterTable Currency;

    TAccountRegister() {
        NameTable(Root, 10, QStringLiteral("Account"), QStringLiteral("Table_0"));
        AddVisibleCalc(Root, QStringLiteral("Rest"), QStringLiteral("Account.Sum - Account.Spent"));
        AddVisible(Root, QStringLiteral("Name"));
        NameTable(Currency, 20, QStringLiteral("Currency"), QStringLiteral("Table_1"));
        AddVisible(Currency, QStringLiteral("Code"));
        LinkRegisterTable(Root, QStringLiteral("Currency_ID"), Currency);
    }
};

// Oper (Table_0) with the calculated Total and the plain Sum, linked through
// Account_ID to Account (Table_1) showing Name, and through Target_ID to
// People (31, Table_2) or Currency (32, Table_3) as the selector TargetType says.
struct TOperRegister {
    TMetaRegisterTable Root;
    TMetaRegisterTable Account;

    TOperRegister() {
        NameTable(Root, 30, QStringLiteral("Oper"), QStringLiteral("Table_0"));
        AddVisibleCalc(Root, QStringLiteral("Total"), QStringLiteral("Oper.Sum * Oper.Rate"));
        AddVisible(Root, QStringLiteral("Sum"));
        NameTable(Account, 40, QStringLiteral("Account"), QStringLiteral("Table_1"));
        AddVisible(Account, QStringLiteral("Name"));
        LinkRegisterTable(Root, QStringLiteral("Account_ID"), Account);

        TMetaSelector* type = Root.AddSelector();
        type->Id = 50;
        type->Name = QStringLiteral("TargetType");
        TMetaTable* people = type->AddTable();
        NameTable(*people, 31, QStringLiteral("People"), QStringLiteral("Table_2"));
        AddVisible(*people, QStringLiteral("Name"));
        TMetaTable* currency = type->AddTable();
        NameTable(*currency, 32, QStringLiteral("Currency"), QStringLiteral("Table_3"));
        AddVisible(*currency, QStringLiteral("Code"));
        TMetaLink* target = Root.AddLink();
        target->Name = QStringLiteral("Target_ID");
        target->Visible = true;
        target->SelectorId = type->Id;
        target->Selector = type;
    }
};

// Account (Table_0, a dictionary) with the link Currency_ID to Currency
// (Table_1, shown by its code) and the calculated Rest that needs a join.
struct TAccountDictionary {
    TMetaTable Table;

    TAccountDictionary() {
        NameTable(Table, 10, QStringLiteral("Account"), QStringLiteral("Table_0"));
        AddVisible(Table, QStringLiteral("Name"));
        TMetaCalcColumn* rest =
            AddVisibleCalc(Table, QStringLiteral("Rest"), QStringLiteral("r.Sum"));
        rest->JoinSQL = QStringLiteral(" left join Rests r on r.Account_ID = Account.id");
        TMetaLink* currency = Table.AddLink();
        currency->Name = QStringLiteral("Currency_ID");
        TMetaTable* currencies = currency->CreateLinkTable();
        NameTable(*currencies, 20, QStringLiteral("Currency"), QStringLiteral("Table_1"));
        currencies->LineInfo = QStringLiteral("Currency.Code");
    }
};

// Runs of blanks carry no meaning in the padded metadata statements.
inline QString Collapsed(QString text) {
    static const QRegularExpression blanks(QStringLiteral(" {2,}"));
    return text.replace(blanks, QStringLiteral(" "));
}
