/*
 * Resolves libzip's functions at run time into one shared table; one accessor reports a failed
 * load, the other stops the program.
 */
#include "QBLibZip.h"

#include "Platform/QBError.h"
#include "Platform/QBLoadedLibrary.h"
#include "Utilities/QBMustBeOverridden.h"

const QBLibZip* QBLibZip::shared(QBError* error)
{
    // Static, so the returned pointer stays valid between calls.
    static QBLibZip table;
    static QBLoadedLibrary loader(QStringLiteral("The zip library"), "libzip.so.4");
    const bool loaded = loader.load([](QBLoadedLibrary::Resolver& resolve) { QB_LIBZIP_FUNCTIONS(QB_RESOLVE_LOADED_FUNCTION) },
                                    error);
    return loaded ? &table : nullptr;
}

const QBLibZip* QBLibZip::loaded()
{
    QBError error;
    const QBLibZip* table = shared(&error);
    if (!table)
        QBStopWithMessage(error.localizedDescription());
    return table;
}
