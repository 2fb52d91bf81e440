#include "platform/crypto/des_ecb.h"

#include <openssl/crypto.h>
#include <openssl/des.h>

#include <algorithm>

namespace {

constexpr int BlockSize = 8;

// OpenSSL 3 keeps single DES only as a deprecated low-level interface (or in
// its legacy provider, a module file that must be present at run time). The
// low-level functions are always in libcrypto, so we use them and silence the
// deprecation here, where they are called, and nowhere else.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

QByteArray RunDes(const QByteArray& key, const QByteArray& blocks, int direction) {
    if (key.size() != BlockSize || blocks.size() % BlockSize != 0) {
        return {};
    }
    DES_cblock keyBlock;
    std::copy(key.begin(), key.end(), keyBlock);
    DES_key_schedule schedule;
    DES_set_key_unchecked(&keyBlock, &schedule);

    // const_DES_cblock is not const in C, so each input block is copied first.
    QByteArray result(blocks.size(), '\0');
    DES_cblock input;
    for (qsizetype offset = 0; offset < blocks.size(); offset += BlockSize) {
        std::copy_n(blocks.constData() + offset, BlockSize, input);
        DES_ecb_encrypt(&input, reinterpret_cast<DES_cblock*>(result.data() + offset), &schedule,
                        direction);
    }
    OPENSSL_cleanse(&input, sizeof input);
    OPENSSL_cleanse(&schedule, sizeof schedule);
    OPENSSL_cleanse(&keyBlock, sizeof keyBlock);
    return result;
}

#pragma GCC diagnostic pop

} // namespace

QByteArray DesEcbEncrypt(const QByteArray& key, const QByteArray& blocks) {
    return RunDes(key, blocks, DES_ENCRYPT);
}

QByteArray DesEcbDecrypt(const QByteArray& key, const QByteArray& blocks) {
    return RunDes(key, blocks, DES_DECRYPT);
}
