#pragma once

#include <QByteArray>

// Single DES (FIPS 46) in ECB mode over whole 8-byte blocks. The key is 8
// bytes; the parity bit of each key byte is ignored, as DES does. Data whose
// length is not a multiple of 8, or a key of another length, gives an empty
// result: callers pad or check before they come here.
QByteArray DesEcbEncrypt(const QByteArray& key, const QByteArray& blocks);
QByteArray DesEcbDecrypt(const QByteArray& key, const QByteArray& blocks);
