#pragma once

#include <QStringList>

#include <memory>

class MorrowDBC;

// The operations of the kit's bases that stop the process with "must be
// overridden" and that a user's command reaches from a connection: the
// details' factories and what they make (client, grid helper, edit-row
// helper, importer, completion helper, catalogue queries), the tree root and
// the designer tab. Each is looked up without being called, by the function
// the object's own class would run.
namespace MorrowOverrideCheck {

// One line per operation the details' class (or what it makes) leaves to
// the base, as "<class> leaves <Base>::<operation> to the base"; empty
// when every one is answered.
QStringList missingOverrides(const std::shared_ptr<MorrowDBC>& dbc);

// The same for every registered connection type that has a type name, each
// line led by the type.
QStringList missingOverridesOfRegisteredConnections();

} // namespace MorrowOverrideCheck
