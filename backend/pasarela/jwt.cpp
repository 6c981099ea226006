/*
 * Signs and checks HS256 tokens of three base64url parts: header, claims, and an HMAC-SHA256 over
 * the first two joined by a dot. verificar() decodes the parts, insists on the algorithm, compares
 * the signature and only then parses the claims and tests their expiry. The HMAC covers the
 * encoded text as it travelled, so no JSON has to be written again to check it.
 */
#include "jwt.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QList>
#include <QMessageAuthenticationCode>

namespace jwt {
namespace {

constexpr auto kB64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray firma(const QByteArray& datos, const QByteArray& secreto)
{
    return QMessageAuthenticationCode::hash(datos, secreto, QCryptographicHash::Sha256);
}

std::optional<QByteArray> decodificar(const QByteArray& parte)
{
    // With the abort flag a stray character makes the decoding fail; without it Qt would skip the
    // character and decode the rest.
    auto r = QByteArray::fromBase64Encoding(
        parte, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!r) {
        return std::nullopt;
    }
    return *r;
}

// Compares without stopping at the first difference, so that timing tells nothing about the signature.
bool iguales(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char d = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // A differing bit stays set in d: 0x41 against 0x43 leaves 0x02, and no later byte can
        // clear it.
        d |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return d == 0;
}

} // namespace

QByteArray firmar(const QJsonObject& claims, const QByteArray& secreto)
{
    const QByteArray cabecera = QByteArray(R"({"alg":"HS256","typ":"JWT"})").toBase64(kB64);
    const QByteArray cuerpo = QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(kB64);
    const QByteArray datos = cabecera + '.' + cuerpo;
    return datos + '.' + firma(datos, secreto).toBase64(kB64);
}

bool pareceJwt(const QByteArray& texto)
{
    // Looks at the shape alone: base64 of a text that starts with {" begins with "ey". The
    // signature is not checked here.
    return texto.count('.') == 2 && texto.startsWith("ey");
}

std::optional<QJsonObject> verificar(const QByteArray& token, const QByteArray& secreto, QString* error)
{
    const QList<QByteArray> partes = token.split('.');
    auto fallar = [&](const char* motivo) -> std::optional<QJsonObject> {
        if (error) {
            *error = QString::fromLatin1(motivo);
        }
        return std::nullopt;
    };
    if (partes.size() != 3) {
        return fallar("token is malformed");
    }
    const auto cabecera = decodificar(partes[0]);
    const auto cuerpo = decodificar(partes[1]);
    const auto sello = decodificar(partes[2]);
    if (!cabecera || !cuerpo || !sello) {
        return fallar("token is malformed");
    }
    const QJsonObject cab = QJsonDocument::fromJson(*cabecera).object();
    if (cab.value(QStringLiteral("alg")).toString() != QLatin1String("HS256")) {
        return fallar("signing method is not HS256");
    }
    if (!iguales(*sello, firma(partes[0] + '.' + partes[1], secreto))) {
        return fallar("signature is invalid");
    }
    QJsonParseError e {};
    const QJsonDocument doc = QJsonDocument::fromJson(*cuerpo, &e);
    if (e.error != QJsonParseError::NoError || !doc.isObject()) {
        return fallar("token is malformed");
    }
    const QJsonObject claims = doc.object();
    const QJsonValue exp = claims.value(QStringLiteral("exp"));
    // A missing or non-numeric "exp" counts as expired. The limit is exclusive: with "exp" 1000
    // the token holds at second 999 and is refused at 1000.
    if (!exp.isDouble() || exp.toDouble() <= double(QDateTime::currentSecsSinceEpoch())) {
        return fallar("token is expired");
    }
    return claims;
}

} // namespace jwt
