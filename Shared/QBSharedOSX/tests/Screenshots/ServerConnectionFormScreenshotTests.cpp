// Renders the server connection form with its SSH and TLS sections and
// without them, filled as a user would, in the light and dark palettes.
#include "ConnectionWindow/ConnectionWindowTestSupport.h"

#include "ConnectionWindow/MorrowServerConnectionForm.h"

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"

#include <Scripted/ScriptedConnectionFields.h>

#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <QBColorPickerBar/QBColorPickerBar.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Renders the server connection form in three states: filled with all its sections, new with an
// error under the fields, and without the SSH and TLS sections. Each test builds a form from the
// scripted field list, sets its values and passes it to save(), which does the sizing, showing and
// grabbing. The two filled forms share the values from filled(), so their pictures differ by what
// the form shows and not by what was typed.
class ServerConnectionFormScreenshot : public MorrowTest::ScreenshotTest {
protected:
    void save(QWidget& window, const QString& name)
    {
        // expandedTo() takes the larger value in each direction, so the width is at least 600 and
        // the height follows the hint: 480x700 becomes 600x700, and 640x700 stays as it is.
        window.resize(window.sizeHint().expandedTo(QSize(600, 0)));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // A short pause lets the last layout and paint events run before the grab.
        MorrowTest::pumpEvents(std::chrono::milliseconds(30));
        const QString file = MorrowTest::screenshotPath(QStringLiteral("QBShared-") + name + suffix());
        ASSERT_TRUE(window.grab().toImage().save(file)) << file.toStdString();
    }

    // Values are keyed by field name, and the port is given as text. The TLS entries are present
    // even for the form that hides that section.
    QVariantMap filled() const
    {
        namespace Key = MorrowConnectionFieldKey;
        return {{Key::alias, QStringLiteral("Orders (production)")},
                {Key::host, QStringLiteral("orders-db.internal.example.com")},
                {Key::port, QStringLiteral("6432")},
                {Key::user, QStringLiteral("reporting")},
                {Key::password, QStringLiteral("secret")},
                {Key::rememberPassword, true},
                {Key::database, QStringLiteral("orders")},
                {ScriptedConnectionFields::applicationNameKey, QStringLiteral("Morrow Bench")},
                {QStringLiteral("sslDetails.mode"), QStringLiteral("verify-full")},
                {QStringLiteral("sslDetails.caFile"), QStringLiteral("/etc/ssl/certs/orders-ca.pem")}};
    }

    ConnectionWindowTest::ConnectionDialogs dialogs;
};

} // namespace

TEST_P(ServerConnectionFormScreenshot, WithSSHAndTLS)
{
    MorrowServerConnectionForm form(ScriptedConnectionFields::fieldList());
    form.setValues(filled());
    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    tunnel->setSshHost(QStringLiteral("bastion.example.com"));
    tunnel->setSshUsername(QStringLiteral("deploy"));
    tunnel->setSshPort(2222);
    form.setSshTunnelModel(tunnel);
    // The colour is taken from the bar's own list, so it is sure to be one the bar offers.
    form.colorPickerBar()->setSelectedColor(form.colorPickerBar()->color(6));
    save(form, QStringLiteral("server-connection-form"));
}

TEST_P(ServerConnectionFormScreenshot, NewConnectionAfterAFailedTest)
{
    // A new connection: TLS verified, no tunnel, the last error under the fields.
    MorrowServerConnectionForm form(ScriptedConnectionFields::fieldList());
    // Only the host and the user are typed in; the other fields keep what the form starts with.
    form.lineEdit(MorrowConnectionFieldKey::host)->setText(QStringLiteral("127.0.0.1"));
    form.lineEdit(MorrowConnectionFieldKey::user)->setText(QStringLiteral("ada"));
    // The message is set by hand, so no connection is attempted and no server is needed.
    form.statusLabel()->setText(QStringLiteral("Access denied for user 'ada'@'127.0.0.1' (using password: YES)"));
    save(form, QStringLiteral("server-connection-form-new"));
}

TEST_P(ServerConnectionFormScreenshot, WithoutSSHAndTLS)
{
    // The list is a local copy, changed before the form is built from it, so the other tests still
    // get both sections.
    MorrowConnectionFieldList list = ScriptedConnectionFields::fieldList();
    list.showsSSH = false;
    list.tls.shown = false;
    MorrowServerConnectionForm form(list);
    form.setValues(filled());
    save(form, QStringLiteral("server-connection-form-plain"));
}

// The names Light and Dark stand for the parameter values false and true.
INSTANTIATE_TEST_SUITE_P(Palettes, ServerConnectionFormScreenshot, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });
