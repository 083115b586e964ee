#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tabs/TabDocument.h>

#include <functional>

class QBNoSQLTabViewController;
class TabResultsArea;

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

    TabResultsArea* resultsArea() const override;
    bool hasResults() const override;
    // The tab's runs stop reporting and its state file goes.
    void close() override;
};
