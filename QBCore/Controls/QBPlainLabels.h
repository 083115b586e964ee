#pragma once

#include "QBCoreExport.h"

class QCoreApplication;
class QLabel;

// Labels show text the program did not write (a server's error, a trigger's
// message, a name, a value), and Qt lays out a label's or a tooltip's text
// as HTML, with live links, whenever it looks like HTML. Installed on the
// application, every label left at Qt's guess (Qt::AutoText), tooltips
// included, shows its text literally and opens no link when it is first
// shown; a label of the program's own markup says so with Qt::RichText and
// escapes every foreign part.
class QBCORE_EXPORT QBPlainLabels {
public:
    static void install(QCoreApplication* application);
    // The label shows its text literally and opens no link, from now on.
    static void makePlain(QLabel* label);
};
