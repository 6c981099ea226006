#pragma once

// The problem report: what the user typed, an optional picture, the platform and the app's version,
// sent to the backend function "reportar". The form lives in the UI layer; the rules live here.

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace reportar {

inline const QString kTitulo = QStringLiteral("Reportar un problema");
inline const QString kMuyCorto = QStringLiteral("Cuéntanos qué pasó.");
inline const QString kSinConexion = QStringLiteral("No se pudo enviar. Revisa tu internet e intenta de nuevo.");
inline const QString kGracias = QStringLiteral("¡Gracias! Recibimos tu reporte y lo vamos a revisar.");
inline constexpr int kMaxCaracteres = 3000;
inline constexpr int kMinCaracteres = 5;

// A cloud account is open and the backend is available.
bool puedeReportar();

// "Cuéntanos qué pasó." when the text, trimmed, is shorter than five characters.
std::optional<QString> validar(const QString& mensaje);

// The operating system's name, a blank and its version, trimmed ("linux 6.1.0-13-amd64").
QString plataforma();
// The app's version and build number: "1.0.0 (1)".
QString version();

// {"mensaje", "foto" (Base64, only with a picture), "plataforma", "version"} in that order.
QByteArray cuerpo(const QString& mensaje, const std::optional<QByteArray>& foto, const QString& plataforma,
                  const QString& version);

// Sends the report; none on success, else the text to show in the form: the backend's own text for a
// backend failure, the no-connection text for any other.
QCoro::Task<std::optional<QString>> enviar(QString mensaje, std::optional<QByteArray> foto);

} // namespace reportar
