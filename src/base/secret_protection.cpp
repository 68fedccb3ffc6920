#include "base/secret_protection.h"

#include "base/file_replacement.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

namespace {

using SecretProtection::Failure;

struct KeyFile
{
    QByteArray key;
    Failure failure = Failure::None;
    // Why an existing file is no key: its read error or its size.
    QString detail;
};

// The key file as it is now. It is read anew each time (as the settings
// file is), so a key put back or replaced counts at once.
KeyFile readKeyFile()
{
    const QString path = SecretProtection::keyFilePath();
    const QFileInfo info(path);
    if (!info.exists())
        return {{}, Failure::NoKeyFile, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, Failure::KeyFileUnreadable, file.errorString()};
    const QByteArray key = file.read(crypto_secretbox_KEYBYTES + 1);
    if (key.size() != crypto_secretbox_KEYBYTES)
        return {{}, Failure::KeyFileInvalid, QString::number(info.size())};
    return {key, Failure::None, {}};
}

// The first secret makes the key. Written in part, it would be cut on disk
// and every secret protected with it lost at the next start.
QByteArray makeKey()
{
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    const QString path = SecretProtection::keyFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!FileReplacement::replace(path, key, FileReplacement::NewFile::OwnerOnly))
        return {};
    return readKeyFile().key;
}

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

namespace SecretProtection {

QString keyFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quillmoor_wap/secret.key");
}

QString shownKeyFilePath()
{
    const QString path = keyFilePath();
    const QString home = QDir::homePath() + QLatin1Char('/');
    return path.startsWith(home) ? QStringLiteral("~/") + path.mid(home.size()) : path;
}

QString keyFileProblem()
{
    const KeyFile file = readKeyFile();
    if (file.failure == Failure::KeyFileUnreadable)
        return QStringLiteral("the key file cannot be read (%1)").arg(file.detail);
    if (file.failure == Failure::KeyFileInvalid)
        return QStringLiteral("the key file is not a valid key (%1 bytes, a key has %2)")
            .arg(file.detail)
            .arg(crypto_secretbox_KEYBYTES);
    return {};
}

QString failureText(Failure failure)
{
    switch (failure) {
    case Failure::None:
        return {};
    case Failure::NoKeyFile:
        return QStringLiteral("the key file does not exist");
    case Failure::KeyFileUnreadable:
    case Failure::KeyFileInvalid:
        return keyFileProblem();
    case Failure::OtherKey:
        return QStringLiteral("it was sealed with another key");
    case Failure::Damaged:
        return QStringLiteral("its sealed text is damaged");
    }
    return {};
}

bool isProtected(const QString& stored)
{
    return stored.startsWith(QLatin1String(prefix));
}

QString protect(const QString& plain)
{
    if (!sodiumReady())
        return {};
    const KeyFile file = readKeyFile();
    const QByteArray key = file.failure == Failure::NoKeyFile ? makeKey() : file.key;
    if (key.isEmpty())
        return {};
    const QByteArray message = plain.toUtf8();
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(message.data()),
                          message.size(), nonce, reinterpret_cast<const unsigned char*>(key.data()));
    return QLatin1String(prefix) + QString::fromLatin1(box.toBase64());
}

Opened open(const QString& stored)
{
    if (!isProtected(stored))
        return {stored, Failure::None};
    const QByteArray box = QByteArray::fromBase64(stored.mid(int(qstrlen(prefix))).toLatin1());
    const int overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (!sodiumReady() || box.size() < overhead)
        return {{}, Failure::Damaged};
    const KeyFile file = readKeyFile();
    if (file.failure != Failure::None)
        return {{}, file.failure};
    QByteArray message(box.size() - overhead, Qt::Uninitialized);
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, box.size() - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char*>(file.key.data())) != 0)
        return {{}, Failure::OtherKey};
    return {QString::fromUtf8(message), Failure::None};
}

} // namespace SecretProtection
