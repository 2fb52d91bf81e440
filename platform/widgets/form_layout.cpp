#include "platform/widgets/form_layout.h"

#include "platform/settings/reg_values.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QToolBar>

#include <algorithm>
#include <array>

namespace {

struct TDockName {
    Qt::DockWidgetArea Area;
    const char* Name;
};

// The window's docks by the names the settings keep.
constexpr std::array<TDockName, 4> kDocks = {{{Qt::TopDockWidgetArea, "DockTop"},
                                              {Qt::BottomDockWidgetArea, "DockBottom"},
                                              {Qt::LeftDockWidgetArea, "DockLeft"},
                                              {Qt::RightDockWidgetArea, "DockRight"}}};

QString DockNameOf(Qt::DockWidgetArea area) {
    for (const TDockName& dock : kDocks) {
        if (dock.Area == area)
            return QString::fromLatin1(dock.Name);
    }
    return {};
}

Qt::DockWidgetArea DockAreaOf(const QString& name) {
    for (const TDockName& dock : kDocks) {
        if (name == QLatin1String(dock.Name))
            return dock.Area;
    }
    return Qt::NoDockWidgetArea;
}

int WindowStateCode(const QWidget* window) {
    if (window->isMaximized())
        return 2;
    return window->isMinimized() ? 1 : 0;
}

// Toolbars and dock panels are both kept; Qt names a toolbar's area apart.
Qt::DockWidgetArea AreaOf(const QMainWindow* window, QWidget* bar) {
    if (auto* toolBar = qobject_cast<QToolBar*>(bar))
        return static_cast<Qt::DockWidgetArea>(window->toolBarArea(toolBar));
    return window->dockWidgetArea(static_cast<QDockWidget*>(bar));
}

bool IsFloating(QWidget* bar) {
    if (auto* toolBar = qobject_cast<QToolBar*>(bar))
        return toolBar->isFloating();
    return static_cast<QDockWidget*>(bar)->isFloating();
}

QList<QWidget*> NamedBars(const QMainWindow* window) {
    QList<QWidget*> bars;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if ((qobject_cast<QToolBar*>(child) || qobject_cast<QDockWidget*>(child)) &&
            !child->objectName().isEmpty())
            bars.append(child);
    }
    return bars;
}

void SaveBar(const QMainWindow* window, QWidget* bar, const QString& key, bool withVisible) {
    const bool panel = qobject_cast<QDockWidget*>(bar) != nullptr;
    const bool floating = IsFloating(bar);
    const Qt::DockWidgetArea area = AreaOf(window, bar);
    const bool vertical = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
    TRegistry registry;
    registry.OpenKey(key + u'\\' + bar->objectName(), true);
    registry.WriteInteger(QStringLiteral("Height"), bar->height());
    registry.WriteInteger(QStringLiteral("Width"), bar->width());
    registry.WriteInteger(QStringLiteral("Left"), bar->x());
    registry.WriteInteger(QStringLiteral("Top"), bar->y());
    registry.WriteInteger(QStringLiteral("DockPos"), vertical ? bar->y() : bar->x());
    registry.WriteInteger(QStringLiteral("DockRow"), vertical ? bar->x() : bar->y());
    registry.WriteBool(QStringLiteral("Floating"), floating);
    registry.WriteString(QStringLiteral("DockName"), floating ? QString() : DockNameOf(area));
    if (panel || withVisible)
        registry.WriteBool(QStringLiteral("Visible"), !bar->isHidden());
}

void LoadBar(QMainWindow* window, QWidget* bar, const QString& barKey, bool withVisible) {
    TRegistry registry;
    registry.OpenKeyReadOnly(barKey);
    const QString dockName =
        registry.GetDataType(QStringLiteral("DockName")) == TRegDataType::rdString
            ? registry.ReadString(QStringLiteral("DockName"))
            : QString();
    const Qt::DockWidgetArea area = DockAreaOf(dockName);
    auto* panel = qobject_cast<QDockWidget*>(bar);
    if (area != Qt::NoDockWidgetArea) {
        if (panel)
            window->addDockWidget(area, panel);
        else
            window->addToolBar(static_cast<Qt::ToolBarArea>(area), static_cast<QToolBar*>(bar));
    }
    const int width = ReadRegInt(HKEY_CURRENT_USER, barKey, QStringLiteral("Width"), bar->width());
    const int height =
        ReadRegInt(HKEY_CURRENT_USER, barKey, QStringLiteral("Height"), bar->height());
    if (panel || withVisible)
        bar->setVisible(ReadRegBool(HKEY_CURRENT_USER, barKey, QStringLiteral("Visible"), false));
    if (panel && ReadRegBool(HKEY_CURRENT_USER, barKey, QStringLiteral("Floating"), false)) {
        panel->setFloating(true);
        panel->setGeometry(ReadRegInt(HKEY_CURRENT_USER, barKey, QStringLiteral("Left"), 0),
                           ReadRegInt(HKEY_CURRENT_USER, barKey, QStringLiteral("Top"), 0), width,
                           height);
    } else {
        bar->resize(width, height);
    }
}

} // namespace

void SaveFormPlacement(const QWidget* window, const QString& key) {
    // A maximised window keeps the place it returns to.
    const QRect place = window->isMaximized() ? window->normalGeometry() : window->geometry();
    TRegistry registry;
    registry.OpenKey(key, true);
    registry.WriteInteger(QStringLiteral("Left"), place.x());
    registry.WriteInteger(QStringLiteral("Top"), place.y());
    registry.WriteInteger(QStringLiteral("Height"), place.height());
    registry.WriteInteger(QStringLiteral("Width"), place.width());
    registry.WriteInteger(QStringLiteral("State"), WindowStateCode(window));
}

void LoadFormPlacement(QWidget* window, const QString& key) {
    if (!TRegistry().KeyExists(key))
        return;
    if (window->isWindow()) {
        const int state = ReadRegInt(HKEY_CURRENT_USER, key, QStringLiteral("State"), 0);
        if (state == 2) {
            window->setWindowState(Qt::WindowMaximized);
            return;
        }
        window->setWindowState(state == 1 ? Qt::WindowMinimized : Qt::WindowNoState);
    }
    const QRect place = window->geometry();
    window->setGeometry(
        ReadRegInt(HKEY_CURRENT_USER, key, QStringLiteral("Left"), place.x()),
        ReadRegInt(HKEY_CURRENT_USER, key, QStringLiteral("Top"), place.y()),
        ReadRegInt(HKEY_CURRENT_USER, key, QStringLiteral("Width"), place.width()),
        ReadRegInt(HKEY_CURRENT_USER, key, QStringLiteral("Height"), place.height()));
}

void SaveToolbars(const QMainWindow* window, const QString& key, bool withVisible) {
    QList<QWidget*> bars = NamedBars(window);
    std::reverse(bars.begin(), bars.end());
    for (QWidget* bar : bars)
        SaveBar(window, bar, key, withVisible);
}

void LoadToolbars(QMainWindow* window, const QString& key, bool withVisible) {
    TRegistry registry;
    for (QWidget* bar : NamedBars(window)) {
        const QString barKey = key + u'\\' + bar->objectName();
        if (registry.KeyExists(barKey))
            LoadBar(window, bar, barKey, withVisible);
    }
}
