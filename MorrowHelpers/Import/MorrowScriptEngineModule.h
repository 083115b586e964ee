#pragma once

#include "MorrowHelpersExport.h"

#include <QBCore/Platform/QBLoadedLibrary.h>

#include <MorrowHelpers/Import/MorrowScriptEngine.h>

#include <memory>

class QBError;

// The module that holds the JavaScript engine, opened at the first engine
// asked for, once, whichever thread asks first.
class MORROWHELPERS_EXPORT MorrowScriptEngineModule {
public:
    // The module of that file name in the folder of the program's libraries.
    explicit MorrowScriptEngineModule(const char* fileName);
    MorrowScriptEngineModule(const MorrowScriptEngineModule&) = delete;
    MorrowScriptEngineModule& operator=(const MorrowScriptEngineModule&) = delete;

    // The program's own, libMorrowScriptEngine.so.
    static MorrowScriptEngineModule& shared();

    // A new engine for the calling thread; null, with an error naming the
    // module and the loader's reason, when the module cannot be loaded.
    std::unique_ptr<MorrowScriptEngine> makeEngine(QBError* error = nullptr);

private:
    QBLoadedLibrary m_library;
    MorrowScriptEngineEntry* m_make = nullptr;
};
