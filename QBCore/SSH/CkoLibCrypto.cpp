#include "CkoLibCrypto.h"

#include "Platform/QBLoadedLibrary.h"

const CkoLibCrypto* CkoLibCrypto::shared(QBError* error)
{
    static CkoLibCrypto table;
    static QBLoadedLibrary loader(QStringLiteral("The cryptography library"), "libcrypto.so.3");
    const bool loaded = loader.load(
        [] {
            loader.resolve(table.CRYPTO_memcmp, "CRYPTO_memcmp");
            loader.resolve(table.EVP_CIPHER_CTX_free, "EVP_CIPHER_CTX_free");
            loader.resolve(table.EVP_CIPHER_CTX_new, "EVP_CIPHER_CTX_new");
            loader.resolve(table.EVP_CIPHER_CTX_set_padding, "EVP_CIPHER_CTX_set_padding");
            loader.resolve(table.EVP_DecryptFinal_ex, "EVP_DecryptFinal_ex");
            loader.resolve(table.EVP_DecryptInit_ex, "EVP_DecryptInit_ex");
            loader.resolve(table.EVP_DecryptUpdate, "EVP_DecryptUpdate");
            loader.resolve(table.EVP_aes_256_cbc, "EVP_aes_256_cbc");
            loader.resolve(table.OPENSSL_cleanse, "OPENSSL_cleanse");
            loader.resolve(table.RAND_bytes, "RAND_bytes");
        },
        error);
    return loaded ? &table : nullptr;
}
