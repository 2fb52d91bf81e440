#include "platform/widgets/form_layout.h"

#include "platform/settings/reg_values.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QToolBar>

#include <algorithm>
#include <array>
#include <set>
#include <tuple>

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

bool IsVerticalArea(Qt::DockWidgetArea area) {
    return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
}

// A floating toolbar is a window of its own (QToolBar::isFloating says no
// more); the window's layout skips it until the user docks it again.
bool IsFloating(QWidget* bar) {
    if (qobject_cast<QToolBar*>(bar))
        return bar->isWindow();
    return static_cast<QDockWidget*>(bar)->isFloating();
}

// The flags Qt gives a toolbar the user drags out of its dock.
void SetToolBarFloating(QToolBar* toolBar, bool floating) {
    if (toolBar->isWindow() == floating)
        return;
    const bool hidden = toolBar->isHidden();
    toolBar->setWindowFlags(floating ? Qt::Tool | Qt::FramelessWindowHint : Qt::Widget);
    toolBar->setHidden(hidden);
    emit toolBar->topLevelChanged(floating);
}

// The window's own bars: those of the windows in its tabs are theirs.
QList<QWidget*> NamedBars(const QMainWindow* window) {
    QList<QWidget*> bars;
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if ((qobject_cast<QToolBar*>(child) || qobject_cast<QDockWidget*>(child)) &&
            !child->objectName().isEmpty())
            bars.append(child);
    }
    return bars;
}

QList<QToolBar*> DockedToolBars(const QMainWindow* window, Qt::DockWidgetArea area) {
    QList<QToolBar*> toolBars;
    for (QToolBar* toolBar : window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        if (!toolBar->isWindow() && AreaOf(window, toolBar) == area)
            toolBars.append(toolBar);
    }
    return toolBars;
}

// Where a docked toolbar's row lies, growing away from the window's edge:
// Qt lays the first row of the bottom and right docks at the edge too.
int RowCoordinate(const QWidget* bar, Qt::DockWidgetArea area) {
    switch (area) {
    case Qt::BottomDockWidgetArea:
        return -bar->y();
    case Qt::RightDockWidgetArea:
        return -bar->x();
    case Qt::LeftDockWidgetArea:
        return bar->x();
    default:
        return bar->y();
    }
}

// "DockRow": the number of the toolbar's row in its dock from the window's
// edge; "DockPos": its offset along the row.
std::pair<int, int> DockRowAndPos(const QMainWindow* window, QToolBar* toolBar,
                                  Qt::DockWidgetArea area) {
    const int own = RowCoordinate(toolBar, area);
    std::set<int> nearerRows;
    for (const QToolBar* other : DockedToolBars(window, area)) {
        if (!other->isHidden() && RowCoordinate(other, area) < own)
            nearerRows.insert(RowCoordinate(other, area));
    }
    const int pos = IsVerticalArea(area) ? toolBar->y() : toolBar->x();
    return {static_cast<int>(nearerRows.size()), pos};
}

// The sizes a dock panel keeps for the docks it may sit in: its depth in a
// left or right dock ("DockedWidth") and in a top or bottom one
// ("DockedHeight"), and its share of a dock it splits with other panels
// ("SplitHeight" along a left or right dock, "SplitWidth" along a top or
// bottom one). Those of the docks it is not in are carried over from the
// settings it was loaded with.
constexpr std::array<const char*, 4> kPanelSizes = {"DockedWidth", "DockedHeight", "SplitWidth",
                                                    "SplitHeight"};

void RememberDockedSizes(QDockWidget* panel, Qt::DockWidgetArea area) {
    if (panel->isFloating() || area == Qt::NoDockWidgetArea)
        return;
    if (IsVerticalArea(area)) {
        panel->setProperty("DockedWidth", panel->width());
        panel->setProperty("SplitHeight", panel->height());
    } else {
        panel->setProperty("DockedHeight", panel->height());
        panel->setProperty("SplitWidth", panel->width());
    }
}

