/*
 * Loads a connector's shared libraries at run time, finds its registration functions by mangled
 * name and calls them to get the connector's registry entry. load() does this once and keeps
 * either the entry or the error; isLoaded(), error() and resolve() report on that result under the
 * same mutex. A process-wide handler is told of each connector that loads.
 */
#include "MorrowConnectorLibrary.h"

#include <MorrowHelpers/Registration/MorrowRegistrationHelper.h>
#include <QBCore/Logging/QBLogHelper.h>

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace {

std::mutex& loadedHandlerMutex()
{
    // Built on first use, so a handler can be set even while other files' static objects are being
    // constructed.
    static std::mutex mutex;
    return mutex;
}

MorrowConnectorLibrary::LoadedHandler& loadedHandler()
{
    static MorrowConnectorLibrary::LoadedHandler handler;
    return handler;
}

} // namespace

MorrowConnectorLibrary::MorrowConnectorLibrary(Description description)
    : m_description(std::move(description))
{
}

// The libraries stay loaded for the rest of the process: their classes are
// registered and their objects live on.
MorrowConnectorLibrary::~MorrowConnectorLibrary()
{
    qDeleteAll(m_libraries);
}

QByteArray MorrowConnectorLibrary::symbolOfFunction(const QString& name)
{
    // The Itanium C++ name of a function in the global namespace without parameters: "registerFoo"
    // has 11 letters and becomes "_Z11registerFoov". A function in a namespace or with parameters
    // would not be found this way.
    const QByteArray bytes = name.toLatin1();
    return "_Z" + QByteArray::number(bytes.size()) + bytes + 'v';
}

QString MorrowConnectorLibrary::libraryFolder()
{
    Dl_info info{};
    // A function of MorrowHelpers: the kit and the connectors share a folder.
    if (dladdr(reinterpret_cast<void*>(&MorrowRegistrationHelper::sharedInstance), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

void MorrowConnectorLibrary::setLoadedHandler(LoadedHandler handler)
{
    std::lock_guard lock(loadedHandlerMutex());
    loadedHandler() = std::move(handler);
}

bool MorrowConnectorLibrary::isLoaded() const
{
    std::lock_guard lock(m_mutex);
    return m_entry != nullptr;
}

QString MorrowConnectorLibrary::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

void* MorrowConnectorLibrary::resolve(const char* symbol) const
{
    std::lock_guard lock(m_mutex);
    // Stays null until load() has succeeded, even if some libraries were opened before a failure.
    // The symbol is looked up as given, without mangling.
    if (!m_entry)
        return nullptr;
    for (QLibrary* library : m_libraries) {
        if (QFunctionPointer function = library->resolve(symbol))
            return reinterpret_cast<void*>(function);
    }
    return nullptr;
}

MorrowConnectionRegistrationObjectPtr MorrowConnectorLibrary::load()
{
    MorrowConnectionRegistrationObjectPtr entry;
    {
        std::lock_guard lock(m_mutex);
        // One attempt only: after a failure later calls answer null at once, and error() keeps the
        // reason.
        if (m_tried)
            return m_entry;
        m_tried = true;
        const QDir folder(libraryFolder());
        for (const QString& name : m_description.libraries) {
            auto* library = new QLibrary(folder.filePath(QStringLiteral("lib%1.so").arg(name)));
            library->setLoadHints(QLibrary::PreventUnloadHint);
            m_libraries.append(library);
            if (!library->load()) {
                m_error = library->errorString();
                break;
            }
        }
        auto function = [this](const QString& name) -> void* {
            const QByteArray symbol = symbolOfFunction(name);
            // Searches from the last library listed to the first, so a later one wins if two
            // export the same name; resolve() goes the other way.
            for (auto it = m_libraries.crbegin(); it != m_libraries.crend(); ++it) {
                if (QFunctionPointer found = (*it)->resolve(symbol.constData()))
                    return reinterpret_cast<void*>(found);
            }
            // The first one missing is the one told.
            if (m_error.isEmpty())
                m_error = QStringLiteral("The function %1 is not in %2.").arg(name, m_description.libraries.join(QStringLiteral(", ")));
            return nullptr;
        };
        QList<void (*)()> calls;
        MorrowConnectionRegistrationObjectPtr (*makeEntry)() = nullptr;
        if (m_error.isEmpty()) {
            for (const QString& name : m_description.registrationCalls) {
                if (void* found = function(name))
                    calls.append(reinterpret_cast<void (*)()>(found));
            }
            makeEntry = reinterpret_cast<MorrowConnectionRegistrationObjectPtr (*)()>(function(m_description.registrationEntry));
        }
        // All functions are looked up before any is called, so a missing one leaves nothing half
        // registered.
        if (!m_error.isEmpty()) {
            QBLog(QStringLiteral("The %1 connector could not be loaded: %2").arg(m_description.title, m_error));
            return nullptr;
        }
        // These calls and makeEntry() run with m_mutex held, unlike the handler below.
        for (void (*call)() : calls)
            call();
        m_entry = makeEntry();
        if (!m_entry) {
            m_error = QStringLiteral("%1 answered no registry entry.").arg(m_description.registrationEntry);
            return nullptr;
        }
        entry = m_entry;
    }
    // Outside the lock: the handler may ask the entry, which asks this.
    LoadedHandler handler;
    {
        // Copied under its lock and called after release, so the handler may itself call
        // setLoadedHandler(). Another thread in load() can receive the entry before the handler
        // has finished.
        std::lock_guard lock(loadedHandlerMutex());
        handler = loadedHandler();
    }
    if (handler)
        handler(*this, entry);
    return entry;
}
