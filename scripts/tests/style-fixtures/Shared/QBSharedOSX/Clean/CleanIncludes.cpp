// A .cpp may name another folder's header by a quoted path.
#include "Clean/CleanIncludes.h"
#include "Dialogs/QBDialogProvider.h"
