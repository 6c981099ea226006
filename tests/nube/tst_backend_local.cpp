// The local backend itself, spoken to over plain HTTP: row-level security, the gateway's answers to bad
// input, the backend functions' effects, the storage bucket and the control switches. The backend is the
// one the CTest fixture "nube" started; its address and secrets come from the file in TENDALIA_NUBE_INI.

#include <QCryptographicHash>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>
#include <QUuid>
#include <QtEndian>

#include <signal.h>
#include <unistd.h>

namespace {

// The outcome of one request. A status of 0 means that no HTTP answer came, and error then tells
// why for requests sent through llamar(); the raw socket helpers leave error untouched.
struct Http {
    int estado = 0;
    QByteArray cuerpo;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QList<QNetworkReply::RawHeaderPair> cabeceras;

    // A body that is not a JSON object gives an empty object, and lista() likewise gives an empty
    // list for an error body. An empty list alone therefore does not prove that a read succeeded,
    // which is why many tests check the status beside it.
    QJsonObject objeto() const { return QJsonDocument::fromJson(cuerpo).object(); }
    QJsonArray lista() const { return QJsonDocument::fromJson(cuerpo).array(); }
    // Header names are compared without regard to case, as HTTP has it. An absent header and an
    // empty one both give an empty result.
    QByteArray cabecera(const QByteArray& nombre) const
    {
        for (const auto& [k, v] : cabeceras)
            if (k.compare(nombre, Qt::CaseInsensitive) == 0)
                return v;
        return {};
    }
};

// One login with its tokens. An empty token marks a sign-up or sign-in that did not work; the
// tests check it before they go on. The business id is filled by dueno() and vendedor(), while
// entrar() leaves it empty.
struct Cuenta {
    QString uid;
    QByteArray token;
    QString refresh;
    QString email;
    QString clave;
    QString negocio;
};

// PostgREST's filter syntax: a value in eq is percent-encoded whole; a value in an in-list is quoted with
// double quotes, with " and \ escaped, then percent-encoded. "+" must go as %2B, or it reads as a blank.
QByteArray cod(const QString& v) { return QUrl::toPercentEncoding(v); }
QByteArray enLista(const QStringList& valores)
{
    QStringList partes;
    for (QString v : valores) {
        // Backslashes are doubled before quotes are escaped. In the other order the backslash just
        // added before a quote would itself be doubled and the quote would end the value. For di
        // "hola" the list becomes ("di \"hola\"") before it is percent-encoded.
        v.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("\""), QLatin1String("\\\""));
        partes << QLatin1Char('"') + v + QLatin1Char('"');
    }
    return "in." + cod(QLatin1Char('(') + partes.join(QLatin1Char(',')) + QLatin1Char(')'));
}

} // namespace

// The helpers come first and the tests follow as slots, which Qt Test runs in the order they are
// declared. They share one backend for the whole run, and its accounts and rows remain after a
// test, so tests make their own owners and businesses instead of counting on an empty database.
// The switches of the control API are reset after each test. Tests that kill or restart Postgres
// wait until PostgREST answers again, since later tests depend on it.
class TstBackendLocal : public QObject {
    Q_OBJECT

    QString _url;
    QByteArray _clave;
    QByteArray _control;
    // The secret with which initTestCase() signs the service token. The token itself is kept in
    // _servicio and used by comoServicio().
    QByteArray _secreto;
    QByteArray _servicio;
    QNetworkAccessManager _red;
    int _serie = 0;
    QString _pgHost;
    QString _pgPuerto;
    // The backend's working folder. pgCtl() finds the database files under it, and the crash test
    // reads the postmaster's pid there.
    QString _carpeta;

    // Sends one request and blocks until it ends. The path must already be percent-encoded, since
    // it is parsed strictly and not repaired. Unless the caller gives them, the public key is
    // added and a body that is not empty is labelled as JSON. A caller's own headers win over both
    // defaults.
    Http llamar(const QByteArray& metodo, const QString& ruta, const QByteArray& cuerpo = {},
                QList<QPair<QByteArray, QByteArray>> cabeceras = {}, int limiteMs = 20000)
    {
        QNetworkRequest req(QUrl::fromEncoded((_url + ruta).toUtf8(), QUrl::StrictMode));
        req.setTransferTimeout(limiteMs);
        bool conClave = true;
        for (const auto& [k, v] : cabeceras) {
            // An empty apikey is the caller's way to say that no key shall be sent at all. Leaving
            // the header out of the list would bring in the default key instead.
            if (k == "apikey" && v.isEmpty())
                conClave = false;
            else
                req.setRawHeader(k, v);
        }
        if (conClave && req.rawHeader("apikey").isEmpty())
            req.setRawHeader("apikey", _clave);
        if (!cuerpo.isEmpty() && req.rawHeader("Content-Type").isEmpty())
            req.setRawHeader("Content-Type", "application/json");
        QNetworkReply* r = _red.sendCustomRequest(req, metodo, cuerpo);
        QEventLoop bucle;
        // The signal also comes when the transfer timeout cancels the request, so this loop ends
        // in that case too. The reply then has no status, and error holds OperationCanceledError.
        connect(r, &QNetworkReply::finished, &bucle, &QEventLoop::quit);
        bucle.exec();
        Http h;
        h.estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        h.error = r->error();
        // A cancelled reply may already be closed, and reading a closed device would only log a Qt
        // warning.
        if (r->isOpen())
            h.cuerpo = r->readAll();
        h.cabeceras = r->rawHeaderPairs();
        r->deleteLater();
        return h;
    }
    // The request line exactly as written, for paths that an HTTP client would tidy up before sending.
    Http crudo(const QByteArray& metodo, const QByteArray& ruta, const QByteArray& token, const QByteArray& cuerpo = {})
    {
        // Speaks HTTP by hand on a socket of its own. The path goes out byte for byte, so it can
        // hold dot segments that QUrl or the network stack might resolve first. If there is no
        // connection within five seconds the result has status 0.
        QTcpSocket s;
        const QUrl base(_url);
        s.connectToHost(QHostAddress::LocalHost, quint16(base.port()));
        if (!s.waitForConnected(5000))
            return {};
        s.write(metodo + ' ' + ruta + " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + _clave + "\r\nAuthorization: Bearer "
                + token + "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(cuerpo.size()) + "\r\n\r\n"
                + cuerpo);
        return respuestaCruda(s);
    }
    // One answer read off a socket; status 0 when none came.
    static Http respuestaCruda(QTcpSocket& s)
    {
        QByteArray todo;
        // Reading stops once the head and as many body bytes as Content-Length announces are
        // there. Without that header it goes on until the peer closes or stays silent for five
        // seconds, so an answer without a length still comes back, only later.
        while (s.waitForReadyRead(5000)) {
            todo += s.readAll();
            const qsizetype fin = todo.indexOf("\r\n\r\n");
            const qsizetype largo = todo.indexOf("Content-Length: ");
            if (fin > 0 && largo > 0 && largo < fin) {
                // 16 is the length of "Content-Length: ", so the number starts right after it and
                // runs to the end of that header line.
                const int n = todo.mid(largo + 16, todo.indexOf("\r\n", largo) - largo - 16).toInt();
                if (todo.size() >= fin + 4 + n)
                    break;
            }
        }
        Http h;
        // In "HTTP/1.1 404 ..." the status starts at the tenth character. With nothing received
        // the text is empty and converts to 0.
        h.estado = todo.mid(9, 3).toInt();
        h.cuerpo = todo.mid(todo.indexOf("\r\n\r\n") + 4);
        return h;
    }
    static QPair<QByteArray, QByteArray> portador(const QByteArray& token)
    {
        return {"Authorization", "Bearer " + token};
    }
    // The way past row-level security. Tests use it to see what is really stored, because a
    // member's own read could hide a row that was wrongly written or changed.
    Http comoServicio(const QByteArray& metodo, const QString& ruta, const QByteArray& cuerpo = {})
    {
        return llamar(metodo, ruta, cuerpo, {portador(_servicio)});
    }
    // Only POST carries a body, so a DELETE goes out without one and without a content type. The
    // result is the whole answer because some tests check refusals by the control API itself.
    Http control(const QByteArray& metodo, const QString& accion, const QJsonObject& cuerpo = {})
    {
        return llamar(metodo, QStringLiteral("/control/v1/") + accion,
                      metodo == "POST" ? QJsonDocument(cuerpo).toJson(QJsonDocument::Compact) : QByteArray(),
                      {{"x-control", _control}});
    }
    static QByteArray js(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }
    static QByteArray jsLista(const QJsonArray& a) { return QJsonDocument(a).toJson(QJsonDocument::Compact); }

    QString correoNuevo(const char* quien)
    {
        // The counter separates addresses within this run and eight hex digits of a random UUID
        // separate them from those of earlier runs on the same database.
        return QStringLiteral("%1-%2-%3@prueba.test")
            .arg(QLatin1String(quien))
            .arg(++_serie)
            .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    }

    Cuenta entrar(const QString& email, const QString& clave)
    {
        const Http h = llamar("POST", "/auth/v1/token?grant_type=password",
                              js({{"email", email}, {"password", clave}}));
        Cuenta c;
        c.email = email;
        c.clave = clave;
        // A refused sign-in is not an error here: the address and password are set, the token
        // stays empty, and tests of wrong passwords check for just that.
        if (h.estado == 200) {
            c.token = h.objeto().value("access_token").toString().toUtf8();
            c.refresh = h.objeto().value("refresh_token").toString();
            c.uid = h.objeto().value("user").toObject().value("id").toString();
        }
        return c;
    }

    // Makes an owner in two steps: signing up opens a session, and its token then creates the
    // business. It counts on e-mail confirmation being off, because with it on the sign-up returns
    // no token. Failures are not reported here and show as an empty token or an empty business id.
    Cuenta dueno(const QString& negocio = QStringLiteral("Bodega de prueba"))
    {
        Cuenta c;
        c.email = correoNuevo("dueno");
        c.clave = QStringLiteral("clave-123");
        const Http h = llamar(
            "POST", "/auth/v1/signup",
            js({{"email", c.email}, {"password", c.clave}, {"data", QJsonObject{{"nombre", "Ana"}}}}));
        c.token = h.objeto().value("access_token").toString().toUtf8();
        c.refresh = h.objeto().value("refresh_token").toString();
        c.uid = h.objeto().value("user").toObject().value("id").toString();
        const Http n = llamar("POST", "/rest/v1/rpc/crear_negocio",
                              js({{"p_negocio", negocio}, {"p_nombre", "Ana Pérez"}, {"p_telefono", "0414-000"}}),
                              {portador(c.token)});
        // The function answers with a bare JSON string, while QJsonDocument takes an array or an
        // object at the top. The brackets turn it into an array with one element. The same step is
        // used for the catalogue link.
        c.negocio = QJsonDocument::fromJson("[" + n.cuerpo + "]").array().at(0).toString();
        return c;
    }

    Cuenta vendedor(const Cuenta& d, const QString& nombre = QStringLiteral("María José"))
    {
        Cuenta v;
        v.email = correoNuevo("vendedor");
        v.clave = QStringLiteral("vende-123");
        // The owner's function creates the login and the membership, with a commission of 5 that
        // later tests count on. Then the seller signs in for his own tokens. If the creation is
        // refused, the account comes back without a token.
        const Http h = llamar("POST", "/functions/v1/crear-vendedor",
                              js({{"nombre", nombre},
                                  {"email", v.email},
                                  {"clave", v.clave},
                                  {"telefono", "0412"},
                                  {"comision", 5},
                                  {"activo", true}}),
                              {portador(d.token)});
        if (h.estado != 200)
            return v;
        Cuenta e = entrar(v.email, v.clave);
        // entrar() knows nothing about businesses, so the id is copied from the owner.
        e.negocio = d.negocio;
        return e;
    }

