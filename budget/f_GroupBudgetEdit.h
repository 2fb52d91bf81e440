// The editor of one budget article: its name; a new article's order puts
// it after the existing ones.
#pragma once

#include "edit/f_EditTemplate.h"

class QLineEdit;

class TFormGroupBudgetEdit : public TFormEditTemplate {
    Q_OBJECT
public:
    explicit TFormGroupBudgetEdit(QWidget* owner = nullptr);

    QLineEdit* edName;

    // Before a new article is written: its order is the greatest id + 1.
    void EditControllerUpdate(TDataSet* dataSet);
};
