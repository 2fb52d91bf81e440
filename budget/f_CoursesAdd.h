// "Загрузка курсов": downloads the central bank's daily rates for every day
// of a date range and stores one rate per currency and day in Course. The
// list under the dates shows the currencies of the end date; ticking one
// that the database lacks creates it before the load. Every known currency
// with a bank identifier gets its rates, ticked or not.
//
// Everything runs on the UI thread: each document is fetched in a local
// event loop, so the window stays alive, and "Закрыть" during a load stops
// it after the current day (a second press closes the window).
#pragma once

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QList>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolBar;
class QTreeWidgetItem;
class TADOQuery;
class TCheckTree;
class TDateTimeEdit;
struct TDailyRate;

class TFormCoursesAdd : public QDialog {
    Q_OBJECT
public:
    explicit TFormCoursesAdd(QWidget* owner = nullptr);
    ~TFormCoursesAdd() override;

    // Opens the window modally; it is freed when closed.
    static void Execute(QWidget* owner);

    QToolBar* ToolBar1;
    QLabel* Label1;
    TDateTimeEdit* edDateBegin;
    QLabel* Label2;
    TDateTimeEdit* edDateEnd;
    QAction* actLoadCourses;
    QProgressBar* Gauge1;
    TCheckTree* vstCourses;
    QPushButton* btnCancel;
    TADOQuery* qryExists;
    TADOQuery* qryExistsCourse;

    // The date of the listed currencies; null when nothing is listed.
    QDate ListDate;
    bool Loading = false;
    bool StopRequested = false;

    void FormShow();
    void edDateEndChange();
    void actLoadCoursesExecute();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void BuildControls();
    void SetBusy(bool busy);
    bool DatesAreValid() const;
    void CreateTickedCurrencies();
    QHash<QString, int> KnownCurrencies();
    void LoadDays(QDate& day, const QDate& last);
    void StoreDay(const QDate& day, const QList<TDailyRate>& rates,
                  const QHash<QString, int>& currencies);

    QTimer* listingDelay_;
    bool listing_ = false;
    bool closeAfterListing_ = false;
    bool shown_ = false;
};
