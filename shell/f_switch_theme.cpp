/*
 * Builds a modal list of the theme names that shows each theme as soon as its row becomes current,
 * and puts back the theme that was on unless the dialog closes with "ОК". The constructor records
 * the theme on entry and fills the tree with one row per name, keeping the name in the row's user
 * data. A row change goes through VSTFocusChanged to ApplyTheme. Button1Click applies and saves
 * the focused theme, and done() rolls back on any other result. ChooseTheme runs the dialog on the
 * stack and reports whether it was accepted.
 */
#include "shell/f_switch_theme.h"

#include "shell/themes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFormSwitchTheme::TFormSwitchTheme(const QString& settingsKey, QWidget* parent)
    : QDialog(parent), settingsKey_(settingsKey), themeBefore_(CurrentThemeName()) {
    setObjectName(QStringLiteral("FormSwitchTheme"));
    setWindowTitle(QStringLiteral("Переключение тем"));
    VST = new QTreeWidget(this);
    VST->setObjectName(QStringLiteral("VST"));
    VST->setAccessibleName(QStringLiteral("Темы оформления"));
    VST->setColumnCount(1);
    VST->header()->hide();
    VST->setRootIsDecorated(false);
    VST->setSelectionBehavior(QAbstractItemView::SelectRows);
    VST->setStyleSheet(
        QStringLiteral("QTreeWidget::item { border-bottom: 1px solid palette(mid); }"));
    for (const QString& name : ThemeNames()) {
        auto* item = new QTreeWidgetItem(VST, {name});
        item->setData(0, Qt::UserRole, name);
        if (name == themeBefore_)
            VST->setCurrentItem(item);
    }
    Button1 = new QPushButton(QStringLiteral("ОК"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(VST);
    layout->addLayout(buttons);
    resize(260, 240);
    VST->setFocus();

    // Connected only after the loop has picked the starting row, so filling the list does not
    // apply a theme.
    connect(VST, &QTreeWidget::currentItemChanged, this, &TFormSwitchTheme::VSTFocusChanged);
    connect(Button1, &QPushButton::clicked, this, &TFormSwitchTheme::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFormSwitchTheme::FocusedTheme() const {
    const QTreeWidgetItem* item = VST->currentItem();
    // With no current row, the theme on entry is returned, so "ОК" then saves it unchanged.
    return item ? item->data(0, Qt::UserRole).toString() : themeBefore_;
}

void TFormSwitchTheme::VSTFocusChanged() {
    ApplyTheme(FocusedTheme());
}

void TFormSwitchTheme::Button1Click() {
    ApplyTheme(FocusedTheme());
    // Saves CurrentThemeName rather than the row's name, so the stored value is the name
    // ApplyTheme settled on; an unknown name has already become "Zolan" by then.
    SaveThemeName(settingsKey_, CurrentThemeName());
    accept();
}

// Every way of closing other than "ОК" (Esc, the title bar) ends the
// preview.
void TFormSwitchTheme::done(int result) {
    if (result != QDialog::Accepted)
        ApplyTheme(themeBefore_);
    QDialog::done(result);
}

bool ChooseTheme(const QString& settingsKey, QWidget* parent) {
    TFormSwitchTheme form(settingsKey, parent);
    // The dialog lives only for this call; exec blocks until done() has run.
    return form.exec() == QDialog::Accepted;
}
