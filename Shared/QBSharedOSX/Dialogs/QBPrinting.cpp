/*
 * Loads the printing module on request and returns its printing object, or null when loading
 * fails.
 */
#include "QBPrinting.h"

#include <QBCore/Platform/QBLoadedLibrary.h>

QBPrinting::~QBPrinting() = default;

QBPrinting* QBPrinting::shared(QBError* error)
{
    static QBLoadedLibrary module(QStringLiteral("The printing module"),
                                  QBLoadedLibrary::ownModulePath("libMorrowPrinting.so"));
    // Static, because the pointer fetched while loading must also serve later calls.
    static QBPrinting* printing = nullptr;
    if (!module.load(
            [](QBLoadedLibrary::Resolver& resolve) {
                QBPrintingGetter* get = nullptr;
                resolve(get, printingGetterName);
                if (get)
                    printing = get();
            },
            error))
        return nullptr;
    return printing;
}
