#pragma once

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

class QBError;

// libcrypto's functions the kit calls itself, each named as the C function,
// opened at the first key read or SSH connection rather than with the
// program. A key read or a connection loads it before it holds a secret, so
// shared() is never null where a secret is wiped.
struct CkoLibCrypto {
    decltype(&::CRYPTO_memcmp) CRYPTO_memcmp = nullptr;
    decltype(&::EVP_CIPHER_CTX_free) EVP_CIPHER_CTX_free = nullptr;
    decltype(&::EVP_CIPHER_CTX_new) EVP_CIPHER_CTX_new = nullptr;
    decltype(&::EVP_CIPHER_CTX_set_padding) EVP_CIPHER_CTX_set_padding = nullptr;
    decltype(&::EVP_DecryptFinal_ex) EVP_DecryptFinal_ex = nullptr;
    decltype(&::EVP_DecryptInit_ex) EVP_DecryptInit_ex = nullptr;
    decltype(&::EVP_DecryptUpdate) EVP_DecryptUpdate = nullptr;
    decltype(&::EVP_aes_256_cbc) EVP_aes_256_cbc = nullptr;
    decltype(&::OPENSSL_cleanse) OPENSSL_cleanse = nullptr;
    decltype(&::RAND_bytes) RAND_bytes = nullptr;

    // The table, the library loaded at the first call; null when it cannot
    // be loaded or lacks a function, with the error naming the library and
    // the loader's reason.
    static const CkoLibCrypto* shared(QBError* error = nullptr);
};
