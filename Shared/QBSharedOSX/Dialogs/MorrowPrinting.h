#pragma once

#include "QBSharedExport.h"

#include <QMarginsF>

#include <functional>
#include <memory>

class QBError;
class QPrinter;
class QTextDocument;
class QWidget;

// Printing. Qt's print support lives in a module of its own
// (MorrowPrinting, opened by MorrowPrintingModule at the first print), so
// that a start of the program neither maps nor binds it; this side never
// calls a printer itself.
class QBSHARED_EXPORT MorrowPrinting {
public:
    virtual ~MorrowPrinting();

    // A printer of high resolution for one print.
    virtual std::shared_ptr<QPrinter> makePrinter() = 0;
    // The print dialog QBDialogProvider::beginPrintDialog opens.
    virtual void beginPrintDialog(QWidget* parent, QPrinter* printer, std::function<void(bool accepted)> completion) = 0;
    // Prints a document laid out for the printer's pages inside the margins
    // (in points), which fill fills once its layout measures on the printer;
    // true when the printer reported no error.
    virtual bool printDocument(QPrinter* printer, const QMarginsF& margins,
                               const std::function<void(QTextDocument& document)>& fill) = 0;
};

// The module's one entry: its printing, which stays for the life of the program.
using MorrowPrintingEntry = MorrowPrinting*();
inline constexpr const char* morrowPrintingEntryName = "morrowPrinting";
