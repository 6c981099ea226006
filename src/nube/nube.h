#pragma once

#include "nube/cliente.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>

// The failure of a backend function, with the text that callers show to the user unchanged.
class NubeError : public std::runtime_error {
public:
    explicit NubeError(const QString& m) : std::runtime_error(m.toStdString()), mensaje(m) {}
    QString mensaje;
};

// The app's way to the backend: one client for the whole run, set up at start-up from the two build
// settings. Without a usable backend (no address in the build, or a bad one) it stays not ready and the
// app works offline on its local data.
class Nube {
public:
    // Sets the client up from the build settings; a second call changes nothing. A failure is logged
    // and leaves the backend not ready.
    static QCoro::Task<> iniciar();
    // The same with another address and key (tests point it at a local backend).
    static QCoro::Task<> iniciar(const QString& urlBase, const QString& clave);

    // True once iniciar has set the client up.
    static bool lista();
    // The current login session, or none; always none while the backend is not ready.
    static std::optional<SesionNube> sesion();
    // The one client. Only while lista() is true.
    static ClienteNube& db();

    // Calls the backend function `nombre` with `cuerpoJson` (a JSON object) and gives its reply object.
    // An error answer, a relay error, no connection or the time limit throw NubeError: with the reply's
    // "error" text when the reply is an object that has one, else "No se pudo completar (<nombre>).".
    // A success whose body is JSON null gives an empty object; any other body that is not an object
    // throws ErrorNube.
    static QCoro::Task<QJsonObject> funcion(QString nombre, QByteArray cuerpoJson = QByteArrayLiteral("{}"));
    // The same through another client (cloud sync takes its client as given, so that tests can run two
    // installations side by side).
    static QCoro::Task<QJsonObject> funcion(ClienteNube& cliente, QString nombre, QByteArray cuerpoJson);

    // Drops the client and the ready flag. For tests only: the app sets the backend up once per run.
    static void olvidar();
};
