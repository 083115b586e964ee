#include "CkoLibCrypto.h"

#include "Platform/QBError.h"
#include "Platform/QBLoadedLibrary.h"
#include "Utilities/QBMustBeOverridden.h"

const CkoLibCrypto* CkoLibCrypto::shared(QBError* error)
{
    static CkoLibCrypto table;
    static QBLoadedLibrary loader(QStringLiteral("The cryptography library"), "libcrypto.so.3");
    const bool loaded = loader.load([](QBLoadedLibrary::Resolver& resolve) { CKO_LIBCRYPTO_FUNCTIONS(QB_RESOLVE_LOADED_FUNCTION) },
                                    error);
    return loaded ? &table : nullptr;
}

const CkoLibCrypto* CkoLibCrypto::loaded()
{
    QBError error;
    const CkoLibCrypto* table = shared(&error);
    if (!table)
        QBStopWithMessage(error.localizedDescription());
    return table;
}
