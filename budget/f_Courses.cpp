#include "budget/f_Courses.h"

#include "budget/help_visibility.h"
#include "edit/EditController.h"
#include "edit/f_EditTemplate.h"
#include "meta/RegisterQuery.h"
#include "platform/db/data_set.h"
#include "platform/db/data_source.h"
#include "platform/widgets/journal_grid.h"
#include "platform/widgets/message_boxes.h"

#include <QAbstractItemView>
#include <QAction>
#include <QTimer>

#include <exception>

const QString TFormCourses::UniqueRateDef = QStringLiteral("Currency_id;Date");

TFormCourses::TFormCourses(QWidget* parent) : TFormRegisterBrowser(parent) {
    setObjectName(QStringLiteral("FormCourses"));
    // Every column of the rates, so that the generated editor can add them.
    RegisterQuery->SetLocalName(QStringLiteral("regCurrency"));
    RegisterQuery->SetSelectAll(true);
    CreateFromQuery();
    // Once the grid has closed the cell's editor: posting re-reads its rows.
    grdRegister->OnEdited = [this](int) {
        QTimer::singleShot(0, this, &TFormCourses::grdRegisterEdited);
    };
    connect(dsRegister, &TDataSource::OnScroll, this, [this] {
        // After the grid has moved its focus to the new row.
        QTimer::singleShot(0, this, &TFormCourses::grdRegisterChangeNode);
    });
    RefreshData();
}

void TFormCourses::InitBrowser() {
    TFormRegisterBrowser::InitBrowser();
    actAddIndicator->setVisible(false);
    OnBeforeEditFormShow = [this](QWidget* form, int) { BeforeEditFormShow(form); };
}

// The generated editor learns that a currency has one rate a day.
void TFormCourses::BeforeEditFormShow(QWidget* form) {
    auto* editor = qobject_cast<TFormEditTemplate*>(form);
    if (!editor || !editor->EditController->UniqueDefs.isEmpty())
        return;
    editor->EditController->UniqueDefs.append(UniqueRateDef);
}

int TFormCourses::CourseColumn() const {
    return grdRegister->ColumnByField(QStringLiteral("Course"));
}

void TFormCourses::SyncColumns() {
    TFormRegisterBrowser::SyncColumns();
    grdRegister->BeginUpdate();
    for (int column = 0; column < grdRegister->ColumnCount(); ++column)
        grdRegister->Column(column).Editable = column == CourseColumn();
    grdRegister->EndUpdate();
}

void TFormCourses::LoadSettings() {
    TFormRegisterBrowser::LoadSettings();
    LoadHelpVisibility(*this);
}

// As in the editors, the rate is stamped with who changed it and when, and
// the rate it replaces is kept in the history.
void TFormCourses::grdRegisterEdited() {
    TDataSet* rates = DataSet();
    if (!rates || (rates->State() != dsEdit && rates->State() != dsInsert))
        return;
    try {
        if (const TMetaTable* table = MainTable())
            TEditController::StampChangedRow(*table, *rates, rates->State() == dsEdit);
        rates->Post();
    } catch (const std::exception& error) {
        rates->Cancel();
        ShowError(QString::fromUtf8(error.what()));
    }
}

// The data set also reports its own row when a rate is posted: only a move
// to another row opens the editor.
void TFormCourses::grdRegisterChangeNode() {
    const QVariant key = grdRegister->FocusedKey();
    const bool moved = key != lastRowKey_;
    lastRowKey_ = key;
    QAbstractItemView* view = grdRegister->View();
    const QModelIndex focused = grdRegister->FocusedIndex();
    // While a rate is being typed the focus is in its editor, not the view.
    if (!moved || !view || !view->hasFocus() || !focused.isValid() ||
        grdRegister->FocusedColumn() != CourseColumn())
        return;
    view->edit(focused.siblingAtColumn(CourseColumn()));
}
