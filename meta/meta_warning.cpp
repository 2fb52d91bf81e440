/*
 * One function-local handler holds the current redirection. Each redirect swaps its handler in and
 * restores the previous one when destroyed, so nested redirects unwind innermost first.
 */
#include "meta/meta_warning.h"

#include "platform/widgets/message_boxes.h"

#include <utility>

namespace {

TMetaWarningHandler& CurrentHandler() {
    static TMetaWarningHandler handler;
    return handler;
}

} // namespace

void ShowMetaWarning(const QString& text) {
    // An empty handler, meaning no redirect is alive, falls back to the warning box.
    if (const TMetaWarningHandler& handler = CurrentHandler())
        handler(text);
    else
        ShowWarning(text);
}

TMetaWarningRedirect::TMetaWarningRedirect(TMetaWarningHandler handler)
    : previous_(std::exchange(CurrentHandler(), std::move(handler))) {}

TMetaWarningRedirect::~TMetaWarningRedirect() {
    CurrentHandler() = std::move(previous_);
}
