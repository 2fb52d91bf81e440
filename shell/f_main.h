// Kavrel's main window: the framework's main window with the family-budget
// menus.
#pragma once

#include "shell/f_MainTemplate.h"

class TFormMain : public TFormMainTemplate {
    Q_OBJECT
public:
    explicit TFormMain(QWidget* parent = nullptr);
};
