/*
 * Builds the budget article editor: one name field of up to 50 characters, bound to Name, with Ord
 * bound to x and filled by code. Saving is refused with a warning while the name is blank. For a
 * new article, EditControllerUpdate sets Ord before the row is written.
 */
#include "budget/f_GroupBudgetEdit.h"

#include "connect/Connect.h"
#include "edit/EditController.h"
#include "meta/meta_query.h"
#include "platform/db/ado_query.h"
#include "platform/widgets/message_boxes.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

TFormGroupBudgetEdit::TFormGroupBudgetEdit(QWidget* owner) : TFormEditTemplate(owner) {
    setObjectName(QStringLiteral("FormGroupBudgetEdit"));
    setWindowTitle(QStringLiteral("Группы бюджета редактирование"));
    resize(380, 110);
    edName = new QLineEdit(sbMain);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setAccessibleName(QStringLiteral("Наименование"));
    edName->setMaxLength(50);
    auto* layout = new QFormLayout(sbMain);
    layout->addRow(QStringLiteral("&Наименование"), edName);

    EditController->DataLinkDefs = {QStringLiteral("Name;edName"), QStringLiteral("Ord;x")};
    EditController->OnUpdate = [this](TDataSet* dataSet) { EditControllerUpdate(dataSet); };
    // An article without a name could not be told from its siblings.
    EditController->OnCheckValues = [this](TDataSet*, bool& apply) {
        if (apply && edName->text().trimmed().isEmpty()) {
            ShowWarning(QStringLiteral("Введите наименование группы."));
            edName->setFocus();
            apply = false;
        }
    };
}

void TFormGroupBudgetEdit::EditControllerUpdate(TDataSet* dataSet) {
    // Editing keeps the stored order. For a new article, the query runs on the connection chosen
    // by the controller options; if the greatest id is 41, the new article gets Ord 42.
    if (EditController->Options.EditMode)
        return;
    TADOQuery query;
    query.SetParamCheck(false);
    query.SetConnection(ConnectInfo().ConnectionOf(EditController->Options.ConnectionIndex));
    OpenQueryText(query, QStringLiteral("SELECT Max(id) AS Ord FROM GroupBudget "));
    dataSet->FieldByName(QStringLiteral("Ord"))
        ->SetAsInteger(query.Fields().front()->AsInteger() + 1);
}
