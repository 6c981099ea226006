#pragma once
// HS256 tokens, as the hosted service signs its access tokens and PostgREST verifies them.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace jwt {

QByteArray firmar(const QJsonObject& claims, const QByteArray& secreto);

// The claims of a token whose signature is right and whose "exp" has not passed; nothing otherwise, with
// the reason in *error.
std::optional<QJsonObject> verificar(const QByteArray& token, const QByteArray& secreto, QString* error);

bool pareceJwt(const QByteArray& texto);

} // namespace jwt
