#pragma once

#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObjectProtocol.h>

#include <QString>

#include <memory>

class ScriptedDBC;

// The scripted connector's interface registration, made of QBShared's own
// pieces only: the catalogue tree, the shared context helper, the server
// connection form, a create-table window that names the table it was
// given and a plain designer window. Tests of the windows above the
// connectors use it in place of a real connector's interface library.
namespace ScriptedInterface {
// The scripted type's name in the connection registry.
inline const QString connectionType = QStringLiteral("Scripted");
// Registers the interface operations on ScriptedDBC; repeating changes nothing.
void registerInterface();
// A registry entry of the scripted type whose saved connections make details
// of the factory's making (plain ScriptedDBC by default).
MorrowConnectionRegistrationObjectPtr registration(std::function<std::shared_ptr<MorrowDBC>()> makeDetails = {});
} // namespace ScriptedInterface
