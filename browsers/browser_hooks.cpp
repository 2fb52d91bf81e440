/*
 * Keeps the registries behind the browser hooks in function-local statics, so each one is built on
 * first use whatever the order of static initialisation. Edit form factories live in a map keyed
 * by trimmed, lower-case class name; the generator factory, id-selection window, history entry,
 * grid tools and report hooks each have one slot. Each Set call replaces the slot's previous
 * value.
 */
#include "browsers/browser_hooks.h"

#include <QHash>

namespace {

QHash<QString, TEditFormFactory>& EditFormClasses() {
    static QHash<QString, TEditFormFactory> classes;
    return classes;
}

} // namespace

IEditForm::~IEditForm() = default;
IEditFormGenerator::~IEditFormGenerator() = default;
IRegisterBrowser::~IRegisterBrowser() = default;

// Registering a name again replaces its factory, and " TFormX " and "tformx" map to the same key.
void RegisterEditFormClass(const QString& className, TEditFormFactory factory) {
    EditFormClasses().insert(className.trimmed().toLower(), std::move(factory));
}

void UnregisterEditFormClass(const QString& className) {
    EditFormClasses().remove(className.trimmed().toLower());
}

// value() returns an empty, default-constructed factory for an unknown name, so callers must test
// it before calling it.
TEditFormFactory FindEditFormClass(const QString& className) {
    return EditFormClasses().value(className.trimmed().toLower());
}

namespace {
TEditFormGeneratorFactory& GeneratorFactorySlot() {
    static TEditFormGeneratorFactory factory;
    return factory;
}
TSelectIdLink& SelectIdLinkSlot() {
    static TSelectIdLink select;
    return select;
}
THistoryEntry& HistoryEntrySlot() {
    static THistoryEntry entry;
    return entry;
}
} // namespace

void SetEditFormGeneratorFactory(TEditFormGeneratorFactory factory) {
    GeneratorFactorySlot() = std::move(factory);
}

const TEditFormGeneratorFactory& EditFormGeneratorFactory() {
    return GeneratorFactorySlot();
}

void SetSelectIdLink(TSelectIdLink select) {
    SelectIdLinkSlot() = std::move(select);
}

const TSelectIdLink& SelectIdLink() {
    return SelectIdLinkSlot();
}

void SetHistoryEntry(THistoryEntry entry) {
    HistoryEntrySlot() = std::move(entry);
}

const THistoryEntry& HistoryEntry() {
    return HistoryEntrySlot();
}

// GridTools and ReportHooks are handed out mutable, so a layer fills their members directly rather
// than through a setter.
TGridTools& GridTools() {
    static TGridTools tools;
    return tools;
}

TReportHooks& ReportHooks() {
    static TReportHooks hooks;
    return hooks;
}
