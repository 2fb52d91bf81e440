// The folder chooser of the DBF connector: a folder tree and the chosen path.
#pragma once

#include <QDialog>

class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;

class TFormSelectDir : public QDialog {
    Q_OBJECT
public:
    explicit TFormSelectDir(QWidget* parent = nullptr);

    // Shows the window; the chosen folder, empty on cancel.
    static QString Choose();

    QTreeView* stvDir;
    QLineEdit* edDir;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void stvDirChange();
    void btnOKClick();

private:
    QFileSystemModel* folders_;
};
