/*
 * Runs key files and hand-made key text through QBChilkatKeyHelper::validateSSHPrivateKey and
 * checks the result in three places: the returned bool, the out-parameters and the log. Tests that
 * call it first create a LogAndTemporaryFolder, which then gives them the log lines and files
 * written during the call. A refused key yields the same general description in QBError, so the
 * precise reason is read from userInfo under QBChilkatKeyHelperErrorMessageKey. The last test
 * covers errorFromXMLString, which picks the error lines out of an XML report.
 */
#include "Platform/QBError.h"
#include "SSH/QBChilkatKeyHelper.h"
#include "SSHTestSupport.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

using SSHTest::KeyPassphrase;

namespace {

// One table row: the name given to SSHTest::keyData, the pass phrase to try, and the algorithm
// name expected in the log. The pointers refer to string literals, which live as long as the
// program, so rows can be copied freely.
struct KeyCase {
    const char* file;
    const char* passphrase;
    const char* type;
};

// Has no state of its own; it carries the KeyCase parameter and gives TEST_P and the instantiation
// below a common suite name.
class ValidPrivateKey : public ::testing::TestWithParam<KeyCase> {};

} // namespace

// Every private key format the kit reads loads, with and without pass phrase.
TEST_P(ValidPrivateKey, Loads)
{
    SSHTest::LogAndTemporaryFolder log;
    const KeyCase& key = GetParam();
    bool isPrivate = false;
    QBError error;
    EXPECT_TRUE(QBChilkatKeyHelper::validateSSHPrivateKey(SSHTest::keyData(QString::fromLatin1(key.file)),
                                                          QString::fromLatin1(key.passphrase), &isPrivate, &error))
        << error.localizedDescription().toStdString() << " "
        << error.userInfo().value(QBChilkatKeyHelperErrorMessageKey).toString().toStdString();
    EXPECT_TRUE(isPrivate);
    // The validator does not return the key type, so the log is where it can be checked. For
    // rsa_v3.ppk the line must hold "Type is: ssh-rsa. IsPrivateKey: Yes".
    EXPECT_TRUE(log.contains(QStringLiteral("Type is: %1. IsPrivateKey: Yes").arg(QString::fromLatin1(key.type))));
    EXPECT_TRUE(log.contains(QStringLiteral("loaded additional private key data.")));
}

// Rows are numbered from 0 in the generated test names, as in Formats/ValidPrivateKey.Loads/0, so
// a row added at the end leaves the existing names unchanged.
INSTANTIATE_TEST_SUITE_P(
    Formats, ValidPrivateKey,
    ::testing::Values(KeyCase{"ed25519", "", "ssh-ed25519"}, KeyCase{"ed25519_pass", "open sesame", "ssh-ed25519"},
                      KeyCase{"rsa_pem_pass", "open sesame", "ssh-rsa"}, KeyCase{"ecdsa", "", "ecdsa-sha2-nistp256"},
                      KeyCase{"ed25519_v2.ppk", "", "ssh-ed25519"}, KeyCase{"ed25519_v2_pass.ppk", "open sesame", "ssh-ed25519"},
                      KeyCase{"ed25519_v3.ppk", "", "ssh-ed25519"}, KeyCase{"ed25519_v3_pass.ppk", "open sesame", "ssh-ed25519"},
                      KeyCase{"rsa_v2_pass.ppk", "open sesame", "ssh-rsa"}, KeyCase{"rsa_v3.ppk", "", "ssh-rsa"},
                      KeyCase{"ecdsa_v3_pass.ppk", "open sesame", "ecdsa-sha2-nistp256"}));

TEST(QBChilkatKeyHelper, WrongPuttyPassPhraseFailsWithTheKitsMessage)
{
    SSHTest::LogAndTemporaryFolder log;
    // Version 3 PuTTY files derive their keys with Argon2 and version 2 files do not, yet both
    // must end in the same message.
    for (const char* file : {"ed25519_v2_pass.ppk", "ed25519_v3_pass.ppk"}) {
        bool isPrivate = false;
        QBError error;
        EXPECT_FALSE(QBChilkatKeyHelper::validateSSHPrivateKey(SSHTest::keyData(QString::fromLatin1(file)),
                                                               QStringLiteral("not it"), &isPrivate, &error));
        EXPECT_FALSE(isPrivate);
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("Failed to validate"));
        EXPECT_EQ(error.userInfo().value(QBChilkatKeyHelperErrorMessageKey).toString(),
                  QStringLiteral("Wrong pass phrase: the PuTTY key's MAC does not match."));
        EXPECT_TRUE(error.userInfo().value(QBChilkatKeyHelperErrorXMLKey).toString().contains(QStringLiteral("FromPuttyPrivateKey")));
    }
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to load private key (will not be able to use publickey auth)")));
    // The pass phrase tried never reaches a log.
    for (const auto& [path, text] : log.files())
        EXPECT_FALSE(text.contains("not it")) << path.toStdString();
}

