#pragma once

#include "QBSharedExport.h"

#include <QBCore/Platform/QBLoadedLibrary.h>

#include <QBSharedOSX/Dialogs/MorrowPrinting.h>

class QBError;

// The module that holds Qt's print support, opened at the first print, once,
// whichever thread asks first.
class QBSHARED_EXPORT MorrowPrintingModule {
public:
    // The module of that file name in the folder of the program's libraries.
    explicit MorrowPrintingModule(const char* fileName);
    MorrowPrintingModule(const MorrowPrintingModule&) = delete;
    MorrowPrintingModule& operator=(const MorrowPrintingModule&) = delete;

    // The program's own, libMorrowPrinting.so.
    static MorrowPrintingModule& shared();

    // The module's printing, which stays for the life of the program; null,
    // with an error naming the module and the loader's reason, when the
    // module cannot be loaded.
    MorrowPrinting* printing(QBError* error = nullptr);

private:
    QBLoadedLibrary m_library;
    MorrowPrinting* m_printing = nullptr;
};