    static QJsonObject fila(const QString& negocio, const QString& tipo, const QString& id, const QJsonObject& datos,
                            const QJsonValue& vendedor = QJsonValue::Null)
    {
        // The seller is named twice in a row: in the column vendedor_id, given by the last
        // argument, and in the field "vendedor" inside datos, which the caller writes himself.
        // This helper does not make them agree, and some tests set them apart on purpose. A null
        // column means that the row belongs to no seller.
        return {{"negocio_id", negocio}, {"tipo", tipo}, {"id", id}, {"datos", datos}, {"vendedor_id", vendedor}};
    }
    // An upsert as the given member. The conflict key is business, kind and id, so the same id can
    // exist under two kinds or in two businesses. All rows go in one request, and a single refused
    // row makes the whole request fail.
    Http subir(const QByteArray& token, const QJsonArray& filas)
    {
        return llamar("POST", "/rest/v1/registros?on_conflict=negocio_id,tipo,id", jsLista(filas),
                      {portador(token), {"Prefer", "resolution=merge-duplicates,return=minimal"}});
    }
    QStringList argumentosPsql() const
    {
        // -X keeps a personal psqlrc from changing the output, and ON_ERROR_STOP makes psql leave
        // with an error code at the first failing statement.
        return {"-X", "-q",      "-v", "ON_ERROR_STOP=1", "-h", _pgHost,
                "-p", _pgPuerto, "-U", "postgres",        "-d", "postgres"};
    }
    // One statement as the database's superuser, past every policy; gives its output.
    QString sql(const QString& sentencia)
    {
        QProcess p;
        p.start("psql", argumentosPsql() << "-tAc" << sentencia);
        // A failure is only logged as a warning. The caller gets whatever was printed, usually an
        // empty text, so the comparison that follows is what fails the test.
        if (!p.waitForFinished(20000) || p.exitCode() != 0)
            qWarning("psql: %s", p.readAllStandardError().constData());
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    // The database's own control program, as the user the starter ran the server as.
    bool pgCtl(const QStringList& argumentos)
    {
        QStringList todo{"/usr/lib/postgresql/15/bin/pg_ctl", "-D", _carpeta + "/pg/data"};
        todo << argumentos;
        QProcess p;
        // pg_ctl refuses to run as root, so root hands it to the user nobody. In the other branch
        // takeFirst() removes the program from the list; start() takes the list by reference and
        // so sees the arguments without it, whichever is evaluated first.
        if (geteuid() == 0)
            p.start("runuser", QStringList{"-u", "nobody", "--"} + todo);
        else
            p.start(todo.takeFirst(), todo);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    // The pids of the gateway's sessions with Postgres; with `esperando`, only those waiting on a lock.
    QStringList sesionesPasarela(bool esperando = false)
    {
        // string_agg gives null when no session matches, which psql prints as an empty text. That
        // case is turned into an empty list, because splitting an empty text would give a list
        // with one empty entry.
        const QString texto = sql(QStringLiteral("select string_agg(pid::text, ',') from pg_stat_activity "
                                                 "where application_name = 'tendalia_pasarela'")
                                  + (esperando ? QStringLiteral(" and wait_event_type = 'Lock'") : QString()));
        return texto.isEmpty() ? QStringList() : texto.split(QLatin1Char(','));
    }
    // Ends the gateway's session from the server's side, as an administrator (or a restart) does, and
    // waits until it is gone.
    bool terminarSesion(const QString& pid)
    {
        // "t" says only that the signal was sent. The loop then waits up to 200 times 50 ms, about
        // ten seconds, until the pid has left pg_stat_activity. An empty pid makes the statement
        // fail, so a caller that found no session gets false.
        if (sql(QStringLiteral("select pg_terminate_backend(%1)").arg(pid)) != QLatin1String("t"))
            return false;
        for (int i = 0; i < 200; ++i) {
            if (sql(QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(pid))
                == QLatin1String("0"))
                return true;
            QTest::qWait(50);
        }
        return false;
    }
    // A psql session that holds `tabla` locked until it commits: statements on that table wait for it.
    bool cerrar(QProcess& cerrojo, const QString& tabla)
    {
        cerrojo.start("psql", argumentosPsql());
        if (!cerrojo.waitForStarted())
            return false;
        // psql runs the statements in turn, so the word it prints last proves that the lock is
        // held. Its input stays open and the transaction with it, until soltar() commits.
        cerrojo.write(
            QStringLiteral("begin;\nlock table %1 in access exclusive mode;\nselect 'cerrado';\n").arg(tabla).toUtf8());
        QByteArray salida;
        while (!salida.contains("cerrado") && cerrojo.waitForReadyRead(20000))
            salida += cerrojo.readAllStandardOutput();
        return salida.contains("cerrado");
    }
    bool soltar(QProcess& cerrojo)
    {
        // The commit releases the lock and lets the waiting statements run; the second line ends
        // psql so that the process finishes.
        cerrojo.write("commit;\n\\q\n");
        return cerrojo.waitForFinished(20000);
    }
    QNetworkReply* enviarSinEsperar(const QString& ruta, const QByteArray& cuerpo, const QByteArray& token = {})
    {
        // Returns while the request is still on its way, for tests that act in the middle of it.
        // The request advances only while the event loop runs, which the QTRY waits provide. The
        // caller keeps the reply, checks it and calls deleteLater on it.
        QNetworkRequest req(QUrl(_url + ruta));
        req.setRawHeader("apikey", _clave);
        req.setRawHeader("Content-Type", "application/json");
        if (!token.isEmpty())
            req.setRawHeader("Authorization", "Bearer " + token);
        return _red.post(req, cuerpo);
    }
    // An upsert answers 201 when it made a row and 200 when it only rewrote existing ones.
    static bool escrito(const Http& h)
    {
        if (h.estado != 200 && h.estado != 201)
            qWarning("HTTP %d: %s", h.estado, h.cuerpo.constData());
        return h.estado == 200 || h.estado == 201;
    }
    // Counts as the service sees them, whatever the row-level security lets a member see.
    int filasDe(const QString& negocio, const QString& filtro = {})
    {
        // A failed read gives -1, so it can never pass for "no rows". The extra filter is appended
        // to the query as it is and therefore begins with an ampersand.
        const Http h = comoServicio("GET", "/rest/v1/registros?select=id&negocio_id=eq." + cod(negocio) + filtro);
        return h.estado == 200 ? int(h.lista().size()) : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString ini = qEnvironmentVariable("TENDALIA_NUBE_INI");
        // A check that fails here makes Qt Test skip all the tests, so none of them runs with an
        // empty address or key.
        QVERIFY2(!ini.isEmpty() && QFile::exists(ini), "TENDALIA_NUBE_INI must name the started backend's nube.ini");
        QSettings s(ini, QSettings::IniFormat);
        s.beginGroup("nube");
        _url = s.value("url").toString();
        _clave = s.value("clave").toString().toUtf8();
        _control = s.value("control").toString().toUtf8();
        _secreto = s.value("jwt_secret").toString().toUtf8();
        _pgHost = s.value("pg_host").toString();
        _pgPuerto = s.value("pg_port").toString();
        _carpeta = s.value("carpeta").toString();
        QVERIFY(_url.startsWith("http://127.0.0.1:"));
        QCOMPARE(_clave.size(), 46);
        QVERIFY(_clave.startsWith("sb_publishable_"));
        // The backend is on the loopback interface, and a proxy set for the machine must not get
        // between.
        _red.setProxy(QNetworkProxy::NoProxy);

        // A service token, as the hosted service key acts: it sees past row-level security.
        const auto b64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
        // A JWT is header, payload and signature joined by dots, each in base64url without
        // padding. The payload carries the role and an expiry one hour ahead, so the run has to
        // use the token within that hour.
        const QByteArray datos =
            QByteArray(R"({"alg":"HS256","typ":"JWT"})").toBase64(b64) + '.'
            + js({{"role", "service_role"}, {"exp", double(QDateTime::currentSecsSinceEpoch() + 3600)}}).toBase64(b64);
        // The signature is the HMAC-SHA256 of the first two parts exactly as they were encoded,
        // dot included. Encoding them again with other spacing would make it invalid.
        _servicio = datos + '.'
                  + QMessageAuthenticationCode::hash(datos, _secreto, QCryptographicHash::Sha256).toBase64(b64);
        // Starts from default switches even if an earlier run against the same backend stopped
        // half way.
        QCOMPARE(control("POST", "reiniciar").estado, 200);
    }

    // Runs after each test and each data row, failed ones included. The test of e-mail
    // confirmation depends on it: it leaves confirmation on, and the tests after it need sign-ups
    // that open a session at once.
    void cleanup() { control("POST", "reiniciar"); }

    void claveRequerida()
    {
        // The key check comes before anything else: no key and a wrong key both give 401, with
        // different texts. The control API asks for its own secret on top, so the public key alone
        // gets 403 there.
        Http h = llamar("GET", "/rest/v1/negocios?select=id", {}, {{"apikey", {}}});
        QCOMPARE(h.estado, 401);
        QCOMPARE(h.objeto().value("message").toString(), QStringLiteral("No API key found in request"));
        h = llamar("GET", "/rest/v1/negocios?select=id", {}, {{"apikey", "sb_publishable_otra"}});
        QCOMPARE(h.estado, 401);
        QCOMPARE(h.objeto().value("message").toString(), QStringLiteral("Invalid API key"));
        QCOMPARE(llamar("POST", "/control/v1/reiniciar").estado, 403);
        QCOMPARE(llamar("POST", "/control/v1/reiniciar", {}, {{"x-control", "adivinado"}}).estado, 403);
        // An unknown path with a good key is 404. Other tests use this same request as a cheap
        // sign that the gateway is alive.
        QCOMPARE(llamar("GET", "/nada").estado, 404);
    }

    void sinLoginNoSeVeNiCambiaNada()
    {
        const Cuenta d = dueno();
        QVERIFY(!d.negocio.isEmpty());
        QCOMPARE(subir(d.token, {fila(d.negocio, "cliente", "c1", {{"id", "c1"}})}).estado, 201);
        // Two ways of being nobody: no Authorization at all, and the public key sent as the bearer
        // token, which must give no more rights than the first.
        for (const QByteArray& aut : {QByteArray(), "Bearer " + _clave}) {
            QList<QPair<QByteArray, QByteArray>> cab;
            if (!aut.isEmpty())
                cab.append({"Authorization", aut});
            for (const char* tabla : {"registros", "miembros", "negocios", "reportes", "registros_vendedor",
                                      "registros_resumen", "registros_borrados"}) {
                const Http h = llamar("GET", QStringLiteral("/rest/v1/%1?select=*").arg(QLatin1String(tabla)), {}, cab);
                // A table may refuse the read outright or answer with an empty list. The next
                // check makes sure that the business id does not show up in either form, error
                // texts included.
                QVERIFY2(h.estado == 401 || (h.estado == 200 && h.lista().isEmpty()), h.cuerpo.constData());
                QVERIFY(!h.cuerpo.contains(d.negocio.toUtf8()));
            }
            const Http i = llamar("POST", "/rest/v1/registros", js(fila(d.negocio, "cliente", "c2", {})), cab);
            QVERIFY2(i.estado == 401 || i.estado == 403, i.cuerpo.constData());
            const Http b = llamar("DELETE", "/rest/v1/registros?negocio_id=eq." + cod(d.negocio), {}, cab);
            QVERIFY(b.estado >= 400);
            const Http n = llamar("POST", "/rest/v1/rpc/crear_negocio",
                                  js({{"p_negocio", "x"}, {"p_nombre", "x"}, {"p_telefono", ""}}), cab);
            QVERIFY(n.estado >= 400);
        }
        // Counted by the service, so neither the failed insert nor the failed deletion changed the
        // one row the owner wrote.
        QCOMPARE(filasDe(d.negocio), 1);
    }

    void unMiembroNoLeeOtroNegocio()
    {
        const Cuenta a = dueno(QStringLiteral("Negocio A"));
        const Cuenta b = dueno(QStringLiteral("Negocio B"));
        // Both businesses write the same kind and id. Each write makes a new row, since the
        // business is part of the key, and any mix-up of the two would show in the reads below.
        QCOMPARE(subir(a.token, {fila(a.negocio, "producto", "p1", {{"id", "p1"}})}).estado, 201);
        QCOMPARE(subir(b.token, {fila(b.negocio, "producto", "p1", {{"id", "p1"}})}).estado, 201);

        // Asking for the other business by its id is not an error: the policy filters the rows, so
        // the answer is 200 with nothing in it.
        Http h = llamar("GET", "/rest/v1/registros?select=negocio_id,id&negocio_id=eq." + cod(b.negocio), {},
                        {portador(a.token)});
        QCOMPARE(h.estado, 200);
        QCOMPARE(h.lista().size(), 0);
        // With no filter at all the member still gets only his own row, so the separation does not
        // depend on what the client asks for.
        h = llamar("GET", "/rest/v1/registros?select=negocio_id", {}, {portador(a.token)});
        QCOMPARE(h.lista().size(), 1);
        QCOMPARE(h.lista().at(0).toObject().value("negocio_id").toString(), a.negocio);
        h = llamar("GET", "/rest/v1/negocios?select=id", {}, {portador(a.token)});
        QCOMPARE(h.lista().size(), 1);
        h = llamar("GET", "/rest/v1/miembros?select=id,negocio_id", {}, {portador(a.token)});
        QCOMPARE(h.lista().size(), 1);
        QCOMPARE(h.lista().at(0).toObject().value("id").toString(), a.uid);

        // Writing into the other business: refused, or no row touched.
        QCOMPARE(subir(a.token, {fila(b.negocio, "producto", "p2", {})}).estado, 403);
        // With return=representation the answer lists the changed rows, which makes "no row
        // touched" visible as an empty list.
        h = llamar("PATCH", "/rest/v1/negocios?id=eq." + cod(b.negocio), js({{"nombre", "Robado"}}),
                   {portador(a.token), {"Prefer", "return=representation"}});
        QCOMPARE(h.lista().size(), 0);
        // The deletion succeeds as a request but matches no row that this member can see. The
        // status proves nothing here; the service's count does.
        h = llamar("DELETE", "/rest/v1/registros?negocio_id=eq." + cod(b.negocio), {}, {portador(a.token)});
        QVERIFY(h.estado < 300);
        QCOMPARE(filasDe(b.negocio), 1);
        h = comoServicio("GET", "/rest/v1/negocios?select=nombre&id=eq." + cod(b.negocio));
        QCOMPARE(h.lista().at(0).toObject().value("nombre").toString(), QStringLiteral("Negocio B"));
        // And a second business for the same login is refused.
        h = llamar("POST", "/rest/v1/rpc/crear_negocio",
                   js({{"p_negocio", "Otra"}, {"p_nombre", "A"}, {"p_telefono", ""}}), {portador(a.token)});
        QCOMPARE(h.estado, 400);
        QCOMPARE(h.objeto().value("message").toString(), QStringLiteral("Esta cuenta ya pertenece a un negocio."));
    }

    void unVendedorSoloEscribeClientesYPedidos()
    {
        const Cuenta d = dueno();
        const Cuenta v = vendedor(d);
        QVERIFY(!v.token.isEmpty());
        // The owner's product is what the seller must be able to read but not overwrite. It is
        // also one of the three rows counted further down.
        QCOMPARE(subir(d.token, {fila(d.negocio, "producto", "p1", {{"id", "p1"}})}).estado, 201);

        Http h = llamar("GET", "/rest/v1/registros_vendedor?select=tipo,id", {}, {portador(v.token)});
        QCOMPARE(h.lista().size(), 1); // a seller reads the catalogue of the business
        h = llamar("GET", "/rest/v1/miembros?select=id,rol", {}, {portador(v.token)});
        QCOMPARE(h.lista().size(), 1);
        QCOMPARE(h.lista().at(0).toObject().value("rol").toString(), QStringLiteral("vendedor"));

        // Both kinds go in one request, and the seller is named in the column and in the data
        // alike. Rows that lack either are covered by later tests.
        QCOMPARE(subir(v.token, {fila(d.negocio, "cliente", "c1", {{"id", "c1"}, {"vendedor", v.uid}}, v.uid),
                                 fila(d.negocio, "pedido", "o1", {{"id", "o1"}, {"vendedor", v.uid}}, v.uid)})
                     .estado,
                 201);
        for (const char* tipo : {"producto", "categoria", "gasto", "empleado", "notificacion"})
            QCOMPARE(subir(v.token, {fila(d.negocio, tipo, "x1", {})}).estado, 403);
        // Overwriting the owner's product through an upsert is refused too.
        QCOMPARE(subir(v.token, {fila(d.negocio, "producto", "p1", {{"id", "p1"}, {"stock", 0}})}).estado, 403);
        // The deletion is accepted as a request and removes nothing: the product, the client and
        // the order are still there. Not even the seller's own two rows can be deleted by him.
        h = llamar("DELETE", "/rest/v1/registros?negocio_id=eq." + cod(d.negocio), {}, {portador(v.token)});
        QVERIFY(h.estado < 300);
        QCOMPARE(filasDe(d.negocio), 3);

        // This change may be refused or simply match no row; both are allowed. The changes to the
        // membership that follow must fail outright, and the two reads by the service at the end
        // check what is really stored.
        h = llamar("PATCH", "/rest/v1/negocios?id=eq." + cod(d.negocio), js({{"nombre", "Mío"}}),
                   {portador(v.token), {"Prefer", "return=representation"}});
        QVERIFY(h.estado >= 400 || h.lista().isEmpty());
        h = llamar("PATCH", "/rest/v1/miembros?id=eq." + v.uid, js({{"rol", "dueno"}}), {portador(v.token)});
        QVERIFY(h.estado >= 400);
        h = llamar("POST", "/rest/v1/miembros", js({{"id", v.uid}, {"negocio_id", d.negocio}, {"rol", "dueno"}}),
                   {portador(v.token)});
        QVERIFY(h.estado >= 400);
        h = llamar("DELETE", "/rest/v1/miembros?id=eq." + v.uid, {}, {portador(v.token)});
        QVERIFY(h.estado >= 400);
        // The catalogue link belongs to the owner, so the function refuses the seller although he
        // is a member of the business.
        h = llamar("POST", "/rest/v1/rpc/enlace_catalogo", "{}", {portador(v.token)});
        QCOMPARE(h.estado, 403);
        h = comoServicio("GET", "/rest/v1/miembros?select=rol&id=eq." + v.uid);
        QCOMPARE(h.lista().at(0).toObject().value("rol").toString(), QStringLiteral("vendedor"));
        h = comoServicio("GET", "/rest/v1/negocios?select=nombre&id=eq." + cod(d.negocio));
        QCOMPARE(h.lista().at(0).toObject().value("nombre").toString(), QStringLiteral("Bodega de prueba"));
    }

    // A seller's installation writes his own orders and the clients assigned to him, always with his own id
    // as the seller: nothing else of his token's rights is needed, and nothing else is let through.
    void unVendedorSoloEscribeLoSuyo()
    {
        const Cuenta d = dueno();
        const Cuenta v = vendedor(d, QStringLiteral("Vero"));
        const Cuenta otro = vendedor(d, QStringLiteral("Otro"));
        QVERIFY(!v.token.isEmpty() && !otro.token.isEmpty());
        QCOMPARE(subir(v.token,
                       {fila(d.negocio, "pedido", "o1", {{"id", "o1"}, {"total", 10}, {"vendedor", v.uid}}, v.uid),
                        fila(d.negocio, "cliente", "c1", {{"id", "c1"}, {"vendedor", v.uid}}, v.uid)})
                     .estado,
                 201);
        QCOMPARE(subir(d.token, {fila(d.negocio, "cliente", "c-libre", {{"id", "c-libre"}})}).estado, 201);

        // Another seller's order or client, rewritten with or without taking it over.
        for (const QJsonValue& como : {QJsonValue(otro.uid), QJsonValue(v.uid)}) {
            // With his own id as the new seller this tries to take the row over; with the first
            // seller's id it tries to rewrite the row while leaving the name right. Both are
            // refused.
            QCOMPARE(subir(otro.token,
                           {fila(d.negocio, "pedido", "o1", {{"id", "o1"}, {"total", 0}, {"vendedor", como}}, como)})
                         .estado,
                     403);
            QCOMPARE(
                subir(otro.token, {fila(d.negocio, "cliente", "c1", {{"id", "c1"}, {"vendedor", como}}, como)}).estado,
                403);
        }
        // A direct change of the column, without going through an upsert. The rows of the other
        // seller may be invisible to it, so an empty result counts as well as a refusal.
        Http h = llamar("PATCH", "/rest/v1/registros?tipo=eq.pedido&id=eq.o1", js({{"vendedor_id", otro.uid}}),
                        {portador(otro.token), {"Prefer", "return=representation"}});
        QVERIFY2(h.estado >= 400 || h.lista().isEmpty(), h.cuerpo.constData());
        // New rows in another seller's name, in nobody's name, and the owner's unassigned client.
        QCOMPARE(
            subir(otro.token, {fila(d.negocio, "pedido", "o2", {{"id", "o2"}, {"vendedor", v.uid}}, v.uid)}).estado,
            403);
        QCOMPARE(subir(otro.token, {fila(d.negocio, "pedido", "o3", {{"id", "o3"}})}).estado, 403);
        QCOMPARE(subir(otro.token, {fila(d.negocio, "cliente", "c2", {{"id", "c2"}})}).estado, 403);
        QCOMPARE(subir(otro.token,
                       {fila(d.negocio, "cliente", "c-libre", {{"id", "c-libre"}, {"vendedor", otro.uid}}, otro.uid)})
                     .estado,
                 403);

        h = comoServicio("GET", "/rest/v1/registros?select=tipo,id,datos,vendedor_id&order=tipo,id&negocio_id=eq."
                                    + cod(d.negocio));
        // The order, the client and the owner's free client, and none of the refused ids. The loop
        // then checks that the total is still 10 and that no seller was changed.
        QCOMPARE(h.lista().size(), 3);
        for (const QJsonValue& f : h.lista()) {
            const QJsonObject o = f.toObject();
            if (o.value("id") == QLatin1String("c-libre")) {
                QVERIFY(o.value("vendedor_id").isNull());
                continue;
            }
            QCOMPARE(o.value("vendedor_id").toString(), v.uid);
            if (o.value("id") == QLatin1String("o1"))
                QCOMPARE(o.value("datos").toObject().value("total").toInt(), 10);
        }

        // His own rows he keeps rewriting; the owner writes any seller's rows.
        QVERIFY(escrito(subir(v.token, {fila(d.negocio, "pedido", "o1",
                                             {{"id", "o1"}, {"total", 12}, {"vendedor", v.uid}}, v.uid)})));
        QCOMPARE(subir(otro.token, {fila(d.negocio, "pedido", "o4", {{"id", "o4"}, {"vendedor", otro.uid}}, otro.uid)})
                     .estado,
                 201);
        // The owner may move an order from one seller to another and may write a new one in a
        // seller's name.
        QVERIFY(escrito(subir(d.token, {fila(d.negocio, "pedido", "o1", {{"id", "o1"}, {"total", 15}}, otro.uid),
                                        fila(d.negocio, "pedido", "o5", {{"id", "o5"}}, v.uid)})));
        // The order o4 he made himself and o1, which the owner has just moved to him.
        QCOMPARE(filasDe(d.negocio, "&tipo=eq.pedido&vendedor_id=eq." + otro.uid), 2);
    }

    // What a seller's token reads, kind by kind: through the seller's view, what his installation's screens
    // use (the catalogue, his clients with their orders, debts and payments, his own staff row whole, and
    // of other rows only what those screens show); through the table, the rows he may read whole; and the
    // summary and the deletions of exactly those rows. The owner reads everything whole, both ways.
    void loQueLeeUnVendedor()
    {
        const Cuenta d = dueno();
        const Cuenta a = vendedor(d, QStringLiteral("Ana Vende"));
        const Cuenta b = vendedor(d, QStringLiteral("Beto Vende"));
        QVERIFY(!a.token.isEmpty() && !b.token.isEmpty());
        const QString n = d.negocio;
        // A staff row with every field that must stay hidden from colleagues. The password field
        // is 64 repeated letters, long enough to stand out if it came through.
        auto empleado = [](const Cuenta& c, const QString& nombre, double sueldo, double comision) {
            return QJsonObject{{"id", c.uid},
                               {"nombre", nombre},
                               {"rol", "Vendedor"},
                               {"telefono", "0412"},
                               {"sueldo", sueldo},
                               {"email", c.email},
                               {"clave", QString(64, QLatin1Char('f'))},
                               {"comision", comision}};
        };
        auto pedido = [](const char* id, const char* cliente, const QString& vendedor, double comision) {
            return QJsonObject{{"id", id},
                               {"clienteId", cliente},
                               {"fecha", "2025-03-01T10:00:00.000"},
                               {"items", QJsonArray{QJsonObject{{"p", "p1"}, {"c", 1}, {"x", 10}}}},
                               {"pagada", false},
                               {"vendedor", vendedor},
                               {"comision", comision}};
        };
        // One row or more of each of 14 kinds, chosen so that every rule has a row on either side
        // of it. Luis (cA) is Ana's client but has orders from the owner and from Beto, which is
        // the mixed case; Nora (cB) is wholly Beto's, and Oscar (c0) belongs to nobody.
        const QJsonValue nadie = QJsonValue::Null;
        QVERIFY(escrito(subir(
            d.token,
            {fila(n, "categoria", "k1", {{"id", "k1"}, {"nombre", "Granos"}, {"margen", 30}, {"color", 1}}),
             fila(n, "producto", "p1",
                  {{"id", "p1"},
                   {"nombre", "Arroz"},
                   {"cat", "k1"},
                   {"prov", "pr1"},
                   {"costo", 4},
                   {"precio", 10},
                   {"stock", 5}}),
             fila(n, "proveedor", "pr1", {{"id", "pr1"}, {"nombre", "Mayorista"}}),
             fila(n, "gasto", "g1", {{"id", "g1"}, {"concepto", "Alquiler"}, {"monto", 300}}),
             fila(n, "tarea", "t1", {{"id", "t1"}, {"titulo", "Pagar luz"}}),
             fila(n, "meta", "m1", {{"id", "m1"}, {"titulo", "Vender más"}}),
             fila(n, "compra", "oc1", {{"id", "oc1"}, {"numero", "OC-0001"}}),
             fila(n, "movimiento", "p1-1", {{"p", "p1"}, {"cantidad", 5}}),
             fila(n, "notificacion", "n1", {{"id", "n1"}, {"titulo", "Beto registró una venta"}}),
             fila(n, "empleado", a.uid, empleado(a, "Ana Vende", 300, 5)),
             fila(n, "empleado", b.uid, empleado(b, "Beto Vende", 400, 7)),
             fila(n, "empleado", "e-caja", {{"id", "e-caja"}, {"nombre", "Yoli"}, {"rol", "Cajera"}, {"sueldo", 200}}),
             fila(n, "cliente", "cA", {{"id", "cA"}, {"nombre", "Luis"}, {"vendedor", a.uid}}, a.uid),
             fila(n, "cliente", "cA2", {{"id", "cA2"}, {"nombre", "Marta"}, {"vendedor", a.uid}}, a.uid),
             fila(n, "cliente", "cB", {{"id", "cB"}, {"nombre", "Nora"}, {"vendedor", b.uid}}, b.uid),
             fila(n, "cliente", "c0", {{"id", "c0"}, {"nombre", "Oscar"}, {"vendedor", ""}}),
             // The owner's sales, to one of Ana's clients and to a client of the business.
             fila(n, "pedido", "oD", pedido("oD", "cA", "", 0)), fila(n, "pedido", "oD0", pedido("oD0", "c0", "", 0)),
             // Beto's sale to Luis, from before Luis was given to Ana.
             fila(n, "pedido", "oBA", pedido("oBA", "cA", b.uid, 7), b.uid),
             fila(n, "deuda", "dA", {{"id", "dA"}, {"cliente", "cA"}, {"monto", 20}, {"vendedor", a.uid}}, a.uid),
             fila(n, "deuda", "dAB",
                  {{"id", "dAB"}, {"cliente", "cA"}, {"monto", 5}, {"cobrada", true}, {"vendedor", b.uid}}, b.uid),
             fila(n, "deuda", "dB", {{"id", "dB"}, {"cliente", "cB"}, {"monto", 9}, {"vendedor", b.uid}}, b.uid),
             fila(n, "deuda", "d0", {{"id", "d0"}, {"cliente", "c0"}, {"monto", 3}, {"vendedor", ""}}, nadie),
             fila(n, "abono", "aA", {{"id", "aA"}, {"cliente", "cA"}, {"monto", 8}}),
             fila(n, "abono", "aB", {{"id", "aB"}, {"cliente", "cB"}, {"monto", 4}})})));
        // The two sellers write their own orders with their own tokens, so these rows go through
        // the rules for sellers and not through the owner's.
        QVERIFY(escrito(subir(a.token, {fila(n, "pedido", "oA", pedido("oA", "cA", a.uid, 5), a.uid)})));
        QVERIFY(escrito(subir(b.token, {fila(n, "pedido", "oB", pedido("oB", "cB", b.uid, 7), b.uid)})));

        // Every row as its writer left it, read by the owner; then what one token reads of one table.
        struct Fila {
            QJsonObject datos;
            qint64 cambio = 0;
        };
        // Reads one table or view as one login and keys the rows by kind and id. The map sorts its
        // keys, so the descending order asked of the server does not matter for the comparisons.
        auto leer = [&](const Cuenta& quien, const char* tabla) {
            const Http h = llamar(
                "GET",
                QStringLiteral("/rest/v1/%1?select=tipo,id,datos,cambio&negocio_id=eq.").arg(QLatin1String(tabla))
                    + cod(n) + "&order=tipo.desc,id.desc",
                {}, {portador(quien.token), {"Prefer", "count=exact"}});
            // QCOMPARE leaves the function it stands in with an empty return, which does not
            // compile in a lambda that returns a map. The inner lambda takes that return; a
            // failure is recorded and the reading goes on.
            [&] { QCOMPARE(h.estado, 200); }();
            QMap<QString, Fila> filas;
            for (const QJsonValue& f : h.lista())
                filas.insert(f[QLatin1String("tipo")].toString() + '/' + f[QLatin1String("id")].toString(),
                             {f[QLatin1String("datos")].toObject(), qint64(f[QLatin1String("cambio")].toDouble())});
            // The exact count the server gives must equal the number of distinct keys. A row
            // delivered twice, for instance by a view that joins, would make the map smaller than
            // the count.
            [&] { QVERIFY(h.cabecera("Content-Range").endsWith('/' + QByteArray::number(filas.size()))); }();
            return filas;
        };
        const QMap<QString, Fila> todo = leer(d, "registros");
        // 25 rows written by the owner and one order from each seller.
        QCOMPARE(todo.size(), 27);
        // For the owner, the seller's view and the table hold the same rows with the same data, so
        // the view takes nothing away from him.
        QCOMPARE(leer(d, "registros_vendedor").keys(), todo.keys());
        for (const auto& [clave, f] : leer(d, "registros_vendedor").asKeyValueRange())
            QCOMPARE(f.datos, todo.value(clave).datos);

        auto sin = [&](const QString& clave, const QStringList& quitadas) {
            QJsonObject o = todo.value(clave).datos;
            for (const QString& k : quitadas)
                o.remove(k);
            return o;
        };
        // What Ana should see through the view. Categories lose the margin, products the cost,
        // colleagues everything but id and name, and Beto's order to her client loses his
        // commission. His debt for that client comes whole.
        QMap<QString, QJsonObject> esperado{
            {"categoria/k1", sin("categoria/k1", {"margen"})},
            {"producto/p1", sin("producto/p1", {"costo"})},
            {"empleado/" + a.uid, todo.value("empleado/" + a.uid).datos},
            {"empleado/" + b.uid, QJsonObject{{"id", b.uid}, {"nombre", "Beto Vende"}}},
            {"empleado/e-caja", QJsonObject{{"id", "e-caja"}, {"nombre", "Yoli"}}},
            {"cliente/cA", todo.value("cliente/cA").datos},
            {"cliente/cA2", todo.value("cliente/cA2").datos},
            {"pedido/oA", todo.value("pedido/oA").datos},
            {"pedido/oD", todo.value("pedido/oD").datos},
            {"pedido/oBA", sin("pedido/oBA", {"comision"})},
            {"deuda/dA", todo.value("deuda/dA").datos},
            {"deuda/dAB", todo.value("deuda/dAB").datos},
            {"abono/aA", todo.value("abono/aA").datos},
        };
        QMap<QString, Fila> visto = leer(a, "registros_vendedor");
        QCOMPARE(visto.keys(), esperado.keys());
        for (const auto& [clave, f] : visto.asKeyValueRange()) {
            QCOMPARE(f.datos, esperado.value(clave));
            // The view passes on the row's own change mark even where it trims the data. The
            // summary is computed from these marks, so a different mark in the view would make the
            // two disagree.
            QCOMPARE(f.cambio, todo.value(clave).cambio);
        }
        QCOMPARE(todo.value("pedido/oA").datos.value("comision").toDouble(), 5.0);
        // The rows Ana may read straight from the table, where nothing can be trimmed: those she
        // sees whole. The category, the product, her colleagues and Beto's order to Luis are
        // therefore missing here though the view shows them.
        const QStringList enteras{"abono/aA",  "cliente/cA",        "cliente/cA2", "deuda/dA",
                                  "deuda/dAB", "empleado/" + a.uid, "pedido/oA",   "pedido/oD"};
        QStringList claves = leer(a, "registros").keys();
        QStringList esperadas = enteras;
        claves.sort();
        esperadas.sort();
        QCOMPARE(claves, esperadas);
        for (const auto& [clave, f] : leer(a, "registros").asKeyValueRange())
            QCOMPARE(f.datos, todo.value(clave).datos);

        // The summary the quiet sync compares with: the rows he reads, kind by kind, and no other kind.
        auto huella = [](const QString& id, qint64 cambio) {
            // The mark of one row is the first eight bytes of the MD5 of "id/change", read as a
            // signed big-endian number. It must be computed exactly like the server's, or the
            // summaries would never match.
            const QByteArray md5 = QCryptographicHash::hash(id.toUtf8() + '/' + QByteArray::number(cambio),
                                                            QCryptographicHash::Md5);
            return qFromBigEndian<qint64>(md5.constData());
        };
        auto comprobarResumen = [&](const QMap<QString, Fila>& filas) {
            QMap<QString, QPair<qint64, qint64>> propio;
            // The marks of a kind are combined with XOR, so the order of the rows does not matter.
            // A changed, missing or extra row alters the result, and the row count is compared
            // beside it.
            for (const auto& [clave, f] : filas.asKeyValueRange()) {
                const QString tipo = clave.section('/', 0, 0);
                auto& [cuantas, h] = propio[tipo];
                ++cuantas;
                // The kind is the part of the key before the first slash and the id is everything
                // after it.
                h ^= huella(clave.section('/', 1), f.cambio);
            }
            const Http h = llamar("GET",
                                  "/rest/v1/registros_resumen?select=tipo,filas,huella,cambio&negocio_id=eq." + cod(n),
                                  {}, {portador(a.token)});
            QMap<QString, QPair<qint64, qint64>> resumen;
            // A kind without visible rows may still be listed with a count of 0. The side computed
            // here has no entry for it, so those are skipped.
            for (const QJsonValue& r : h.lista())
                if (r[QLatin1String("filas")].toInteger() > 0)
                    resumen.insert(r[QLatin1String("tipo")].toString(),
                                   {r[QLatin1String("filas")].toInteger(), r[QLatin1String("huella")].toInteger()});
            QCOMPARE(resumen, propio);
        };
        comprobarResumen(visto);

        // Deletions: of the rows he read, he learns; of the others, nothing.
        for (const QString& quitar : QStringList{"gasto/g1", "cliente/cB", "abono/aA", "deuda/dB"}) {
            // Deleted by the owner, one request per row and in the listed order. Of the four, Ana
            // could read only the payment of her client.
            const Http h = llamar("DELETE",
                                  QStringLiteral("/rest/v1/registros?negocio_id=eq.%1&tipo=eq.%2&id=eq.%3")
                                      .arg(QString::fromLatin1(cod(n)), quitar.section('/', 0, 0),
                                           quitar.section('/', 1)),
                                  {}, {portador(d.token)});
            QVERIFY2(h.estado < 300, h.cuerpo.constData());
        }
        Http h = llamar("GET", "/rest/v1/registros_borrados?select=tipo,id,cambio&negocio_id=eq." + cod(n), {},
                        {portador(a.token)});
        QCOMPARE(h.lista().size(), 1);
        QCOMPARE(h.lista().at(0)[QLatin1String("tipo")].toString(), QStringLiteral("abono"));
        QCOMPARE(h.lista().at(0)[QLatin1String("id")].toString(), QStringLiteral("aA"));
        // Beto's debt was deleted after this payment. If the summary took it into account for Ana,
        // her newest change below would be later than this one.
        const qint64 borrado = h.lista().at(0)[QLatin1String("cambio")].toInteger();
        h = llamar("GET", "/rest/v1/registros_borrados?select=id&negocio_id=eq." + cod(n), {}, {portador(d.token)});
        QCOMPARE(h.lista().size(), 4);
        visto = leer(a, "registros_vendedor");
        QVERIFY(!visto.contains("abono/aA"));
        comprobarResumen(visto);
        h = llamar("GET", "/rest/v1/registros_resumen?select=tipo,cambio&negocio_id=eq." + cod(n), {},
                   {portador(a.token)});
        qint64 ultimo = 0;
        for (const QJsonValue& r : h.lista())
            ultimo = std::max(ultimo, r[QLatin1String("cambio")].toInteger());
        QCOMPARE(ultimo, borrado); // his newest change is the deletion he can read; Nora's debt is not his

        // A client given to him brings her account along; one taken away, hers.
        QVERIFY(escrito(subir(
            d.token, {fila(n, "cliente", "cA2", {{"id", "cA2"}, {"nombre", "Marta"}, {"vendedor", b.uid}}, b.uid),
                      fila(n, "cliente", "c0", {{"id", "c0"}, {"nombre", "Oscar"}, {"vendedor", a.uid}}, a.uid)})));
        // The view follows the assignment at once. Marta is gone from Ana's rows, and Oscar
        // arrives with the order and the debt that the business had recorded for him before.
        visto = leer(a, "registros_vendedor");
        QVERIFY(!visto.contains("cliente/cA2"));
        QVERIFY(visto.contains("cliente/c0") && visto.contains("pedido/oD0") && visto.contains("deuda/d0"));
        // The summary is compared again because giving a client away changes what she reads in
        // several kinds, although of those rows only the clients were written.
        comprobarResumen(visto);

        // The owner's token and the service still read the summary of every kind.
        h = llamar("GET", "/rest/v1/registros_resumen?select=tipo&negocio_id=eq." + cod(n), {}, {portador(d.token)});
        // All 14 kinds, even though the one expense was deleted above: a kind that has lost its
        // rows stays in the summary.
        QCOMPARE(h.lista().size(), 14);
        h = comoServicio("GET", "/rest/v1/registros_resumen?select=tipo&negocio_id=eq." + cod(n));
        QCOMPARE(h.lista().size(), 14);
    }

    // Of another member's staff row a seller's installation reads only what his screens show of it, the
    // name (a delivery note names the order's seller): no password hash ("clave"), salary, commission,
    // phone or e-mail. His own row comes whole, and the owner reads every row whole.
    void unVendedorDeOtrosMiembrosSoloLeeElNombre()
    {
        const Cuenta d = dueno();
        const Cuenta v = vendedor(d, QStringLiteral("Vero"));
        QVERIFY(!v.token.isEmpty());
        auto empleado = [](const QString& id, const QString& nombre, const QString& email, const QString& clave) {
            return QJsonObject{{"id", id},      {"nombre", nombre}, {"rol", "Vendedor"}, {"telefono", "0414-1"},
                               {"sueldo", 350}, {"email", email},   {"clave", clave},    {"comision", 5}};
        };
        const QString hashPropio = QString(64, QLatin1Char('a'));
        const QString hashAjeno = QString(64, QLatin1Char('b'));
        QCOMPARE(subir(d.token, {fila(d.negocio, "empleado", v.uid, empleado(v.uid, "Vero", v.email, hashPropio)),
                                 fila(d.negocio, "empleado", "e-local",
                                      empleado("e-local", "Luis", "luis@tienda.test", hashAjeno)),
                                 fila(d.negocio, "empleado", "e-cajera", empleado("e-cajera", "Yoli", "", "")),
                                 fila(d.negocio, "producto", "p1", {{"id", "p1"}})})
                     .estado,
                 201);

        // The reads the app makes: a counted page of everything, and a re-read of some ids.
        QByteArray rango;
        // Collects the staff rows by id and keeps the Content-Range in a variable outside, because
        // the total it gives covers the other kinds too.
        auto leer = [&](const Cuenta& quien, const char* tabla) {
            const Http h = llamar(
                "GET",
                QStringLiteral("/rest/v1/%1?select=tipo,id,datos&negocio_id=eq.").arg(QLatin1String(tabla))
                    + cod(d.negocio) + "&order=tipo.asc,id.asc&offset=0&limit=1000",
                {}, {portador(quien.token), {"Prefer", "count=exact"}});
            rango = h.cabecera("Content-Range");
            QHash<QString, QJsonObject> empleados;
            for (const QJsonValue& f : h.lista())
                if (f.toObject().value("tipo") == QLatin1String("empleado"))
                    empleados.insert(f.toObject().value("id").toString(), f.toObject().value("datos").toObject());
            return empleados;
        };
        QHash<QString, QJsonObject> visto = leer(v, "registros_vendedor");
        // Rows 0 to 3 of 4: three staff rows and the product. The total shows that trimmed rows
        // are still counted once each.
        QCOMPARE(rango, QByteArray("0-3/4"));
        QCOMPARE(visto.size(), 3);
        QCOMPARE(visto.value(v.uid), empleado(v.uid, "Vero", v.email, hashPropio));
        QCOMPARE(visto.value("e-local"), (QJsonObject{{"id", "e-local"}, {"nombre", "Luis"}}));
        QCOMPARE(visto.value("e-cajera"), (QJsonObject{{"id", "e-cajera"}, {"nombre", "Yoli"}}));
        // The table itself gives him his own row only.
        visto = leer(v, "registros");
        QCOMPARE(visto.keys(), QStringList{v.uid});
        // Reading chosen ids must be trimmed like a full page. The whole body is searched for the
        // colleague's hash, so it could not hide in some other field.
        Http h = llamar(
            "GET", "/rest/v1/registros_vendedor?select=id,datos&tipo=eq.empleado&id=" + enLista({"e-local", v.uid}), {},
            {portador(v.token)});
        QCOMPARE(h.lista().size(), 2);
        QVERIFY(!h.cuerpo.contains(hashAjeno.toUtf8()));
        for (const char* tabla : {"registros", "registros_vendedor"}) {
            // "->>" written as a URL carries it ("%3E" is ">").
            for (const QString& filtro :
                 {"datos-%3E%3Eclave=eq." + hashAjeno, QStringLiteral("datos-%3E%3Esueldo=eq.350"),
                  QStringLiteral("datos-%3E%3Eemail=eq.luis%40tienda.test")}) {
                // A hidden field must not be usable as a filter either, or the number of matches
                // would tell its value. The salary filter fits all three staff rows, yet at most
                // the seller's own may come back, and the colleague's id never.
                h = llamar("GET",
                           QStringLiteral("/rest/v1/%1?select=id&tipo=eq.empleado&").arg(QLatin1String(tabla)) + filtro,
                           {}, {portador(v.token)});
                QVERIFY2(h.estado == 200, qPrintable(QLatin1String(tabla) + u' ' + filtro));
                QVERIFY2(h.lista().size() <= 1, qPrintable(filtro)); // his own row at most
                QVERIFY(!h.cuerpo.contains("e-local"));
            }
        }

        // The owner reads every row whole, once.
        visto = leer(d, "registros");
        QCOMPARE(rango, QByteArray("0-3/4"));
        QCOMPARE(visto.value("e-local"), empleado("e-local", "Luis", "luis@tienda.test", hashAjeno));
        QCOMPARE(visto.value(v.uid).value("clave").toString(), hashPropio);

        // What the owner changes or deletes later reaches the seller the same way.
        QVERIFY(escrito(subir(
            d.token, {fila(d.negocio, "empleado", "e-local",
                           empleado("e-local", "Luis Pérez", "luis@tienda.test", QString(64, QLatin1Char('c'))))})));
        // The trimmed form follows the stored row: the new name arrives, and the new hash still
        // does not.
        h = llamar("GET", "/rest/v1/registros_vendedor?select=datos&tipo=eq.empleado&id=eq.e-local", {},
                   {portador(v.token)});
        QCOMPARE(h.lista().size(), 1);
        QCOMPARE(h.lista().at(0).toObject().value("datos").toObject(),
                 (QJsonObject{{"id", "e-local"}, {"nombre", "Luis Pérez"}}));
        h = llamar("DELETE", "/rest/v1/registros?tipo=eq.empleado&id=eq.e-local&negocio_id=eq." + cod(d.negocio), {},
                   {portador(d.token)});
        QVERIFY2(h.estado < 300, h.cuerpo.constData());
        h = llamar("GET", "/rest/v1/registros_vendedor?select=id&tipo=eq.empleado", {}, {portador(v.token)});
        // Three staff rows less the deleted one. The view has no leftover of it.
        QCOMPARE(h.lista().size(), 2);
        // A seller cannot write staff rows, and his own stays out of reach for changes too.
        QCOMPARE(
            subir(v.token, {fila(d.negocio, "empleado", v.uid, empleado(v.uid, "Vero", v.email, ""), v.uid)}).estado,
            403);
    }

    // An order number outside the range the numbering counts in is refused when the row is written, so no
    // row can stop the numbering of later sales.
    void numeroDePedidoFueraDeRango_data()
    {
        QTest::addColumn<QByteArray>("numero");
        // The largest signed 64-bit number, then one above it, then a number that a double cannot
        // hold either. 1000000000000 is one more than the highest order number that the numbering
        // tests accept, and -5 lies below the range.
        QTest::newRow("2^63-1") << QByteArray("9223372036854775807");
        QTest::newRow("2^63") << QByteArray("9223372036854775808");
        QTest::newRow("1e400") << QByteArray("1e400");
        QTest::newRow("un billón") << QByteArray("1000000000000");
        QTest::newRow("negativo") << QByteArray("-5");
    }
    void numeroDePedidoFueraDeRango()
    {
        QFETCH(QByteArray, numero);
        const Cuenta d = dueno();
        const Cuenta v = vendedor(d);
        QVERIFY(!v.token.isEmpty());
        // Written as raw text: a JSON number of the client library would round it first.
        const QByteArray fila = "[{\"negocio_id\":\"" + d.negocio.toUtf8()
                              + "\",\"tipo\":\"pedido\",\"id\":\"o-malo\",\"datos\":{\"id\":\"o-malo\",\"numero\":"
                              + numero + ",\"vendedor\":\"" + v.uid.toUtf8() + "\"},\"vendedor_id\":\"" + v.uid.toUtf8()
                              + "\"}]";
        // The owner is held to the same range as the seller. The count of zero afterwards shows
        // that nothing was stored under either token.
        for (const QByteArray& token : {v.token, d.token}) {
            const Http h = llamar("POST", "/rest/v1/registros?on_conflict=negocio_id,tipo,id", fila,
                                  {portador(token), {"Prefer", "resolution=merge-duplicates,return=minimal"}});
            QCOMPARE(h.estado, 400);
        }
        QCOMPARE(filasDe(d.negocio), 0);

        // The local byte array named fila hides the helper of the same name, so the helper is
        // called through this. An order number of 0 is accepted and stands for "not numbered yet":
        // the order gets 1001.
        QCOMPARE(subir(v.token, {this->fila(d.negocio, "pedido", "o1",
                                            {{"id", "o1"}, {"numero", 0}, {"vendedor", v.uid}}, v.uid)})
                     .estado,
                 201);
        const Http h = llamar("POST", "/functions/v1/avisar-venta", js({{"pedido_id", "o1"}}), {portador(v.token)});
        QCOMPARE(h.estado, 200);
        QCOMPARE(h.objeto().value("numero").toInt(), 1001);
    }

    // Whatever number one member writes into an order, the business's numbering goes on for everyone: a
    // seller's number is never taken, an owner's only when it is one his installation could have made;
    // and the owner's installation, which numbers its next order one above the highest it holds, is not
    // refused for it.
    void laNumeracionNoLaAgotaNadie_data()
    {
        QTest::addColumn<bool>("escribeElDueno");
        QTest::addColumn<QByteArray>("numero");
        // The top of the range and the number below it would leave one or no number for later
        // orders if they were taken. 1003 is believable, and a seller's number is still not used.
        QTest::newRow("vendedor, el último del rango") << false << QByteArray("999999999999");
        QTest::newRow("vendedor, el penúltimo") << false << QByteArray("999999999998");
        QTest::newRow("vendedor, uno creíble") << false << QByteArray("1003");
        QTest::newRow("dueño, el último del rango") << true << QByteArray("999999999999");
        QTest::newRow("dueño, muy lejos") << true << QByteArray("500000000");
    }
    void laNumeracionNoLaAgotaNadie()
    {
        QFETCH(bool, escribeElDueno);
        QFETCH(QByteArray, numero);
        const Cuenta d = dueno();
        const Cuenta v = vendedor(d, QStringLiteral("Vero"));
        const Cuenta v2 = vendedor(d, QStringLiteral("Pedro"));
        QVERIFY(!v.token.isEmpty() && !v2.token.isEmpty());
        // Written as raw text: a JSON number of the client library would round it first.
        const QByteArray suyo = escribeElDueno ? QByteArray("\"\"") : '"' + v.uid.toUtf8() + '"';
        const QByteArray raro = "[{\"negocio_id\":\"" + d.negocio.toUtf8()
                              + "\",\"tipo\":\"pedido\",\"id\":\"o-raro\",\"datos\":{\"id\":\"o-raro\",\"numero\":"
                              + numero + ",\"vendedor\":" + suyo
                              + "},\"vendedor_id\":" + (escribeElDueno ? QByteArray("null") : suyo) + "}]";
        QVERIFY(escrito(llamar("POST", "/rest/v1/registros?on_conflict=negocio_id,tipo,id", raro,
                               {portador((escribeElDueno ? d : v).token),
                                {"Prefer", "resolution=merge-duplicates,return=minimal"}})));

        // The numbers as the owner's installation reads them back.
        auto numeros = [&] {
            QHash<QString, qint64> n;
            // Read with the owner's token, which sees the orders of all sellers.
            const Http h = llamar("GET", "/rest/v1/registros?select=id,datos&tipo=eq.pedido", {}, {portador(d.token)});
            for (const QJsonValue& f : h.lista())
                n.insert(f[QLatin1String("id")].toString(),
                         qint64(f[QLatin1String("datos")][QLatin1String("numero")].toDouble()));
            return n;
        };
        QHash<QString, qint64> n = numeros();
        // The first number of a new business, whatever the row asked for. 1003 also becomes 1001,
        // so being in range and believable is not enough for a seller's number.
        QCOMPARE(n.value("o-raro"), qint64(1001));
        // The owner's installation is imitated here: it takes the highest number it holds, 1001,
        // and writes its next order with 1002. That is the next free number, so it is kept as
        // written.
        qint64 mayor = 0;
        for (const qint64 x : std::as_const(n))
            mayor = std::max(mayor, x);
        QVERIFY(escrito(subir(d.token, {fila(d.negocio, "pedido", "o-dueno",
                                             {{"id", "o-dueno"}, {"numero", double(mayor + 1)}, {"vendedor", ""}})})));
        n = numeros();
        QCOMPARE(n.value("o-dueno"), qint64(1002));

        // Another seller's sale is numbered after them.
        QVERIFY(escrito(subir(v2.token,
                              {fila(d.negocio, "pedido", "o2", {{"id", "o2"}, {"vendedor", v2.uid}}, v2.uid)})));
        // The notice reports the number, and the read after it shows that the same number is
        // stored in the order.
        const Http h = llamar("POST", "/functions/v1/avisar-venta", js({{"pedido_id", "o2"}}), {portador(v2.token)});
        QCOMPARE(h.estado, 200);
        QCOMPARE(h.objeto().value("numero").toDouble(), 1003.0);
        QCOMPARE(numeros().value("o2"), qint64(1003));
    }

    // At the end of the range the last number is given, and the next order is refused in words instead of
    // overflowing; nothing is written then.
    void numeracionLlenaNoDesborda()
    {
        const Cuenta d = dueno();
        const Cuenta v = vendedor(d);
        QVERIFY(!v.token.isEmpty());
        const QString negocio = d.negocio;
        // The counter is put just below its end directly in the database. The row may or may not
        // exist yet, so the statement covers both. sql() only warns when it fails, so the value is
        // read back before the test goes on.
        sql(QStringLiteral("insert into privado.numeracion (negocio_id, ultimo) values ('%1', 999999999998) "
                           "on conflict (negocio_id) do update set ultimo = excluded.ultimo")
                .arg(negocio));
        QCOMPARE(sql(QStringLiteral("select ultimo from privado.numeracion where negocio_id = '%1'").arg(negocio)),
                 QStringLiteral("999999999998"));
        // Takes 999999999999, the last number there is.
        QVERIFY(escrito(subir(v.token, {fila(negocio, "pedido", "o1", {{"id", "o1"}, {"vendedor", v.uid}}, v.uid)})));
        Http h = llamar("POST", "/functions/v1/avisar-venta", js({{"pedido_id", "o1"}}), {portador(v.token)});
        QCOMPARE(h.estado, 200);
        QCOMPARE(h.objeto().value("numero").toDouble(), 999999999999.0);

        const QString lleno = QStringLiteral("La numeración de órdenes llegó a su límite.");
        // The refusal comes when the row is written, not at the notice, so a full range leaves no
        // order without a number. The owner gets the same text even when he asks for the last
        // number, which is taken.
        h = subir(v.token, {fila(negocio, "pedido", "o2", {{"id", "o2"}, {"vendedor", v.uid}}, v.uid)});
        QCOMPARE(h.estado, 400);
        QCOMPARE(h.objeto().value("message").toString(), lleno);
        h = subir(d.token, {fila(negocio, "pedido", "o3", {{"id", "o3"}, {"numero", 999999999999.0}})});
        QCOMPARE(h.estado, 400);
        QCOMPARE(h.objeto().value("message").toString(), lleno);
        QCOMPARE(filasDe(negocio), 2); // the order and its sale notice
    }

    // A number once given stays the order's: neither its seller nor the owner changes it by rewriting the
    // row. A deleted order gives its number back, as the owner's installation then numbers its next one.
    void elNumeroDeUnaOrdenNoCambia()
    {
        const Cuenta d = dueno();
        const Cuenta v = vendedor(d);
        QVERIFY(!v.token.isEmpty());
        auto numero = [&](const char* id) {
            const Http h = llamar(
                "GET", QStringLiteral("/rest/v1/registros?select=datos&tipo=eq.pedido&id=eq.%1").arg(QLatin1String(id)),
                {}, {portador(d.token)});
            // -1 for a missing order, so that it cannot be mistaken for one with number 0.
            return h.lista().isEmpty()
                     ? -1
                     : qint64(h.lista().at(0)[QLatin1String("datos")][QLatin1String("numero")].toDouble());
        };
        // 1001 is the next free number and is kept as the owner wrote it. Writing the order again
        // with 1500 succeeds but leaves 1001 in place.
        QVERIFY(escrito(subir(d.token, {fila(d.negocio, "pedido", "o1", {{"id", "o1"}, {"numero", 1001}})})));
        QVERIFY(escrito(subir(d.token, {fila(d.negocio, "pedido", "o1", {{"id", "o1"}, {"numero", 1500}})})));
        QCOMPARE(numero("o1"), qint64(1001));
        QVERIFY(escrito(subir(v.token, {fila(d.negocio, "pedido", "o2",
                                             {{"id", "o2"}, {"numero", 1002}, {"vendedor", v.uid}}, v.uid)})));
        QCOMPARE(numero("o2"), qint64(1002));
        // Neither a different number from the seller nor a row without any number, as the owner
        // writes next, changes the 1002 that was given first.
        QVERIFY(escrito(subir(v.token, {fila(d.negocio, "pedido", "o2",
                                             {{"id", "o2"}, {"numero", 7}, {"vendedor", v.uid}}, v.uid)})));
        QCOMPARE(numero("o2"), qint64(1002));
        QVERIFY(escrito(subir(d.token, {fila(d.negocio, "pedido", "o2", {{"id", "o2"}}, v.uid)})));
        QCOMPARE(numero("o2"), qint64(1002));

        Http h = llamar("DELETE", "/rest/v1/registros?tipo=eq.pedido&id=eq.o2&negocio_id=eq." + cod(d.negocio), {},
                        {portador(d.token)});
        QVERIFY2(h.estado < 300, h.cuerpo.constData());
        // 1002 was the last number given, and deleting its order has freed it. The owner's next
        // order may therefore carry it.
        QVERIFY(escrito(subir(d.token, {fila(d.negocio, "pedido", "o3", {{"id", "o3"}, {"numero", 1002}})})));
        QCOMPARE(numero("o3"), qint64(1002));
        // Taken now: the next one the backend gives.
        QVERIFY(escrito(subir(d.token, {fila(d.negocio, "pedido", "o4", {{"id", "o4"}, {"numero", 1002}})})));
        // The same number asked for a second time is not an error: the order is stored and gets
        // the next one.
        QCOMPARE(numero("o4"), qint64(1003));
    }

    // A seller's order carries his own commission rate as the team record holds it when the order is first
    // written, whatever his installation put in it; rewriting the order later keeps that rate.
    void comisionDeLaFichaDelEquipo_data()
    {
        QTest::addColumn<QJsonValue>("ficha"); // the team record's "comision"; null: no record; undefined: no key
        QTest::addColumn<double>("esperada");
        // Three sources in order: the rate in the team record; without a record the membership's
        // 5; and with a record that has no rate, 0. An existing record thus decides even when it
        // says nothing.
        QTest::newRow("la de su ficha") << QJsonValue(12.5) << 12.5;
        QTest::newRow("sin ficha, la de su membresía") << QJsonValue(QJsonValue::Null) << 5.0;
        QTest::newRow("ficha sin comisión") << QJsonValue(QJsonValue::Undefined) << 0.0;
    }
    void comisionDeLaFichaDelEquipo()
    {
        QFETCH(QJsonValue, ficha);
        QFETCH(double, esperada);
        const Cuenta d = dueno();
        const Cuenta v = vendedor(d); // a member with 5 %
        const Cuenta otro = vendedor(d, QStringLiteral("Otro"));
        QVERIFY(!v.token.isEmpty() && !otro.token.isEmpty());
        // Builds the seller's team record. An undefined rate leaves the key out altogether, which
        // is a different case from having no record.
        auto fichaCon = [&](const QJsonValue& comision) {
            QJsonObject e{{"id", v.uid}, {"nombre", "Vero"}, {"rol", "Vendedor"}, {"email", v.email}};
            if (!comision.isUndefined())
                e.insert("comision", comision);
            return fila(d.negocio, "empleado", v.uid, e);
        };
        // The other seller always has a record with 40, so a lookup that took any record of the
        // business would be noticed.
        QJsonArray filas{fila(d.negocio, "empleado", otro.uid,
                              {{"id", otro.uid}, {"nombre", "Otro"}, {"rol", "Vendedor"}, {"comision", 40}})};
        if (!ficha.isNull())
            filas.append(fichaCon(ficha));
        QVERIFY(escrito(subir(d.token, filas)));

        auto pedido = [&](const char* id, double comision, double total) {
            return fila(d.negocio, "pedido", QLatin1String(id),
                        {{"id", QLatin1String(id)}, {"vendedor", v.uid}, {"comision", comision}, {"total", total}},
                        v.uid);
        };
        // A missing commission reads as -1 and not as 0, because 0 is the expected value of one
        // row.
        auto comision = [&](const char* id) {
            const Http h = llamar(
                "GET", QStringLiteral("/rest/v1/registros?select=datos&tipo=eq.pedido&id=eq.%1").arg(QLatin1String(id)),
                {}, {portador(d.token)});
            return h.lista().at(0)[QLatin1String("datos")][QLatin1String("comision")].toDouble(-1);
        };
        // The seller's installation claims 100, a rate that none of the rows expects.
        QVERIFY(escrito(subir(v.token, {pedido("o1", 100, 1)})));
        QCOMPARE(comision("o1"), esperada);

        // The owner changes the rate: the order keeps the one it was made with, the next takes the new one.
        QVERIFY(escrito(subir(d.token, {fichaCon(30)})));
        // One request rewrites the old order and makes a new one, so both rules are tested against
        // the same team record.
        QVERIFY(escrito(subir(v.token, {pedido("o1", 100, 2), pedido("o2", 100, 1)})));
        QCOMPARE(comision("o1"), esperada);
        // The total did change from 1 to 2, so the rewrite was stored and only the rate was held
        // back.
        const Http h = llamar("GET", "/rest/v1/registros?select=datos&tipo=eq.pedido&id=eq.o1", {},
                              {portador(d.token)});
        QCOMPARE(h.lista().at(0)[QLatin1String("datos")][QLatin1String("total")].toDouble(), 2.0);
        QCOMPARE(comision("o2"), 30.0);
        // The owner's own writes are his to make.
        QVERIFY(escrito(subir(d.token, {pedido("o3", 9, 1)})));
        // The order names the seller, whose record says 30 by now, but it was written by the
        // owner, and his 9 stays.
        QCOMPARE(comision("o3"), 9.0);
    }

    // A seller's row names him as its seller in its data as in its column, or it is refused: no order or
    // client of his names another seller, nor nobody.
    void unVendedorNoFirmaPorOtro()
    {
        const Cuenta d = dueno();
        const Cuenta v = vendedor(d, QStringLiteral("Vero"));
        const Cuenta otro = vendedor(d, QStringLiteral("Otro"));
        QVERIFY(!v.token.isEmpty() && !otro.token.isEmpty());
        for (const char* tipo : {"pedido", "cliente"}) {
            // Another seller, an empty text, null, no field at all, and a number. The column names
            // the writer correctly each time, so only the field inside the data can be the reason
            // for the refusal.
            for (const QJsonValue& nombra : {QJsonValue(otro.uid), QJsonValue(""), QJsonValue(QJsonValue::Null),
                                             QJsonValue(QJsonValue::Undefined), QJsonValue(5)}) {
                QJsonObject datos{{"id", "x1"}};
                if (!nombra.isUndefined())
                    datos.insert("vendedor", nombra);
                const Http h = subir(v.token, {fila(d.negocio, tipo, "x1", datos, v.uid)});
                QVERIFY2(h.estado == 403, h.cuerpo.constData());
            }
        }
        // No kind and no value left a row behind.
        QCOMPARE(filasDe(d.negocio), 0);

        // His own rows, rewritten to name someone else: refused, and the rows stay as they were.
        QVERIFY(escrito(
            subir(v.token, {fila(d.negocio, "pedido", "o1", {{"id", "o1"}, {"vendedor", v.uid}, {"total", 1}}, v.uid),
                            fila(d.negocio, "cliente", "c1", {{"id", "c1"}, {"vendedor", v.uid}}, v.uid)})));
        QCOMPARE(subir(v.token,
                       {fila(d.negocio, "pedido", "o1", {{"id", "o1"}, {"vendedor", otro.uid}, {"total", 2}}, v.uid)})
                     .estado,
                 403);
        // Changes only the data and leaves the column alone, so the agreement of the two has to be
        // checked on updates as well as on upserts.
        Http h = llamar("PATCH", "/rest/v1/registros?tipo=eq.cliente&id=eq.c1",
                        js({{"datos", QJsonObject{{"id", "c1"}, {"vendedor", otro.uid}}}}),
                        {portador(v.token), {"Prefer", "return=representation"}});
        QVERIFY2(h.estado >= 400 || h.lista().isEmpty(), h.cuerpo.constData());
        h = comoServicio("GET", "/rest/v1/registros?select=tipo,datos&negocio_id=eq." + cod(d.negocio));
        // Both rows still name the seller in their data, the order after a refused upsert and the
        // client after a refused change.
        QCOMPARE(h.lista().size(), 2);
        for (const QJsonValue& f : h.lista())
            QCOMPARE(f[QLatin1String("datos")][QLatin1String("vendedor")].toString(), v.uid);
        // The owner assigns clients and orders as he likes.
        QVERIFY(escrito(subir(d.token,
                              {fila(d.negocio, "cliente", "c1", {{"id", "c1"}, {"vendedor", otro.uid}}, otro.uid)})));
    }

    // A row keeps the kind and the id it was first written with. A seller's client turned into an order
    // would bring the commission and the number he wrote into it past the rules of an order's first write;
    // an order moved to another id would leave its number to the next order of its old id. Every such
    // change is refused and changes nothing: the books keep one order per number, each seller's at his own
    // rate.
    void unaFilaNoCambiaDeTipoNiDeId_data()
    {
        QTest::addColumn<bool>("delDueno"); // whose row it is, and who changes it
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QString>("valor");
        QTest::newRow("vendedor: su cliente a orden") << false << "cliente"
                                                      << "tipo"
                                                      << "pedido";
        QTest::newRow("vendedor: su orden a cliente") << false << "pedido"
                                                      << "tipo"
                                                      << "cliente";
        QTest::newRow("vendedor: su orden a otro id") << false << "pedido"
                                                      << "id"
                                                      << "x-nueva";
        QTest::newRow("dueño: un cliente a orden") << true << "cliente"
                                                   << "tipo"
                                                   << "pedido";
        QTest::newRow("dueño: una orden a otro id") << true << "pedido"
                                                    << "id"
                                                    << "x-nueva";
    }
    void unaFilaNoCambiaDeTipoNiDeId()
    {
        QFETCH(bool, delDueno);
        QFETCH(QString, tipo);
        QFETCH(QString, columna);
        QFETCH(QString, valor);
        const Cuenta d = dueno();
        const Cuenta v = vendedor(d); // 5 %
        QVERIFY(!v.token.isEmpty());
        const QString n = d.negocio;
        // Null stands for the owner's rows in the column. In the data the same rows carry an empty
        // text, as the writes below do.
        const QJsonValue suyo = delDueno ? QJsonValue(QJsonValue::Null) : QJsonValue(v.uid);
        // The two orders that are already in the books: the owner's with number 1001, and the
        // seller's, which gets a number and his 5 % from the backend.
        QVERIFY(escrito(subir(d.token, {fila(n, "pedido", "o-dueno", {{"id", "o-dueno"}, {"numero", 1001}})})));
        QVERIFY(escrito(subir(v.token, {fila(n, "pedido", "o-v", {{"id", "o-v"}, {"vendedor", v.uid}}, v.uid)})));
        // The row as its writer wants it in the books: the owner's order's number and a rate of 100 %.
        QVERIFY(escrito(subir(
            (delDueno ? d : v).token,
            {fila(n, tipo, "x",
                  {{"id", "x"}, {"numero", 1001}, {"comision", 100}, {"vendedor", delDueno ? QJsonValue("") : suyo}},
                  suyo)})));
        // The full content of the business as the service sees it, in a fixed order, so that the
        // two readings can be compared as a whole.
        auto libros = [&] {
            return comoServicio("GET",
                                "/rest/v1/registros?select=tipo,id,datos,vendedor_id&order=tipo,id&negocio_id=eq."
                                    + cod(n))
                .lista();
        };
        const QJsonArray antes = libros();
        QCOMPARE(antes.size(), 3);

        // Changes exactly one column of row x, its kind or its id, with the token of the one who
        // wrote it.
        const Http h = llamar("PATCH",
                              QStringLiteral("/rest/v1/registros?negocio_id=eq.%1&tipo=eq.%2&id=eq.x")
                                  .arg(QString::fromLatin1(cod(n)), tipo),
                              js({{columna, valor}}),
                              {portador((delDueno ? d : v).token), {"Prefer", "return=representation"}});
        QVERIFY2(h.estado == 403, h.cuerpo.constData());
        QCOMPARE(h.objeto().value("message").toString(),
                 QStringLiteral("Un registro no cambia de negocio, de tipo ni de id."));
        // Data, numbers, rates and sellers are compared together. A refusal that had still changed
        // something would show here.
        QCOMPARE(libros(), antes);
        // An order written again under its own id keeps its number, and it is the only one with it.
        QVERIFY(escrito(
            subir((delDueno ? d : v).token,
                  {fila(n, "pedido", "x", {{"id", "x"}, {"vendedor", delDueno ? QJsonValue("") : suyo}}, suyo)})));
        // After the last write there are three orders. Where x was a client, the order x is a new
        // row beside it, because the kind is part of the key; where x was an order, it was only
        // rewritten.
        QSet<qint64> numeros;
        for (const QJsonValue& f : libros()) {
            if (f[QLatin1String("tipo")] != QLatin1String("pedido"))
                continue;
            const QJsonObject datos = f[QLatin1String("datos")].toObject();
            const qint64 numero = qint64(datos.value("numero").toDouble());
            QVERIFY2(!numeros.contains(numero), qPrintable(QString::number(numero)));
            numeros.insert(numero);
            // The commission of 100 that the seller wrote into x must not reach an order of his.
            // His orders carry the 5 of his membership.
            if (f[QLatin1String("vendedor_id")] == v.uid)
                QCOMPARE(datos.value("comision").toDouble(), 5.0);
        }
        QCOMPARE(numeros.size(), 3);
    }

    // Deleting a client leaves its orders, debts and payments. A seller who knows its id (from his own sale
    // to it) does not reach that ledger by making a client under the id: an id the business has used for
    // a client that was not his (a deleted client of another seller or of the owner, or one that orders of
    // others, debts or payments name) is refused him. His own deleted client he may make again, and a new
    // client named so far only by his own sales.
    void unClienteBorradoNoLoTomaOtro_data()
    {
        QTest::addColumn<QString>("deQuien"); // whose client the id was: "otro", "dueno", "suyo", none
        QTest::addColumn<bool>("conCuenta");  // the owner's and another seller's orders, a debt and a payment
        QTest::addColumn<bool>("puede");
        // The first three rows have a ledger that others share, so the id is refused. The fourth
        // is his own deleted client, which he may make again. In the last nobody but he has used
        // the id.
        QTest::newRow("de otro vendedor") << "otro" << true << false;
        QTest::newRow("del dueño") << "dueno" << true << false;
        QTest::newRow("sin fila, con su cuenta") << "" << true << false;
        QTest::newRow("suyo") << "suyo" << true << true;
        QTest::newRow("nuevo, con su venta") << "" << false << true;
    }
    void unClienteBorradoNoLoTomaOtro()
    {
        QFETCH(QString, deQuien);
        QFETCH(bool, conCuenta);
        QFETCH(bool, puede);
        const Cuenta d = dueno();
        const Cuenta a = vendedor(d, QStringLiteral("Ana"));
        const Cuenta b = vendedor(d, QStringLiteral("Beto"));
        QVERIFY(!a.token.isEmpty() && !b.token.isEmpty());
        const QString n = d.negocio;
        // The order names the client only by id. It can be written without a client row, which two
        // of the cases need.
        auto pedido = [&](const QString& id, const QJsonValue& vendedor) {
            return fila(n, "pedido", id,
                        {{"id", id}, {"clienteId", "cX"}, {"vendedor", vendedor.isNull() ? QJsonValue("") : vendedor}},
                        vendedor);
        };
        const QJsonValue nadie = QJsonValue::Null;
        // The seller to whom the client is given before it is deleted. The owner's client and the
        // case without a client row both end as null here and are told apart by deQuien.
        const QJsonValue deX = deQuien == QLatin1String("otro") ? QJsonValue(b.uid)
                             : deQuien == QLatin1String("suyo") ? QJsonValue(a.uid)
                                                                : nadie;
        if (!deQuien.isEmpty())
            QVERIFY(escrito(subir(
                d.token,
                {fila(n, "cliente", "cX",
                      {{"id", "cX"}, {"nombre", "Luis"}, {"vendedor", deX.isNull() ? QJsonValue("") : deX}}, deX)})));
        // His own sale to the client, whose id he knows from it.
        QVERIFY(escrito(subir(a.token, {pedido("oA", a.uid)})));
        // The account that must stay closed to a stranger: orders by the other seller and by the
        // owner, a debt and a payment, all naming the same client id.
        if (conCuenta) {
            QVERIFY(escrito(subir(b.token, {pedido("oB", b.uid)})));
            QVERIFY(escrito(subir(d.token, {pedido("oD", nadie),
                                            fila(n, "deuda", "dX", {{"id", "dX"}, {"cliente", "cX"}, {"monto", 20}}),
                                            fila(n, "abono", "aX", {{"id", "aX"}, {"cliente", "cX"}, {"monto", 8}})})));
        }
        if (!deQuien.isEmpty()) {
            // Removes the client row alone. The orders, the debt and the payment stay, and the
            // reads at the end rely on that.
            const Http h = llamar("DELETE", "/rest/v1/registros?tipo=eq.cliente&id=eq.cX&negocio_id=eq." + cod(n), {},
                                  {portador(d.token)});
            QVERIFY2(h.estado < 300, h.cuerpo.constData());
        }

        const Http h = subir(a.token,
                             {fila(n, "cliente", "cX", {{"id", "cX"}, {"nombre", "Mío"}, {"vendedor", a.uid}}, a.uid)});
        if (puede) {
            QVERIFY(escrito(h));
        } else {
            QVERIFY2(h.estado == 403, h.cuerpo.constData());
            QCOMPARE(h.objeto().value("message").toString(),
                     QStringLiteral("Ese id es de un cliente del negocio que no es tuyo."));
            // The refused client left no row, so a later read cannot start from a client that was
            // half made.
            QCOMPARE(filasDe(n, "&tipo=eq.cliente"), 0);
        }
        // What he reads of the ledger that names the id: his own sale, and the rest only of his own client.
        QStringList esperadas{"pedido/oA"};
        // Having his own client back opens its whole account to him again, the orders of others
        // included. In the other cases he sees just his own sale.
        if (puede && conCuenta)
            esperadas << "abono/aX"
                      << "deuda/dX"
                      << "pedido/oB"
                      << "pedido/oD";
        esperadas.sort();
        for (const char* tabla : {"registros_vendedor", "registros"}) {
            const Http l = llamar(
                "GET",
                QStringLiteral("/rest/v1/%1?select=tipo,id&tipo=in.(pedido,deuda,abono)&negocio_id=eq.")
                        .arg(QLatin1String(tabla))
                    + cod(n),
                {}, {portador(a.token)});
            QCOMPARE(l.estado, 200);
            QStringList leidas;
            for (const QJsonValue& f : l.lista())
                leidas << f[QLatin1String("tipo")].toString() + '/' + f[QLatin1String("id")].toString();
            leidas.sort();
            QStringList enTabla = esperadas;
            if (QLatin1String(tabla) == QLatin1String("registros"))
                enTabla.removeAll("pedido/oB"); // another seller's order only through the view, without his rate
            QCOMPARE(leidas, enTabla);
        }
    }

    // The owner's deletion of a client is still open when a seller makes a client under its id: his insert
    // waits for it, and once it is committed the id is refused him as well.
    void unClienteQueSeBorraMientrasTanto()
    {
        const Cuenta d = dueno();
        const Cuenta a = vendedor(d, QStringLiteral("Ana"));
        const Cuenta b = vendedor(d, QStringLiteral("Beto"));
        QVERIFY(!a.token.isEmpty() && !b.token.isEmpty());
        const QString n = d.negocio;
        QVERIFY(escrito(subir(d.token, {fila(n, "cliente", "cX", {{"id", "cX"}, {"vendedor", b.uid}}, b.uid),
                                        fila(n, "deuda", "dX", {{"id", "dX"}, {"cliente", "cX"}, {"monto", 20}})})));
        QProcess borrado;
        borrado.start("psql", argumentosPsql());
        QVERIFY(borrado.waitForStarted());
        // The deletion is done but not committed. The printed word shows that it has run, and the
        // open input of psql keeps the transaction waiting.
        borrado.write(
            QStringLiteral("begin;\ndelete from public.registros where negocio_id = '%1' and tipo = 'cliente' "
                           "and id = 'cX';\nselect 'borrado';\n")
                .arg(n)
                .toUtf8());
        QByteArray salida;
        while (!salida.contains("borrado") && borrado.waitForReadyRead(20000))
            salida += borrado.readAllStandardOutput();
        QVERIFY(salida.contains("borrado"));

        // A plain insert, without the conflict key that subir() uses. It has to meet the deleted
        // row whose fate is still undecided.
        QNetworkReply* r = enviarSinEsperar(QStringLiteral("/rest/v1/registros"),
                                            js(fila(n, "cliente", "cX", {{"id", "cX"}, {"vendedor", a.uid}}, a.uid)),
                                            a.token);
        // The test goes on only when some session really waits on a lock. Committing earlier would
        // turn this into the simple case of a client already deleted.
        QTRY_VERIFY_WITH_TIMEOUT(
            sql("select count(*) from pg_stat_activity where wait_event_type = 'Lock'").toInt() > 0, 20000);
        QVERIFY(soltar(borrado));
        QTRY_VERIFY_WITH_TIMEOUT(r->isFinished(), 20000);
        QCOMPARE(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 403);
        r->deleteLater();
        QCOMPARE(filasDe(n, "&tipo=eq.cliente"), 0);
        const Http h = llamar("GET", "/rest/v1/registros_vendedor?select=id&tipo=eq.deuda", {}, {portador(a.token)});
        // The debt that names the id is not shown to him, as he did not get the client.
        QCOMPARE(h.lista().size(), 0);
    }

    void elDuenoCambiaSuNegocio()
    {
        const Cuenta d = dueno(QStringLiteral("Café Ñandú"));
        Http h = llamar("POST", "/rest/v1/rpc/enlace_catalogo", "{}", {portador(d.token)});
        QCOMPARE(h.estado, 200);
        const QString slug = QJsonDocument::fromJson("[" + h.cuerpo + "]").array().at(0).toString();
        // Accents and the tilde are dropped, letters are lower-cased and the blank becomes a
        // hyphen. Only the beginning is compared, because the rest may vary to keep links apart.
        QVERIFY2(slug.startsWith("cafe-nandu"), qPrintable(slug));
        // Asking again gives the same link, so one that was already handed out stays good.
        h = llamar("POST", "/rest/v1/rpc/enlace_catalogo", "{}", {portador(d.token)});
        QCOMPARE(QJsonDocument::fromJson("[" + h.cuerpo + "]").array().at(0).toString(), slug);

        // The owner can set the catalogue's currency, but only to a value the backend knows:
        // "euros" is refused with 400. The link itself cannot be written directly.
        h = llamar("PATCH", "/rest/v1/negocios?id=eq." + cod(d.negocio), js({{"catalogo_moneda", "ves"}}),
                   {portador(d.token), {"Prefer", "return=representation"}});
        QCOMPARE(h.lista().size(), 1);
        h = llamar("PATCH", "/rest/v1/negocios?id=eq." + cod(d.negocio), js({{"catalogo_moneda", "euros"}}),
                   {portador(d.token)});
        QCOMPARE(h.estado, 400);
        h = llamar("PATCH", "/rest/v1/negocios?id=eq." + cod(d.negocio), js({{"slug", "otro"}}), {portador(d.token)});
        QVERIFY(h.estado >= 400);
        // This Accept header makes PostgREST send the single row as an object and not as a list of
        // one, so objeto() can read it.
        h = llamar("GET", "/rest/v1/negocios?select=catalogo_moneda,slug&id=eq." + cod(d.negocio), {},
                   {portador(d.token), {"Accept", "application/vnd.pgrst.object+json"}});
        QCOMPARE(h.objeto().value("catalogo_moneda").toString(), QStringLiteral("ves"));
        QCOMPARE(h.objeto().value("slug").toString(), slug);
    }

    void filtrosLleganTalCual_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::newRow("coma") << "a,b";
        QTest::newRow("comillas") << "di \"hola\"";
        QTest::newRow("barra invertida") << "c:\\x";
        QTest::newRow("más") << "1+1";
        QTest::newRow("espacios") << "  dos  espacios ";
        QTest::newRow("paréntesis") << "(x)";
        QTest::newRow("no ascii") << "Ñandú café €";
        QTest::newRow("ampersand e igual") << "a&b=c";
        QTest::newRow("porcentaje") << "100%25";
    }

    void filtrosLleganTalCual()
    {
        QFETCH(QString, valor);
        // Shared by all rows of this test and filled by the first one that runs. The reset after
        // each row touches the backend's switches and not its data, so the clients are still there
        // for the next row.
        static Cuenta d;
        if (d.token.isEmpty()) {
            d = dueno();
            QJsonArray filas;
            const QStringList todos{"a,b",          "a",   "b",      "di \"hola\"",  "di hola",
                                    "c:\\x",        "c:x", "1+1",    "1 1",          "  dos  espacios ",
                                    "dos espacios", "(x)", "x",      "Ñandú café €", "Nandu cafe",
                                    "a&b=c",        "a",   "100%25", "100%"};
            // The list holds "a" twice. Postgres does not let one upsert touch the same row a
            // second time, so repeated ids are dropped before sending.
            QSet<QString> vistos;
            for (const QString& v : todos)
                if (!vistos.contains(v)) {
                    vistos.insert(v);
                    filas.append(fila(d.negocio, "cliente", v, {{"id", v}}));
                }
            QCOMPARE(subir(d.token, filas).estado, 201);
        }
        Http h = llamar("GET", "/rest/v1/registros?select=id&tipo=eq.cliente&id=eq." + cod(valor), {},
                        {portador(d.token)});
        QCOMPARE(h.estado, 200);
        // Exactly one hit. Each value has neighbours that a wrong encoding would find instead: "1
        // 1" if the plus became a blank, "a" or "b" if the comma split the value, "100%" if the
        // value were decoded twice.
        QCOMPARE(h.lista().size(), 1);
        QCOMPARE(h.lista().at(0).toObject().value("id").toString(), valor);
        // The same value inside a list goes through the quoting of enLista(). The second entry
        // matches nothing and must do no harm.
        h = llamar("GET", "/rest/v1/registros?select=id&tipo=eq.cliente&id=" + enLista({valor, "no existe"}), {},
                   {portador(d.token)});
        QCOMPARE(h.estado, 200);
        QCOMPARE(h.lista().size(), 1);
        QCOMPARE(h.lista().at(0).toObject().value("id").toString(), valor);
    }

    void paginasYConteo()
    {
        const Cuenta d = dueno();
        QJsonArray filas;
        // The ids are padded to two digits, t00 to t24, so that sorting them as text equals
        // sorting them as numbers.
        for (int i = 0; i < 25; ++i)
            filas.append(fila(d.negocio, "tarea", QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0')), {}));
        QCOMPARE(subir(d.token, filas).estado, 201);
        // In descending order the first row is t24, so after skipping ten the page starts at t14.
        // The answer is 206 because it holds 10 of 25 rows, and the range counts from 0.
        const Http h = llamar("GET", "/rest/v1/registros?select=id&order=tipo.desc,id.desc&offset=10&limit=10", {},
                              {portador(d.token), {"Prefer", "count=exact"}});
        QCOMPARE(h.estado, 206);
        QCOMPARE(h.lista().size(), 10);
        QCOMPARE(h.lista().at(0).toObject().value("id").toString(), QStringLiteral("t14"));
        QCOMPARE(h.cabecera("Content-Range"), QByteArray("10-19/25"));
    }

    void registroYEntrada()
    {
        const QString correo = correoNuevo("alta");
        // Sign-up with confirmation off gives a session at once; the e-mail is stored trimmed and lower-cased.
        Http h = llamar("POST", "/auth/v1/signup",
                        js({{"email", "  " + correo.toUpper() + " "},
                            {"password", "secreto1"},
                            {"data", QJsonObject{{"nombre", "Ana"}}}}));
        QCOMPARE(h.estado, 200);
        QCOMPARE(h.objeto().value("token_type").toString(), QStringLiteral("bearer"));
        QVERIFY(!h.objeto().value("refresh_token").toString().isEmpty());
        QCOMPARE(h.objeto().value("expires_in").toInt(), 3600);
        const QJsonObject user = h.objeto().value("user").toObject();
        // The address was sent in capitals with blanks around it. Further down the same account
        // signs in with capitals too.
        QCOMPARE(user.value("email").toString(), correo);
        QCOMPARE(user.value("user_metadata").toObject().value("nombre").toString(), QStringLiteral("Ana"));
        const QByteArray token = h.objeto().value("access_token").toString().toUtf8();

        h = llamar("GET", "/auth/v1/user", {}, {portador(token)});
        QCOMPARE(h.estado, 200);
        QCOMPARE(h.objeto().value("id").toString(), user.value("id").toString());

        // The address is known by now, so even another password does not make a second account.
        // Five characters are too few for a password, which is told apart from an invalid address
        // by status and code.
        h = llamar("POST", "/auth/v1/signup", js({{"email", correo}, {"password", "otra-clave"}}));
        QCOMPARE(h.estado, 422);
        QCOMPARE(h.objeto().value("msg").toString(), QStringLiteral("User already registered"));
        h = llamar("POST", "/auth/v1/signup", js({{"email", correoNuevo("corta")}, {"password", "12345"}}));
        QCOMPARE(h.estado, 422);
        QCOMPARE(h.objeto().value("error_code").toString(), QStringLiteral("weak_password"));
        QVERIFY(h.objeto().value("msg").toString().contains("Password"));
        h = llamar("POST", "/auth/v1/signup", js({{"email", "sin-arroba"}, {"password", "secreto1"}}));
        QCOMPARE(h.estado, 400);
        h = llamar("POST", "/auth/v1/signup", "{no es json");
        QCOMPARE(h.estado, 400);

        // An existing account with a wrong password and an address without an account get the same
        // text, so the answer does not tell which addresses are registered.
        h = llamar("POST", "/auth/v1/token?grant_type=password", js({{"email", correo}, {"password", "mala"}}));
        QCOMPARE(h.estado, 400);
        QCOMPARE(h.objeto().value("error_code").toString(), QStringLiteral("invalid_credentials"));
        QCOMPARE(h.objeto().value("msg").toString(), QStringLiteral("Invalid login credentials"));
        h = llamar("POST", "/auth/v1/token?grant_type=password",
                   js({{"email", correoNuevo("nadie")}, {"password", "x"}}));
        QCOMPARE(h.objeto().value("msg").toString(), QStringLiteral("Invalid login credentials"));
        QVERIFY(!entrar(correo.toUpper(), "secreto1").token.isEmpty());
        h = llamar("POST", "/auth/v1/token?grant_type=magia", js({{"email", correo}}));
        QCOMPARE(h.estado, 400);
    }

    void confirmacionDeCorreo()
    {
        QCOMPARE(control("POST", "ajustes", {{"confirmar_correo", true}}).estado, 200);
        const QString correo = correoNuevo("confirma");
        Http h = llamar("POST", "/auth/v1/signup", js({{"email", correo}, {"password", "secreto1"}}));
        QCOMPARE(h.estado, 200);
        // Without a session the user's fields stand at the top of the answer and not under "user".
        // A client has to tell the two forms apart by the missing access token.
        QVERIFY(!h.objeto().contains("access_token"));
        QCOMPARE(h.objeto().value("email").toString(), correo);
        QVERIFY(h.objeto().value("email_confirmed_at").isNull());

        h = llamar("POST", "/auth/v1/token?grant_type=password", js({{"email", correo}, {"password", "secreto1"}}));
        QCOMPARE(h.estado, 400);
        QCOMPARE(h.objeto().value("error_code").toString(), QStringLiteral("email_not_confirmed"));
        QCOMPARE(h.objeto().value("msg").toString(), QStringLiteral("Email not confirmed"));
        // A wrong password still says only that the credentials are wrong.
        h = llamar("POST", "/auth/v1/token?grant_type=password", js({{"email", correo}, {"password", "mala"}}));
        QCOMPARE(h.objeto().value("error_code").toString(), QStringLiteral("invalid_credentials"));

        // Stands for the click in the confirmation mail. From then on the same password signs in,
        // while an address nobody registered gives 404.
        QCOMPARE(control("POST", "confirmar", {{"email", correo}}).estado, 200);
        QCOMPARE(control("POST", "confirmar", {{"email", correoNuevo("nadie")}}).estado, 404);
        QVERIFY(!entrar(correo, "secreto1").token.isEmpty());
    }

    void renovacionDeUnSoloUso()
    {
        const Cuenta d = dueno();
        // Renewing hands out a new refresh token and spends the old one. A client must store the
        // new one before it needs to renew again.
        Http h = llamar("POST", "/auth/v1/token?grant_type=refresh_token", js({{"refresh_token", d.refresh}}));
        QCOMPARE(h.estado, 200);
        const QString nuevo = h.objeto().value("refresh_token").toString();
        QVERIFY(nuevo != d.refresh);
        QVERIFY(!h.objeto().value("access_token").toString().isEmpty());

        // A spent token has its own error code, different from that of a token that never existed,
        // which the last check shows.
        h = llamar("POST", "/auth/v1/token?grant_type=refresh_token", js({{"refresh_token", d.refresh}}));
        QCOMPARE(h.estado, 400);
        QCOMPARE(h.objeto().value("error_code").toString(), QStringLiteral("refresh_token_already_used"));
        // Reuse of a spent token ends that session: the token it replaced is no good either.
        h = llamar("POST", "/auth/v1/token?grant_type=refresh_token", js({{"refresh_token", nuevo}}));
        QCOMPARE(h.estado, 400);
        h = llamar("POST", "/auth/v1/token?grant_type=refresh_token", js({{"refresh_token", "inventado"}}));
        QCOMPARE(h.objeto().value("error_code").toString(), QStringLiteral("refresh_token_not_found"));
    }

    void tokenVencido()
    {
        const Cuenta d = dueno();
        // A lifetime of -120 seconds makes tokens that expired two minutes before they were
        // issued, so the test need not wait.
        QCOMPARE(control("POST", "ajustes", {{"duracion_token", -120}}).estado, 200);
        const Cuenta vencida = entrar(d.email, d.clave);
        QVERIFY(!vencida.token.isEmpty());
        Http h = llamar("GET", "/auth/v1/user", {}, {portador(vencida.token)});
        // The same expired token is answered differently by each part: 403 with bad_jwt from the
        // auth service, 401 from PostgREST and from the functions. A client has to know both.
        QCOMPARE(h.estado, 403);
        QCOMPARE(h.objeto().value("error_code").toString(), QStringLiteral("bad_jwt"));
        h = llamar("GET", "/rest/v1/registros?select=id", {}, {portador(vencida.token)});
        QCOMPARE(h.estado, 401);
        QCOMPARE(h.objeto().value("code").toString(), QStringLiteral("PGRST301"));
        h = llamar("POST", "/functions/v1/reportar", js({{"mensaje", "x"}}), {portador(vencida.token)});
        QCOMPARE(h.estado, 401);

        QCOMPARE(control("POST", "ajustes", {{"duracion_token", 3600}}).estado, 200);
        // An expired access token does not end the session. Its refresh token still works, and the
        // new access token lasts an hour again.
        h = llamar("POST", "/auth/v1/token?grant_type=refresh_token", js({{"refresh_token", vencida.refresh}}));
        QCOMPARE(h.estado, 200);
        h = llamar("GET", "/auth/v1/user", {}, {portador(h.objeto().value("access_token").toString().toUtf8())});
        QCOMPARE(h.estado, 200);

        // A token signed with another secret is refused everywhere.
        QByteArray falso = d.token;
        // The last but one character is changed and not the last. A 32-byte signature takes 43
        // base64url characters, and the last holds two spare bits, so changing that one could
        // decode to the same signature.
        falso[falso.size() - 2] = falso.at(falso.size() - 2) == 'A' ? 'B' : 'A';
        QCOMPARE(llamar("GET", "/auth/v1/user", {}, {portador(falso)}).estado, 403);
        QCOMPARE(llamar("GET", "/rest/v1/registros?select=id", {}, {portador(falso)}).estado, 401);
        QCOMPARE(control("POST", "ajustes", {{"duracion_token", "mucho"}}).estado, 400);
    }

    void salirTerminaLaSesion()
    {
        const Cuenta d = dueno();
        // A second session of the same login. Signing out with scope=local must end the first and
        // leave this one able to renew.
        const Cuenta otra = entrar(d.email, d.clave);
        QCOMPARE(llamar("POST", "/auth/v1/logout?scope=local", {}, {portador(d.token)}).estado, 204);
        Http h = llamar("POST", "/auth/v1/token?grant_type=refresh_token", js({{"refresh_token", d.refresh}}));
        QCOMPARE(h.objeto().value("error_code").toString(), QStringLiteral("refresh_token_not_found"));
        h = llamar("POST", "/auth/v1/token?grant_type=refresh_token", js({{"refresh_token", otra.refresh}}));
        QCOMPARE(h.estado, 200);
        // The renewal spent the earlier token, so the check after the second sign-out has to use
        // this one. Otherwise it would fail merely for being used twice.
        const QString siguiente = h.objeto().value("refresh_token").toString();
        QCOMPARE(llamar("POST", "/auth/v1/logout", {}, {portador(otra.token)}).estado, 204);
        h = llamar("POST", "/auth/v1/token?grant_type=refresh_token", js({{"refresh_token", siguiente}}));
        QCOMPARE(h.estado, 400);
        QCOMPARE(llamar("POST", "/auth/v1/logout").estado, 401);
    }

    void avisarVenta()
    {
        const Cuenta d = dueno();
        const Cuenta v = vendedor(d, QStringLiteral("María José"));
        const Cuenta v2 = vendedor(d, QStringLiteral("Pedro"));
        QVERIFY(!v.token.isEmpty() && !v2.token.isEmpty());
        // The owner's order is written first with 1005, so the numbering goes on from there: the
        // seller's o1 becomes 1006 although it asks for 1003, and o2 becomes 1007.
        QCOMPARE(subir(d.token, {fila(d.negocio, "pedido", "o-dueno", {{"id", "o-dueno"}, {"numero", 1005}})}).estado,
                 201);
        const QJsonObject pedido{{"id", "o1"},
                                 {"numero", 1003},
                                 {"cliente", "Luis"},
                                 {"fecha", "2025-03-01T10:00:00.000"},
                                 {"items", QJsonArray{QJsonObject{{"p", "p1"}, {"c", 2}, {"x", 600.25}}}},
                                 {"envio", 3.5},
                                 {"vendedor", v.uid}};
        QCOMPARE(subir(v.token, {fila(d.negocio, "pedido", "o1", pedido, v.uid)}).estado, 201);
        QCOMPARE(
            subir(v2.token, {fila(d.negocio, "pedido", "o2", {{"id", "o2"}, {"vendedor", v2.uid}}, v2.uid)}).estado,
            201);

        Http h = llamar("POST", "/functions/v1/avisar-venta", js({{"pedido_id", "o1"}}), {portador(v.token)});
        QCOMPARE(h.estado, 200);
        QCOMPARE(h.objeto().value("numero").toInt(), 1006);
        // Calling twice for the same order, as after a lost answer, gives the same number. The
        // count below shows that it makes no second notice either.
        h = llamar("POST", "/functions/v1/avisar-venta", js({{"pedido_id", "o1"}}), {portador(v.token)});
        QCOMPARE(h.objeto().value("numero").toInt(), 1006);

        h = comoServicio("GET",
                         "/rest/v1/registros?select=datos&tipo=eq.pedido&id=eq.o1&negocio_id=eq." + cod(d.negocio));
        QCOMPARE(h.lista().at(0).toObject().value("datos").toObject().value("numero").toInt(), 1006);
        h = comoServicio("GET", "/rest/v1/registros?select=datos&tipo=eq.notificacion&negocio_id=eq." + cod(d.negocio));
        QCOMPARE(h.lista().size(), 1);
        const QJsonObject aviso = h.lista().at(0).toObject().value("datos").toObject();
        // Only the first name of "María José" is used.
        QCOMPARE(aviso.value("titulo").toString(), QStringLiteral("María registró una venta"));
        // The amount is computed from the order: 2 times 600.25 plus 3.5 for delivery is 1204,
        // written with a point for thousands and a comma for decimals.
        QCOMPARE(aviso.value("detalle").toString(), QStringLiteral("Orden #1006 para Luis · $1.204,00"));
        QCOMPARE(aviso.value("fecha").toString(), QStringLiteral("2025-03-01T10:00:00.000"));
        QCOMPARE(aviso.value("pedido").toString(), QStringLiteral("o1"));
        QCOMPARE(aviso.value("vendedor").toString(), v.uid);
        // The default is true, so a notice without the field fails the check as well as one
        // already marked as read.
        QCOMPARE(aviso.value("leida").toBool(true), false);
        QVERIFY(!aviso.value("id").toString().isEmpty());
        // The owner's installation downloads it like any row.
        h = llamar("GET", "/rest/v1/registros?select=id&tipo=eq.notificacion", {}, {portador(d.token)});
        QCOMPARE(h.lista().size(), 1);

        h = llamar("POST", "/functions/v1/avisar-venta", js({{"pedido_id", "o2"}}), {portador(v2.token)});
        QCOMPARE(h.objeto().value("numero").toInt(), 1007);

        // Bad calls answer 4xx with a text, and change nothing.
        const int antes = filasDe(d.negocio);
        // A seller can announce only his own sales. The owner's order exists and gives 403, while
        // an unknown id gives 404.
        h = llamar("POST", "/functions/v1/avisar-venta", js({{"pedido_id", "o-dueno"}}), {portador(v.token)});
        QCOMPARE(h.estado, 403);
        QVERIFY(!h.objeto().value("error").toString().isEmpty());
        h = llamar("POST", "/functions/v1/avisar-venta", js({{"pedido_id", "no-existe"}}), {portador(v.token)});
        QCOMPARE(h.estado, 404);
        QCOMPARE(h.objeto().value("error").toString(), QStringLiteral("No existe ese pedido."));
        // No id, an id of the wrong type, a list, broken JSON and an empty body. The content type
        // is given explicitly because llamar() adds it only to a body that is not empty.
        for (const QByteArray& malo : {QByteArray("{}"), QByteArray(R"({"pedido_id": 5})"), QByteArray("[1]"),
                                       QByteArray("{roto"), QByteArray()}) {
            h = llamar("POST", "/functions/v1/avisar-venta", malo,
                       {portador(v.token), {"Content-Type", "application/json"}});
            QCOMPARE(h.estado, 400);
            QVERIFY(!h.objeto().value("error").toString().isEmpty());
        }
        h = llamar("POST", "/functions/v1/avisar-venta", js({{"pedido_id", "o1"}}));
        QCOMPARE(h.estado, 401);
        QCOMPARE(filasDe(d.negocio), antes);
        h = comoServicio("GET", "/rest/v1/registros?select=datos&tipo=eq.pedido&id=eq.o-dueno&negocio_id=eq."
                                    + cod(d.negocio));
        // The refused call on the owner's order did not number it anew.
        QCOMPARE(h.lista().at(0).toObject().value("datos").toObject().value("numero").toInt(), 1005);

        h = llamar("POST", "/functions/v1/no-existe", "{}", {portador(v.token)});
        QCOMPARE(h.estado, 404);
    }

    void reportar()
    {
        const Cuenta d = dueno();
        // The random part makes the text unique, so it cannot be confused with a report from
        // another test.
        const QString mensaje = QStringLiteral("Al guardar %1 sale un error").arg(QUuid::createUuid().toString());
        Http h = llamar("POST", "/functions/v1/reportar",
                        js({{"mensaje", mensaje},
                            {"foto", QString::fromLatin1(QByteArray("png").toBase64())},
                            {"plataforma", "linux 6"},
                            {"version", "1.0.0 (1)"}}),
                        {portador(d.token)});
        QCOMPARE(h.estado, 200);
        QCOMPARE(h.cuerpo, QByteArray("{}"));
        h = comoServicio("GET", "/rest/v1/reportes?select=*&usuario_id=eq." + d.uid);
        QCOMPARE(h.lista().size(), 1);
        const QJsonObject r = h.lista().at(0).toObject();
        QCOMPARE(r.value("mensaje").toString(), mensaje);
        // The client sent neither the business nor the address. The backend fills them in from the
        // token.
        QCOMPARE(r.value("negocio_id").toString(), d.negocio);
        QCOMPARE(r.value("email").toString(), d.email);
        QCOMPARE(r.value("foto").toString(), QStringLiteral("cG5n"));
        QCOMPARE(r.value("version").toString(), QStringLiteral("1.0.0 (1)"));

        // A message of blanks, no message, no platform, and a picture that is not base64. The
        // count of one afterwards shows that none of them was stored.
        for (const QJsonObject& malo :
             {QJsonObject{{"mensaje", "  "}, {"plataforma", "x"}, {"version", "1"}},
              QJsonObject{{"plataforma", "x"}, {"version", "1"}},
              QJsonObject{{"mensaje", "hola mundo"}, {"version", "1"}},
              QJsonObject{{"mensaje", "hola mundo"}, {"plataforma", "x"}, {"version", "1"}, {"foto", "no*base64"}}}) {
            h = llamar("POST", "/functions/v1/reportar", js(malo), {portador(d.token)});
            QCOMPARE(h.estado, 400);
            QVERIFY(!h.objeto().value("error").toString().isEmpty());
        }
        h = comoServicio("GET", "/rest/v1/reportes?select=id&usuario_id=eq." + d.uid);
        QCOMPARE(h.lista().size(), 1);
        // Members cannot read reports back.
        h = llamar("GET", "/rest/v1/reportes?select=id", {}, {portador(d.token)});
        QVERIFY(h.estado >= 400 || h.lista().isEmpty());
    }

    void crearVendedor()
    {
        const Cuenta d = dueno();
        const QString correo = correoNuevo("nuevo");
        // The blanks and capitals are there on purpose: the membership read further down must have
        // the name and phone trimmed and the address in lower case.
        const QJsonObject base{{"nombre", " Carla Ruiz "}, {"email", correo.toUpper()}, {"clave", "clave-1"},
                               {"telefono", "0412 "},      {"comision", 7.5},           {"activo", true}};

        // Bad input first: nothing is created.
        auto con = [&](const char* clave, const QJsonValue& valor) {
            // Changes one field of the good request, so that a refusal can have no other cause. An
            // undefined value removes the field.
            QJsonObject o = base;
            if (valor.isUndefined())
                o.remove(QLatin1String(clave));
            else
                o.insert(QLatin1String(clave), valor);
            return js(o);
        };
        for (const QByteArray& malo :
             {con("comision", 101), con("comision", -1), con("comision", "5"), con("email", "sin-punto@x"),
              con("email", QJsonValue::Undefined), con("clave", "12345"), con("clave", QJsonValue::Undefined),
              con("nombre", "  "), con("activo", QJsonValue::Undefined), con("telefono", QJsonValue::Undefined),
              QByteArray("{mal")}) {
            const Http h = llamar("POST", "/functions/v1/crear-vendedor", malo, {portador(d.token)});
            QVERIFY2(h.estado == 400, malo.constData());
            QVERIFY(!h.objeto().value("error").toString().isEmpty());
        }
        // The address could not sign in, so none of the refused requests had created a login
        // before failing.
        QVERIFY(entrar(correo, "clave-1").token.isEmpty());
        // With an id the call means an update, which needs an existing seller. An unknown id gives
        // 404 and does not create one.
        QCOMPARE(llamar("POST", "/functions/v1/crear-vendedor",
                        js({{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                            {"nombre", "x"},
                            {"email", correo},
                            {"telefono", ""},
                            {"comision", 1},
                            {"activo", true}}),
                        {portador(d.token)})
                     .estado,
                 404);

        Http h = llamar("POST", "/functions/v1/crear-vendedor", js(base), {portador(d.token)});
        QCOMPARE(h.estado, 200);
        const QString id = h.objeto().value("id").toString();
        QVERIFY(!QUuid::fromString(id).isNull());
        Cuenta v = entrar(correo, "clave-1");
        QCOMPARE(v.uid, id);
        h = comoServicio("GET", "/rest/v1/miembros?select=*&id=eq." + id);
        const QJsonObject m = h.lista().at(0).toObject();
        QCOMPARE(m.value("negocio_id").toString(), d.negocio);
        QCOMPARE(m.value("rol").toString(), QStringLiteral("vendedor"));
        QCOMPARE(m.value("nombre").toString(), QStringLiteral("Carla Ruiz"));
        QCOMPARE(m.value("email").toString(), correo);
        QCOMPARE(m.value("telefono").toString(), QStringLiteral("0412"));
        QCOMPARE(m.value("comision").toDouble(), 7.5);
        QCOMPARE(m.value("activo").toBool(), true);

        // Sent again without "id" (a retry): the same seller is updated, not doubled.
        h = llamar("POST", "/functions/v1/crear-vendedor", con("clave", QJsonValue::Undefined), {portador(d.token)});
        // No password and no id were sent: the address alone identified the seller within this
        // business.
        QCOMPARE(h.objeto().value("id").toString(), id);

        // The e-mail of another business's member, or of an owner, is taken.
        const Cuenta otro = dueno();
        h = llamar("POST", "/functions/v1/crear-vendedor", con("email", otro.email), {portador(d.token)});
        QCOMPARE(h.estado, 400);
        // The same request that was fine for the first owner is refused for the second, since the
        // address already belongs to a member elsewhere.
        h = llamar("POST", "/functions/v1/crear-vendedor", js(base), {portador(otro.token)});
        QCOMPARE(h.estado, 400);

        // Deactivating keeps the row, marks it and ends the seller's sessions.
        QJsonObject baja = base;
        // No password is sent, so the old one stays; the sign-in a few lines down still uses it.
        baja.remove("clave");
        baja.insert("id", id);
        baja.insert("activo", false);
        h = llamar("POST", "/functions/v1/crear-vendedor", js(baja), {portador(d.token)});
        QCOMPARE(h.estado, 200);
        h = llamar("POST", "/auth/v1/token?grant_type=refresh_token", js({{"refresh_token", v.refresh}}));
        QCOMPARE(h.estado, 400);
        // The login itself still works after the deactivation. What is gone is access to the
        // business: he reads his own membership, marked inactive, but no rows, and he can write
        // none.
        v = entrar(correo, "clave-1");
        h = llamar("GET", "/rest/v1/miembros?select=activo", {}, {portador(v.token)});
        QCOMPARE(h.lista().at(0).toObject().value("activo").toBool(true), false);
        h = llamar("GET", "/rest/v1/registros?select=id", {}, {portador(v.token)});
        QCOMPARE(h.lista().size(), 0);
        QCOMPARE(subir(v.token, {fila(d.negocio, "cliente", "c9", {})}).estado, 403);

        // A new password through "id".
        QJsonObject clave = baja;
        clave.insert("activo", true);
        clave.insert("clave", "nueva-clave");
        QCOMPARE(llamar("POST", "/functions/v1/crear-vendedor", js(clave), {portador(d.token)}).estado, 200);
        // The new password replaces the old one, and reactivating lets the next check reach the
        // rule about roles.
        QVERIFY(entrar(correo, "clave-1").token.isEmpty());
        v = entrar(correo, "nueva-clave");
        QVERIFY(!v.token.isEmpty());
        // A seller may not create sellers.
        h = llamar("POST", "/functions/v1/crear-vendedor", con("email", correoNuevo("x")), {portador(v.token)});
        QCOMPARE(h.estado, 403);
    }

    void almacenamiento()
    {
        const Cuenta d = dueno();
        const Cuenta otro = dueno();
        const QString ruta = d.negocio + "/productos/p1-1700000000000.webp";
        // The length is given because the data holds zero bytes. Without it the array would end
        // after "RIFF" and the comparison after the download would test very little.
        const QByteArray bytes("RIFF\0\0\0\0WEBPVP8 ", 16);
        auto subirObjeto = [&](const QString& r, const QByteArray& token) {
            return llamar("POST", "/storage/v1/object/imagenes/" + r, bytes,
                          {{"Content-Type", "image/webp"}, {"x-upsert", "false"}, portador(token)});
        };
        Http h = subirObjeto(ruta, d.token);
        QCOMPARE(h.estado, 200);
        QCOMPARE(h.objeto().value("Key").toString(), "imagenes/" + ruta);

        // Nothing is overwritten without upsert. The storage service answers 400 over HTTP and
        // puts the real code, 409, into the body as text, so clients have to look there.
        h = subirObjeto(ruta, d.token);
        QCOMPARE(h.estado, 400);
        QCOMPARE(
            h.objeto(),
            (QJsonObject{{"statusCode", "409"}, {"error", "Duplicate"}, {"message", "The resource already exists"}}));

        // Pictures are public: the read carries neither key nor token. The type given at upload
        // comes back with the bytes.
        h = llamar("GET", "/storage/v1/object/public/imagenes/" + ruta, {}, {{"apikey", {}}});
        QCOMPARE(h.estado, 200);
        QCOMPARE(h.cuerpo, bytes);
        QCOMPARE(h.cabecera("Content-Type"), QByteArray("image/webp"));
        h = llamar("GET", "/storage/v1/object/public/imagenes/" + d.negocio + "/nada.webp");
        QCOMPARE(h.estado, 400);
        QCOMPARE(h.objeto().value("statusCode").toString(), QStringLiteral("404"));

        // Paths outside the bucket or outside the caller's business.
        // A literal ".." may already be resolved by the HTTP stack; either way it lands nowhere.
        h = subirObjeto(d.negocio + "/../" + otro.negocio + "/x.webp", d.token);
        QCOMPARE(h.estado, 400);
        QVERIFY(h.objeto().value("statusCode").toString() == "400"
                || h.objeto().value("statusCode").toString() == "403");
        QCOMPARE(llamar("GET", "/storage/v1/object/public/imagenes/" + otro.negocio + "/x.webp").estado, 400);
        for (const QString& mala :
             {d.negocio + "/../" + otro.negocio + "/x.webp", d.negocio + "/%2E%2E/x.webp", d.negocio + "//x.webp",
              d.negocio + "/a%5Cb.webp", d.negocio + "/./x.webp", d.negocio + "/a%0Ab"}) {
            // Sent through the raw socket so that the path arrives as written. The list has dot
            // segments plain and encoded, an empty segment, a backslash and a line break; each
            // must be refused as a key, before any question of rights.
            h = crudo("POST", "/storage/v1/object/imagenes/" + mala.toUtf8(), d.token, bytes);
            QCOMPARE(h.estado, 400);
            QCOMPARE(h.objeto().value("error").toString(), QStringLiteral("InvalidKey"));
        }
        // Climbs out of the bucket towards the backend's own settings file. Both the raw and the
        // encoded form must be refused, and the body is searched for a word that the file would
        // contain.
        h = crudo("GET", "/storage/v1/object/public/imagenes/../../pasarela.ini", d.token);
        QCOMPARE(h.estado, 400);
        QVERIFY(!h.cuerpo.contains("clave"));
        h = llamar("GET", "/storage/v1/object/public/imagenes/%2E%2E/%2E%2E/pasarela.ini");
        QCOMPARE(h.estado, 400);
        QVERIFY(!h.cuerpo.contains("clave"));
        // The path is well formed but begins with another business's id. This is a question of
        // rights and answers 403 in the body, as does an upload without a login.
        h = subirObjeto(otro.negocio + "/logo/logo-1.webp", d.token);
        QCOMPARE(h.objeto().value("statusCode").toString(), QStringLiteral("403"));
        h = llamar("POST", "/storage/v1/object/imagenes/" + d.negocio + "/x.webp", bytes);
        QCOMPARE(h.objeto().value("statusCode").toString(), QStringLiteral("403"));
        h = llamar("POST", "/storage/v1/object/otro/" + d.negocio + "/x.webp", bytes, {portador(d.token)});
        QCOMPARE(h.objeto().value("error").toString(), QStringLiteral("Bucket not found"));

        // Removal: only the caller's own objects go; a bad list removes nothing.
        QCOMPARE(subirObjeto(otro.negocio + "/logo/logo-1.webp", otro.token).estado, 200);
        // One bad entry spoils the whole list. The good picture named beside it must still be
        // there, so the list is checked before the first removal.
        h = llamar("DELETE", "/storage/v1/object/imagenes", js({{"prefixes", QJsonArray{ruta, "../x"}}}),
                   {portador(d.token)});
        QCOMPARE(h.estado, 400);
        QCOMPARE(llamar("GET", "/storage/v1/object/public/imagenes/" + ruta).estado, 200);
        h = llamar("DELETE", "/storage/v1/object/imagenes", "{\"prefixes\": 3}", {portador(d.token)});
        QCOMPARE(h.estado, 400);
        // Three well-formed paths: his own, another business's and one that does not exist. The
        // call succeeds and names only what was removed, so the caller is not told about the other
        // two.
        h = llamar("DELETE", "/storage/v1/object/imagenes",
                   js({{"prefixes", QJsonArray{ruta, otro.negocio + "/logo/logo-1.webp", d.negocio + "/no-hay.webp"}}}),
                   {portador(d.token)});
        QCOMPARE(h.estado, 200);
        QCOMPARE(h.lista().size(), 1);
        QCOMPARE(h.lista().at(0).toObject().value("name").toString(), ruta);
        QCOMPARE(llamar("GET", "/storage/v1/object/public/imagenes/" + ruta).estado, 400);
        QCOMPARE(llamar("GET", "/storage/v1/object/public/imagenes/" + otro.negocio + "/logo/logo-1.webp").estado, 200);
    }

    void eliminarCuenta()
    {
        const Cuenta d = dueno();
        const Cuenta v = vendedor(d);
        // A second business with a product, to show that the deletion stops at the borders of the
        // first.
        const Cuenta vecino = dueno();
        QCOMPARE(subir(d.token, {fila(d.negocio, "producto", "p1", {})}).estado, 201);
        QCOMPARE(subir(vecino.token, {fila(vecino.negocio, "producto", "p1", {})}).estado, 201);
        const QString ruta = d.negocio + "/logo/logo-1.webp";
        QCOMPARE(llamar("POST", "/storage/v1/object/imagenes/" + ruta, "x", {portador(d.token)}).estado, 200);

        // A seller cannot delete the business, and the row count shows that nothing was removed
        // before the refusal.
        Http h = llamar("POST", "/functions/v1/eliminar-cuenta", "{}", {portador(v.token)});
        QCOMPARE(h.estado, 403);
        QCOMPARE(filasDe(d.negocio), 1);

        h = llamar("POST", "/functions/v1/eliminar-cuenta", "{}", {portador(d.token)});
        QCOMPARE(h.estado, 200);
        QCOMPARE(filasDe(d.negocio), 0);
        QCOMPARE(comoServicio("GET", "/rest/v1/negocios?select=id&id=eq." + cod(d.negocio)).lista().size(), 0);
        QCOMPARE(comoServicio("GET", "/rest/v1/miembros?select=id&negocio_id=eq." + cod(d.negocio)).lista().size(), 0);
        // The seller's login goes with the business as well, not only his membership.
        QVERIFY(entrar(d.email, d.clave).token.isEmpty());
        QVERIFY(entrar(v.email, v.clave).token.isEmpty());
        // The owner's token is still correctly signed and not expired, so it passes the signature
        // check. What is missing is the user it names.
        QCOMPARE(llamar("GET", "/auth/v1/user", {}, {portador(d.token)}).objeto().value("error_code").toString(),
                 QStringLiteral("user_not_found"));
        QCOMPARE(llamar("GET", "/storage/v1/object/public/imagenes/" + ruta).estado, 400);
        QCOMPARE(filasDe(vecino.negocio), 1);
        // Nothing left to delete: the call is refused.
        QCOMPARE(llamar("POST", "/functions/v1/eliminar-cuenta", "{}", {portador(d.token)}).estado, 403);
    }

    void interruptores()
    {
        const Cuenta d = dueno();
        QCOMPARE(
            control("POST", "falla",
                    {{"prefijo", "/functions/v1/reportar"}, {"estado", 500}, {"cuerpo", "{\"error\":\"Se cayó\"}"}})
                .estado,
            200);
        // Two failures whose prefixes overlap. The shorter one covers all functions and also asks
        // for the relay header, which must not appear on answers made from the longer one.
        QCOMPARE(control("POST", "falla",
                         {{"prefijo", "/functions/v1/"},
                          {"estado", 503},
                          {"cuerpo", "caído"},
                          {"tipo", "text/plain"},
                          {"relay", true}})
                     .estado,
                 200);
        const QByteArray reporte = js({{"mensaje", "hola mundo"}, {"plataforma", "x"}, {"version", "1"}});
        Http h = llamar("POST", "/functions/v1/reportar", reporte, {portador(d.token)});
        QCOMPARE(h.estado, 500); // the longest prefix wins
        QCOMPARE(h.objeto().value("error").toString(), QStringLiteral("Se cayó"));
        QVERIFY(h.cabecera("x-relay-error").isEmpty());
        h = llamar("POST", "/functions/v1/avisar-venta", "{}", {portador(d.token)});
        QCOMPARE(h.estado, 503);
        QCOMPARE(h.cuerpo, QByteArray("caído"));
        QCOMPARE(h.cabecera("x-relay-error"), QByteArray("true"));
        QVERIFY(h.cabecera("Content-Type").startsWith("text/plain"));
        // The canned answer takes the place of the function: although the report was well formed,
        // it was not stored.
        QCOMPARE(comoServicio("GET", "/rest/v1/reportes?select=id&usuario_id=eq." + d.uid).lista().size(), 0);

        // A delay past the client's limit: the client gives up; the gateway stays well.
        QCOMPARE(control("POST", "falla", {{"prefijo", "/rest/v1/"}, {"retraso_ms", 400}}).estado, 200);
        // A limit of 100 ms against a delay of 400 ms. The client stops by itself and so has no
        // status at all, which tells this case from an answer with an error.
        h = llamar("GET", "/rest/v1/registros?select=id", {}, {portador(d.token)}, 100);
        QCOMPARE(h.error, QNetworkReply::OperationCanceledError);
        QCOMPARE(h.estado, 0);

        QCOMPARE(control("DELETE", "falla").estado, 200);
        // The same report that got the canned 500 is accepted once the failures are cleared, so
        // nothing of them lingers.
        QCOMPARE(llamar("POST", "/functions/v1/reportar", reporte, {portador(d.token)}).estado, 200);
        h = llamar("GET", "/rest/v1/registros?select=id", {}, {portador(d.token)});
        QCOMPARE(h.estado, 200);

        // No prefix, a prefix without a leading slash, a status that HTTP does not have, and a
        // prefix with nothing to do.
        for (const QJsonObject& malo :
             {QJsonObject{{"estado", 500}}, QJsonObject{{"prefijo", "sin-barra"}, {"estado", 500}},
              QJsonObject{{"prefijo", "/x"}, {"estado", 42}}, QJsonObject{{"prefijo", "/x"}}})
            QCOMPARE(control("POST", "falla", malo).estado, 400);
        QCOMPARE(control("POST", "nada").estado, 404);
    }

    // Clients that give up while PostgREST is still busy with their requests (held here by a lock that
    // another session keeps on the table): their answers arrive after their sockets are gone, and the
    // gateway drops them and goes on serving.
    void unClienteQueCuelgaNoTumbaLaPasarela()
    {
        const Cuenta d = dueno();
        QCOMPARE(subir(d.token, {fila(d.negocio, "producto", "p1", {{"id", "p1"}})}).estado, 201);
        QProcess cerrojo;
        cerrojo.start("psql", argumentosPsql());
        QVERIFY(cerrojo.waitForStarted());
        // A full lock on the table, so that even plain reads wait. It is held until the commit
        // further down.
        cerrojo.write("begin;\nlock table public.registros in access exclusive mode;\nselect 'cerrado';\n");
        QByteArray salida;
        while (!salida.contains("cerrado") && cerrojo.waitForReadyRead(20000))
            salida += cerrojo.readAllStandardOutput();
        QVERIFY(salida.contains("cerrado"));

        QList<QNetworkReply*> colgadas;
        for (int i = 0; i < 9; ++i) {
            QNetworkRequest req(QUrl(_url + "/rest/v1/registros?select=id"));
            req.setRawHeader("apikey", _clave);
            req.setRawHeader("Authorization", "Bearer " + d.token);
            colgadas.append(_red.get(req));
        }
        // They are through the gateway once PostgREST waits on the lock for them.
        QTRY_VERIFY_WITH_TIMEOUT(
            sql("select count(*) from pg_stat_activity where wait_event_type = 'Lock'").toInt() > 0, 20000);
        // The client closes its side while PostgREST is still waiting, so the answers will find no
        // one to take them.
        for (QNetworkReply* r : colgadas) {
            r->abort();
            r->deleteLater();
        }
        // Two round trips through the gateway: it has seen the hang-ups before PostgREST answers.
        QCOMPARE(llamar("GET", "/nada").estado, 404);
        QCOMPARE(llamar("GET", "/nada").estado, 404);
        // Releasing the lock lets the waiting reads finish, and their answers now reach the
        // gateway. The wait after it makes sure that they are done before the gateway is tested
        // again.
        cerrojo.write("commit;\n\\q\n");
        QVERIFY(cerrojo.waitForFinished(20000));
        QTRY_COMPARE_WITH_TIMEOUT(sql("select count(*) from pg_stat_activity where wait_event_type = 'Lock'").toInt(),
                                  0, 20000);

        for (int i = 0; i < 3; ++i) {
            const Http h = llamar("GET", "/rest/v1/registros?select=id", {}, {portador(d.token)});
            QCOMPARE(h.estado, 200);
            QCOMPARE(h.lista().size(), 1);
        }
        // A sign-in uses the gateway's own session with the database, which the reads through
        // PostgREST do not touch.
        QCOMPARE(entrar(d.email, d.clave).uid, d.uid);
    }

    // The gateway holds no more of a request's head than a real request needs (the app's longest query
    // string is some 10 KiB): a request line past 32 KiB is answered 414 and a header block past 32 KiB 431,
    // as soon as they pass the limit and whether or not they ever end; a head within both is served.
    void cabezaDePeticionAcotada_data()
    {
        QTest::addColumn<QByteArray>("linea");     // the request line's target
        QTest::addColumn<QByteArray>("cabeceras"); // header lines after the key's
        QTest::addColumn<bool>("termina");         // the head ends
        QTest::addColumn<int>("estado");
        const QByteArray ruta = "/nada?relleno=";
        // Header lines of about 1 KB each. No single one is near the limit, so the rows built from
        // them test the sum.
        auto lineas = [](int cuantas) {
            QByteArray todas;
            for (int i = 0; i < cuantas; ++i)
                todas += "X-Relleno-" + QByteArray::number(i) + ": " + QByteArray(1000, 'b') + "\r\n";
            return todas;
        };
        // The rows come on both sides of 32 KiB. Those that never end show that the limit acts on
        // what has arrived and does not wait for the end of the line; those of about 30 KiB are
        // under it and reach the ordinary 404.
        QTest::newRow("línea de 1 MB") << ruta + QByteArray(1 << 20, 'a') << QByteArray() << true << 414;
        QTest::newRow("línea que no termina") << ruta + QByteArray(64 * 1024, 'a') << QByteArray() << false << 414;
        QTest::newRow("línea de 30 KiB") << ruta + QByteArray(30 * 1024, 'a') << QByteArray() << true << 404;
        QTest::newRow("cabecera de 1 MB") << ruta << "X-Relleno: " + QByteArray(1 << 20, 'b') + "\r\n" << true << 431;
        QTest::newRow("mil cabeceras de 1 KB") << ruta << lineas(1000) << true << 431;
        QTest::newRow("cabecera que no termina") << ruta << "X-Relleno: " + QByteArray(64 * 1024, 'b') << false << 431;
        QTest::newRow("30 cabeceras de 1 KB") << ruta << lineas(30) << true << 404;
    }
    void cabezaDePeticionAcotada()
    {
        QFETCH(QByteArray, linea);
        QFETCH(QByteArray, cabeceras);
        QFETCH(bool, termina);
        QFETCH(int, estado);
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(QUrl(_url).port()));
        QVERIFY(s.waitForConnected(5000));
        // For the request line that never ends nothing follows the target, not even the HTTP
        // version. In the other rows the line is completed and the headers come after it.
        s.write("GET " + linea + (cabeceras.isEmpty() && !termina ? QByteArray() : " HTTP/1.1\r\n"));
        if (!cabeceras.isEmpty() || termina)
            s.write("Host: 127.0.0.1\r\napikey: " + _clave + "\r\n" + cabeceras + (termina ? "\r\n" : ""));
        const Http h = respuestaCruda(s);
        QCOMPARE(h.estado, estado);
        if (estado != 404) {
            QCOMPARE(h.objeto().value("message").toString(),
                     QString::fromLatin1(estado == 414 ? "URI Too Long" : "Request Header Fields Too Large"));
            // Then the gateway ends its side; what the client still sends is dropped unread.
            s.write(QByteArray(256 * 1024, 'c'));
            // Reads until the gateway has closed. Whatever arrives must be empty: the 256 KiB sent
            // after the refusal get no second answer.
            while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(5000))
                QCOMPARE(s.readAll(), QByteArray());
            QCOMPARE(s.state(), QAbstractSocket::UnconnectedState);
        }
        // And it goes on serving.
        QCOMPARE(llamar("GET", "/nada").estado, 404);
    }

    // The database keeps every write it acknowledged when it is killed outright and started again on the
    // same folder: the local backend runs with PostgreSQL's durable settings, as a hosted one does.
    void loConfirmadoSobreviveALaCaida()
    {
        for (const char* ajuste : {"fsync", "synchronous_commit", "full_page_writes"})
            QCOMPARE(sql(QStringLiteral("show %1").arg(QLatin1String(ajuste))), QStringLiteral("on"));
        const Cuenta d = dueno();
        QVERIFY(!d.token.isEmpty());
        const int n = 200;
        // 200 separate requests, each one acknowledged before the next is sent. Every one of them
        // is a promise that the count after the restart has to find.
        for (int i = 0; i < n; ++i) {
            const QString id = QStringLiteral("t%1").arg(i, 3, 10, QLatin1Char('0'));
            QVERIFY(escrito(subir(d.token, {fila(d.negocio, "tarea", id, {{"id", id}})})));
        }

        // The postmaster, killed at once after the last answer.
        QFile pidArchivo(_carpeta + "/pg/data/postmaster.pid");
        // The first line of postmaster.pid is the process id of the main server process.
        QVERIFY(pidArchivo.open(QIODevice::ReadOnly));
        const pid_t pid = pid_t(pidArchivo.readLine().trimmed().toInt());
        pidArchivo.close();
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid, SIGKILL), 0);
        // Signal 0 sends nothing and only asks whether the process exists. The start must not be
        // tried while the old one is still there.
        QTRY_VERIFY_WITH_TIMEOUT(::kill(pid, 0) != 0, 20000);
        // Its children end once they see it gone; until then the old shared memory keeps a new one out.
        const QStringList arranque{"start", "-w",
                                   "-t",    "60",
                                   "-l",    _carpeta + "/pg/log",
                                   "-o",    "-k " + _pgHost + " -p " + _pgPuerto + " -c listen_addresses=''"};
        bool arrancado = false;
        // A start may fail while the old children are still ending, so it is tried up to 100 times
        // with 200 ms between the tries.
        for (int intento = 0; intento < 100 && !arrancado; ++intento) {
            arrancado = pgCtl(arranque);
            if (!arrancado)
                QTest::qWait(200);
        }
        QVERIFY(arrancado);

        // Counted directly in the database, because PostgREST may not have reconnected yet.
        QCOMPARE(
            sql(QStringLiteral("select count(*) from only public.registros where negocio_id = '%1'").arg(d.negocio)),
            QString::number(n));
        // PostgREST reconnects on its own; the tests after this one need it back.
        QTRY_COMPARE_WITH_TIMEOUT(llamar("GET", "/rest/v1/registros?select=id", {}, {portador(d.token)}).estado, 200,
                                  30000);
        QCOMPARE(entrar(d.email, d.clave).uid, d.uid);
    }

