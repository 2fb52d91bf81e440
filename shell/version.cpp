/*
 * Gives KAVREL_VERSION when the build defines it, otherwise the fixed fallback.
 */
#include "shell/version.h"

QString GetVersionText() {
#ifdef KAVREL_VERSION
    return QStringLiteral(KAVREL_VERSION);
#else
    return QStringLiteral("1.1");
#endif
}
