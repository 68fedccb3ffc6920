#include "mail/tls_channel.h"

#include <QFile>
#include <QHostAddress>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace {

constexpr int chunk = 16384;

QString openSslError()
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QStringLiteral("the secure connection failed");
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

} // namespace

struct TlsChannel::OpenSsl
{
    ~OpenSsl()
    {
        SSL_free(ssl);
        SSL_CTX_free(context);
    }

    SSL_CTX* context = nullptr;
    SSL* ssl = nullptr;
    // Owned by ssl once set.
    BIO* fromWire = nullptr;
    BIO* toWire = nullptr;
};

TlsChannel::TlsChannel() : m_ssl(std::make_unique<OpenSsl>()) {}

TlsChannel::~TlsChannel() = default;

bool TlsChannel::start(const QString& host, const QString& extraAuthority)
{
    m_host = host;
    OpenSsl& s = *m_ssl;
    s.context = SSL_CTX_new(TLS_client_method());
    if (!s.context || !SSL_CTX_set_min_proto_version(s.context, TLS1_2_VERSION) ||
        !SSL_CTX_set_default_verify_paths(s.context))
        return failWith(0);
    if (!extraAuthority.isEmpty() &&
        !SSL_CTX_load_verify_locations(s.context, QFile::encodeName(extraAuthority).constData(), nullptr)) {
        m_error = QStringLiteral("the trusted authority in %1 cannot be read").arg(extraAuthority);
        return false;
    }
    SSL_CTX_set_verify(s.context, SSL_VERIFY_PEER, nullptr);
    s.ssl = SSL_new(s.context);
    s.fromWire = BIO_new(BIO_s_mem());
    s.toWire = BIO_new(BIO_s_mem());
    if (!s.ssl || !s.fromWire || !s.toWire) {
        BIO_free(s.fromWire);
        BIO_free(s.toWire);
        return failWith(0);
    }
    SSL_set_bio(s.ssl, s.fromWire, s.toWire);
    SSL_set_connect_state(s.ssl);
    const QByteArray name = host.toUtf8();
    // An address is checked against the certificate's addresses, a name against its names.
    const bool isAddress = !QHostAddress(host).isNull();
    const bool named = isAddress ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(s.ssl), name.constData()) == 1
                                 : SSL_set1_host(s.ssl, name.constData()) == 1 &&
                                       SSL_set_tlsext_host_name(s.ssl, name.constData()) == 1;
    if (!named)
        return failWith(0);
    return advanceHandshake();
}

bool TlsChannel::advanceHandshake()
{
    const int result = SSL_do_handshake(m_ssl->ssl);
    if (result == 1) {
        m_up = true;
        return true;
    }
    const int error = SSL_get_error(m_ssl->ssl, result);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
        return true;
    return failWith(result);
}

bool TlsChannel::failWith(int result)
{
    const QString verification = m_ssl->ssl && result <= 0 ? verificationFailure() : QString();
    m_error = verification.isEmpty() ? openSslError() : verification;
    ERR_clear_error();
    return false;
}

bool TlsChannel::certificateRefused() const
{
    return m_ssl->ssl && SSL_get_verify_result(m_ssl->ssl) != X509_V_OK;
}

QString TlsChannel::verificationFailure() const
{
    const long result = SSL_get_verify_result(m_ssl->ssl);
    switch (result) {
    case X509_V_OK:
        return {};
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return QStringLiteral("the server's certificate has expired");
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return QStringLiteral("the server's certificate is not valid yet");
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return QStringLiteral("the server's certificate is not for %1 (wrong host)").arg(m_host);
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return QStringLiteral("the server's certificate is from an unknown authority");
    default:
        return QStringLiteral("the server's certificate was not accepted: ") +
               QString::fromLatin1(X509_verify_cert_error_string(result));
    }
}

bool TlsChannel::receive(const QByteArray& records, QByteArray& plain)
{
    if (hasFailed())
        return false;
    if (!records.isEmpty() && BIO_write(m_ssl->fromWire, records.constData(), records.size()) != records.size())
        return failWith(0);
    if (!m_up && !advanceHandshake())
        return false;
    if (!m_up)
        return true;
    char buffer[chunk];
    for (;;) {
        const int count = SSL_read(m_ssl->ssl, buffer, sizeof buffer);
        if (count > 0) {
            plain.append(buffer, count);
            continue;
        }
        const int error = SSL_get_error(m_ssl->ssl, count);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
            return true;
        // The server's close_notify: the connection's own close follows.
        if (error == SSL_ERROR_ZERO_RETURN)
            return true;
        return failWith(count);
    }
}

bool TlsChannel::send(const QByteArray& plain)
{
    if (hasFailed())
        return false;
    if (!m_up) {
        m_error = QStringLiteral("nothing can be sent before the secure connection is up");
        return false;
    }
    if (plain.isEmpty())
        return true;
    // Memory buffers take everything at once.
    if (SSL_write(m_ssl->ssl, plain.constData(), plain.size()) != plain.size())
        return failWith(0);
    return true;
}

QByteArray TlsChannel::takeOutgoing()
{
    QByteArray out;
    if (!m_ssl->toWire)
        return out;
    char buffer[chunk];
    int count;
    while ((count = BIO_read(m_ssl->toWire, buffer, sizeof buffer)) > 0)
        out.append(buffer, count);
    return out;
}