TEST(QBChilkatKeyHelper, EncryptedKeysWithoutPassPhraseAndDamagedKeysFail)
{
    SSHTest::LogAndTemporaryFolder log;
    QByteArray damaged = SSHTest::keyData(QStringLiteral("ed25519_v3.ppk"));
    // Puts two extra hex digits in front of the stored MAC, so it can no longer match while the
    // key data stays intact. This key is not encrypted, so the message must speak of corruption
    // and not of a wrong pass phrase.
    damaged.replace("Private-MAC: ", "Private-MAC: 00");
    // Each message is compared with startsWith, so a row may give just the beginning of a longer
    // text. The hand-written key announces nine public lines but holds one, which makes it
    // truncated.
    const struct {
        QByteArray data;
        const char* message;
    } cases[] = {
        {SSHTest::keyData(QStringLiteral("ed25519_v3_pass.ppk")), "The PuTTY key is encrypted and needs a pass phrase."},
        {damaged, "The PuTTY key file is corrupt: its MAC does not match."},
        {SSHTest::keyData(QStringLiteral("ed25519_pass")), "The private key could not be loaded"},
        {QByteArray("PuTTY-User-Key-File-3: ssh-ed25519\nEncryption: none\nPublic-Lines: 9\nAAAA\n"),
         "The PuTTY key file is truncated."},
        {QByteArray("nothing like a key"), ""},
    };
    for (const auto& keyCase : cases) {
        QBError error;
        EXPECT_FALSE(QBChilkatKeyHelper::validateSSHPrivateKey(keyCase.data, QString(), nullptr, &error));
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("Failed to validate"));
        EXPECT_TRUE(error.userInfo().value(QBChilkatKeyHelperErrorMessageKey).toString().startsWith(QString::fromLatin1(keyCase.message)))
            << error.userInfo().value(QBChilkatKeyHelperErrorMessageKey).toString().toStdString();
    }
}

// Argon2 parameters far beyond what PuTTYgen makes are refused before any
// memory is taken or any pass is run.
TEST(QBChilkatKeyHelper, AbsurdArgon2ParametersAreRefusedUpFront)
{
    SSHTest::LogAndTemporaryFolder log;
    const QByteArray key = SSHTest::keyData(QStringLiteral("ed25519_v3_pass.ppk"));
    // Guards the replacements below: if a header were missing, replace() would change nothing and
    // the row would test the valid key, which loads.
    ASSERT_TRUE(key.contains("Argon2-Memory: 8192\n") && key.contains("Argon2-Passes: 21\n")
                && key.contains("Argon2-Parallelism: 1\n"));
    // Rows cover the limit of each parameter, then the limit on memory times passes: 1048576 KiB
    // and 100 passes are each allowed, but their product, 104857600, exceeds 81920000. Zero lanes
    // and a number too large for 32 bits count as invalid, not as too much.
    const struct {
        const char* header;
        const char* value;
        const char* message;
    } cases[] = {
        {"Argon2-Memory: 8192", "Argon2-Memory: 4194304",
         "The PuTTY key file asks for 4194304 KiB of memory to read its pass phrase; at most 1048576 KiB is allowed."},
        {"Argon2-Passes: 21", "Argon2-Passes: 100000", "The PuTTY key file asks for 100000 Argon2 passes; at most 10000 are allowed."},
        {"Argon2-Parallelism: 1", "Argon2-Parallelism: 64", "The PuTTY key file asks for 64 Argon2 lanes; at most 16 are allowed."},
        {"Argon2-Memory: 8192\nArgon2-Passes: 21", "Argon2-Memory: 1048576\nArgon2-Passes: 100",
         "The PuTTY key file asks for 1048576 KiB of memory over 100 Argon2 passes; at most 81920000 KiB in all is allowed."},
        {"Argon2-Parallelism: 1", "Argon2-Parallelism: 0", "The PuTTY key file has invalid Argon2 parameters."},
        {"Argon2-Memory: 8192", "Argon2-Memory: 99999999999", "The PuTTY key file has invalid Argon2 parameters."},
    };
    for (const auto& absurd : cases) {
        QByteArray changed = key;
        // A changed header also changes the derived key, so the MAC would fail too. Getting the
        // limit's message instead shows that the parameters are judged first.
        changed.replace(absurd.header, absurd.value);
        QElapsedTimer timer;
        timer.start();
        QBError error;
        EXPECT_FALSE(QBChilkatKeyHelper::validateSSHPrivateKey(changed, KeyPassphrase, nullptr, &error)) << absurd.value;
        EXPECT_LT(timer.elapsed(), 5000) << absurd.value;
        EXPECT_EQ(error.userInfo().value(QBChilkatKeyHelperErrorMessageKey).toString(), QString::fromLatin1(absurd.message))
            << absurd.value;
    }
    // PuTTYgen's own parameters still load.
    EXPECT_TRUE(QBChilkatKeyHelper::validateSSHPrivateKey(key, KeyPassphrase));
}

