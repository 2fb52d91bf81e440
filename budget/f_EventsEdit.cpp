/*
 * Builds the event editor's form: a title line, a date without time and a wrapping description,
 * each on a captioned grid row and bound to the fields Name, Date and Note through the edit
 * controller. Before a row is written, the controller calls EditControllerUpdate, which stamps the
 * fixed kind into TypeEvent_ID. When a new, non-copied event is loaded with an empty date, the
 * date is set to today at midnight. RegisterEventEditForm binds the class name to a factory of
 * this editor.
 */
#include "budget/f_EventsEdit.h"

#include "browsers/browser_hooks.h"
#include "edit/EditController.h"
#include "platform/db/data_set.h"
#include "platform/widgets/date_time_edit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The label is made in the editor's parent and set as its buddy, so the letter after & in the text
// moves focus to that editor.
QLabel* Caption(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

} // namespace

TFormEventEdit::TFormEventEdit(QWidget* owner) : TFormEditTemplate(owner) {
    setObjectName(QStringLiteral("FormEventEdit"));
    setWindowTitle(QStringLiteral("События редактирование"));
    resize(460, 330);
    btnOK->setText(QStringLiteral("Сохранить и выйти"));
    btnCancel->setText(QStringLiteral("Выйти"));

    // Created in the order the keyboard visits them.
    edName = new QLineEdit(sbMain);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setAccessibleName(QStringLiteral("Событие"));
    edName->setMaxLength(255);
    edDate = new TDateTimeEdit(sbMain);
    edDate->setObjectName(QStringLiteral("edDate"));
    edDate->setAccessibleName(QStringLiteral("Дата"));
    edDate->SetShowTime(false);
    edNote = new QPlainTextEdit(sbMain);
    edNote->setObjectName(QStringLiteral("edNote"));
    edNote->setAccessibleName(QStringLiteral("Описание"));
    edNote->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab leaves the description instead of typing a tab character, which keeps the form's
    // keyboard order.
    edNote->setTabChangesFocus(true);

    auto* layout = new QGridLayout(sbMain);
    layout->addWidget(Caption(QStringLiteral("&Событие"), edName), 0, 0);
    layout->addWidget(edName, 0, 1);
    layout->addWidget(Caption(QStringLiteral("&Дата"), edDate), 1, 0);
    layout->addWidget(edDate, 1, 1, Qt::AlignLeft);
    layout->addWidget(Caption(QStringLiteral("&Описание"), edNote), 2, 0, Qt::AlignTop);
    layout->addWidget(edNote, 2, 1);
    layout->setRowStretch(2, 1);

    // TypeEvent_ID is linked to x, not to a control on the form; its value comes only from
    // EditControllerUpdate.
    EditController->DataLinkDefs = {QStringLiteral("Name;edName"), QStringLiteral("Note;edNote"),
                                    QStringLiteral("Date;edDate"),
                                    QStringLiteral("TypeEvent_ID;x")};
    EditController->OnUpdate = [this](TDataSet* dataSet) { EditControllerUpdate(dataSet); };
    // A new event is for today unless the user picks another day.
    EditController->OnGetValues = [this](TDataSet*) {
        const TControllerOptions& options = EditController->Options;
        if (!options.EditMode && !options.Copy && edDate->IsEmpty())
            edDate->SetValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    };
}

void TFormEventEdit::EditControllerUpdate(TDataSet* dataSet) {
    dataSet->FieldByName(QStringLiteral("TypeEvent_ID"))->SetAsInteger(EventKind);
}

void RegisterEventEditForm() {
    RegisterEditFormClass(QStringLiteral("TFormEventEdit"),
                          [] { return std::make_unique<TFormEventEdit>(); });
}
