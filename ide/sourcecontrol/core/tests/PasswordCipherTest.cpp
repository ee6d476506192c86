/*
 * Tests the DES block function and the pair encryptPassword and decryptPassword, which store a
 * password as hexadecimal digits under a key kept in a file. The fixture points XDG_CONFIG_HOME at
 * a temporary folder, so passwordKeyFilePath leads there and the user's own key is left alone.
 * Tests either let encryptPassword make the key or set it with writeKey before the first call.
 * Results are checked by round trips, by fixed values and against Python's cryptography package.
 */
#include "ide/sourcecontrol/core/PasswordCipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray fromHex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The pointer is borrowed from data and stays valid only while that array lives unchanged.
const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// Each test gets a configuration folder of its own, so each starts without a key.
class PasswordCipher : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // Kept for TearDown, because the environment belongs to the whole process and outlasts
        // this test.
        previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", previous); }

    void writeKey(const QByteArray& text)
    {
        const QString path = passwordKeyFilePath();
        // The folder for the key does not exist yet in a new configuration home, and opening a
        // file does not create it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QTemporaryDir home;
    QByteArray previous;
};

} // namespace

TEST(DesCryptBlock, PublishedVectorBothWays)
{
    const QByteArray key = fromHex("133457799BBCDFF1");
    const QByteArray plain = fromHex("0123456789ABCDEF");
    unsigned char out[8];
    desCryptBlock(DesEncipher, bytes(key), bytes(plain), out);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(out), 8).toHex().toUpper(), "85E813540F0AB405");
    unsigned char back[8];
    // Deciphering takes the same key as enciphering; only the first argument turns the direction
    // round.
    desCryptBlock(DesDecipher, bytes(key), out, back);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(back), 8), plain);
}

TEST_F(PasswordCipher, KeyIsMadeOnFirstUseForThisUserOnly)
{
    const QString path = passwordKeyFilePath();
    EXPECT_TRUE(path.startsWith(home.path()));
    EXPECT_FALSE(QFileInfo::exists(path));
    // Reading a password makes no key: there is nothing it could have been made under.
    EXPECT_EQ(decryptPassword(QStringLiteral("0123456789ABCDEF")), QString());
    EXPECT_FALSE(QFileInfo::exists(path));

    // The first encryption is what creates the key file.
    const QString stored = encryptPassword(QStringLiteral("secret"));
    struct stat status { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: reading and writing
    // for the owner, nothing for others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(decryptPassword(stored), QStringLiteral("secret"));
    // The key stays: the next password is enciphered under the same one.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray key = file.readAll();
    // The key is held as 16 hexadecimal digits, which is 8 bytes; trimming allows for white space
    // around them.
    EXPECT_EQ(key.trimmed().size(), 16);
    EXPECT_EQ(encryptPassword(QStringLiteral("secret")), stored);
    EXPECT_FALSE(stored.contains(QString::fromLatin1(key.trimmed())));
}

TEST_F(PasswordCipher, StoredFormHasWholeBlocksAndComesBack)
{
    writeKey("0E329232EA6D0D73\n");
    struct Case {
        QString password;
        int digits;
    };
    // At least one zero byte is added before the blocks are filled, so n bytes take (n / 8 + 1) *
    // 16 digits. Seven bytes fit one block with their zero and give 16 digits, while eight need a
    // second block and give 32.
    const Case cases[] = {
        { QString(), 16 },
        { QStringLiteral("abcdefg"), 16 },
        { QStringLiteral("abcdefgh"), 32 },
        { QStringLiteral("fifteen chars!!"), 32 },
        { QStringLiteral("sixteen chars!!!"), 48 },
        { QString::fromUtf8("caf\u00e9"), 16 },
    };
    for (const Case& c : cases) {
        const QString stored = encryptPassword(c.password);
        EXPECT_EQ(stored.size(), c.digits) << c.password.toStdString();
        EXPECT_EQ(stored, stored.toUpper());
        EXPECT_EQ(decryptPassword(stored), c.password) << c.password.toStdString();
        // The digits are written in capitals but are read in either case.
        EXPECT_EQ(decryptPassword(stored.toLower()), c.password) << c.password.toStdString();
    }
    EXPECT_EQ(encryptPassword(QStringLiteral("same")), encryptPassword(QStringLiteral("same")));
    // Outside Latin-1 a character is kept as a question mark.
    EXPECT_EQ(decryptPassword(encryptPassword(QString::fromUtf8("\u20ac5"))), QStringLiteral("?5"));
    // A zero byte ends the password, as the padding does.
    EXPECT_EQ(decryptPassword(encryptPassword(QStringLiteral("ab") + QChar(0) + "cd")),
        QStringLiteral("ab"));
}

// An independent implementation: Python's cryptography, single DES as triple DES with the
// key three times, on the zero-padded bytes.
TEST_F(PasswordCipher, MatchesPythonCryptography)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    const QByteArray key = "A1B2C3D4E5F60718";
    writeKey(key);
    const QStringList passwords = { QString(), QStringLiteral("pass"), QStringLiteral("7chars!"),
        QStringLiteral("exactly8"), QStringLiteral("a much longer password, 34 chars."),
        QString::fromUtf8("\u00c0\u00ff") };
    // Triple DES enciphers, deciphers and enciphers again; with one key in all three places the
    // first two steps cancel out and single DES remains. The script tries two import paths,
    // because the class has moved between modules, and exits with 77 when neither has it.
    const char* script = R"(
import sys
try:
    from cryptography.hazmat.decrepit.ciphers.algorithms import TripleDES
except ImportError:
    try:
        from cryptography.hazmat.primitives.ciphers.algorithms import TripleDES
    except ImportError:
        sys.exit(77)
from cryptography.hazmat.primitives.ciphers import Cipher, modes
key = bytes.fromhex(sys.argv[1]) * 3
for line in sys.stdin.buffer.read().split(b"\n")[:-1]:
    plain = bytes.fromhex(line.decode())
    plain += bytes(8 - len(plain) % 8)
    e = Cipher(TripleDES(key), modes.ECB()).encryptor()
    print((e.update(plain) + e.finalize()).hex().upper())
)";
    QByteArray input;
    // Each password goes over as a line of hexadecimal digits, so no character in it can be
    // mistaken for a line end. The empty password is an empty line, which the script keeps because
    // it drops only the piece after the last newline.
    for (const QString& p : passwords)
        input += p.toLatin1().toHex() + '\n';
    QProcess process;
    process.start(
        python, { QStringLiteral("-c"), QString::fromLatin1(script), QString::fromLatin1(key) });
    ASSERT_TRUE(process.waitForStarted());
    process.write(input);
    // The script reads its input to the end before it prints, so it would wait for more if this
    // channel stayed open.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished());
    if (process.exitCode() == 77)
        GTEST_SKIP() << "Python's cryptography is not installed";
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QList<QByteArray> expected = process.readAllStandardOutput().trimmed().split('\n');
    // Fatal, since the loop below uses one index for both lists.
    ASSERT_EQ(expected.size(), passwords.size());
    for (int i = 0; i < passwords.size(); ++i)
        EXPECT_EQ(encryptPassword(passwords[i]), QString::fromLatin1(expected[i])) << i;
}

