// Named provider properties of a connection or a data set, looked up without
// regard to letter case:
//
//   query.Properties()["Unique Table"] = "DvizhenieDeneg";
//   int criteria = query.Properties().Value("Update Criteria").toInt();
#pragma once

#include <QString>
#include <QVariant>

#include <vector>

// Names of properties, tables and columns compare without regard to letter
// case and surrounding blanks.
inline bool SameName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

class TADOProperties {
public:
    // The property of that name, created empty when missing.
    QVariant& operator[](const QString& name);
    // An invalid QVariant when missing.
    QVariant Value(const QString& name) const;
    void Clear() { items_.clear(); }

private:
    std::vector<std::pair<QString, QVariant>> items_;
};
