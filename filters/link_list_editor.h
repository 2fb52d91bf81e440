// What the filter window tells an editor that lists the rows of a linked
// table (a table, selector or custom node): where its list comes from. The
// window writes the list's select again when the other ticked conditions
// narrow it ("Фильтрация справочников").
#pragma once

#include "browsers/filter_hooks.h"

class ILinkListEditor {
public:
    virtual ~ILinkListEditor() = default;
    // Takes the list's source; a prepared editor loads its list again.
    virtual void SetListSource(const TLinkListSource& source) = 0;
    // Radio items: the node's tick cannot be taken away by hand.
    virtual bool SingleChoice() const = 0;
};
