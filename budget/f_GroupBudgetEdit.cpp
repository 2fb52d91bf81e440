#include "budget/f_GroupBudgetEdit.h"

#include "connect/Connect.h"
#include "edit/EditController.h"
#include "meta/meta_query.h"
#include "platform/db/ado_query.h"
#include "platform/widgets/message_boxes.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

TFormGroupBudgetEdit::TFormGroupBudgetEdit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormGroupBudgetEdit"));
    setWindowTitle(QStringLiteral("Группы бюджета редактирование"));
    auto* layout = new QFormLayout(this);
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setAccessibleName(QStringLiteral("Наименование"));
    edName->setMaxLength(50);
    edName->setMinimumWidth(300);
    layout->addRow(QStringLiteral("&Наименование"), edName);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormGroupBudgetEdit::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addRow(buttons);

    EditController = new TEditController(this);
    EditController->MainControl = this;
    EditController->DataLinkDefs = {QStringLiteral("Name;edName"), QStringLiteral("Ord;x")};
    EditController->OnUpdate = [this](TDataSet* dataSet) { EditControllerUpdate(dataSet); };
}

TFormGroupBudgetEdit::~TFormGroupBudgetEdit() = default;

void TFormGroupBudgetEdit::SetMetaTable(TMetaTable* table) {
    EditController->MetaTable = table;
}

void TFormGroupBudgetEdit::PrepareEdit(int mode, TDataSet* dataSet, int databaseIndex, int,
                                       const QString&, const QVariant& parentId) {
    EditController->DataSet = dataSet;
    EditController->Options.EditMode = mode == 1;
    EditController->Options.ParentID = mode == 1 ? 0 : parentId.toInt();
    EditController->Options.ConnectionIndex = databaseIndex;
    EditController->LoadValues();
}

int TFormGroupBudgetEdit::ShowModal() {
    edName->setFocus();
    return exec() == QDialog::Accepted ? 1 : 2;
}

void TFormGroupBudgetEdit::accept() {
    if (edName->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("Введите наименование группы."));
        edName->setFocus();
        return;
    }
    if (!EditController->CheckValues())
        return;
    try {
        EditController->PostValues();
    } catch (const std::exception& error) {
        EditController->DataSet->Cancel();
        ShowError(QString::fromUtf8(error.what()));
        return;
    }
    QDialog::accept();
}

void TFormGroupBudgetEdit::EditControllerUpdate(TDataSet* dataSet) {
    if (EditController->Options.EditMode)
        return;
    TADOQuery query;
    query.SetParamCheck(false);
    query.SetConnection(ConnectInfo().ConnectionOf(EditController->Options.ConnectionIndex));
    OpenQueryText(query, QStringLiteral("SELECT Max(id) AS Ord FROM GroupBudget "));
    dataSet->FieldByName(QStringLiteral("Ord"))
        ->SetAsInteger(query.Fields().front()->AsInteger() + 1);
}
