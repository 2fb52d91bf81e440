// The exchange rates journal "Курсы валют": a rate per currency and day,
// typed straight into the grid's "Курс" column (the currency and the day
// are changed only in the editor, which refuses a second rate for the same
// currency and day).
#pragma once

#include "browsers/f_RegisterBrowser.h"

class TFormCourses : public TFormRegisterBrowser {
    Q_OBJECT
public:
    // Opens the journal with its rows.
    explicit TFormCourses(QWidget* parent = nullptr);

    // The unique combination the editor checks.
    static const QString UniqueRateDef;

    void InitBrowser() override;
    void SyncColumns() override;
    void LoadSettings() override;

    // A rate typed into the grid is written at once.
    void grdRegisterEdited();
    // Moving to another row while on "Курс" goes on typing there.
    void grdRegisterChangeNode();

private:
    void BeforeEditFormShow(QWidget* form);
    int CourseColumn() const;

    QVariant lastRowKey_;
};
