#pragma once

#include "copier/copy_parameters.h"
#include "platform/jet/database.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

// Source columns that the target has under the same name (letter case
// ignored) with the same type, in the source's order.
std::vector<jet::ColumnInfo> MatchingColumns(const jet::TableInfo& source,
                                             const jet::TableInfo& target);

// The copier's data module: carries the user's data from the source database
// into the target one. Every application table is copied, and of the
// framework's tables (names beginning with "_") only those holding user
// content, settings and rights; the target keeps its own metadata, which
// belongs to its program version. Row ids are kept, so links stay valid.
//
// The whole copy is one transaction on the target: an error leaves the target
// as it was, and a copy killed half-way leaves it as it was too.
class TdmCopy : public QObject {
    Q_OBJECT

public:
    explicit TdmCopy(const TCopyParameters& parameters, QObject* parent = nullptr);

    // Runs the job: backup (import), open, copy, close, file swap (upgrade).
    // Returns the program's exit status: 0 after a copy or when the program
    // folder holds nothing to upgrade, 1 after an error, which OnError has
    // been told (a named file missing, a file another program holds, a
    // wrong password, a failed copy or rename).
    int Run();

    // Shows an error to the user; the standard error box unless replaced.
    std::function<void(const QString&)> OnError;

    // Application tables are copied, framework tables only when listed.
    bool ShouldCopy(const QString& tableName) const;

    const QStringList CopiedSystemTables;
    const QString SourceFile;
    const QString TargetFile;

private:
    bool FindFiles() const;
    void OpenConnections();
    static void RequireNoOtherHolder(const QString& path);
    void LockTargetForCopy();
    void BackupSource();
    void RequireCommonTables() const;
    void CopyAllTables();
    void CopyTable(const jet::TableInfo& source, const jet::TableInfo& target);
    void CopyRows(const QString& tableName, const std::vector<jet::ColumnInfo>& columns);
    void FillMovementAccounts();
    void AddTransferOperation();
    void CloseConnections();

    TCopyParameters Parameters;
    jet::Database ConnectionOld;
    jet::Database ConnectionNew;
};
