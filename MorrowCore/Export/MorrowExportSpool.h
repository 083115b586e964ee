#pragma once

#include "MorrowCoreExport.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Script text held back until what heads it is known (a table's row count
// comes before its rows, and is known once they are read). Small text stays
// in memory; past a MB it goes to a file without a name, beside the
// target when the target is a file, so memory stays flat and nothing is left
// behind if the program ends.
class MORROWCORE_EXPORT MorrowExportSpool : public QIODevice {
public:
    explicit MorrowExportSpool(const QIODevice* target);
    ~MorrowExportSpool() override;

    bool isSequential() const override { return true; }
    // Appends everything held to the target at its position and empties the
    // spool; false, with the reason, when a read or a write failed.
    bool moveTo(QIODevice* target, QString* failure);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool openSpill();
    bool writeSpill(const char* data, qint64 size);
    bool copySpill(QIODevice* target, QString* failure);
    void releaseSpill();

    QString m_folder;
    QByteArray m_held;
    int m_spill = -1;
    qint64 m_spilled = 0;
};
