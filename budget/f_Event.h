// The events journal "Заметки": dated notes in a flat journal, added and
// changed with the event editor.
#pragma once

#include "browsers/f_RegisterBrowser.h"

class TFormEvent : public TFormRegisterBrowser {
    Q_OBJECT
public:
    // Opens the journal with its rows.
    explicit TFormEvent(QWidget* parent = nullptr);

    // The journal's own query: the events with their kind's name.
    static const QString QueryText;

    void InitBrowser() override;
    void AdjustRegisterSQL(TRegister& journal, QString& sql) override;
    void LoadSettings() override;
};