void SaveBar(const QMainWindow* window, QWidget* bar, const QString& key, bool withVisible) {
    auto* panel = qobject_cast<QDockWidget*>(bar);
    auto* toolBar = qobject_cast<QToolBar*>(bar);
    const bool floating = IsFloating(bar);
    const Qt::DockWidgetArea area = AreaOf(window, bar);
    if (toolBar && !floating) {
        const auto [row, pos] = DockRowAndPos(window, toolBar, area);
        toolBar->setProperty("DockRow", row);
        toolBar->setProperty("DockPos", pos);
    }
    TRegistry registry;
    registry.OpenKey(key + u'\\' + bar->objectName(), true);
    registry.WriteInteger(QStringLiteral("Height"), bar->height());
    registry.WriteInteger(QStringLiteral("Width"), bar->width());
    registry.WriteInteger(QStringLiteral("Left"), bar->x());
    registry.WriteInteger(QStringLiteral("Top"), bar->y());
    // A floating toolbar keeps the row and place it had in its dock.
    for (const char* name : {"DockRow", "DockPos"}) {
        const QVariant value = bar->property(name);
        registry.WriteInteger(QString::fromLatin1(name), value.isValid() ? value.toInt() : 0);
    }
    registry.WriteBool(QStringLiteral("Floating"), floating);
    registry.WriteString(QStringLiteral("DockName"), floating ? QString() : DockNameOf(area));
    if (panel || withVisible)
        registry.WriteBool(QStringLiteral("Visible"), !bar->isHidden());
    if (!panel)
        return;
    RememberDockedSizes(panel, area);
    for (const char* name : kPanelSizes) {
        if (const QVariant value = panel->property(name); value.isValid())
            registry.WriteInteger(QString::fromLatin1(name), value.toInt());
    }
}

// What the settings keep of one toolbar or panel.
struct TBarLayout {
    QWidget* Bar = nullptr;
    QString Key;
    Qt::DockWidgetArea Area = Qt::NoDockWidgetArea;
    bool Floating = false;
    int Row = 0;
    int Pos = 0;
};

TBarLayout ReadBarLayout(QWidget* bar, const QString& barKey) {
    TRegistry registry;
    registry.OpenKeyReadOnly(barKey);
    TBarLayout layout{bar, barKey};
    if (registry.GetDataType(QStringLiteral("DockName")) == TRegDataType::rdString)
        layout.Area = DockAreaOf(registry.ReadString(QStringLiteral("DockName")));
    layout.Floating = ReadRegBool(HKEY_CURRENT_USER, barKey, QStringLiteral("Floating"), false);
    layout.Row = ReadRegInt(HKEY_CURRENT_USER, barKey, QStringLiteral("DockRow"), 0);
    layout.Pos = ReadRegInt(HKEY_CURRENT_USER, barKey, QStringLiteral("DockPos"), 0);
    bar->setProperty("DockRow", layout.Row);
    bar->setProperty("DockPos", layout.Pos);
    return layout;
}

// Docks the toolbars again row by row, each row in the order of its places;
// toolbars the settings do not know stay in front.
void DockToolBars(QMainWindow* window, QList<TBarLayout> toolBars) {
    std::stable_sort(toolBars.begin(), toolBars.end(),
                     [](const TBarLayout& a, const TBarLayout& b) {
                         return std::tie(a.Area, a.Row, a.Pos) < std::tie(b.Area, b.Row, b.Pos);
                     });
    QList<std::pair<QToolBar*, bool>> hidden;
    for (const TBarLayout& layout : toolBars) {
        auto* toolBar = static_cast<QToolBar*>(layout.Bar);
        hidden.append({toolBar, toolBar->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
                                    toolBar->isHidden()});
        SetToolBarFloating(toolBar, false);
        window->removeToolBar(toolBar);
    }
    const TBarLayout* previous = nullptr;
    for (const TBarLayout& layout : toolBars) {
        const bool sameArea = previous && previous->Area == layout.Area;
        if ((sameArea && previous->Row != layout.Row) ||
            (!sameArea && !DockedToolBars(window, layout.Area).isEmpty()))
            window->addToolBarBreak(static_cast<Qt::ToolBarArea>(layout.Area));
        window->addToolBar(static_cast<Qt::ToolBarArea>(layout.Area),
                           static_cast<QToolBar*>(layout.Bar));
        previous = &layout;
    }
    for (const auto& [toolBar, wasHidden] : hidden)
        toolBar->setVisible(!wasHidden);
}

