/*
 * Keeps the current theme name and turns a name into the application's Fusion style, palette and
 * style sheet. ApplyTheme maps the name to a listed one and records it; only when a QApplication
 * exists does it replace the style, palette and sheet. The two light themes share LightPalette,
 * which derives some colors from its two inputs, while the dark theme sets its own roles.
 * SavedThemeName and SaveThemeName read and write the name as a string value under the registry
 * key the caller passes.
 */
#include "shell/themes.h"

#include "platform/settings/registry.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace {

const QString kDefaultTheme = QStringLiteral("Zolan");
const QString kThemeValue = QStringLiteral("DefaultThemeName");

QString& CurrentName() {
    // Initialized on the first call; it holds the name ApplyTheme set last, or "Zolan".
    static QString name = kDefaultTheme;
    return name;
}

QPalette LightPalette(const QColor& window, const QColor& highlight) {
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    palette.setColor(QPalette::Base, Qt::white);
    // AlternateBase is the window color made 4% lighter (factor 104/100). Link further down is the
    // highlight with its brightness divided by 1.2.
    palette.setColor(QPalette::AlternateBase, window.lighter(104));
    palette.setColor(QPalette::Text, QColor(0x10, 0x10, 0x10));
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, QColor(0x20, 0x20, 0x20));
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xe1));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::Link, highlight.darker(120));
    // These calls set only the Disabled group; the Active and Inactive groups keep the colors set
    // above.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x90, 0x90, 0x90));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x90, 0x90, 0x90));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x90, 0x90, 0x90));
    return palette;
}

QPalette DarkPalette() {
    QPalette palette;
    const QColor window(0x2b, 0x2d, 0x30);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1f, 0x22));
    palette.setColor(QPalette::AlternateBase, QColor(0x26, 0x28, 0x2b));
    palette.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3d, 0x41));
    palette.setColor(QPalette::ButtonText, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::BrightText, QColor(0xff, 0x6b, 0x6b));
    palette.setColor(QPalette::Highlight, QColor(0x3d, 0x7e, 0xd6));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x3d, 0x41));
    palette.setColor(QPalette::ToolTipText, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
    palette.setColor(QPalette::Light, QColor(0x4a, 0x4d, 0x52));
    palette.setColor(QPalette::Midlight, QColor(0x40, 0x43, 0x47));
    palette.setColor(QPalette::Mid, QColor(0x33, 0x35, 0x38));
    palette.setColor(QPalette::Dark, QColor(0x1a, 0x1b, 0x1d));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::PlaceholderText, QColor(0x8c, 0x8c, 0x8c));
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(0x7a, 0x7a, 0x7a));
    return palette;
}

// The Zolan dock caption: a bar with rounded ends over the panel's width,
// and a flat close glyph that lights up under the mouse.
QString DockCaptions(const QString& bar, const QString& barEnd, const QString& text,
                     const QString& hot, const QString& glyph) {
    // The placeholders take the arguments in order: %1 and %2 are the gradient's top and bottom,
    // %3 the caption text, %4 the buttons' hover background, and %5 the close icon's file under
    // :/themes/.
    return QStringLiteral(
               "QDockWidget { titlebar-close-icon: url(:/themes/%5); }"
               "QDockWidget::title { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
               "stop:0 %1, stop:1 %2); color: %3; padding: 3px 6px; border-radius: 3px; }"
               "QDockWidget { color: %3; }"
               "QDockWidget::close-button, QDockWidget::float-button { border: none; "
               "background: transparent; width: 14px; height: 14px; }"
               "QDockWidget::close-button:hover, QDockWidget::float-button:hover { "
               "background: %4; border-radius: 2px; }")
        .arg(bar, barEnd, text, hot, glyph);
}

} // namespace

QStringList ThemeNames() {
    // The first name is the default, and ApplyTheme accepts only these names. A name added here
    // without its own branch in ApplyTheme gets the Zolan look under its own name.
    return {kDefaultTheme, QStringLiteral("OfficeXP"), QStringLiteral("Dark")};
}

QString CurrentThemeName() {
    return CurrentName();
}

void ApplyTheme(const QString& name) {
    // Mapped before it is stored, so a name such as "" or "Classic" becomes "Zolan".
    const QString theme = ThemeNames().contains(name) ? name : kDefaultTheme;
    CurrentName() = theme;
    // The name is recorded even without a QApplication, where there are no widgets to style.
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application)
        return;
    // Every theme uses the Fusion style, so the themes differ only in palette and style sheet.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (theme == QLatin1String("OfficeXP")) {
        QApplication::setPalette(LightPalette(QColor(0xec, 0xe9, 0xd8), QColor(0x31, 0x6a, 0xc5)));
        // Setting the sheet replaces the whole application sheet, so the previous theme's dock
        // rules do not carry over.
        application->setStyleSheet(
            QStringLiteral("QDockWidget::title { background: #c1d2ee; padding: 3px 6px; }"));
    } else if (theme == QLatin1String("Dark")) {
        QApplication::setPalette(DarkPalette());
        application->setStyleSheet(DockCaptions(
            QStringLiteral("#45494e"), QStringLiteral("#3a3d41"), QStringLiteral("#e6e6e6"),
            QStringLiteral("#5a5f66"), QStringLiteral("close-light.png")));
    } else {
        QApplication::setPalette(LightPalette(QColor(0xf3, 0xf4, 0xf6), QColor(0x2f, 0x6f, 0xb3)));
        application->setStyleSheet(DockCaptions(
            QStringLiteral("#dfe6ee"), QStringLiteral("#cdd7e2"), QStringLiteral("#1d2b3a"),
            QStringLiteral("#f0b4b4"), QStringLiteral("close.png")));
    }
}

QString SavedThemeName(const QString& settingsKey) {
    TRegistry registry;
    QString name;
    if (registry.OpenKeyReadOnly(settingsKey) &&
        registry.GetDataType(kThemeValue) == TRegDataType::rdString)
        name = registry.ReadString(kThemeValue);
    // An empty or non-string value counts as missing. A stored unknown name comes back unchanged,
    // and ApplyTheme later maps it to "Zolan".
    return name.isEmpty() ? kDefaultTheme : name;
}

void SaveThemeName(const QString& settingsKey, const QString& name) {
    TRegistry registry;
    if (registry.OpenKey(settingsKey, true))
        registry.WriteString(kThemeValue, name);
}
