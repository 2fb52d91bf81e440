// The theme chooser "Переключение тем": moving through the list shows each
// theme at once; "ОК" keeps the chosen one for the next starts, "Отмена"
// brings back the theme that was on.
#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

class TFormSwitchTheme : public QDialog {
    Q_OBJECT
public:
    // The choice is kept as "DefaultThemeName" under the settings key.
    TFormSwitchTheme(const QString& settingsKey, QWidget* parent = nullptr);

    QTreeWidget* VST;
    QPushButton* Button1;
    QPushButton* Button2;

    void VSTFocusChanged();
    void Button1Click();

protected:
    void done(int result) override;

private:
    QString FocusedTheme() const;

    QString settingsKey_;
    QString themeBefore_;
};

// Opens the chooser; true when a theme was chosen with "ОК".
bool ChooseTheme(const QString& settingsKey, QWidget* parent = nullptr);
