#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Documents/TabDocument.h>

#include <functional>

class QBNoSQLTabViewController;

// The document of a document-database tab. It has no file: it is never
// written and closing it never asks.
class QBSHARED_EXPORT NoSQLDocument : public TabDocument {
    Q_OBJECT

public:
    // Makes the tab's controller; the document-database tab's library sets it.
    using TabFactory = std::function<QBNoSQLTabViewController*()>;

    explicit NoSQLDocument(QObject* parent = nullptr);
    ~NoSQLDocument() override;

    static void setTabFactory(TabFactory factory);

    QString typeName() const override { return QStringLiteral("NoSQLDocument"); }
    TabViewController* makeTabViewController() override;
    QBNoSQLTabViewController* noSQLTabViewController() const;
    // Opens the tab's server, database and collection picker.
    void showServerDatabaseSelector();
    // Nothing: a document-database tab has no file.
    void loadFromFileIfNeeded() {}
    bool isDocumentEdited() const override { return false; }

    // The four result commands of the main menu: copy with headers as CSV,
    // export as CSV, JSON, XML.
    static bool isResultCommand(const QByteArray& action);
    // The result commands only while the tab has results; everything else.
    Q_INVOKABLE bool validateMenuItem(const QByteArray& action, const QString& title) const;
    // Nothing for a NoSQL tab: its grids carry their own copy and export commands.
    Q_INVOKABLE void onCopySelectedResultsWithHeadersAsCSVMainMenuItem(const QVariant&) {}
    Q_INVOKABLE void onExportResultSetAsCSVMainMenuItem(const QVariant&) {}
    Q_INVOKABLE void onExportResultSetAsJSONMainMenuItem(const QVariant&) {}
    Q_INVOKABLE void onExportResultSetAsXMLMainMenuItem(const QVariant&) {}
};
