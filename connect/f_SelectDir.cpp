/*
 * Builds a dialog with a folder-only tree of the file system and an edit field that follows the
 * tree's current item. Choose runs it modally over the active window and returns the edit field's
 * text on OK, so a path typed or changed by hand comes back as it stands.
 */
#include "connect/f_SelectDir.h"

#include "platform/widgets/window_utils.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TFormSelectDir::TFormSelectDir(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormSelectDir"));
    setWindowTitle(QStringLiteral("Выбор папки"));
    resize(420, 480);

    folders_ = new QFileSystemModel(this);
    // Only folders are listed, without the "." and ".." entries.
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders_->setRootPath(QDir::rootPath());
    stvDir = new QTreeView;
    stvDir->setObjectName(QStringLiteral("stvDir"));
    stvDir->setModel(folders_);
    stvDir->setRootIsDecorated(false);
    stvDir->setHeaderHidden(true);
    // Column 0 is the name; the other columns the model offers are hidden, so the tree shows names
    // only.
    for (int column = 1; column < folders_->columnCount(); ++column)
        stvDir->hideColumn(column);
    stvDir->setCurrentIndex(folders_->index(QDir::homePath()));

    edDir = new QLineEdit;
    edDir->setObjectName(QStringLiteral("edDir"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stvDir);
    layout->addWidget(new QLabel(QStringLiteral("Директория")));
    layout->addWidget(edDir);
    layout->addLayout(AddOkCancelRow(btnOK, QStringLiteral("btnOK"), btnCancel));

    // The selection model exists only after setModel, so this connection has to come after it.
    connect(stvDir->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFormSelectDir::stvDirChange);
    connect(btnOK, &QPushButton::clicked, this, &TFormSelectDir::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFormSelectDir::Choose() {
    TFormSelectDir form(QApplication::activeWindow());
    // Cancel or closing the window gives an empty string.
    return form.exec() == QDialog::Accepted ? form.edDir->text() : QString();
}

void TFormSelectDir::stvDirChange() {
    edDir->setText(folders_->filePath(stvDir->currentIndex()));
}

void TFormSelectDir::btnOKClick() {
    // Without a current item OK does nothing and the window stays open.
    if (stvDir->currentIndex().isValid())
        accept();
}
