/*
 * Builds two stacked arrow buttons that report a step through OnStep: +1 from the up button and -1
 * from the down button.
 */
#include "filters/up_down.h"

#include <QToolButton>
#include <QVBoxLayout>

TUpDown::TUpDown(const QString& forwardName, const QString& backName, QWidget* owner)
    : QWidget(owner), btnUp(new QToolButton(this)), btnDown(new QToolButton(this)) {
    // NoFocus keeps the keyboard focus in the box beside the buttons. Auto-repeat keeps firing
    // clicked while a button is held, and each click reaches OnStep. The 14-pixel height lets both
    // buttons fit beside one box.
    const auto setUp = [this](QToolButton* button, const QString& name, Qt::ArrowType arrow,
                              int step) {
        button->setArrowType(arrow);
        button->setAccessibleName(name);
        button->setToolTip(name);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        button->setMaximumHeight(14);
        // OnStep is checked on each click, so it may be set after construction.
        connect(button, &QToolButton::clicked, this, [this, step] {
            if (OnStep)
                OnStep(step);
        });
    };
    setUp(btnUp, forwardName, Qt::UpArrow, 1);
    setUp(btnDown, backName, Qt::DownArrow, -1);
    btnUp->setObjectName(QStringLiteral("btnUp"));
    btnDown->setObjectName(QStringLiteral("btnDown"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(btnUp);
    layout->addWidget(btnDown);
}
