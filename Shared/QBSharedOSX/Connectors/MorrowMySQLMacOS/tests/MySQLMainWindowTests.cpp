// A connection made in the MySQL connection window opens in a main window
// whose query tab runs against the MariaDB test server; and the window's
// screenshots in both palettes.
#include "ConnectionWindow/MySQLConnectionAdvancedWindowController.h"
#include "ConnectionWindow/MySQLConnectionWindowController.h"
#include "MorrowMySQLMacOSRegistration.h"
#include "MySQLUITestSupport.h"

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"
#include <Connections/MorrowTestConnectionStores.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowMySQLCore/MorrowMySQLCoreRegistration.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/DocumentWindow.h>
#include <QBSharedOSX/Documents/QBDocumentController.h>
#include <QBSharedOSX/Documents/SQLDocument.h>
#include <QBSharedOSX/Grid/QBResultSetViewController.h>
#include <QBSharedOSX/Query/QBQueryTabResultsViewController.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

namespace FormKey = MorrowConnectionFieldKey;

class SilentDialogs : public QBDialogProvider {
public:
    SilentDialogs() { QBDialogProvider::setShared(this); }
    ~SilentDialogs() override { QBDialogProvider::setShared(nullptr); }
    void beginAlert(QWidget*, const QBAlert&, AlertCompletion) override {}
    void beginOpenPanel(QWidget*, const QBOpenPanelOptions&, OpenCompletion completion) override { completion(openAnswer); }
    QStringList openAnswer;
};

class MySQLMainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowMySQLCore();
        registerMorrowMySQLUI();
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        m_stores.emplace();
    }

    static QString shot(const QString& name, bool dark)
    {
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        return QStringLiteral(SCREENSHOT_DIR "/%1-%2.png").arg(name, dark ? QStringLiteral("dark") : QStringLiteral("light"));
    }

    SilentDialogs m_dialogs;
    std::optional<MorrowTest::CurrentTestConnectionStores> m_stores;
};

} // namespace

TEST_F(MySQLMainWindowTest, TheConnectedDetailsOpenAMainWindowWhoseQueryTabRuns)
{
    if (MorrowTest::serverAddress("MORROW_TEST_MYSQL").isEmpty()) {
        if (MorrowTest::runningInCI())
            FAIL() << "MORROW_TEST_MYSQL is not set; scripts/test starts this server";
        GTEST_SKIP() << "MORROW_TEST_MYSQL is not set";
    }
    MySQLConnectionWindowController sheet;
    MySQLUITest::fillTestServer(sheet, true, true);
    int code = -1;
    sheet.beginSheetModalForWindow(nullptr, [&](int returned) { code = returned; });
    sheet.onConnectAndSave();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return code != -1; }, std::chrono::seconds(20)));
    ASSERT_EQ(code, QBModalResponseSaveAndConnect);

    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    {
        QBDocumentController controller;
        Document* document = controller.newDocument();
        const std::shared_ptr<MorrowDBC> dbc = sheet.dbc();
        document->openDBC(dbc);
        SQLDocument* sqlDocument = document->addQueryTabWithText(QString(), QStringLiteral("Query 1"), dbc);
        ASSERT_TRUE(sqlDocument);
        auto* tab = qobject_cast<QBQueryTabViewController*>(sqlDocument->tabViewController());
        ASSERT_TRUE(tab);
        document->window()->resize(1100, 700);
        document->window()->show();
        tab->setQueryText(QStringLiteral("SELECT 6 * 7 AS answer, DATABASE() AS db"));
        QSignalSpy finished(tab, &QBQueryTabViewController::queryExecutionDidFinish);
        tab->onExecute(QVariant());
        ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
        const auto grids = tab->queryTabResultsViewController()->resultViewHolder();
        ASSERT_EQ(grids.size(), 1);
        EXPECT_EQ(grids.first()->resultSet()->numberOfRows(), 1u);
        EXPECT_TRUE(tab->statusText().startsWith(QStringLiteral("Finished with 1 record"))) << tab->statusText().toStdString();
        document->close();
    }
    SQLDocument::setTabFactory({});
}

TEST_F(MySQLMainWindowTest, Screenshot_TheConnectionWindowAndItsAdvancedSheetInBothPalettes)
{
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    QStringList paths;
    for (const QString& name : {QStringLiteral("client-key.pem"), QStringLiteral("client-cert.pem"), QStringLiteral("ca.pem")}) {
        QFile file(files.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("-----BEGIN CERTIFICATE-----\n");
        paths.append(file.fileName());
    }
    const QPalette previous = QApplication::palette();
    for (const bool dark : {false, true}) {
        QApplication::setPalette(dark ? MorrowTest::darkPalette() : MorrowTest::lightPalette());
        MySQLConnectionWindowController window;
        window.show();
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(shot(QStringLiteral("mysql-connection-empty"), dark)));

        window.setValues({{FormKey::alias, QStringLiteral("Orders")},
                          {FormKey::host, QStringLiteral("db.example.com")},
                          {FormKey::port, QStringLiteral("3307")},
                          {FormKey::user, QStringLiteral("ann")},
                          {FormKey::password, QStringLiteral("secret")},
                          {FormKey::database, QStringLiteral("shop")},
                          {FormKey::rememberPassword, true}});
        window.tlsModeBox()->setCurrentIndex(1);
        for (const auto& [key, path] : {std::pair{QStringLiteral("sslDetails.sslClientKeyFilePath"), paths.at(0)},
                                        std::pair{QStringLiteral("sslDetails.sslClientCertificateFilePath"), paths.at(1)},
                                        std::pair{QStringLiteral("sslDetails.sslCACertificateFilePath"), paths.at(2)}}) {
            m_dialogs.openAnswer = {path};
            window.onChooseFile(key);
        }
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(shot(QStringLiteral("mysql-connection-filled"), dark)));

        // A failed trial: a port nothing listens on.
        window.lineEdit(FormKey::host)->setText(QStringLiteral("127.0.0.1"));
        window.lineEdit(FormKey::port)->setText(QStringLiteral("1"));
        window.tlsModeBox()->setCurrentIndex(2);
        window.onConnectAndSave();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isConnecting(); }, std::chrono::seconds(20)));
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(shot(QStringLiteral("mysql-connection-failed"), dark)));

        window.onAdvancedPreferences();
        MySQLConnectionAdvancedWindowController* sheet = window.advancedWindowController();
        ASSERT_TRUE(sheet);
        sheet->timezonePopupButton()->setCurrentIndex(sheet->timezonePopupButton()->findText(QStringLiteral("(GMT +05:30) Asia/Kolkata")));
        QTest::qWait(100);
        EXPECT_TRUE(sheet->grab().save(shot(QStringLiteral("mysql-advanced-sheet"), dark)));
        sheet->onCancel();
        window.onCancel();
    }
    QApplication::setPalette(previous);
}
