#include "CkoLibSSH.h"

#include "Platform/QBError.h"
#include "Platform/QBLoadedLibrary.h"
#include "Utilities/QBMustBeOverridden.h"

const CkoLibSSH* CkoLibSSH::shared(QBError* error)
{
    static CkoLibSSH table;
    static QBLoadedLibrary loader(QStringLiteral("The SSH library"), "libssh.so.4");
    const bool loaded = loader.load([](QBLoadedLibrary::Resolver& resolve) { CKO_LIBSSH_FUNCTIONS(QB_RESOLVE_LOADED_FUNCTION) },
                                    error);
    return loaded ? &table : nullptr;
}

const CkoLibSSH* CkoLibSSH::loaded()
{
    QBError error;
    const CkoLibSSH* table = shared(&error);
    if (!table)
        QBStopWithMessage(error.localizedDescription());
    return table;
}
