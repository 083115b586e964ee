/*
 * Connects scripted details to the shared server connection form, both as a registered operation
 * and as a window class. Either route builds a new form from a fresh field list on each call.
 */
#include "ScriptedConnectionWindow.h"

#include "ScriptedClient.h"
#include "ScriptedConnectionFields.h"

#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <QBSharedOSX/ConnectionWindow/MorrowServerConnectionForm.h>

namespace ScriptedConnectionWindow {

void registerConnectionWindow()
{
    // The operation only opens the form; saved connections are resolved through this separate
    // registration, so both are made together.
    ScriptedConnectionFields::registerSavedConnectionClass();
    MorrowClassExtensions::registerOperation<ScriptedDBC>(QBSharedDBCOperations::createConnectionWindowController,
                                                          [](MorrowDBC&) -> ConnectionWindowController* {
                                                              // The details passed in are ignored, so the form
                                                              // does not start from their values.
                                                              return new MorrowServerConnectionForm(
                                                                  ScriptedConnectionFields::fieldList());
                                                          });
}

MorrowConnectionWindowControllerClass windowClass()
{
    return {QStringLiteral("MorrowServerConnectionForm"),
            []() -> QObject* { return new MorrowServerConnectionForm(ScriptedConnectionFields::fieldList()); }};
}

} // namespace ScriptedConnectionWindow
