#pragma once
// The local backend's front door: it speaks the hosted service's HTTP protocol on 127.0.0.1, keeps the
// logins in Postgres, the objects in the run's folder, runs the backend functions and hands the database
// requests to PostgREST.

#include "bd.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QHttpServerResponder>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QHostAddress;
class QTcpSocket;

struct AjustesPasarela {
    QByteArray clave; // publishable key
    QByteArray control; // control secret
    QByteArray secretoJwt;
    QUrl postgrest;
    QString pgHost;
    int pgPuerto = 0;
    QString objetos;
};

struct Peticion {
    QByteArray metodo;
    QString ruta; // decoded path
    QByteArray rutaCruda; // path as received
    QByteArray consulta; // query string as received, without "?"
    QList<QPair<QByteArray, QByteArray>> cabeceras;
    QByteArray cuerpo;

    QByteArray cabecera(const QByteArray& nombre) const;
};

struct Respuesta {
    int estado = 200;
    QByteArray cuerpo;
    QByteArray tipo = "application/json; charset=utf-8";
    QList<QPair<QByteArray, QByteArray>> cabeceras;
};

class Pasarela : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit Pasarela(AjustesPasarela ajustes, QObject* parent = nullptr);
    bool conectarBd(QString* error);
    // Listens on `direccion`, each connection's request head held to the limits of entrada.h; gives the
    // port, or 0.
    quint16 escuchar(const QHostAddress& direccion, quint16 puerto);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    // The responder of one request and its client's socket, watched from the moment the request came
    // in: the server deletes the socket of a client that hangs up, and a reply that arrives later must
    // find out without touching it.
    struct Salida {
        Salida(QHttpServerResponder&& r, QTcpSocket* s);
        QHttpServerResponder responder;
        QPointer<QTcpSocket> socket;
        bool conectada() const;
    };
    using Responder = std::shared_ptr<Salida>;

    struct Identidad {
        enum Tipo { Anonimo, Usuario, Servicio, Invalido } tipo = Anonimo;
        QString uid;
        QString email;
        QString sesion;
        QString error;
        QByteArray token;
    };

    struct Falla {
        int estado = 0;
        QByteArray cuerpo;
        QByteArray tipo;
        bool relay = false;
        int retrasoMs = 0;
    };

    void atender(const Peticion& p, const Responder& r, bool sinRetraso);
    void servir(const Peticion& p, const Responder& r);
    void responder(const Responder& r, const Respuesta& x);

    Identidad identificar(const Peticion& p) const;
    QByteArray tokenAnonimo();

    Respuesta control(const Peticion& p);
    Respuesta auth(const Peticion& p);
    Respuesta storage(const Peticion& p);
    Respuesta funcion(const Peticion& p);
    void rest(const Peticion& p, const Responder& r);

    Respuesta registrarse(const QJsonObject& cuerpo);
    Respuesta tokenClave(const QJsonObject& cuerpo);
    Respuesta tokenRenovar(const QJsonObject& cuerpo);
    Respuesta sesionNueva(const QString& uid);
    Respuesta tokenSesion(const QString& uid, const QString& sesion, const QByteArray& renovar);
    ResultadoBd guardarRenovacion(const QByteArray& renovar, const QString& sesion, const QString& uid);
    static std::optional<Respuesta> sinUsuario(const Identidad& id);
    Respuesta usuarioActual(const Peticion& p);
    Respuesta salir(const Peticion& p);
    QJsonObject usuario(const QString& uid);

    Respuesta avisarVenta(const Identidad& id, const QJsonObject& cuerpo);
    Respuesta eliminarCuenta(const Identidad& id);
    Respuesta reportar(const Identidad& id, const QJsonObject& cuerpo);
    Respuesta crearVendedor(const Identidad& id, const QJsonObject& cuerpo);

    QString negocioDe(const QString& uid);

    AjustesPasarela a_;
    Bd bd_;
    QNetworkAccessManager red_;
    QHash<QString, Falla> fallas_; // by path prefix
    QHash<QString, QByteArray> tiposObjeto_;
    int duracionToken_ = 3600;
    bool confirmarCorreo_ = false;
    QByteArray anonimo_;
    qint64 anonimoVence_ = 0;
};
