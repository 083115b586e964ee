/*
 * Opens the script engine module on demand and hands out engines from its entry function, each
 * owned by the caller. The process-wide instance is built at the first call of shared().
 */
#include "MorrowScriptEngineModule.h"

#include <QBCore/Platform/QBError.h>

MorrowScriptEngineModule::MorrowScriptEngineModule(const char* fileName)
    : m_library(QStringLiteral("The script engine module"), QBLoadedLibrary::ownModulePath(fileName))
{
}

MorrowScriptEngineModule& MorrowScriptEngineModule::shared()
{
    static MorrowScriptEngineModule module("libMorrowScriptEngine.so");
    return module;
}

std::unique_ptr<MorrowScriptEngine> MorrowScriptEngineModule::makeEngine(QBError* error)
{
    // The entry is looked up by name into m_make, which is called only after load() has succeeded.
    if (!m_library.load([this](QBLoadedLibrary::Resolver& resolve) { resolve(m_make, morrowScriptEngineEntryName); }, error))
        return nullptr;
    return std::unique_ptr<MorrowScriptEngine>(m_make());
}
