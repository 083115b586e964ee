/*
 * Stores operations by class and name in one process-wide registry and looks them up along a chain
 * of registered base classes. The templates in the header turn types into type_info and erase each
 * std::function to a void pointer; find hands that pointer back only when the signature matches,
 * which makes the header's cast valid. Registrations take the registry's lock exclusively, lookups
 * share it.
 */
#include "MorrowClassExtensions.h"

#include <QBCore/Utilities/QBMustBeOverridden.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

#include <QString>

#include <shared_mutex>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace {

// The function points to a std::function of exactly the type that signature names. The shared
// pointer remembers how to destroy it despite the void type, and keeps it alive for a caller still
// copying it after a re-registration.
struct Operation {
    const std::type_info* signature;
    std::shared_ptr<const void> function;
};

struct ClassEntry {
    const std::type_info* superclass = nullptr;
    std::unordered_map<std::string, Operation> operations;
};

struct ClassExtensionRegistry {
    std::shared_mutex mutex;
    std::unordered_map<std::type_index, ClassEntry> classes;
};

ClassExtensionRegistry& classExtensionRegistry()
{
    // Created on first use, so registrations running during static initialisation find it ready in
    // whatever order libraries start.
    static ClassExtensionRegistry instance;
    return instance;
}

} // namespace

void MorrowClassExtensions::registerSubclass(const std::type_info& derived, const std::type_info& base)
{
    auto& r = classExtensionRegistry();
    std::unique_lock lock(r.mutex);
    // The subscript creates the entry or reuses one that already holds operations, so a base may
    // be told before or after them.
    r.classes[std::type_index(derived)].superclass = &base;
}

void MorrowClassExtensions::registerOperation(const std::type_info& type, const char* name,
                                              const std::type_info& signature, std::shared_ptr<const void> operation)
{
    auto& r = classExtensionRegistry();
    std::unique_lock lock(r.mutex);
    r.classes[std::type_index(type)].operations[name] = Operation{&signature, std::move(operation)};
}

const std::type_info* MorrowClassExtensions::superclass(const std::type_info& type)
{
    auto& r = classExtensionRegistry();
    std::shared_lock lock(r.mutex);
    const auto found = r.classes.find(std::type_index(type));
    return found == r.classes.end() ? nullptr : found->second.superclass;
}

std::shared_ptr<const void> MorrowClassExtensions::find(const std::type_info& type, const char* name,
                                                        const std::type_info& signature, QBError* error)
{
    auto& r = classExtensionRegistry();
    std::shared_lock lock(r.mutex);
    const std::string key(name);
    // Bases are proper bases (checked when told), so the walk ends.
    for (const std::type_info* current = &type; current;) {
        const auto entry = r.classes.find(std::type_index(*current));
        if (entry == r.classes.end())
            break;
        const auto found = entry->second.operations.find(key);
        if (found != entry->second.operations.end()) {
            // The nearest class with the name decides. If a derived class has it under another
            // signature, the walk stops with an error even when a base has a matching one. The
            // type_info objects are compared by value, as libraries may each hold their own copy.
            if (*found->second.signature == signature)
                return found->second.function;
            const QString message = QStringLiteral("%1:%2 is registered as %3 but was asked for as %4")
                                        .arg(QBClassName(*current), QString::fromUtf8(name),
                                             QBClassName(*found->second.signature), QBClassName(signature));
            // The message is complete by now, so nothing below reads the registry, and logging
            // does not hold up registrations.
            lock.unlock();
            QBLog(message);
            QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0, message));
            return nullptr;
        }
        current = entry->second.superclass;
    }
    // Reached when no class on the chain has the name; error stays untouched, which tells this
    // from a signature mismatch.
    return nullptr;
}
