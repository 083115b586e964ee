#pragma once

#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

// The interface objects a connector's interface library makes for its
// connection details, one factory per entry of the list of interface
// operations (kMorrowInterfaceOperations), registered on the details class in
// one call from the library's registration (registerMorrow<Engine>UI()):
//
//   MorrowDBCInterfaceFactories factories;
//   factories.factory<MorrowInterfaceOperation::TreeRoot>() = &createRoot;
//   ...
//   factories.registerOn<PostgreSQLDatabaseConnectionDetails>();
//
// A factory left empty is not registered: the shared interface then uses its
// own default where it has one (a catalogue tree, no designer). What the
// factories make is only declared here; a registration includes what it makes.
class MorrowDBCInterfaceFactories {
public:
    // The factory of the operation, a std::function of its key's signature.
    template <MorrowInterfaceOperation operation>
    auto& factory()
    {
        return std::get<std::size_t(operation)>(m_factories);
    }

    // Registers every factory given on the details class (and so on its
    // subclasses); registering again replaces them.
    template <class Details>
    void registerOn() const
    {
        registerAll<Details>(std::make_index_sequence<kMorrowInterfaceOperations.size()>());
    }

private:
    template <class Keys>
    struct FunctionsOf;
    template <class... Signatures>
    struct FunctionsOf<std::tuple<MorrowClassOperation<Signatures>...>> {
        using type = std::tuple<std::function<Signatures>...>;
    };

    template <class Details, std::size_t... Index>
    void registerAll(std::index_sequence<Index...>) const
    {
        (registerOne<Details>(std::get<Index>(kMorrowInterfaceOperationKeys), std::get<Index>(m_factories)), ...);
    }
    template <class Details, class Signature>
    static void registerOne(const MorrowClassOperation<Signature>& key, const std::function<Signature>& factory)
    {
        if (factory)
            MorrowClassExtensions::registerOperation<Details>(key, factory);
    }

    typename FunctionsOf<std::remove_const_t<decltype(kMorrowInterfaceOperationKeys)>>::type m_factories;
};
