/*
 * Loads the printing library on request and keeps the MorrowPrinting object its entry function
 * returns.
 */
#include "MorrowPrintingModule.h"

#include <QBCore/Platform/QBError.h>

MorrowPrintingModule::MorrowPrintingModule(const char* fileName)
    : m_library(QStringLiteral("The printing module"), QBLoadedLibrary::ownModulePath(fileName))
{
}

MorrowPrintingModule& MorrowPrintingModule::shared()
{
    // A function-local static is built at the first call, and once even if several threads arrive
    // together.
    static MorrowPrintingModule module("libMorrowPrinting.so");
    return module;
}

MorrowPrinting* MorrowPrintingModule::printing(QBError* error)
{
    const bool loaded = m_library.load(
        [this](QBLoadedLibrary::Resolver& resolve) {
            MorrowPrintingEntry* entry = nullptr;
            resolve(entry, morrowPrintingEntryName);
            if (entry)
                m_printing = entry();
        },
        error);
    return loaded ? m_printing : nullptr;
}
