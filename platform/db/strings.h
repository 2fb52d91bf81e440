// A list of text lines, as the SQL of a query is kept. Text() joins the
// lines, each followed by CR LF, as the classic string list does.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TStrings {
public:
    QString Text() const;
    void SetText(const QString& text);
    void Add(const QString& line);
    void Clear();
    int Count() const { return static_cast<int>(lines_.size()); }
    const QString& operator[](int index) const { return lines_[index]; }
    const QStringList& Lines() const { return lines_; }

    // Called after every change.
    std::function<void()> OnChange;

private:
    void Changed();
    QStringList lines_;
};
