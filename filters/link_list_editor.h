// What the filter window tells an editor that lists the rows of a linked
// table (a table, selector or custom node): where its list comes from. The
// window writes the list's select again when the other ticked conditions
// narrow it ("Фильтрация справочников").
#pragma once

#include <QString>

class TADOQuery;

struct TLinkListSource {
    // The filter window's query on the journal's database; the editor sets
    // its text and opens it.
    TADOQuery* Query = nullptr;
    QString ListSQL;
    QString KeyField = QStringLiteral("id");
    QString ParentField = QStringLiteral("parent_id");
    int DatabaseId = 0;
    // The list has a "Del" column.
    bool HasDel = true;
    // Restricts the list to the rows the journal refers to ("Только
    // существующие"); empty when the node has no such restriction.
    QString ExistsCondition;
};

class ILinkListEditor {
public:
    virtual ~ILinkListEditor() = default;
    // Takes the list's source; a prepared editor loads its list again.
    virtual void SetListSource(const TLinkListSource& source) = 0;
    // Radio items: the node's tick cannot be taken away by hand.
    virtual bool SingleChoice() const = 0;
};
