// What the filter editor tests share: the Access generators registered as the
// current database's (or none at all), and the frames' controls by name.
#pragma once

#include "connect/Connect.h"
#include "sql/SQLGeneratorAccess.h"

#include <QDate>
#include <QString>

// The Access dialect is the current database's for the lifetime of this.
class TAccessGenerators {
public:
    TAccessGenerators() {
        ConnectInfo().RegisterDatabase(0, -1, nullptr, &Generator, &MetaGenerator);
        ConnectInfo().SetCurrentDatabase(0);
    }
    ~TAccessGenerators() { ConnectInfo().RegisterDatabase(0, -1, nullptr, nullptr, nullptr); }
    TAccessGenerators(const TAccessGenerators&) = delete;
    TAccessGenerators& operator=(const TAccessGenerators&) = delete;

    TSQLGeneratorAccess Generator;
    TSQLGeneratorAccessMD MetaGenerator;
};

inline const QString Field = QStringLiteral("[Table_0].[F]");

// The frame under test with a fixed today, as the filter window creates it.
template <class TEditor> void PrepareEditor(TEditor& editor, const QDate& today = {}) {
    editor.Name = Field;
    if constexpr (requires { editor.Today; }) {
        if (today.isValid()) {
            editor.Today = [today] { return today; };
            editor.InitPeriods();
        }
    }
}