    // Postgres restarts under a running gateway: the gateway's next database work reconnects, as PostgREST
    // does, instead of failing until the gateway itself is restarted.
    void laPasarelaReconectaTrasReiniciarPostgres()
    {
        const Cuenta d = dueno();
        QVERIFY(!d.token.isEmpty());
        // A fast restart ends the open sessions instead of waiting for them, so the gateway's
        // connection is certainly cut.
        QVERIFY(pgCtl({"restart", "-m", "fast", "-w", "-t", "60", "-l", _carpeta + "/pg/log"}));

        // The first request after the restart must succeed by itself: there is no second try here,
        // unlike with PostgREST further down.
        const Cuenta otra = entrar(d.email, d.clave);
        QCOMPARE(otra.uid, d.uid);
        QCOMPARE(llamar("GET", "/auth/v1/user", {}, {portador(otra.token)}).estado, 200);
        QCOMPARE(
            llamar("POST", "/auth/v1/token?grant_type=refresh_token", js({{"refresh_token", otra.refresh}})).estado,
            200);
        // PostgREST reconnects on its own; the tests after this one need it back.
        QTRY_COMPARE_WITH_TIMEOUT(llamar("GET", "/rest/v1/registros?select=id", {}, {portador(d.token)}).estado, 200,
                                  30000);
    }

