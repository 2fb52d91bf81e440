// The dialog that picks one row of a linked table, for the dictionary
// browser's "Сменить": the chosen row's id, or an empty value when
// "Сменить на пустое" is ticked.
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class TFrameSelectLink;
class TMetaTable;

class TFormSelectIdLink : public QDialog {
    Q_OBJECT
public:
    explicit TFormSelectIdLink(QWidget* owner = nullptr);

    TFrameSelectLink* FrameSelectLink;
    QWidget* panBottom;
    QCheckBox* cbChangeNull;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    // The focused row's id; -1 while no row is focused.
    int SelectedId = -1;

protected:
    void showEvent(QShowEvent* event) override;
};

// Lists the table's rows in the dialog captioned `title`; true on "ОК" with
// a row chosen, `chosenId` then holds its id, or a null value for
// "Сменить на пустое".
bool SelectIdLinkOf(QWidget* owner, const TMetaTable& table, const QString& title,
                    QVariant& chosenId);
