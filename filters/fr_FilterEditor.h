// The editor frame of one node of a journal's filter window. Each frame holds
// what the user chose for one column (or linked dictionary) and writes it as
// an SQL condition on the expression in Name. The condition text is also the
// frame's saved state: SetData restores the frame from what GetData gave.
#pragma once

#include <QFrame>
#include <QString>
#include <QVariant>

#include <functional>

class TFrameFilterEditor : public QFrame {
    Q_OBJECT
public:
    explicit TFrameFilterEditor(QWidget* owner = nullptr);

    // The SQL expression the conditions are written for.
    QString Name;
    // The filter window skips the node when it builds the WHERE.
    bool Excluded = false;
    // The node was added by code; its list SQL is never regenerated.
    bool Custom = false;
    bool Prepared = false;
    // Raised on every change the user or SetData/Clear makes.
    std::function<void(TFrameFilterEditor* editor)> OnChange;

    virtual bool IsSet() const;
    virtual bool IsInverted() const;
    virtual QString GetData() const;
    virtual void SetData(const QString& text);
    virtual QString GetCondition() const;
    // The same condition written for another expression.
    virtual QString GetConditionFor(const QString& name);
    // Called before the frame is first shown.
    virtual void Prepare();
    virtual void Clear();
    // Sets the frame from one value, as a grid cell gives it (NULL: empty).
    virtual void SetValue(const QVariant& value);

protected:
    // Raises OnChange, or once at the end of the outermost update.
    void Changed();
    // Collects the changes of a multi-step update into one OnChange.
    class TUpdate {
    public:
        explicit TUpdate(TFrameFilterEditor& editor);
        ~TUpdate();
        TUpdate(const TUpdate&) = delete;
        TUpdate& operator=(const TUpdate&) = delete;

    private:
        TFrameFilterEditor& editor_;
    };

private:
    int updating_ = 0;
    bool changed_ = false;
};