    // Postgres ends the gateway's idle session (an administrator, a restart): the next request reconnects
    // and is served, a sign-in as much as a function call.
    void laPasarelaReconectaTrasPerderSuSesion()
    {
        const Cuenta d = dueno();
        QVERIFY(!d.token.isEmpty());
        const QStringList antes = sesionesPasarela();
        // The gateway works with a single session, so ending this one leaves it with none.
        QCOMPARE(antes.size(), 1);
        QVERIFY(terminarSesion(antes.front()));

        const Cuenta otra = entrar(d.email, d.clave);
        QCOMPARE(otra.uid, d.uid);
        // The session is the new one that the sign-in has just opened. If there were none,
        // value(0) would give an empty text and terminarSesion() would give false.
        QVERIFY(terminarSesion(sesionesPasarela().value(0)));
        const QString mensaje = QStringLiteral("Tras perder la sesión %1").arg(QUuid::createUuid().toString());
        const Http h = llamar("POST", "/functions/v1/reportar",
                              js({{"mensaje", mensaje}, {"plataforma", "linux"}, {"version", "1"}}),
                              {portador(otra.token)});
        QCOMPARE(h.estado, 200);
        // One row, so the reconnection neither lost the report nor stored it twice.
        QCOMPARE(sql(QStringLiteral("select count(*) from public.reportes where mensaje = '%1'").arg(mensaje)),
                 QStringLiteral("1"));
        QCOMPARE(llamar("GET", "/auth/v1/user", {}, {portador(otra.token)}).estado, 200);
    }

