#pragma once

#include "QBSharedExport.h"

#include <QString>
#include <QStringList>

#include <functional>

class QBError;
class QWidget;

// The save panel and the desktop's file services the grid uses, behind one
// replaceable object so tests answer them without a display.
class QBSHARED_EXPORT QBGridFileServices {
public:
    // A null path means the user cancelled.
    using SaveCompletion = std::function<void(const QString& path)>;

    virtual ~QBGridFileServices();
    // A save panel on the parent's window that may create folders; the
    // accessory, when given, is shown in it and owned by it.
    virtual void beginSavePanel(QWidget* parent, const QString& title, const QString& suggestedName,
                                const QStringList& nameFilters, QWidget* accessory, SaveCompletion completion);
    // The file in the desktop's default application for its type.
    virtual bool openWithDefaultApplication(const QString& path, QBError* error);
    // A file viewer window with the file selected (its folder when the
    // desktop has no file manager service).
    virtual void revealInFileViewer(const QString& path);

    static QBGridFileServices& shared();
    // Not owned; null restores the real one.
    static void setShared(QBGridFileServices* services);
};
