#pragma once

#include <MorrowHelpers/Registration/MorrowClassReferences.h>

// The scripted connector's connection window: the shared server connection
// form over its field list.
namespace ScriptedConnectionWindow {

// Registers the saved-connection class and the window as the connection
// window of scripted details.
void registerConnectionWindow();
// The window class a registration entry names.
MorrowConnectionWindowControllerClass windowClass();

} // namespace ScriptedConnectionWindow
