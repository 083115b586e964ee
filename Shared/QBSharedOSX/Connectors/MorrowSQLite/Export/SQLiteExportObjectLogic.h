#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowCore/Export/MorrowExportObjectLogic.h>

#include <QString>
#include <QStringList>

#include <memory>

class MorrowExportObjectSettings;

// Scripts one SQLite table or view for the object export: its DROP and its
// CREATE as SQLite stored it, the rows as INSERT statements (one per row, or
// batches), and its indexes and triggers as post-script statements so they
// follow every table. Rows are read through a live cursor and written as
// they come, so a large table never sits in memory.
class MORROWSQLITE_EXPORT SQLiteExportObjectLogic : public MorrowExportObjectLogic {
public:
    enum class Kind { Table, View };
    // Rows per INSERT when inserts are batched.
    static constexpr int batchSize = 100;

    SQLiteExportObjectLogic(Kind kind, const QStringList& path, std::shared_ptr<MorrowExportObjectSettings> settings,
                            ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc);
    ~SQLiteExportObjectLogic() override;

    bool doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList& postScriptStatements,
                  QBError* error = nullptr) override;

    // The factories the SQLite interface maps "Table" and "View" to.
    static Factory tableFactory();
    static Factory viewFactory();

    // The object's name: SQLite has one schema per file, so the last path part.
    const QString& objectName() const { return m_name; }

private:
    Kind m_kind;
    QString m_name;
    std::shared_ptr<MorrowExportObjectSettings> m_settings;
    ProgressBlock m_progressBlock;
    std::shared_ptr<MorrowDBC> m_dbc;
};
