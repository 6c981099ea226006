// tendalia_pasarela: the local backend's gateway. Started by scripts/nube-local.sh.
//
//   tendalia_pasarela --config FILE   serves with the settings of FILE (group [pasarela])
//   tendalia_pasarela --puerto-libre  prints a free TCP port of 127.0.0.1 and ends

#include "pasarela.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSaveFile>
#include <QSettings>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// PostgREST answers once it has read the schema; before that its port may be open but not ready.
bool esperarPostgrest(const QUrl& base)
{
    QNetworkAccessManager red;
    red.setProxy(QNetworkProxy::NoProxy);
    // Against a port that refuses at once, the 150 tries with their 100 ms pauses give PostgREST
    // about 15 seconds; tries that hang until the 2000 ms timeout make the wait longer.
    for (int intento = 0; intento < 150; ++intento) {
        QNetworkRequest req(base);
        req.setTransferTimeout(2000);
        QNetworkReply* r = red.get(req);
        QEventLoop bucle;
        QObject::connect(r, &QNetworkReply::finished, &bucle, &QEventLoop::quit);
        // This nested loop handles the events of the whole thread, so the gateway, which main()
        // has already put to listen, can take requests while it waits here.
        bucle.exec();
        const int estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r->deleteLater();
        // Without an HTTP answer the status is 0 and the loop goes on, as it does for a 503. A 401
        // or 404 is enough, since it shows that PostgREST is answering.
        if (estado >= 200 && estado < 500) {
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}

// Nothing is held in memory that must outlive the run, so a signal ends the program at once.
void alTerminar(int)
{
    // _Exit runs no destructors or exit handlers and is one of the few calls allowed inside a
    // signal handler.
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--puerto-libre"))) {
        QTcpServer s;
        // Port 0 lets the system choose. The socket closes on return, so the printed port is free
        // at that moment but not reserved.
        if (!s.listen(QHostAddress::LocalHost, 0)) {
            return 1;
        }
        std::printf("%u\n", unsigned(s.serverPort()));
        return 0;
    }
    const qsizetype i = args.indexOf(QStringLiteral("--config"));
    if (i < 0 || i + 1 >= args.size()) {
        std::fprintf(stderr, "uso: tendalia_pasarela --config ARCHIVO | --puerto-libre\n");
        return 2;
    }
    QSettings ini(args[i + 1], QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("pasarela"));
    AjustesPasarela a;
    a.clave = ini.value(QStringLiteral("clave")).toString().toUtf8();
    a.control = ini.value(QStringLiteral("control")).toString().toUtf8();
    a.secretoJwt = ini.value(QStringLiteral("jwt_secret")).toString().toUtf8();
    a.postgrest = QUrl(ini.value(QStringLiteral("postgrest")).toString());
    a.pgHost = ini.value(QStringLiteral("pg_host")).toString();
    a.pgPuerto = ini.value(QStringLiteral("pg_port")).toInt();
    a.objetos = ini.value(QStringLiteral("objetos")).toString();
    const QString archivoPuerto = ini.value(QStringLiteral("puerto_archivo")).toString();
    const int puerto = ini.value(QStringLiteral("puerto"), 0).toInt();
    // The 32 bytes are the 256 bits that HS256 asks of its key at least.
    if (a.clave.isEmpty() || a.control.isEmpty() || a.secretoJwt.size() < 32 || !a.postgrest.isValid()
        || a.pgHost.isEmpty() || a.objetos.isEmpty()) {
        std::fprintf(stderr, "tendalia_pasarela: faltan ajustes en %s\n", qPrintable(args[i + 1]));
        return 2;
    }
    QDir().mkpath(a.objetos);

    std::signal(SIGTERM, alTerminar);
    std::signal(SIGINT, alTerminar);

    Pasarela pasarela(a);
    QString error;
    if (!pasarela.conectarBd(&error)) {
        std::fprintf(stderr, "tendalia_pasarela: no se pudo conectar a PostgreSQL: %s\n", qPrintable(error));
        return 1;
    }
    // A puerto of 0, the default, makes the system choose, so the port to announce is the one
    // returned here and not the one in the settings.
    const quint16 elegido = pasarela.escuchar(QHostAddress::LocalHost, quint16(puerto));
    if (elegido == 0) {
        std::fprintf(stderr, "tendalia_pasarela: no se pudo escuchar en 127.0.0.1\n");
        return 1;
    }
    if (!esperarPostgrest(a.postgrest)) {
        std::fprintf(stderr, "tendalia_pasarela: PostgREST no respondió\n");
        return 1;
    }
    // Written last, so that the file appears only once the database, the listening socket and
    // PostgREST have all answered. QSaveFile puts it in place on commit(), and a reader waiting
    // for it never finds half a number.
    if (!archivoPuerto.isEmpty()) {
        QSaveFile f(archivoPuerto);
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray::number(elegido) + '\n') < 0 || !f.commit()) {
            std::fprintf(stderr, "tendalia_pasarela: no se pudo escribir %s\n", qPrintable(archivoPuerto));
            return 1;
        }
    }
    std::fprintf(stderr, "tendalia_pasarela: escuchando en 127.0.0.1:%u\n", unsigned(elegido));
    return app.exec();
}
