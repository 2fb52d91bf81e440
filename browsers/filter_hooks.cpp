/*
 * Holds the two process-wide factories that the filter layer registers: the filter window and the
 * quick link filter. Each sits in a function-local static, created on first use. The setters
 * replace it, and the getters return it, empty until set.
 */
#include "browsers/filter_hooks.h"

namespace {
TFilterWindowFactory& FactorySlot() {
    static TFilterWindowFactory factory;
    return factory;
}
TQuickLinkFilterFactory& QuickFactorySlot() {
    static TQuickLinkFilterFactory factory;
    return factory;
}
} // namespace

ILinkFilterAccess::~ILinkFilterAccess() = default;
IFilterWindow::~IFilterWindow() = default;
IQuickLinkFilter::~IQuickLinkFilter() = default;

void SetFilterWindowFactory(TFilterWindowFactory factory) {
    FactorySlot() = std::move(factory);
}

const TFilterWindowFactory& FilterWindowFactory() {
    return FactorySlot();
}

void SetQuickLinkFilterFactory(TQuickLinkFilterFactory factory) {
    QuickFactorySlot() = std::move(factory);
}

const TQuickLinkFilterFactory& QuickLinkFilterFactory() {
    return QuickFactorySlot();
}
