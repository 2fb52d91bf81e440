/*
 * Builds a modal dialog that picks one row of a table, and runs it. SelectIdLinkOf loads the table
 * into the link frame. The frame's focus callback keeps SelectedId current as the user moves
 * through the list. The OK button, Enter on the default button or a double-click on a row accepts
 * the dialog. Ticking "Сменить на пустое" disables the list, and an accepted dialog then yields a
 * null id whatever row is focused.
 */
#include "filters/f_SelectIdLink.h"

#include "filters/fr_SelectLink.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFormSelectIdLink::TFormSelectIdLink(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FormSelectIdLink"));
    resize(400, 500);
    FrameSelectLink = new TFrameSelectLink(this);
    FrameSelectLink->setObjectName(QStringLiteral("FrameSelectLink"));
    panBottom = new QWidget(this);
    panBottom->setObjectName(QStringLiteral("panBottom"));
    cbChangeNull = new QCheckBox(QStringLiteral("Сменить на пустое"), panBottom);
    cbChangeNull->setObjectName(QStringLiteral("cbChangeNull"));
    cbChangeNull->setAccessibleName(cbChangeNull->text());
    btnOK = new QPushButton(QStringLiteral("ОК"), panBottom);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAccessibleName(btnOK->text());
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), panBottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAccessibleName(btnCancel->text());
    auto* bottom = new QHBoxLayout(panBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(cbChangeNull);
    bottom->addStretch();
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrameSelectLink, 1);
    layout->addWidget(panBottom);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbChangeNull, &QCheckBox::toggled, this,
            [this](bool empty) { FrameSelectLink->vstList->setEnabled(!empty); });
    // The id comes from focus moves, not from a read at accept time, so SelectedId stays -1 if the
    // frame never reports a focused row.
    FrameSelectLink->OnFocusChanged = [this](int id) { SelectedId = id; };
    connect(FrameSelectLink->vstList, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
}

void TFormSelectIdLink::showEvent(QShowEvent* event) {
    // Each showing starts with the empty-value box unticked, which also re-enables the list
    // through the toggled handler.
    cbChangeNull->setChecked(false);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FrameSelectLink->vstList->setFocus();
    QDialog::showEvent(event);
}

bool SelectIdLinkOf(QWidget* owner, const TMetaTable& table, const QString& title,
                    QVariant& chosenId) {
    TFormSelectIdLink form(owner);
    form.setWindowTitle(title);
    form.FrameSelectLink->SetTable(table);
    form.FrameSelectLink->Load();
    if (form.exec() != QDialog::Accepted)
        return false;
    // The empty choice takes precedence over any focused row.
    if (form.cbChangeNull->isChecked()) {
        chosenId = QVariant();
        return true;
    }
    // An accepted dialog with no focused row counts as no choice, and chosenId is left untouched.
    if (form.SelectedId < 0)
        return false;
    chosenId = form.SelectedId;
    return true;
}
