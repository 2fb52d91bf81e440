// Metadata that cannot be loaded (a missing journal, a missing right) is
// reported with a warning box; a command-line run or a test takes the
// warnings over instead.
#pragma once

#include <QString>

#include <functional>

using TMetaWarningHandler = std::function<void(const QString& text)>;

// The warning box, or the handler of the innermost redirection.
void ShowMetaWarning(const QString& text);

// Hands the warnings to `handler` while it lives.
class TMetaWarningRedirect {
public:
    explicit TMetaWarningRedirect(TMetaWarningHandler handler);
    ~TMetaWarningRedirect();
    TMetaWarningRedirect(const TMetaWarningRedirect&) = delete;
    TMetaWarningRedirect& operator=(const TMetaWarningRedirect&) = delete;

private:
    TMetaWarningHandler previous_;
};
