/*
 * Converts the settings tree to and from the JSON text of the settings file. Writing walks each
 * key recursively. For every key it emits a "values" object of {type, data} pairs and a "keys"
 * object of subkeys, and leaves out either member when it would be empty. Reading parses the whole
 * document first, then fills a fresh root through KeyFromJson. KeyFromJson creates each subkey
 * with CreatePath and stores only the values that ValueFromJson accepts for their declared type.
 */
#include "platform/settings/settings_json.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

const QString kValues = QStringLiteral("values");
const QString kKeys = QStringLiteral("keys");
const QString kType = QStringLiteral("type");
const QString kData = QStringLiteral("data");

const QString kString = QStringLiteral("string");
const QString kInteger = QStringLiteral("integer");
const QString kBoolean = QStringLiteral("boolean");
const QString kFloat = QStringLiteral("float");
const QString kBinary = QStringLiteral("binary");

// JSON numbers cannot hold NaN or the infinities; those go as text.
QJsonValue FloatToJson(double value) {
    // Finite values stay JSON numbers; the others become the text QString::number gives them,
    // which FloatFromJson reads through its string branch.
    if (std::isfinite(value)) {
        return value;
    }
    return QString::number(value);
}

QJsonObject ValueToJson(const TRegValueData& data) {
    // The visitor maps each variant alternative to its type tag; int and bool have their own
    // overloads, so the alternative actually held picks the tag.
    struct {
        QJsonObject operator()(const QString& value) const { return Typed(kString, value); }
        QJsonObject operator()(int value) const { return Typed(kInteger, value); }
        QJsonObject operator()(bool value) const { return Typed(kBoolean, value); }
        QJsonObject operator()(double value) const { return Typed(kFloat, FloatToJson(value)); }
        QJsonObject operator()(const QByteArray& value) const {
            // Binary data is stored as the base64 encoding, which is plain ASCII and so converts
            // to and from Latin-1 without loss.
            return Typed(kBinary, QString::fromLatin1(value.toBase64()));
        }
        static QJsonObject Typed(const QString& type, const QJsonValue& data) {
            return QJsonObject{{kType, type}, {kData, data}};
        }
    } toJson;
    return std::visit(toJson, data);
}

QJsonObject KeyToJson(const TSettingsKey& key) {
    QJsonObject values;
    for (const TSettingsKey::TNamedValue& value : key.Values()) {
        values.insert(value.Name, ValueToJson(value.Data));
    }
    QJsonObject keys;
    for (const TSettingsKey& subkey : key.Keys()) {
        keys.insert(subkey.Name(), KeyToJson(subkey));
    }
    QJsonObject object;
    // Empty members are left out, so a key with neither values nor subkeys is written as {}.
    if (!values.isEmpty()) {
        object.insert(kValues, values);
    }
    if (!keys.isEmpty()) {
        object.insert(kKeys, keys);
    }
    return object;
}

std::optional<TRegValueData> IntegerFromJson(const QJsonValue& data) {
    // A non-number reads as NaN, and NaN never equals its own truncation, so it is rejected too.
    // Example: 3.0 passes; 3.5 differs from trunc 3 and is dropped; 3e9 is above the int maximum
    // of 2147483647 and is dropped.
    const double number = data.toDouble(std::numeric_limits<double>::quiet_NaN());
    if (number != std::trunc(number) || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

std::optional<TRegValueData> FloatFromJson(const QJsonValue& data) {
    if (data.isDouble()) {
        return data.toDouble();
    }
    bool ok = false;
    const double number = data.toString().toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return number;
}

std::optional<TRegValueData> BinaryFromJson(const QJsonValue& data) {
    if (!data.isString()) {
        return std::nullopt;
    }
    // AbortOnBase64DecodingErrors makes malformed base64 fail as a whole instead of decoding part
    // of it; the failed result then tests false.
    const auto decoded = QByteArray::fromBase64Encoding(data.toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    return *decoded;
}

std::optional<TRegValueData> ValueFromJson(const QJsonValue& json) {
    // A missing or non-string type reads as an empty tag and matches nothing. String, integer and
    // boolean also require data of the matching JSON kind here, while float and binary check their
    // data in their own helpers.
    const QString type = json[kType].toString();
    const QJsonValue data = json[kData];
    if (type == kString && data.isString()) {
        return data.toString();
    }
    if (type == kInteger && data.isDouble()) {
        return IntegerFromJson(data);
    }
    if (type == kBoolean && data.isBool()) {
        return data.toBool();
    }
    if (type == kFloat) {
        return FloatFromJson(data);
    }
    if (type == kBinary) {
        return BinaryFromJson(data);
    }
    return std::nullopt;
}

// Fills the key from its JSON object; a subkey written twice in different
// letter case (only possible by hand) merges into one.
void KeyFromJson(const QJsonObject& json, TSettingsKey& key) {
    const QJsonObject values = json[kValues].toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        // A value that does not fit is skipped on its own; the rest of the key is still read.
        if (const auto data = ValueFromJson(it.value())) {
            key.SetValue(it.key(), *data);
        }
    }
    const QJsonObject keys = json[kKeys].toObject();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        // Each subkey is created or found before it is filled. An entry that is not an object
        // reads as an empty object and yields an empty subkey.
        KeyFromJson(it.value().toObject(), key.CreatePath({it.key()}));
    }
}

} // namespace

QByteArray SettingsToJson(const TSettingsKey& root) {
    return QJsonDocument(KeyToJson(root)).toJson(QJsonDocument::Indented);
}

std::optional<TSettingsKey> SettingsFromJson(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Valid JSON whose top level is an array or a scalar also counts as unreadable.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    TSettingsKey root;
    KeyFromJson(document.object(), root);
    return root;
}
