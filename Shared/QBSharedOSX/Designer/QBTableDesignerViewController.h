#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>
#include <QBSharedOSX/Designer/TableDesignerDelegate.h>
#include <QBSharedOSX/Tabs/TabViewController.h>
#include <MorrowCore/Client/MorrowClassExtensions.h>

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class MorrowDBC;
class QBWindowController;

// The base of the connectors' table designers shown as tabs: the table to
// design (its path) and a copy of the connection. Each connector's
// interface library subclasses it, provides initialize() and registers its
// factory under QBSharedDBCOperations::createTableDesignerViewController.
class QBSHARED_EXPORT QBTableDesignerViewController : public TabViewController, public TableDesignerDelegate {
    Q_OBJECT

public:
    explicit QBTableDesignerViewController(QWidget* parent = nullptr);
    ~QBTableDesignerViewController() override;

    QStringList table() const { return m_tablePath; }
    void setTable(const QStringList& tablePath) { m_tablePath = tablePath; }
    // Starts the designer (loading the table). Every connector's designer
    // provides it; reaching the base is a programming error that stops.
    virtual void initialize();
    // The designer's current column models. Each connector's designer provides
    // them and the three TableDesignerDelegate operations; the base stops.
    virtual QVariantList columns();
    // Changes the designer holds that closing would lose; none by default.
    virtual bool hasUnsavedChanges() const { return false; }
    void tabBeganProcessing() override;
    void tabFinishedProcessing() override;
    void tableColumnsWereUpdated() override;

    void hasLostFocus() override;
    void hasReceivedFocus() override;

private:
    [[noreturn]] void mustBeOverridden(const char* operation) const;

    QStringList m_tablePath;
};
