// The editor of one budget article: its name; a new article's order puts
// it after the existing ones.
#pragma once

#include "browsers/browser_hooks.h"

#include <QDialog>

class QLineEdit;
class TEditController;

class TFormGroupBudgetEdit : public QDialog, public IEditForm {
    Q_OBJECT
public:
    explicit TFormGroupBudgetEdit(QWidget* parent = nullptr);
    ~TFormGroupBudgetEdit() override;

    QLineEdit* edName;
    TEditController* EditController;

    QWidget* Form() override { return this; }
    void SetFormID(int) override {}
    void SetMetaTable(TMetaTable* table) override;
    void PrepareEdit(int mode, TDataSet* dataSet, int databaseIndex, int linkValue,
                     const QString& linkField, const QVariant& parentId) override;
    int ShowModal() override;
    void accept() override;

    // Before a new article is written: its order is the greatest id + 1.
    void EditControllerUpdate(TDataSet* dataSet);
};
