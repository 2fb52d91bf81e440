/*
 * Keeps properties as an ordered list of name-value pairs searched one by one with SameName, so
 * lookups ignore letter case and surrounding blanks.
 */
#include "platform/db/ado_properties.h"

#include <algorithm>

QVariant& TADOProperties::operator[](const QString& name) {
    for (auto& item : items_) {
        if (SameName(item.first, name)) {
            return item.second;
        }
    }
    // Stored under the name as given.
    items_.emplace_back(name, QVariant());
    return items_.back().second;
}

QVariant TADOProperties::Value(const QString& name) const {
    const auto found = std::find_if(items_.begin(), items_.end(),
                                    [&](const auto& item) { return SameName(item.first, name); });
    return found == items_.end() ? QVariant() : found->second;
}
