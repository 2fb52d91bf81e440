// Filter on a linked table (a dictionary such as accounts or budget
// articles): the user ticks rows of the table's list and the condition keeps
// the journal rows that refer to them. The filter window configures the
// frame (list SQL, query, key and parent fields ...) before it prepares it.
#pragma once

#include "filters/fr_FilterEditor.h"
#include "filters/link_list.h"
#include "filters/link_list_editor.h"
#include "sql/SQLGenerator.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QToolButton;
class QTreeWidgetItem;
class TADOQuery;

class TFrameLinkFilterEditor : public TFrameFilterEditor,
                               public ILinkListEditor,
                               public ILinkFilterAccess {
    Q_OBJECT
public:
    explicit TFrameLinkFilterEditor(QWidget* owner = nullptr);
    ~TFrameLinkFilterEditor() override;

    TLinkList* vstEditor;
    QWidget* panBottom;
    QLineEdit* edSearch;
    QToolButton* sbFind;
    QToolButton* sbFindNext;
    QToolButton* sbRefresh;
    QCheckBox* cbInvert;
    QCheckBox* cbNull;
    QMenu* pmLinkFilter;
    QAction* actLinkFilterShowDel;
    QAction* actOnlyExists;
    QAction* actRefreshLink;
    QAction* actLinkFilterClear;

    // The ticked ids.
    TResultIDs Checked;

    // The list's select; the filter window's query it runs on (without one
    // the frame runs it on the database's own connection).
    void SetListSQL(const QString& sql) override { listSQL_ = sql; }
    QString ListSQL() const override { return listSQL_; }
    void SetListQuery(TADOQuery* query) { listQuery_ = query; }
    TADOQuery* ListQuery() const { return listQuery_; }
    void SetKeyField(const QString& field) { fields_.KeyField = field; }
    QString KeyField() const { return fields_.KeyField; }
    void SetParentField(const QString& field) { fields_.ParentField = field; }
    QString ParentField() const { return fields_.ParentField; }
    void SetDatabaseId(int id) { databaseId_ = id; }
    int DatabaseId() const { return databaseId_; }
    void SetHasDel(bool hasDel) { fields_.HasDel = hasDel; }
    bool HasDel() const { return fields_.HasDel; }
    // The restriction "Только существующие" adds; the action is usable only
    // while there is one.
    void SetExistsCondition(const QString& condition);
    QString ExistsCondition() const { return existsCondition_; }
    // Radio items: exactly one row is chosen.
    void SetSingleChoice(bool singleChoice);
    bool SingleChoice() const override { return singleChoice_; }
    // Everything the filter window gives at once; a prepared list is loaded
    // again from the new source.
    void SetListSource(const TLinkListSource& source) override;

    bool IsSet() const override;
    bool IsInverted() const override;
    QString GetData() const override;
    void SetData(const QString& text) override;
    QString GetCondition() const override;
    void Prepare() override;
    void Clear() override;
    void SetValue(const QVariant& value) override;

    // ILinkFilterAccess: the ticked ids, "Пустые", "Инверсия", SetValue.
    QList<int> ChosenIds() const override;
    bool EmptyIncluded() const override;
    bool Negated() const override;
    void ChooseId(int id) override;

    // The list's select as it is run: with the only-existing restriction
    // when it is asked for, without comments for a generator's database.
    QString ListQueryText() const;

protected:
    // Integer types only: a row id never comes from text or a fraction.
    static bool IsIdValue(const QVariant& value);
    // The user (or Enter in the search box) ticked or unticked a row.
    virtual void RowTicked(QTreeWidgetItem* item, bool ticked);
    void TickRow(QTreeWidgetItem* item, bool ticked);
    void UntickAll();
    // Runs a step of the frame's own controls; a database error is shown.
    void Reported(const std::function<void()>& step);

    TLinkListSearch* search_;

private:
    void BuildControls();
    void BuildPopup();

    QString listSQL_;
    TADOQuery* listQuery_ = nullptr;
    TLinkListFields fields_;
    int databaseId_ = 0;
    QString existsCondition_;
    bool singleChoice_ = false;
};