TEST_F(PasswordCipher, TextsThatAreNotWholeBlocksStayInsideTheBuffers)
{
    writeKey("0E329232EA6D0D73");
    // Whatever these give, it comes from their own digits alone (the sanitizer run of the
    // fuzz target watches the buffers); a text too short for a byte is no password.
    EXPECT_EQ(decryptPassword(QString()), QString());
    EXPECT_EQ(decryptPassword(QStringLiteral("A")), QString());
    for (const char* text : { "ABC", "0123456789ABCDEF0", "zz--", "0123456789abcdefXYZ" }) {
        // Deciphering the same text twice would show a result that depends on leftover memory
        // rather than on the digits.
        const QString once = decryptPassword(QString::fromLatin1(text));
        EXPECT_EQ(decryptPassword(QString::fromLatin1(text)), once) << text;
        EXPECT_LE(once.size(), 15) << text;
    }
    // Characters between the digits are passed over.
    const QString stored = encryptPassword(QStringLiteral("pw"));
    // The space and colon fall in the middle of the single block of 16 digits, so skipping them
    // must not break up the block.
    EXPECT_EQ(decryptPassword(stored.left(8) + QStringLiteral(" :") + stored.mid(8)),
        QStringLiteral("pw"));
}

TEST_F(PasswordCipher, TextFromAnotherKeyGivesNoPassword)
{
    writeKey("0E329232EA6D0D73");
    const QString stored = encryptPassword(QStringLiteral("long enough to fill two blocks"));
    writeKey("1F23456789ABCDEF");
    // A changed key has to give an empty result rather than scrambled text that a caller might
    // take for the password.
    EXPECT_EQ(decryptPassword(stored), QString());
}

TEST_F(PasswordCipher, DamagedKeyFileIsKeptAndNothingIsSaved)
{
    writeKey("not a key");
    // The empty string means failure here, and cannot be confused with a stored empty password,
    // which has 16 digits. A new key in place of the unreadable one would leave passwords stored
    // under the old key undecipherable.
    EXPECT_EQ(encryptPassword(QStringLiteral("secret")), QString());
    QFile file(passwordKeyFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "not a key");
}