// A public key cannot log in: it is refused with a clear message.
TEST(QBChilkatKeyHelper, PublicKeysAreRefused)
{
    SSHTest::LogAndTemporaryFolder log;
    for (const char* file : {"ed25519.pub", "ed25519_rfc4716.pub"}) {
        bool isPrivate = false;
        QBError error;
        EXPECT_FALSE(QBChilkatKeyHelper::validateSSHPrivateKey(SSHTest::keyData(QString::fromLatin1(file)), QString(),
                                                               &isPrivate, &error));
        EXPECT_FALSE(isPrivate);
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("Failed to validate"));
        EXPECT_EQ(error.userInfo().value(QBChilkatKeyHelperErrorMessageKey).toString(),
                  QStringLiteral("This is a public key. Choose the private key file to log in."));
    }
    // The type is logged even for a refused key, which shows that it was recognised as a public
    // key and not dismissed as unreadable.
    EXPECT_TRUE(log.contains(QStringLiteral("Type is: ssh-ed25519. IsPrivateKey: No, IsDsaKey: NO, IsRsaKey: NO.")));
    // Without out-parameters nothing breaks.
    EXPECT_FALSE(QBChilkatKeyHelper::validateSSHPrivateKey(SSHTest::keyData(QStringLiteral("ed25519.pub")), QString()));
}

TEST(QBChilkatKeyHelper, KeyChecksLeaveNoLogBehind)
{
    SSHTest::LogAndTemporaryFolder log;
    // One check succeeds and the next fails, since either path could leave a file behind. The
    // results are ignored; what remains afterwards is what counts.
    QBChilkatKeyHelper::validateSSHPrivateKey(SSHTest::keyData(QStringLiteral("ed25519_v3_pass.ppk")), KeyPassphrase);
    QBChilkatKeyHelper::validateSSHPrivateKey(SSHTest::keyData(QStringLiteral("ed25519_v3_pass.ppk")), QStringLiteral("wrong"));
    for (const auto& [path, text] : log.files())
        EXPECT_FALSE(QFileInfo(path).fileName().startsWith(QStringLiteral("ckosshkey-"))) << path.toStdString();
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(KeyPassphrase)) << line.toStdString();
}

TEST(QBChilkatKeyHelper, ErrorLinesStopAtTheLimit)
{
    // The second error element is empty and must not use up the limit: with a limit of 2 the
    // result is "one " and "two", joined by CRLF. The nested element counts like the outer ones,
    // text is not trimmed, and a limit above the number of errors returns them all.
    const QString xml = QStringLiteral("<r><error>one </error><x><error></error><error>two</error></x><error>three</error></r>");
    EXPECT_EQ(QBChilkatKeyHelper::errorFromXMLString(xml, 1), QStringLiteral("one "));
    EXPECT_EQ(QBChilkatKeyHelper::errorFromXMLString(xml, 2), QStringLiteral("one \r\ntwo"));
    EXPECT_EQ(QBChilkatKeyHelper::errorFromXMLString(xml, 9), QStringLiteral("one \r\ntwo\r\nthree"));
    // isNull() is stricter than isEmpty(): text that is not XML must give a null string, not
    // merely an empty one.
    EXPECT_TRUE(QBChilkatKeyHelper::errorFromXMLString(QStringLiteral("not xml"), 1).isNull());
}
