#pragma once

#include <QString>

// The program's version text, as the about window and the splash show it.
QString GetVersionText();
