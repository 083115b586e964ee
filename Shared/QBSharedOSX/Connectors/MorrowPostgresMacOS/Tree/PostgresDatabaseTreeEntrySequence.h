#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <MorrowPostgresMacOS/Tree/PostgresDatabaseTreeSupport.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntrySequence : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntrySequence"); }
    static std::shared_ptr<PostgresDatabaseTreeEntrySequence> create(const QString& sequenceName, const QString& schema,
                                                                     bool displaySchema);

    const QString& sequenceName() const { return m_sequenceName; }
    const QString& schema() const { return m_schema; }
    bool canDrop() const { return m_canDrop; }
    void setCanDrop(bool value) { m_canDrop = value; }

    QString displayName() const override;
    QIcon image() const override;
    std::shared_ptr<QBQueryLoader> queryLoaderForAlter() const;
    void onDoubleClicked() override { cmdDown(); }
    void cmdDown() override;
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_sequenceName;
    QString m_schema;
    bool m_canDrop = false;
    bool m_shouldDisplaySchema = false;
};
