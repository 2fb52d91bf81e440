#include "shell/f_main.h"

#include <QMenu>

TFormMain::TFormMain(QWidget* parent) : TFormMainTemplate(parent) {
    setObjectName(QStringLiteral("FormMain"));
    tbiActions->setTitle(QStringLiteral("Действие"));
    FormCreate();
}
