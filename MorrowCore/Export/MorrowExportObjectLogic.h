#pragma once

#include "MorrowCoreExport.h"

#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <functional>
#include <memory>

class MorrowDBC;
class MorrowExportObjectSettings;
class QBError;
class QIODevice;

// The script writer of one database object, one class per object type of a
// connector, made through a Factory registered for the type.
class MORROWCORE_EXPORT MorrowExportObjectLogic {
public:
    // Progress from 0 to 1 (unknownProgress when no fraction is known), a
    // message and a stop flag (or null) the block sets when the user cancelled.
    using ProgressBlock = std::function<void(double progress, const QString& message, bool* stop)>;
    static constexpr double unknownProgress = 9223372036854775808.0;
    // Object path (the entry's name split at "."), settings, progress block, connection details.
    using Factory = std::function<std::shared_ptr<MorrowExportObjectLogic>(
        const QStringList& path, const std::shared_ptr<MorrowExportObjectSettings>& settings,
        const ProgressBlock& progressBlock, const std::shared_ptr<MorrowDBC>& dbc)>;

    virtual ~MorrowExportObjectLogic();
    // Writes the object's script to the file; statements that must follow
    // every object go to postScriptStatements, shared by the whole export.
    // False with the error when the object could not be exported whole.
    virtual bool doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding,
                          QStringList& postScriptStatements, QBError* error = nullptr) = 0;
};
