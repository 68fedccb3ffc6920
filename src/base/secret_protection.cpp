#include "base/secret_protection.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <sodium.h>

namespace {

QByteArray loadOrCreateKey()
{
    static QByteArray cached;
    static QString cachedPath;
    const QString path = SecretProtection::keyFilePath();
    if (!cached.isEmpty() && cachedPath == path)
        return cached;

    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readAll();
        if (key.size() == crypto_secretbox_KEYBYTES) {
            cached = key;
            cachedPath = path;
            return cached;
        }
    }
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A cut key on disk would make every secret protected with this one
    // unreadable at the next start; commit() does not see a failed last flush.
    if (out.write(key) != key.size() || !out.flush()) {
        out.cancelWriting();
        return {};
    }
    if (!out.commit())
        return {};
    cached = key;
    cachedPath = path;
    return cached;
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

bool isProtected(const QString& stored)
{
    return stored.startsWith(QLatin1String(prefix));
}

QString protect(const QString& plain)
{
    const QByteArray key = sodiumReady() ? loadOrCreateKey() : QByteArray();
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

QString unprotect(const QString& stored)
{
    if (!isProtected(stored))
        return stored;
    const QByteArray key = sodiumReady() ? loadOrCreateKey() : QByteArray();
    const QByteArray box = QByteArray::fromBase64(stored.mid(int(qstrlen(prefix))).toLatin1());
    const int overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (key.isEmpty() || box.size() < overhead)
        return {};
    QByteArray message(box.size() - overhead, Qt::Uninitialized);
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, box.size() - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char*>(key.data())) != 0)
        return {};
    return QString::fromUtf8(message);
}

} // namespace SecretProtection
