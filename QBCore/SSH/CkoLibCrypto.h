#pragma once

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QBCore/Platform/QBLoadedLibrary.h>

class QBError;

// libcrypto's functions the kit calls itself, each named as the C function,
// opened at the first key read or SSH connection rather than with the
// program. A key read or a connection loads it before it holds a secret, so
// loaded() answers where a secret is wiped.
#define CKO_LIBCRYPTO_FUNCTIONS(F) \
    F(CRYPTO_memcmp) \
    F(EVP_CIPHER_CTX_free) \
    F(EVP_CIPHER_CTX_new) \
    F(EVP_CIPHER_CTX_set_padding) \
    F(EVP_DecryptFinal_ex) \
    F(EVP_DecryptInit_ex) \
    F(EVP_DecryptUpdate) \
    F(EVP_aes_256_cbc) \
    F(OPENSSL_cleanse) \
    F(RAND_bytes)

struct CkoLibCrypto {
    CKO_LIBCRYPTO_FUNCTIONS(QB_LOADED_FUNCTION)

    // The table, the library loaded at the first call; null when it cannot
    // be loaded or lacks a function, with the error naming the library and
    // the loader's reason.
    static const CkoLibCrypto* shared(QBError* error = nullptr);
    // The table for whoever reads a key or wipes a secret, who had it from
    // shared() already: never null (the program stops, naming the library,
    // if it could not be loaded).
    static const CkoLibCrypto* loaded();
};
