#pragma once

#include "platform/settings/registry.h"

#include <QString>

// Typed settings access with defaults: the value when the key and a value of
// the asked type exist, otherwise the default.
bool ReadRegBool(TRootKey root, const QString& key, const QString& name, bool defaultValue);
int ReadRegInt(TRootKey root, const QString& key, const QString& name, int defaultValue);
double ReadRegFloat(TRootKey root, const QString& key, const QString& name, double defaultValue);

// Open (creating) the key and write the value.
void WriteRegBool(TRootKey root, const QString& key, const QString& name, bool value);
void WriteRegInt(TRootKey root, const QString& key, const QString& name, int value);
void WriteRegFloat(TRootKey root, const QString& key, const QString& name, double value);
