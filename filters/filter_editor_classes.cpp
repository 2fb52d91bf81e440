/*
 * Keeps one process-wide table that maps a normalized class name to a factory building that editor
 * frame. The built-in editors enter the table the first time it is touched. Registration adds or
 * overwrites an entry, and creation looks a name up and calls its factory.
 */
#include "filters/filter_editor_classes.h"

#include "filters/fr_BitFilterEditor.h"
#include "filters/fr_DateFilterEditor.h"
#include "filters/fr_FilterEditor.h"
#include "filters/fr_LinkFilterEditor.h"
#include "filters/fr_MultiDateFilterEditor.h"
#include "filters/fr_NumericFilterEditor.h"
#include "filters/fr_QuickLinkFilter.h"
#include "filters/fr_TextFilterEditor.h"

#include <QHash>

namespace {

// Keys are trimmed and lower-cased, so " TFrameDateFilterEditor" and "tframedatefiltereditor"
// reach the same entry.
QString ClassKey(const QString& className) {
    return className.trimmed().toLower();
}

// One factory per frame type; each call makes a new frame parented to owner.
template <class TEditor> TFilterEditorFactory FactoryOf() {
    return [](QWidget* owner) -> TFrameFilterEditor* { return new TEditor(owner); };
}

// The value and link editors are registered on first use, so no start-up call is
// needed before a filter window asks for them.
QHash<QString, TFilterEditorFactory>& EditorClasses() {
    // Later registrations go into this same static table, and one that reuses a built-in name
    // replaces the built-in factory.
    static QHash<QString, TFilterEditorFactory> classes{
        {ClassKey(QStringLiteral("TFrameFilterEditor")), FactoryOf<TFrameFilterEditor>()},
        {ClassKey(QStringLiteral("TFrameNumericFilterEditor")),
         FactoryOf<TFrameNumericFilterEditor>()},
        {ClassKey(QStringLiteral("TFrameTextFilterEditor")), FactoryOf<TFrameTextFilterEditor>()},
        {ClassKey(QStringLiteral("TFrameBitFilterEditor")), FactoryOf<TFrameBitFilterEditor>()},
        {ClassKey(QStringLiteral("TFrameDateFilterEditor")), FactoryOf<TFrameDateFilterEditor>()},
        {ClassKey(QStringLiteral("TFrameMultiDateFilterEditor")),
         FactoryOf<TFrameMultiDateFilterEditor>()},
        {ClassKey(QStringLiteral("TFrameLinkFilterEditor")), FactoryOf<TFrameLinkFilterEditor>()},
        {ClassKey(QStringLiteral("TFrameQuickLinkFilter")), FactoryOf<TFrameQuickLinkFilter>()},
    };
    return classes;
}

} // namespace

void RegisterFilterEditorClass(const QString& className, TFilterEditorFactory factory) {
    // insert overwrites an existing key, so the last registration of a name wins.
    EditorClasses().insert(ClassKey(className), std::move(factory));
}

TFrameFilterEditor* CreateFilterEditorOfClass(const QString& className, QWidget* owner) {
    // value() returns an empty std::function for an unknown name; it tests false, so no frame is
    // built and nullptr comes back.
    const auto factory = EditorClasses().value(ClassKey(className));
    return factory ? factory(owner) : nullptr;
}
