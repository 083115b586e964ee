/*
 * Declares the account node, whose label and detail text are taken straight from the stored user
 * name and host, so there is no separate label to keep in step.
 */
#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntryUser : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntryUser"); }
    static std::shared_ptr<MySQLDatabaseTreeEntryUser> create(const QString& username, const QString& host);
    const QString& username() const { return m_username; }
    void setUsername(const QString& name) { m_username = name; }
    const QString& host() const { return m_host; }
    void setHost(const QString& host) { m_host = host; }
    /* Follows setUsername() at once, because the label is not stored on its own. */
    QString displayName() const override { return m_username; }
    QString details() const override { return m_host; }
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    QIcon image() const override;
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    /* MySQL allows the same user name with several hosts, so neither field alone identifies an
       account; change them as a pair. */
    QString m_username;
    QString m_host;
};
