#include "browsers/filter_hooks.h"

namespace {
TFilterWindowFactory& FactorySlot() {
    static TFilterWindowFactory factory;
    return factory;
}
} // namespace

IFilterWindow::~IFilterWindow() = default;

void SetFilterWindowFactory(TFilterWindowFactory factory) {
    FactorySlot() = std::move(factory);
}

const TFilterWindowFactory& FilterWindowFactory() {
    return FactorySlot();
}
