#include <QBCore/Controls/QBPlainLabels.h>
#include <QBCore/Platform/QBDispatch.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Widget tests never need a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each test process gets a home of its own (its children share it), so
    // preferences one test stores never reach another program's tests.
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/morrow-test-home-XXXXXX"));
    if (qEnvironmentVariableIsEmpty("MORROW_TEST_HOME") && home.isValid()) {
        qputenv("MORROW_TEST_HOME", home.path().toLocal8Bit());
        qputenv("HOME", home.path().toLocal8Bit());
        // A temporary folder of its own too: tests that look for files left
        // behind in it never see another test program's, which run at the same time.
        const QString temporary = home.path() + QStringLiteral("/tmp");
        if (QDir().mkpath(temporary))
            qputenv("TMPDIR", temporary.toLocal8Bit());
    }
    // Tests must never touch the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    QApplication app(argc, argv);
    QBPlainLabels::install(&app);
    // Same identity as the application, so paths resolve the same way (under test mode).
    QCoreApplication::setApplicationName(QStringLiteral("com.morrow.bench"));
    const int result = RUN_ALL_TESTS();
    // Background work a test started (a tree's search refresh, say) ends
    // before static objects such as the connection pool are destroyed.
    QBDispatch::waitForWorkers(10000);
    return result;
}
