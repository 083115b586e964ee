#pragma once

#include "MorrowHelpersExport.h"

#include <QBCore/Platform/QBLoadedLibrary.h>

#include <MorrowHelpers/Import/ImportScriptEngine.h>

#include <memory>

class QBError;

// The module that holds the JavaScript engine, opened at the first engine
// asked for, once, whichever thread asks first.
class MORROWHELPERS_EXPORT ImportScriptEngineModule {
public:
    // The module of that file name in the folder of the program's libraries.
    explicit ImportScriptEngineModule(const char* fileName);
    ImportScriptEngineModule(const ImportScriptEngineModule&) = delete;
    ImportScriptEngineModule& operator=(const ImportScriptEngineModule&) = delete;

    // The program's own, libMorrowScriptEngine.so.
    static ImportScriptEngineModule& shared();

    // A new engine for the calling thread; null, with an error naming the
    // module and the loader's reason, when the module cannot be loaded.
    std::unique_ptr<ImportScriptEngine> makeEngine(QBError* error = nullptr);

private:
    QBLoadedLibrary m_library;
    ImportScriptEngineMaker* m_make = nullptr;
};
