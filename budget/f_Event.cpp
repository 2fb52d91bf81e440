/*
 * Shows the regEvent register with rows from a fixed select of Events joined to each event type's
 * name, and edits rows in TFormEventEdit. The graph and indicator actions are hidden, and loading
 * settings also restores help visibility.
 */
#include "budget/f_Event.h"

#include "budget/help_visibility.h"

#include <QAction>

const QString TFormEvent::QueryText =
    QStringLiteral("select [Table_0].*, [Table_1].[Name] AS [TypeEvent_ID.Name]\r\n"
                   "from /*Join_b*/ [Events] [Table_0]\r\n"
                   "left join [TypeEvent] AS [Table_1] on [Table_1].id = [Table_0].[TypeEvent_ID] "
                   "/*Join_e*/");

TFormEvent::TFormEvent(QWidget* parent) : TFormRegisterBrowser(parent) {
    setObjectName(QStringLiteral("FormEvent"));
    CreateByName(QStringLiteral("regEvent"));
    RefreshData();
}

void TFormEvent::InitBrowser() {
    TFormRegisterBrowser::InitBrowser();
    SetCustomEditFormClass(QStringLiteral("TFormEventEdit"));
    actGraphByGrid->setVisible(false);
    actAddIndicator->setVisible(false);
}

// The register's built SQL is replaced entirely by QueryText.
void TFormEvent::AdjustRegisterSQL(TRegister&, QString& sql) {
    sql = QueryText;
}

void TFormEvent::LoadSettings() {
    TFormRegisterBrowser::LoadSettings();
    LoadHelpVisibility(*this);
}
