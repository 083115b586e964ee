#pragma once

#include "MorrowCoreExport.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

class QBError;

// The key of one operation that a library adds to classes it does not own:
// the operation's name as the rest of the system spells it (selector form,
// "createTableWindowController:") and its signature. The library that knows
// the types in the signature declares the key, for example
//   inline constexpr MorrowClassOperation<std::shared_ptr<QBDatabaseTreeEntry>(MorrowDBC&)>
//       createRootDatabaseTreeNode{"createRootDatabaseTreeNode"};
// so MorrowCore never needs those types.
template <class Signature>
struct MorrowClassOperation {
    const char* name;
};

// Operations added to classes from outside, found the way methods are: on the
// object's own class first, then on each of its bases in turn. The interface
// libraries register their factories on connection-details classes here at
// start-up, and a subclass of a connector's details finds them too.
//
// A class is identified by its std::type_info. Its base is told once at
// start-up with registerSubclass<Derived, Base>(), which the compiler checks;
// a class whose base was never told ends the walk, so only what is
// registered on that exact class is found for it. Telling a connector's
// details subclasses their bases therefore belongs to the connector's
// start-up registration, beside the operations themselves.
//
// Operations are std::functions of any signature, stored by name together
// with the signature they were registered under. Asking for a name under
// another signature is a fault between two libraries: the lookup finds
// nothing and its error names both signatures.
//
// Registration is meant for start-up and lookups may come from any thread;
// both are safe at any time. Registering a name again on the same class, or
// a class's base again, replaces what was there.
class MORROWCORE_EXPORT MorrowClassExtensions {
public:
    template <class Derived, class Base>
    static void registerSubclass()
    {
        static_assert(std::is_base_of_v<Base, Derived> && !std::is_same_v<Base, Derived>,
                      "Base must be a proper base class of Derived");
        static_assert(std::is_polymorphic_v<Base>, "lookups start at an object's dynamic class");
        registerSubclass(typeid(Derived), typeid(Base));
    }

    template <class Class, class Signature>
    static void registerOperation(const MorrowClassOperation<Signature>& key,
                                  std::type_identity_t<std::function<Signature>> operation)
    {
        registerOperation(typeid(Class), key.name, typeid(Signature),
                          std::make_shared<std::function<Signature>>(std::move(operation)));
    }

    // The operation registered on the class or on its nearest base that has
    // one under the key's name; empty when none has it, or when the one found
    // has another signature (then *error says so).
    template <class Signature>
    static std::function<Signature> operation(const std::type_info& type, const MorrowClassOperation<Signature>& key,
                                              QBError* error = nullptr)
    {
        const std::shared_ptr<const void> found = find(type, key.name, typeid(Signature), error);
        if (!found)
            return {};
        return *static_cast<const std::function<Signature>*>(found.get());
    }

    // The base told for the class; null when none was.
    static const std::type_info* superclass(const std::type_info& type);

private:
    static void registerSubclass(const std::type_info& derived, const std::type_info& base);
    static void registerOperation(const std::type_info& type, const char* name, const std::type_info& signature,
                                  std::shared_ptr<const void> operation);
    static std::shared_ptr<const void> find(const std::type_info& type, const char* name,
                                            const std::type_info& signature, QBError* error);
};
