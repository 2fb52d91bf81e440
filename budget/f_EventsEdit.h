// The editor of one event (a dated note): its title, day and description.
// Every event it saves is of the kind "Событие".
#pragma once

#include "edit/f_EditTemplate.h"

class QLineEdit;
class QPlainTextEdit;
class TDateTimeEdit;

class TFormEventEdit : public TFormEditTemplate {
    Q_OBJECT
public:
    explicit TFormEventEdit(QWidget* owner = nullptr);

    QLineEdit* edName;
    QPlainTextEdit* edNote;
    TDateTimeEdit* edDate;

    // The kind every saved event gets.
    static constexpr int EventKind = 3;

    // Before the row is written: the kind is always an event.
    void EditControllerUpdate(TDataSet* dataSet);
};

// Registers the editor's class name for the events journal.
void RegisterEventEditForm();
