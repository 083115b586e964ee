#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tabs/TabDocument.h>

#include <QByteArray>
#include <QStringList>

class QBError;
class QBTableDesignerViewController;

// The document of a table-designer tab. It has no file form: it is never
// written or autosaved; closing it asks only while its designer holds
// changes it has not applied.
class QBSHARED_EXPORT TableDesignerDocument : public TabDocument {
    Q_OBJECT

public:
    explicit TableDesignerDocument(QObject* parent = nullptr);
    ~TableDesignerDocument() override;

    static bool autosavesInPlace() { return false; }

    QString typeName() const override { return QStringLiteral("TableDesignerDocument"); }
    // No data: fails with code -4 (not implemented) of the OS-status domain.
    QByteArray dataOfType(const QString& typeName, QBError* error) const;
    // Reads nothing and reports success.
    bool readFromData(const QByteArray& data, const QString& typeName, QBError* error);
    bool isDocumentEdited() const override;

    QBTableDesignerViewController* viewController() const;
    void setViewController(QBTableDesignerViewController* controller);
    QStringList tablePath() const { return m_tablePath; }
    void setTablePath(const QStringList& path) { m_tablePath = path; }
    QString tabTitle() const override;

private:
    QStringList m_tablePath;
};
