#pragma once

#include "platform/settings/settings_key.h"

#include <QByteArray>

#include <optional>

// The settings file: a JSON object per key with its typed values and its
// subkeys, readable and editable by hand:
//   {"values": {"Left": {"type": "integer", "data": 10}, ...},
//    "keys": {"Software": {...}}}
// Types are "string", "integer", "boolean", "float" and "binary" (base64).
QByteArray SettingsToJson(const TSettingsKey& root);

// The tree of a settings file; nothing when the text is not JSON. Values of an
// unknown type or with data that does not fit their type are left out, so a
// hand-edited file never yields a value of the wrong type.
std::optional<TSettingsKey> SettingsFromJson(const QByteArray& json);
