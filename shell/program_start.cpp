#include "shell/program_start.h"

#include "browsers/f_RegisterBrowser.h"
#include "budget/dm_Cash.h"
#include "connect/Connect.h"
#include "connect/Connectors.h"
#include "edit/edit_forms.h"
#include "filters/f_Filter.h"
#include "filters/link_filters.h"
#include "platform/db/ado_connection.h"
#include "platform/widgets/message_boxes.h"
#include "shell/dm_main.h"
#include "shell/f_main.h"

#include <QApplication>
#include <QWidget>

#include <exception>

namespace {

// The budget module registers database 0; it gets the session's connection.
void AttachCurrentDatabase(TADOConnection* connection) {
    TConnectInfo& info = ConnectInfo();
    if (info.CurrentDatabaseId < 0)
        return;
    if (TDatabaseInfo* database = info.FindDatabase(info.CurrentDatabaseId))
        database->Connection = connection;
}

// A start that fails after the splash showed takes the splash down, so that
// it does not stand over the message.
void CloseSplashWindows() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowType() == Qt::SplashScreen)
            window->close();
    }
}

} // namespace

TProgramStart::TProgramStart() {
    SetApplicationTitle(QStringLiteral("Kavrel : Семейный бюджет"));
    DatabaseKind = dkAccess;
    cash_ = std::make_unique<TdmCash>();
    RegisterEditForms();
    RegisterJournalWindows();
    RegisterLinkFilters();
    RegisterFilterWindow();
    session_ = std::make_unique<TdmMain>();
}

// The main window's pages go before the session whose data they show.
TProgramStart::~TProgramStart() {
    form_.reset();
    session_.reset();
    cash_.reset();
}

std::optional<int> TProgramStart::Start() {
    try {
        session_->DataModuleCreate();
    } catch (const std::exception& error) {
        CloseSplashWindows();
        ShowError(QString::fromUtf8(error.what()));
        return 1;
    }
    if (!session_->Connected)
        return 0;
    AttachCurrentDatabase(session_->Connection);
    form_ = std::make_unique<TFormMain>();
    form_->OpenStartPages();
    return std::nullopt;
}
