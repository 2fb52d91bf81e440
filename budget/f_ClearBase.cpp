/*
 * Builds the clean-up dialog and turns its ticked boxes into DELETE statements run on one
 * connection. The constructor lays out two groups of check boxes, links the accounts box to the
 * movements box and binds qryTable to the given connection or the current database's. Closing
 * through done() with OK and a confirmed warning calls ClearBase. ClearBase takes the statements
 * from Statements() and runs them in one transaction, emitting BaseCleared only after a commit.
 */
#include "budget/f_ClearBase.h"

#include "connect/Connect.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_query.h"
#include "platform/widgets/cursor_guard.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/window_utils.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Expects a group made by AddGroup, because the box goes into the group's own layout, which a bare
// group box would not have.
QCheckBox* AddBox(QGroupBox* group, const QString& name, const QString& caption) {
    auto* box = new QCheckBox(caption, group);
    box->setObjectName(name);
    box->setAccessibleName(caption);
    group->layout()->addWidget(box);
    return box;
}

// The stretch factor 1 gives each group an equal share of the row's width.
QGroupBox* AddGroup(QHBoxLayout* row, const QString& caption) {
    auto* group = new QGroupBox(caption);
    group->setAccessibleName(caption);
    new QVBoxLayout(group);
    row->addWidget(group, 1);
    return group;
}

} // namespace

TForm_Objects::TForm_Objects(QWidget* parent, TADOConnection* connection)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form_Objects"));
    setWindowTitle(QStringLiteral("Очистка базы"));

    auto* groups = new QHBoxLayout;
    QGroupBox* journals = AddGroup(groups, QStringLiteral("Журналы"));
    QGroupBox* dictionaries = AddGroup(groups, QStringLiteral("Справочники"));
    cbDvizhenieDeneg =
        AddBox(journals, QStringLiteral("cbDvizhenieDeneg"), QStringLiteral("Приход/Расход"));
    cbCourse = AddBox(journals, QStringLiteral("cbCourse"), QStringLiteral("Курсы валют"));
    cbEvents = AddBox(journals, QStringLiteral("cbEvents"), QStringLiteral("Заметки"));
    cbaccount = AddBox(dictionaries, QStringLiteral("cbaccount"), QStringLiteral("Счета"));
    cbPeople = AddBox(dictionaries, QStringLiteral("cbPeople"), QStringLiteral("Кто/Кому"));
    cbGroupBudget =
        AddBox(dictionaries, QStringLiteral("cbGroupBudget"), QStringLiteral("Статьи бюджета"));

    QHBoxLayout* buttons = AddOkCancelRow(btnOk, QStringLiteral("btnOk"), btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumSize(337, 141);

    // Only the accounts box has a handler; the other boxes are read only when the statements are
    // built.
    connect(cbaccount, &QCheckBox::toggled, this, [this] { cbaccountClick(); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    TConnectInfo& info = ConnectInfo();
    qryTable = new TADOQuery(this);
    qryTable->setObjectName(QStringLiteral("qryTable"));
    qryTable->SetConnection(connection ? connection : info.ConnectionOf(info.CurrentDatabaseId));
}

TForm_Objects::~TForm_Objects() = default;

// Movements refer to accounts: deleting the accounts deletes them too.
void TForm_Objects::cbaccountClick() {
    // Unticking accounts enables the movements box again but leaves it ticked.
    if (cbaccount->isChecked())
        cbDvizhenieDeneg->setChecked(true);
    cbDvizhenieDeneg->setEnabled(!cbaccount->isChecked());
}

QStringList TForm_Objects::Statements() const {
    // The array sets the running order, not the layout: accounts, people and budget items go
    // first, movements and the rest after. Budget items keep their rows with a null parent, and
    // rates keep each currency's latest day.
    const std::pair<QCheckBox*, const char*> order[] = {
        {cbaccount, "DELETE FROM Account"},
        {cbPeople, "DELETE FROM People"},
        {cbGroupBudget, "DELETE FROM GROUPBUDGET WHERE Parent_ID is not NULL"},
        {cbDvizhenieDeneg, "DELETE FROM DvizhenieDeneg"},
        {cbCourse, "DELETE FROM course WHERE date not in (Select max(date) from course group BY "
                   "currency_id)"},
        {cbEvents, "DELETE FROM Events"},
    };
    QStringList statements;
    for (const auto& [box, sql] : order) {
        if (box->isChecked())
            statements << QString::fromUtf8(sql);
    }
    return statements;
}

void TForm_Objects::done(int result) {
    // A declined confirmation deletes nothing, yet the dialog still closes with the result it was
    // given.
    if (result == Accepted && ShowConfirmation(QStringLiteral("Вы уверенны"), QMessageBox::Warning))
        ClearBase();
    QDialog::done(result);
}

// One transaction, so a failure half-way leaves the data as it was.
void TForm_Objects::ClearBase() {
    const QStringList statements = Statements();
    // With nothing ticked, no transaction is begun and BaseCleared is not emitted.
    if (statements.isEmpty())
        return;
    TADOConnection* connection = qryTable->Connection();
    try {
        TCursorGuard hourglass;
        connection->BeginTrans();
        for (const QString& sql : statements) {
            qryTable->SQL().SetText(sql);
            qryTable->ExecSQL();
        }
        connection->CommitTrans();
    } catch (const std::exception&) {
        // Only std::exception is caught. The rollback is guarded because the failure may come from
        // BeginTrans itself, before any transaction exists.
        if (connection->InTransaction())
            connection->RollbackTrans();
        ShowWarning(QStringLiteral("Во время операции очистки произошла ошибка!!!"));
        return;
    }
    emit BaseCleared();
}
