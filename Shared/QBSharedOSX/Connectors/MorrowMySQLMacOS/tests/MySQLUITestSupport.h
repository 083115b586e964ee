#pragma once

#include "MorrowTestSupport.h"
#include <QBSharedOSX/ConnectionWindow/MorrowServerConnectionForm.h>

namespace MySQLUITest {

// The MariaDB test server's login, password remembered, into a window.
inline void fillTestServer(MorrowServerConnectionForm& window, bool withUser = true, bool withDatabase = false)
{
    namespace FormKey = MorrowConnectionFieldKey;
    const QString address = MorrowTest::serverAddress("MORROW_TEST_MYSQL");
    window.setValues({{FormKey::alias, QStringLiteral("Test MariaDB")},
                      {FormKey::host, address.section(u':', 0, 0)},
                      {FormKey::port, address.section(u':', 1)},
                      {FormKey::user, withUser ? qEnvironmentVariable("MORROW_TEST_MYSQL_USER") : QString()},
                      {FormKey::password, qEnvironmentVariable("MORROW_TEST_MYSQL_PASSWORD")},
                      {FormKey::database, withDatabase ? qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE") : QString()},
                      {FormKey::rememberPassword, true}});
}

} // namespace MySQLUITest

#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

namespace MySQLUITest {

// Answers alerts with their first button and keeps their texts.
class AnsweringDialogs : public QBDialogProvider {
public:
    AnsweringDialogs() { QBDialogProvider::setShared(this); }
    ~AnsweringDialogs() override { QBDialogProvider::setShared(nullptr); }
    void beginAlert(QWidget*, const QBAlert& alert, AlertCompletion completion) override
    {
        alerts.append(alert.messageText);
        informativeTexts.append(alert.informativeText);
        delete alert.accessoryView;
        if (completion)
            completion(QBAlertFirstButtonReturn);
    }
    void beginSheet(QWidget*, QDialog*) override {}
    QStringList alerts;
    QStringList informativeTexts;
};

} // namespace MySQLUITest
