// The clean-up window "Очистка базы": removes the ticked kinds of budget
// data for good, so that a family can start a fresh budget in the same
// database. The only place where budget rows are deleted rather than
// marked deleted.
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class TADOConnection;
class TADOQuery;

class TForm_Objects : public QDialog {
    Q_OBJECT
public:
    // Works on the given connection, the current database's when none.
    explicit TForm_Objects(QWidget* parent = nullptr, TADOConnection* connection = nullptr);
    ~TForm_Objects() override;

    QCheckBox* cbDvizhenieDeneg;
    QCheckBox* cbCourse;
    QCheckBox* cbEvents;
    QCheckBox* cbaccount;
    QCheckBox* cbPeople;
    QCheckBox* cbGroupBudget;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    TADOQuery* qryTable;

    // The statements of the ticked boxes, in the order they run.
    QStringList Statements() const;

    // Closing with OK asks "Вы уверенны" and, when confirmed, runs the
    // statements in one transaction: all of them or none.
    void done(int result) override;

signals:
    // Rows were deleted; open journals should read their rows again.
    void BaseCleared();

private:
    void cbaccountClick();
    void ClearBase();
};