// The depth of each panel's dock and, where panels share a dock, the share
// of each, as far as the settings keep them.
void ResizePanels(QMainWindow* window, const QList<TBarLayout>& panels) {
    for (const TDockName& dock : kDocks) {
        QList<QDockWidget*> inDock;
        QList<int> depths;
        QList<int> shares;
        const bool vertical = IsVerticalArea(dock.Area);
        for (const TBarLayout& layout : panels) {
            auto* panel = static_cast<QDockWidget*>(layout.Bar);
            if (layout.Floating || window->dockWidgetArea(panel) != dock.Area)
                continue;
            inDock.append(panel);
            depths.append(panel->property(vertical ? "DockedWidth" : "DockedHeight").toInt());
            shares.append(panel->property(vertical ? "SplitHeight" : "SplitWidth").toInt());
        }
        if (inDock.isEmpty() || depths.contains(0))
            continue;
        window->resizeDocks(inDock, depths, vertical ? Qt::Horizontal : Qt::Vertical);
        if (inDock.size() > 1 && !shares.contains(0))
            window->resizeDocks(inDock, shares, vertical ? Qt::Vertical : Qt::Horizontal);
    }
}

void LoadPanel(QMainWindow* window, const TBarLayout& layout) {
    auto* panel = static_cast<QDockWidget*>(layout.Bar);
    if (layout.Area != Qt::NoDockWidgetArea) {
        panel->setFloating(false);
        window->addDockWidget(layout.Area, panel);
    }
    for (const char* name : kPanelSizes) {
        const QString valueName = QString::fromLatin1(name);
        if (TRegistry registry;
            registry.OpenKeyReadOnly(layout.Key) && registry.ValueExists(valueName))
            panel->setProperty(name, registry.ReadInteger(valueName));
    }
}

void LoadPlace(QWidget* bar, const TBarLayout& layout, bool withVisible) {
    const QString& key = layout.Key;
    const int width = ReadRegInt(HKEY_CURRENT_USER, key, QStringLiteral("Width"), bar->width());
    const int height = ReadRegInt(HKEY_CURRENT_USER, key, QStringLiteral("Height"), bar->height());
    auto* panel = qobject_cast<QDockWidget*>(bar);
    if (panel || withVisible)
        bar->setVisible(ReadRegBool(HKEY_CURRENT_USER, key, QStringLiteral("Visible"), false));
    if (!layout.Floating) {
        bar->resize(width, height);
        return;
    }
    if (panel)
        panel->setFloating(true);
    else
        SetToolBarFloating(static_cast<QToolBar*>(bar), true);
    // "Left" and "Top" are where the window's frame was, as x() and y() give
    // it; setGeometry would put the inside there and creep at each start.
    bar->resize(width, height);
    bar->move(ReadRegInt(HKEY_CURRENT_USER, key, QStringLiteral("Left"), bar->x()),
              ReadRegInt(HKEY_CURRENT_USER, key, QStringLiteral("Top"), bar->y()));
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
    QList<TBarLayout> layouts;
    for (QWidget* bar : NamedBars(window)) {
        const QString barKey = key + u'\\' + bar->objectName();
        if (registry.KeyExists(barKey))
            layouts.append(ReadBarLayout(bar, barKey));
    }
    QList<TBarLayout> dockedToolBars;
    QList<TBarLayout> panels;
    for (const TBarLayout& layout : layouts) {
        if (qobject_cast<QDockWidget*>(layout.Bar))
            panels.append(layout);
        else if (!layout.Floating && layout.Area != Qt::NoDockWidgetArea)
            dockedToolBars.append(layout);
    }
    DockToolBars(window, dockedToolBars);
    for (const TBarLayout& layout : panels)
        LoadPanel(window, layout);
    for (const TBarLayout& layout : layouts)
        LoadPlace(layout.Bar, layout, withVisible);
    ResizePanels(window, panels);
}
