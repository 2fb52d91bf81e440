/*
 * Applies the saved "HelpVisible" choice to a journal's help dock, which counts as visible when
 * the settings hold no value.
 */
#include "budget/help_visibility.h"

#include "browsers/f_RegisterBrowserBase.h"
#include "platform/settings/registry.h"

#include <QDockWidget>

void LoadHelpVisibility(TFormRegisterBrowserBase& journal) {
    const QString name = QStringLiteral("HelpVisible");
    bool visible = true;
    TRegistry registry;
    if (registry.OpenKeyReadOnly(journal.SettingsKey()) && registry.ValueExists(name))
        visible = registry.ReadBool(name);
    journal.panHelpDesk->setEnabled(visible);
    journal.panHelpDesk->setVisible(visible && journal.panHelpDesk->widget());
}
