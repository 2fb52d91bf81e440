// The tree journal window: the register's rows as a tree over the main
// table's parent column, with sub-rows added under the current one, rows cut
// and pasted under another parent (never under themselves), the footer, and
// expand / collapse. Also the roll-up of numbers along a tree that the
// analysis windows show.
#pragma once

#include "browsers/f_RegisterBrowserBase.h"

#include <vector>

class TDBTreeList;

class TFormTreeRegisterBrowser : public TFormRegisterBrowserBase {
    Q_OBJECT
public:
    explicit TFormTreeRegisterBrowser(QWidget* parent = nullptr);

    TDBTreeList* tlRegister;
    QAction* actAddChild;
    QAction* actCutNodes;
    QAction* actPasteNodes;
    QAction* actPasteToRoot;
    QAction* actFooter;
    QAction* actFullExpand;
    QAction* actFullColapse;

    void AssignGridControl() override;
    void ConfigureGridKeys() override;
    void ApplyReadOnly() override;
    void RefreshActions() override;
    virtual void CutNodes();
    virtual void PasteNodes();
    virtual void PasteNodesToRoot();

    const TResultIDs& CutIds() const { return cutIds_; }

protected:
    void PaintRow(const TGridRow& row, TCellStyle& style) const override;

private:
    bool HasParentField() const;
    bool PasteWouldMakeLoop(const QVariant& target) const;
    void MoveCutNodes(const QVariant& parent, bool skipCurrent);

    TResultIDs cutIds_;
};

class TDataSet;

// Every row of the in-memory set ends up holding, in each field, its own
// value plus those of all its descendants; the result is the total of the
// root rows (null parent) per field. Children may come before their parents.
// A row whose parent is missing from the set, and not null, counts in no
// total.
std::vector<double> RollUpTreeTotals(TDataSet& dataSet, const QStringList& fields,
                                     const QString& keyFieldName, const QString& parentFieldName);
