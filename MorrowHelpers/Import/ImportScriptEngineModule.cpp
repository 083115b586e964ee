/*
 * Opens the script engine module on demand and wraps each engine its maker function returns in a
 * unique_ptr. The process-wide instance is built at the first call of shared().
 */
#include "ImportScriptEngineModule.h"

#include <QBCore/Platform/QBError.h>

ImportScriptEngineModule::ImportScriptEngineModule(const char* fileName)
    : m_library(QStringLiteral("The script engine module"), QBLoadedLibrary::ownModulePath(fileName))
{
}

ImportScriptEngineModule& ImportScriptEngineModule::shared()
{
    static ImportScriptEngineModule module("libMorrowScriptEngine.so");
    return module;
}

std::unique_ptr<ImportScriptEngine> ImportScriptEngineModule::makeEngine(QBError* error)
{
    // load() fills m_make through the resolver, so the pointer is called only after it has
    // succeeded.
    if (!m_library.load([this](QBLoadedLibrary::Resolver& resolve) { resolve(m_make, importScriptEngineMakerName); }, error))
        return nullptr;
    return std::unique_ptr<ImportScriptEngine>(m_make());
}
