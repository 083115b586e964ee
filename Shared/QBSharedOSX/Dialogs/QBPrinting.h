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
// (MorrowPrinting), opened at the first print, so that a start of the
// program neither maps nor binds it; this side never calls a printer itself.
class QBSHARED_EXPORT QBPrinting {
public:
    virtual ~QBPrinting();

    // The module's printing, opened at the first call, once, whichever
    // thread asks first; null, with an error naming the module and the
    // loader's reason, when it cannot be loaded.
    static QBPrinting* shared(QBError* error = nullptr);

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
using QBPrintingGetter = QBPrinting*();
inline constexpr const char* printingGetterName = "morrowPrinting";
