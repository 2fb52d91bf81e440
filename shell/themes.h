// The program's visual themes: a Qt style with a palette, and a style sheet
// for the caption bars of dock panels. "Zolan", light and flat with its own
// dock captions, is the default; "OfficeXP" is a second light theme and
// "Dark" a dark one.
#pragma once

#include <QString>
#include <QStringList>

// The themes in the order the chooser lists them.
QStringList ThemeNames();
// The theme applied last ("Zolan" before any).
QString CurrentThemeName();
// Applies the theme to the whole program; an unknown or empty name applies
// "Zolan". Without a window application nothing is drawn, and only the name
// is kept.
void ApplyTheme(const QString& name);

// The theme the user chose, from "DefaultThemeName" under the key; "Zolan"
// when the value is empty or missing.
QString SavedThemeName(const QString& settingsKey);
void SaveThemeName(const QString& settingsKey, const QString& name);