    // The session is ended while the gateway's statement waits on a lock: the server's only answer is that
    // it is ending the session, so the statement did not commit, and it is sent once more on a new
    // connection; the report is stored once.
    void unaSentenciaCortadaSeEnviaOtraVez()
    {
        const Cuenta d = dueno();
        QProcess cerrojo;
        // The insert of the report has to wait for this lock, which gives the test time to find
        // and end the session in the middle of the statement.
        QVERIFY(cerrar(cerrojo, QStringLiteral("public.reportes")));
        const QString mensaje = QStringLiteral("Cortado a medias %1").arg(QUuid::createUuid().toString());
        QNetworkReply* r = enviarSinEsperar(QStringLiteral("/functions/v1/reportar"),
                                            js({{"mensaje", mensaje}, {"plataforma", "linux"}, {"version", "1"}}),
                                            d.token);
        QTRY_COMPARE_WITH_TIMEOUT(sesionesPasarela(true).size(), 1, 20000);
        // The pid is kept so that the wait below can tell the new session from the old one. Both
        // look alike in the list.
        const QString primera = sesionesPasarela(true).front();
        QVERIFY(terminarSesion(primera));
        // Sent again: the gateway's new session waits on the same lock.
        QTRY_VERIFY_WITH_TIMEOUT(sesionesPasarela(true).size() == 1 && sesionesPasarela(true).front() != primera,
                                 20000);
        // The caller has heard nothing of the cut. He gets his 200 only when the lock is gone and
        // the second sending has gone through.
        QVERIFY(!r->isFinished());
        QVERIFY(soltar(cerrojo));
        QTRY_VERIFY_WITH_TIMEOUT(r->isFinished(), 20000);
        QCOMPARE(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        r->deleteLater();
        QCOMPARE(sql(QStringLiteral("select count(*) from public.reportes where mensaje = '%1'").arg(mensaje)),
                 QStringLiteral("1"));
    }

    // The session ends after the statement committed but before its answer arrived (here: its commit
    // waits for a standby that never comes, and is ended there; the server then closes without a word;
    // the local backend runs with synchronous_commit off, which the gateway's own role turns on here).
    // The gateway cannot tell whether it was applied, so it does not send it again: the report is stored
    // once, and the caller is told the call failed rather than have it stored twice.
    void unaSentenciaQuePudoAplicarseNoSeRepite()
    {
        const Cuenta d = dueno();
        struct Espera {
            // A local struct has no access to the test object, so it keeps a pointer to it for
            // running SQL.
            TstBackendLocal* t;
            bool puesta = false;
            // The role's setting is changed while no standby is awaited, or that change would wait too.
            void poner(const QString& valor)
            {
                if (!valor.isEmpty())
                    t->sql(QStringLiteral("alter role postgres set synchronous_commit = on"));
                // The empty name means that no standby is awaited. The setting is global and takes
                // effect with the reload, without restarting the server.
                t->sql(QStringLiteral("alter system set synchronous_standby_names = '%1'").arg(valor));
                t->sql(QStringLiteral("select pg_reload_conf()"));
                if (valor.isEmpty())
                    t->sql(QStringLiteral("alter role postgres reset synchronous_commit"));
            }
            ~Espera()
            {
                // If a check fails, the test returns at once. This then takes the setting back,
                // since otherwise later commits that wait for a standby would hang in the tests
                // that follow.
                if (puesta)
                    poner(QString());
            }
        } espera{this};
        espera.poner(QStringLiteral("nadie"));
        espera.puesta = true;
        // Its next session starts with the role's setting.
        QVERIFY(terminarSesion(sesionesPasarela().value(0)));
        // Makes the gateway open its new session before the report is sent, so that the session
        // found waiting below is one that has the changed setting.
        QCOMPARE(llamar("GET", "/auth/v1/user", {}, {portador(d.token)}).estado, 200);
        const QString mensaje = QStringLiteral("Confirmado sin respuesta %1").arg(QUuid::createUuid().toString());
        QNetworkReply* r = enviarSinEsperar(QStringLiteral("/functions/v1/reportar"),
                                            js({{"mensaje", mensaje}, {"plataforma", "linux"}, {"version", "1"}}),
                                            d.token);
        // SyncRep is the state of a session that has committed on its own side and waits for the
        // standby's confirmation, which is precisely the moment the test needs.
        const QString enEspera = QStringLiteral(
            "select string_agg(pid::text, ',') from pg_stat_activity "
            "where application_name = 'tendalia_pasarela' and wait_event = 'SyncRep'");
        QTRY_VERIFY_WITH_TIMEOUT(!sql(enEspera).isEmpty(), 20000);
        QVERIFY(terminarSesion(sql(enEspera)));
        // Either the gateway has given up and answered, or it has sent the statement again and
        // that one waits too. Both end this wait, and the count below tells them apart: a second
        // sending would make it 2.
        QTRY_VERIFY_WITH_TIMEOUT(r->isFinished() || !sql(enEspera).isEmpty(), 20000);
        // Taken back before the last waits, so that nothing in the gateway can still hang on the
        // missing standby. Clearing the flag keeps the destructor from doing it again.
        espera.poner(QString());
        espera.puesta = false;
        QTRY_VERIFY_WITH_TIMEOUT(r->isFinished(), 20000);
        QCOMPARE(sql(QStringLiteral("select count(*) from public.reportes where mensaje = '%1'").arg(mensaje)),
                 QStringLiteral("1"));
        // The report is stored although the caller is told 500. An error of this kind therefore
        // does not mean that nothing happened.
        QCOMPARE(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 500);
        r->deleteLater();
        // The next call is served on a new connection.
        const QString otro = mensaje + QStringLiteral(" y luego");
        QCOMPARE(llamar("POST", "/functions/v1/reportar",
                        js({{"mensaje", otro}, {"plataforma", "linux"}, {"version", "1"}}), {portador(d.token)})
                     .estado,
                 200);
    }

    // A sign-in's transaction loses its session half way: it answers 500 and leaves nothing behind (the
    // session row made before the cut is gone with the transaction, and the rest never runs on a new
    // connection on its own); the next sign-in goes through.
    void unaTransaccionCortadaNoDejaNada()
    {
        const Cuenta d = dueno();
        const QString sesiones = QStringLiteral("select count(*) from auth.sessions where user_id = '%1'").arg(d.uid);
        // The count before the attempt. dueno() has already left a session behind, so it is not 0
        // and only the difference means anything.
        const QString antes = sql(sesiones);
        QProcess cerrojo;
        // The sign-in can still write its session row and stops at the refresh token. That places
        // the cut in the middle of the transaction.
        QVERIFY(cerrar(cerrojo, QStringLiteral("auth.refresh_tokens")));
        QNetworkReply* r = enviarSinEsperar(QStringLiteral("/auth/v1/token?grant_type=password"),
                                            js({{"email", d.email}, {"password", d.clave}}));
        QTRY_COMPARE_WITH_TIMEOUT(sesionesPasarela(true).size(), 1, 20000);
        QVERIFY(terminarSesion(sesionesPasarela(true).front()));
        // The lock is still held, so the request can end only because the gateway gave up. Had it
        // started again on a new connection, it would be waiting here as before.
        QTRY_VERIFY_WITH_TIMEOUT(r->isFinished(), 20000);
        QCOMPARE(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 500);
        r->deleteLater();
        QVERIFY(soltar(cerrojo));
        QCOMPARE(sql(sesiones), antes);
        QCOMPARE(entrar(d.email, d.clave).uid, d.uid);
        // One more session than at the start: that of the successful sign-in, and none from the
        // one that was cut.
        QCOMPARE(sql(sesiones).toInt(), antes.toInt() + 1);
    }
};

QTEST_GUILESS_MAIN(TstBackendLocal)
#include "tst_backend_local.moc"
