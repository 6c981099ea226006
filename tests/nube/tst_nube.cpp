// The client against the real local backend (gateway, PostgREST 12, Postgres 15 with row-level
// security), started once per run by the CTest fixture and named by TENDALIA_NUBE_INI. Every test makes
// its own users and businesses, so the programs that share the backend never see each other's rows.

#include "entorno_prueba.h"
#include "backend_prueba.h"
#include "nube/cliente.h"
#include "nube/nube.h"
#include "base/rutas.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <set>

using prueba::backend;
using prueba::claveBuena;
using prueba::control;
using prueba::Dueno;
using prueba::duenoNuevo;
using prueba::esperar;
using prueba::falla;
using prueba::puertoCerrado;

namespace {

QString textoDe(const JsonValor& v) { return textoJson(v); }

// Registering an address the backend already knows is refused, as the `correo ya registrado` row
// checks, so tests that register ask here for a fresh one.
QString correoNuevo() { return prueba::correoNuevo("nube"); }

// Stands for "no failure" in `errorDeFuncion`, so that a call that answered can't be confused with
// one that failed with an empty message. Tests compare against it before they look at the wording.
const QString noFallo = QStringLiteral("(la función respondió)");

// What a function's failure tells the user, or `noFallo` when the call answered.
QString errorDeFuncion(const QString& nombre, const QByteArray& cuerpo = "{}")
{
    // Only NubeError becomes text. Any other exception passes through to the calling test, so a
    // failure of the wrong type is not mistaken for a message meant for the user.
    try {
        esperar(Nube::funcion(nombre, cuerpo));
    } catch (const NubeError& e) {
        return e.mensaje;
    }
    return noFallo;
}

// The segments of a JWT use the URL alphabet (`-` and `_` for `+` and `/`) and carry no `=`
// padding. The signature is computed over this exact text, so ordinary Base64 would give a token
// the backend refuses.
QByteArray b64url(const QByteArray& b)
{
    return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Takes the middle of the three dot-separated segments and decodes it without checking the
// signature. `value(1)` gives empty bytes when there is no dot, so a malformed token ends as an
// empty object rather than an out-of-range access.
QJsonObject cargaDe(const QString& token)
{
    const QByteArray parte = token.toUtf8().split('.').value(1);
    return QJsonDocument::fromJson(QByteArray::fromBase64(parte, QByteArray::Base64UrlEncoding)).object();
}

// The same user's token, expired a minute ago, signed as the backend signs its own.
QString tokenVencido(const QString& token)
{
    // The other claims stay as the backend wrote them, so the new token names the same user and
    // differs only in its times and signature.
    QJsonObject carga = cargaDe(token);
    // With a clock of 10000, `iat` becomes 6400 and `exp` 9940: a token that lived 3540 seconds
    // and ended 60 seconds ago. Both times move, so it is not issued after its own expiry.
    const qint64 ahora = QDateTime::currentSecsSinceEpoch();
    carga.insert(u"iat", double(ahora - 3600));
    carga.insert(u"exp", double(ahora - 60));
    // `datos` is both what gets signed and what gets sent. Serializing the payload a second time
    // for either use could change a byte and break the signature.
    const QByteArray datos = b64url(R"({"alg":"HS256","typ":"JWT"})") + '.'
                           + b64url(QJsonDocument(carga).toJson(QJsonDocument::Compact));
    return QString::fromLatin1(
        datos + '.' + b64url(QMessageAuthenticationCode::hash(datos, backend().jwtSecret, QCryptographicHash::Sha256)));
}

// Writes a session in the stored form the client reads at its start. Tests put the result in the
// preferences and call `iniciarNube` to begin with a session of their choosing, such as an expired
// one.
QString cadenaSesion(const SesionNube& s)
{
    QJsonObject u{{QStringLiteral("id"), s.usuario.id}, {QStringLiteral("email"), s.usuario.email}};
    QJsonObject o{{QStringLiteral("access_token"), s.tokenAcceso},
                  {QStringLiteral("refresh_token"), s.tokenRenovacion},
                  {QStringLiteral("expires_at"), double(s.venceEn)},
                  {QStringLiteral("user"), u}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Rows of `registros` for the business, one per id, with `datos` {"n": position}.
QByteArray filasDe(const QString& negocio, const QStringList& ids)
{
    // The ids of one call must differ: `tipo` is the same in each row, so a repeated id would
    // repeat the conflict key, and Postgres refuses an upsert that touches the same row twice.
    EscritorJson w;
    w.inicioLista();
    for (int i = 0; i < ids.size(); ++i) {
        w.inicioObjeto();
        w.par("negocio_id", negocio);
        w.par("tipo", "cliente");
        w.par("id", ids[i]);
        w.clave("datos");
        w.inicioObjeto();
        // The position ties a row to its place in the list: for `valores`, "simple" gets 0, "a,b"
        // gets 1 and "a" gets 2. `filtros` reads it back to prove it found the right row.
        w.parEntero("n", i);
        w.finObjeto();
        w.clave("vendedor_id");
        w.nulo();
        w.finObjeto();
    }
    w.finLista();
    return w.resultado();
}

// Gives a set because the queries compared this way ask for no order. Repeated ids collapse into
// one, so a test that cares about the number of rows must check `cantidad()` as well.
std::set<QString> idsDe(const RespuestaDb& r)
{
    std::set<QString> s;
    for (rapidjson::SizeType i = 0; i < r.cantidad(); ++i)
        s.insert(textoDe(r[i]["id"]));
    return s;
}

// Filter values that a wrong encoding or quoting would turn into another value. Each has a neighbour
// that such a mistake would select instead ("1+1" read as "1 1", a comma list read as two values, …).
const QStringList valores = {
    QStringLiteral("simple"),
    QStringLiteral("a,b"),
    QStringLiteral("a"),
    QStringLiteral("b"),
    QStringLiteral("dice \"hola\""),
    QStringLiteral("barra\\final\\"),
    QStringLiteral("barra\\\"mixta"),
    QStringLiteral("1+1"),
    QStringLiteral("1 1"),
    QStringLiteral(" con espacios "),
    QStringLiteral("con espacios"),
    QStringLiteral("(paréntesis)"),
    QStringLiteral("paréntesis"),
    QStringLiteral("ñandú €"),
    QStringLiteral("punto.y:dos"),
    QStringLiteral("%2B"),
    QStringLiteral("&x=1#?"),
    QStringLiteral("null"),
    QStringLiteral("*"),
    QStringLiteral("in.(a,b)"),
};

} // namespace

// The database, security and storage tests mostly use the two owners' own clients, while those on
// functions and sessions restart the global Nube. The slots run in declaration order and share the
// rows made in `initTestCase`, so a test that changes those rows has to fit the ones after it.
class TstNube : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> _entorno;
    // Two owners of separate businesses, made once for the whole run. Their clients are held here,
    // apart from Nube, so they stay signed in while the tests forget and restart it.
    Dueno _a;
    Dueno _b;

    // Acts as a restart of the program: the old client is dropped and a new one started, while the
    // preferences stay, so a saved session is picked up again. A failed QVERIFY in here returns
    // only from this helper, and the calling test runs on.
    void iniciarNube(const QString& url = backend().url)
    {
        Nube::olvidar();
        esperar(Nube::iniciar(url, backend().clave));
        QVERIFY(Nube::lista());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // When this fails, Qt Test runs none of the test functions, so a missing backend shows up
        // as one clear message instead of a failure in each test.
        QVERIFY2(prueba::leerBackend(), "TENDALIA_NUBE_INI: este programa corre con el backend local");

        _entorno = std::make_unique<EntornoPrueba>();
        _a = duenoNuevo(QStringLiteral("Negocio A"));
        _b = duenoNuevo(QStringLiteral("Negocio B"));
        // Gives A one row for each entry of `valores`, 20 in all. Later tests compare counts with
        // `valores.size()`, so rows added to this business must be removed again.
        esperar(_a.cliente->desde(QStringLiteral("registros"))
                    .upsert(filasDe(_a.negocio, valores), QStringLiteral("negocio_id,tipo,id")));
        // B has a "simple" too. The business is part of the key, so both rows exist side by side,
        // and a leak between businesses would show up even in a search by id.
        esperar(_b.cliente->desde(QStringLiteral("registros"))
                    .upsert(filasDe(_b.negocio, {QStringLiteral("simple"), QStringLiteral("de-b")}),
                            QStringLiteral("negocio_id,tipo,id")));
    }

    // Qt Test calls this before each data row as well as before each plain test, so no row starts
    // with the client or the environment of the one before.
    void init()
    {
        Nube::olvidar();
        // The old environment has to be gone before the new one is built. The assignment alone
        // would construct the new one first and destroy the old one afterwards, letting the old
        // destructor run over what the new one had just set up.
        _entorno.reset();
        _entorno = std::make_unique<EntornoPrueba>();
    }

    // Runs after a failed test too, so a client whose renewal timer is active does not live on
    // into the next test.
    void cleanup() { Nube::olvidar(); }

    void cleanupTestCase()
    {
        _a.cliente.reset();
        _b.cliente.reset();
        _entorno.reset();
    }

    // --- Database ---------------------------------------------------------------------------------

    void filtros_data()
    {
        // The value travels in its own column. The row name is just a label in the local encoding,
        // which may not be able to show characters such as "€".
        QTest::addColumn<QString>("valor");
        for (const QString& v : valores)
            QTest::newRow(qPrintable(v)) << v;
    }

    // Sends each value twice, alone through `eq` and inside a list through `in`, because the two
    // put it in different places of the query and a mistake in quoting may affect just one of
    // them.
    void filtros()
    {
        QFETCH(QString, valor);
        ClienteNube& c = *_a.cliente;
        const RespuestaDb uno = esperar(c.desde(QStringLiteral("registros"))
                                            .select(QStringLiteral("tipo, id, datos"))
                                            .eq(QStringLiteral("negocio_id"), _a.negocio)
                                            .eq(QStringLiteral("id"), valor)
                                            .filas());
        // The whole set is compared, so an extra row fails as much as a missing one: "1+1" decoded
        // as "1 1" would bring back its neighbour's row here.
        QCOMPARE(idsDe(uno), std::set<QString>{valor});
        QCOMPARE(uno[0]["datos"]["n"].GetInt(), int(valores.indexOf(valor)));

        // The second value of the list must differ from the first, or the expected set would
        // shrink to one id. "simple" therefore takes "a" as its neighbour, and the rest take
        // "simple".
        const QString vecino = valor == u"simple" ? QStringLiteral("a") : QStringLiteral("simple");
        const RespuestaDb dos = esperar(c.desde(QStringLiteral("registros"))
                                            .select(QStringLiteral("id"))
                                            .eq(QStringLiteral("negocio_id"), _a.negocio)
                                            .in(QStringLiteral("id"), {valor, vecino})
                                            .filas());
        // For "a,b" the answer must be the rows "a,b" and "simple". Without quotes the list would
        // read as three values and return "a", "b" and "simple".
        QCOMPARE(idsDe(dos), (std::set<QString>{valor, vecino}));
    }

    void ordenRangoYCuenta()
    {
        ClienteNube& c = *_a.cliente;
        // Each of the rows has the same `tipo`, so the second order decides. Ids don't repeat
        // within a business and type, which leaves no ties, and a page can be compared with the
        // full list row by row.
        auto consulta = c.desde(QStringLiteral("registros"))
                            .select(QStringLiteral("id"))
                            .eq(QStringLiteral("negocio_id"), _a.negocio)
                            .orden(QStringLiteral("tipo"), false)
                            .orden(QStringLiteral("id"), false)
                            .contar();
        const RespuestaDb todo = esperar(consulta.filas());
        QCOMPARE(todo.cantidad(), rapidjson::SizeType(valores.size()));
        QCOMPARE(todo.total, std::optional<qint64>(valores.size()));
        QStringList esperado = valores;
        std::sort(esperado.begin(), esperado.end(), [](const QString& x, const QString& y) {
            return x.toUtf8() > y.toUtf8(); // the database's "C" order, descending
        });
        // Both ends of the range count: 3 to 6 is the four rows at positions 3, 4, 5 and 6. The
        // total still speaks of the whole filter, 20 rows, and not of the page.
        const RespuestaDb pagina = esperar(consulta.rango(3, 6).filas());
        QCOMPARE(pagina.cantidad(), rapidjson::SizeType(4));
        QCOMPARE(pagina.total, std::optional<qint64>(valores.size()));
        // A range that starts past the last row has to come back as an empty list, not as an
        // exception, so code that reads page after page can stop there.
        const RespuestaDb vacia = esperar(consulta.rango(1000, 1999).filas());
        QCOMPARE(vacia.cantidad(), rapidjson::SizeType(0));
        // The page is the same slice of the same order as the whole list.
        for (rapidjson::SizeType i = 0; i < 4; ++i)
            QCOMPARE(textoDe(pagina[i]["id"]), textoDe(todo[i + 3]["id"]));
    }

    void unaFilaYNinguna()
    {
        ClienteNube& c = *_a.cliente;
        // `unaFila` answers with the object itself, not with a list of one, hence `json()` instead
        // of an index.
        const RespuestaDb n = esperar(c.desde(QStringLiteral("negocios"))
                                          .select(QStringLiteral("catalogo_moneda, nombre"))
                                          .eq(QStringLiteral("id"), _a.negocio)
                                          .unaFila());
        QVERIFY(n.json().IsObject());
        QCOMPARE(textoDe(n.json()["nombre"]), QStringLiteral("Negocio A"));
        QVERIFY(n.json()["catalogo_moneda"].IsNull());

        // No row is an answer of the server, not a lost connection.
        try {
            // B's business exists, but row-level security hides it from A, so for this query it is
            // the same as a missing row.
            esperar(c.desde(QStringLiteral("negocios")).eq(QStringLiteral("id"), _b.negocio).unaFila());
            QFAIL("no falló");
        } catch (const ErrorConexion&) {
            QFAIL("una fila que falta no es falta de conexión");
        } catch (const ErrorHttp& e) {
            // 406 with PGRST116 is how PostgREST refuses a request for a single object when the
            // number of rows found is not one.
            QCOMPARE(e.estado, 406);
            QCOMPARE(e.codigo, QStringLiteral("PGRST116"));
        }

        // Where `unaFila` throws, `quizasUnaFila` turns zero rows into an empty optional. A's own
        // membership is found, and B's, which A may not see, gives nothing.
        const auto yo = esperar(
            c.desde(QStringLiteral("miembros")).eq(QStringLiteral("id"), _a.usuario).quizasUnaFila());
        QVERIFY(yo);
        QCOMPARE(textoDe(yo->json()["negocio_id"]), _a.negocio);
        QCOMPARE(textoDe(yo->json()["rol"]), QStringLiteral("dueno"));
        const auto otro = esperar(
            c.desde(QStringLiteral("miembros")).eq(QStringLiteral("id"), _b.usuario).quizasUnaFila());
        QVERIFY(!otro);
    }

    void actualizarUpsertYBorrar()
    {
        ClienteNube& c = *_a.cliente;
        // An update answers with the rows it changed, and the tests below read the result from
        // there. A keeps "ves" from now on, so `unaFilaYNinguna`, which expects null, has to run
        // before this one.
        const RespuestaDb cambiadas = esperar(c.desde(QStringLiteral("negocios"))
                                                  .eq(QStringLiteral("id"), _a.negocio)
                                                  .actualizar(R"({"catalogo_moneda":"ves"})"));
        QCOMPARE(cambiadas.cantidad(), rapidjson::SizeType(1));
        QCOMPARE(textoDe(cambiadas[0]["catalogo_moneda"]), QStringLiteral("ves"));
        // Another business's row is not there to change: an empty list, not an error.
        const RespuestaDb ajena = esperar(c.desde(QStringLiteral("negocios"))
                                              .eq(QStringLiteral("id"), _b.negocio)
                                              .actualizar(R"({"catalogo_moneda":"usd"})"));
        QCOMPARE(ajena.cantidad(), rapidjson::SizeType(0));
        // Read through B's own client: the empty list A received says what A may see, not whether
        // the row was left alone.
        const RespuestaDb b = esperar(_b.cliente->desde(QStringLiteral("negocios"))
                                          .select(QStringLiteral("catalogo_moneda"))
                                          .eq(QStringLiteral("id"), _b.negocio)
                                          .unaFila());
        QVERIFY(b.json()["catalogo_moneda"].IsNull());

        // An upsert replaces the row with the same three key columns, keeping the key order of `datos`.
        const QByteArray fila =
            "[{\"negocio_id\":\"" + _a.negocio.toUtf8()
            + "\",\"tipo\":\"pedido\",\"id\":\"p1\",\"datos\":{\"z\":1,\"a\":2},\"vendedor_id\":null}]";
        esperar(c.desde(QStringLiteral("registros")).upsert(fila, QStringLiteral("negocio_id,tipo,id")));
        // The same row with only `z` changed from 1 to 3. Finding a single row with a 3 afterwards
        // shows that the second upsert replaced the first instead of adding to it.
        QByteArray otra = fila;
        otra.replace("\"z\":1", "\"z\":3");
        esperar(c.desde(QStringLiteral("registros")).upsert(otra, QStringLiteral("negocio_id,tipo,id")));
        // Kept as a query and not as a result, because it is sent twice: once to see the replaced
        // row and again after the deletion to see that it is gone.
        auto pedidos = c.desde(QStringLiteral("registros"))
                           .select(QStringLiteral("id, datos"))
                           .eq(QStringLiteral("negocio_id"), _a.negocio)
                           .eq(QStringLiteral("tipo"), QStringLiteral("pedido"));
        const RespuestaDb leidas = esperar(pedidos.filas());
        QCOMPARE(leidas.cantidad(), rapidjson::SizeType(1));
        QCOMPARE(leidas[0]["datos"]["z"].GetInt(), 3);

        // Also puts the business back as it was: `renovacionVencida` counts exactly
        // `valores.size()` rows for A, and a leftover "p1" would make it one more.
        esperar(c.desde(QStringLiteral("registros"))
                    .eq(QStringLiteral("negocio_id"), _a.negocio)
                    .eq(QStringLiteral("tipo"), QStringLiteral("pedido"))
                    .in(QStringLiteral("id"), {QStringLiteral("p1")})
                    .borrar());
        QCOMPARE(esperar(pedidos.filas()).cantidad(), rapidjson::SizeType(0));

        // A database function may answer with a bare JSON value. Here the whole body is one
        // string, so it is read from `json()` and not as rows.
        const RespuestaDb slug = esperar(c.rpc(QStringLiteral("enlace_catalogo")));
        QVERIFY(slug.json().IsString());
        QVERIFY(!textoDe(slug.json()).isEmpty());
    }

    // --- Row-level security -----------------------------------------------------------------------

    void sinSesionNoSeVeNada_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::newRow("registros") << QStringLiteral("registros");
        QTest::newRow("negocios") << QStringLiteral("negocios");
        QTest::newRow("miembros") << QStringLiteral("miembros");
    }

    void sinSesionNoSeVeNada()
    {
        QFETCH(QString, tabla);
        // A client of its own, built from the address and the public key alone, so that it holds
        // no session and each request goes out as the anonymous role.
        ClienteNube anonimo(QUrl(backend().url), backend().clave);
        QVERIFY(!anonimo.sesion());
        // Either no rows or a refusal of the server; never a row of any business.
        auto ninguna = [&](QCoro::Task<RespuestaDb>&& t) {
            // Decides whether the answer gave nothing away. A lost connection counts as a failure,
            // since otherwise an unreachable backend would pass for one that protects its rows.
            try {
                return esperar(std::move(t)).cantidad() == 0;
            } catch (const ErrorConexion&) {
                return false;
            } catch (const ErrorHttp& e) {
                // 42501 is the Postgres code for insufficient privilege. It is accepted whatever
                // the HTTP status that comes with it.
                return e.estado == 401 || e.estado == 403 || e.codigo == u"42501";
            }
        };
        QVERIFY(ninguna(anonimo.desde(tabla).filas()));
        // `negocios` is the business itself and is found by its own `id`, while the other two
        // tables point to it through `negocio_id`.
        const QString deNegocio = tabla == u"negocios" ? QStringLiteral("id") : QStringLiteral("negocio_id");
        QVERIFY(ninguna(anonimo.desde(tabla).eq(deNegocio, _b.negocio).filas()));
        const QString columna = tabla == u"negocios" ? QStringLiteral("nombre") : QStringLiteral("negocio_id");
        // No filter on purpose: the change aims at whatever rows the anonymous role can reach. For
        // `negocios` the body is {"nombre":"x"}, which is why B's name is read again below.
        QVERIFY(ninguna(anonimo.desde(tabla).actualizar("{\"" + columna.toUtf8() + "\":\"x\"}")));
        const RespuestaDb b = esperar(_b.cliente->desde(QStringLiteral("negocios"))
                                          .select(QStringLiteral("nombre"))
                                          .eq(QStringLiteral("id"), _b.negocio)
                                          .unaFila());
        QCOMPARE(textoDe(b.json()["nombre"]), QStringLiteral("Negocio B"));
    }

    void miembroNoLeeOtroNegocio()
    {
        // Asks for B's rows by name first, then for everything without a filter. The second query
        // shows that the limit comes from the server and not from the filter the client happens to
        // send.
        const RespuestaDb ajenas = esperar(
            _a.cliente->desde(QStringLiteral("registros")).eq(QStringLiteral("negocio_id"), _b.negocio).filas());
        QCOMPARE(ajenas.cantidad(), rapidjson::SizeType(0));
        const RespuestaDb todas = esperar(
            _a.cliente->desde(QStringLiteral("registros")).select(QStringLiteral("negocio_id")).filas());
        // Without this lower bound, an empty answer would pass the loop below without comparing
        // anything.
        QVERIFY(todas.cantidad() >= rapidjson::SizeType(valores.size()));
        for (rapidjson::SizeType i = 0; i < todas.cantidad(); ++i)
            QCOMPARE(textoDe(todas[i]["negocio_id"]), _a.negocio);
        const RespuestaDb negocios = esperar(
            _a.cliente->desde(QStringLiteral("negocios")).select(QStringLiteral("id")).filas());
        QCOMPARE(negocios.cantidad(), rapidjson::SizeType(1));
        QCOMPARE(textoDe(negocios[0]["id"]), _a.negocio);
        // And B, with a row of the same id, still sees only its own.
        const RespuestaDb deB = esperar(
            _b.cliente->desde(QStringLiteral("registros")).select(QStringLiteral("id")).filas());
        QCOMPARE(idsDe(deB), (std::set<QString>{QStringLiteral("simple"), QStringLiteral("de-b")}));
    }

    // --- Functions --------------------------------------------------------------------------------

    void funcion_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QByteArray>("tipo");
        QTest::addColumn<bool>("relay");
        QTest::addColumn<QString>("resultado"); // "{…}" the reply, "NubeError: …", or "otro"

        const QByteArray json = "application/json; charset=utf-8";
        const QByteArray texto = "text/plain; charset=utf-8";
        // The `%1` stays in the expected text until `funcion` replaces it with the name it made up
        // for the row.
        const QString generico = QStringLiteral("NubeError: No se pudo completar (%1).");
        QTest::newRow("error con \"error\"") << 400 << QByteArray(R"({"error":"El pedido no existe."})") << json
                                             << false << QStringLiteral("NubeError: El pedido no existe.");
        // An "error" that is not a string is still shown to the user, as compact JSON.
        QTest::newRow("\"error\" que no es texto") << 403 << QByteArray(R"({"error":{"motivo":1}})") << json << false
                                                   << QStringLiteral("NubeError: {\"motivo\":1}");
        // A null "error" counts as none, and the text in "message" is not used in its place, so
        // the user gets the general sentence.
        QTest::newRow("\"error\" nulo") << 400 << QByteArray(R"({"error":null,"message":"x"})") << json << false
                                        << generico;
        QTest::newRow("otro objeto") << 500 << QByteArray(R"({"message":"Internal"})") << json << false << generico;
        QTest::newRow("texto plano") << 500 << QByteArray("falló todo") << texto << false << generico;
        // The body is the kind that gives its own message in the JSON rows. Sent as plain text it
        // must not be read as JSON, so the content type decides and not the look of the body.
        QTest::newRow("texto que parece JSON") << 500 << QByteArray(R"({"error":"x"})") << texto << false << generico;
        QTest::newRow("error sin cuerpo") << 500 << QByteArray() << json << false << generico;
        QTest::newRow("lista") << 400 << QByteArray(R"(["error"])") << json << false << generico;
        QTest::newRow("relay") << 502 << QByteArray(R"({"message":"relay"})") << json << true << generico;
        // The relay mark makes the call a failure even with status 200 and a valid object. The
        // next row shows that a relay's "error" text is still preferred to the general sentence.
        QTest::newRow("relay con 200") << 200 << QByteArray(R"({"numero":5})") << json << true << generico;
        QTest::newRow("relay con \"error\"") << 546 << QByteArray(R"({"error":"Límite de la función."})") << json
                                             << true << QStringLiteral("NubeError: Límite de la función.");
        // QJsonObject keeps its keys sorted, and the test prints the reply again before comparing.
        // An expected object must therefore list its keys in alphabetical order, as `numero`
        // before `z`.
        QTest::newRow("objeto") << 200 << QByteArray(R"({"numero":1002,"z":"a"})") << json << false
                                << QStringLiteral(R"({"numero":1002,"z":"a"})");
        QTest::newRow("objeto vacío") << 200 << QByteArray("{}") << json << false << QStringLiteral("{}");
        QTest::newRow("JSON null") << 200 << QByteArray("null") << json << false << QStringLiteral("{}");
        // From here on the status is a success but the body is not an object. "otro" asks for an
        // ErrorNube that is not a NubeError, so these replies don't reach the user as a message
        // from the function. JSON null is the exception above and counts as an empty object.
        QTest::newRow("éxito sin cuerpo") << 200 << QByteArray() << json << false << QStringLiteral("otro");
        QTest::newRow("éxito en texto") << 200 << QByteArray("ok") << texto << false << QStringLiteral("otro");
        QTest::newRow("éxito en lista") << 200 << QByteArray("[1]") << json << false << QStringLiteral("otro");
        QTest::newRow("éxito con número") << 201 << QByteArray("7") << json << false << QStringLiteral("otro");
    }

    void funcion()
    {
        QFETCH(int, estado);
        QFETCH(QByteArray, cuerpo);
        QFETCH(QByteArray, tipo);
        QFETCH(bool, relay);
        QFETCH(QString, resultado);
        // Static, so that it goes on counting across data rows. Each row gets its own function
        // name, and a reply planted for one can't answer another.
        static int n = 0;
        const QString nombre = QStringLiteral("prueba-nube-%1").arg(++n);
        QVERIFY(falla(QStringLiteral("/functions/v1/") + nombre, estado, cuerpo, tipo, relay));
        iniciarNube();
        // Does nothing in rows without a `%1`. For the general sentence it turns "(%1)" into, say,
        // "(prueba-nube-3)", which also checks that the message names the function called.
        resultado.replace(QStringLiteral("%1"), nombre);
        try {
            const QJsonObject r = esperar(Nube::funcion(nombre, R"({"pedido_id":"x"})"));
            QCOMPARE(QString::fromUtf8(QJsonDocument(r).toJson(QJsonDocument::Compact)), resultado);
        } catch (const NubeError& e) {
            // NubeError has to be caught before the more general ErrorNube, or its message would
            // not be compared. The prefix keeps an error text from matching an expected reply.
            QCOMPARE(QStringLiteral("NubeError: ") + e.mensaje, resultado);
        } catch (const ErrorNube& e) {
            QVERIFY2(resultado == u"otro", e.what());
        }
    }

    void funcionesReales()
    {
        iniciarNube();
        // Without a login the function itself says no, in its own words.
        const QString sinSesion = errorDeFuncion(QStringLiteral("reportar"),
                                                 R"({"mensaje":"hola","plataforma":"linux","version":"1"})");
        QVERIFY2(sinSesion != noFallo, "sin sesión no debería pasar");
        QVERIFY(!sinSesion.isEmpty());
        // That beginning belongs to the general sentence. Its absence shows that the function's
        // own words got through to the user.
        QVERIFY(!sinSesion.startsWith(u"No se pudo completar"));
        esperar(Nube::db().entrarConClave(_a.correo, claveBuena));
        const QJsonObject r = esperar(
            Nube::funcion(QStringLiteral("reportar"),
                          "{\"mensaje\":\"La venta no guarda\",\"plataforma\":\"linux 6\",\"version\":\"1.0 (1)\"}"));
        QCOMPARE(r, QJsonObject());
        const QString sinPedido = errorDeFuncion(QStringLiteral("avisar-venta"), R"({"pedido_id":"no-existe"})");
        QVERIFY2(sinPedido != noFallo, "un pedido que no existe no se avisa");
        QVERIFY(!sinPedido.startsWith(u"No se pudo completar"));
        // A function that does not exist has no message to offer, so the general sentence with its
        // name is all the user sees.
        QCOMPARE(errorDeFuncion(QStringLiteral("no-hay-tal")), QStringLiteral("No se pudo completar (no-hay-tal)."));
    }

    void funcionSinServidor()
    {
        // The start itself must succeed with nobody listening, since `iniciarNube` checks
        // `lista()`. The lost connection comes out later, in the call, as a NubeError with the
        // general sentence.
        iniciarNube(puertoCerrado());
        QCOMPARE(errorDeFuncion(QStringLiteral("reportar")), QStringLiteral("No se pudo completar (reportar)."));
    }

    void funcionPasaDelLimite()
    {
        const QString nombre = QStringLiteral("prueba-nube-lenta");
        // The reply is held back far longer than the 200 ms limit set below. With the two close
        // together, a slow machine could let the answer win and the test would pass or fail by
        // chance.
        QVERIFY(falla(QStringLiteral("/functions/v1/") + nombre, 0, {}, {}, false, 3000));
        iniciarNube();
        // The limit belongs to the client, so it has to be set after `iniciarNube` and lasts only
        // until the next start.
        Nube::db().limite = std::chrono::milliseconds(200);
        QCOMPARE(errorDeFuncion(nombre), QStringLiteral("No se pudo completar (prueba-nube-lenta)."));
        // The database says so in words the cloud notice reads as "offline".
        QVERIFY(falla(QStringLiteral("/rest/v1/rpc/prueba_nube_lenta"), 0, {}, {}, false, 3000));
        try {
            esperar(Nube::db().rpc(QStringLiteral("prueba_nube_lenta")));
            QFAIL("no falló");
        } catch (const ErrorConexion& e) {
            QVERIFY2(e.texto().contains(u"timed out"), e.what());
        }
    }

    // --- Authentication ---------------------------------------------------------------------------

    void registroSinConfirmacion()
    {
        // Another setting was written first, readable by others as files usually are.
        {
            // The setting is synced to disk before the permissions are opened, because the file
            // must exist by then. The check further down then proves that saving a session closes
            // a file that was already there and readable by others.
            const auto prefs = rutas::preferencias();
            prefs->setValue(QStringLiteral("tendalia.tasa"), QStringLiteral("{}"));
            prefs->sync();
            QFile(prefs->fileName())
                .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                | QFileDevice::ReadGroup);
        }
        iniciarNube();
        ClienteNube& c = Nube::db();
        QCOMPARE(c.claveSesion(), QStringLiteral("sb-127-auth-token"));
        const QString correo = correoNuevo();
        const RegistroNube r = esperar(c.registrarse(correo, claveBuena, R"({"nombre":"Luisa"})"));
        QVERIFY(r.sesion);
        QCOMPARE(r.usuario.email, correo);
        QCOMPARE(Nube::sesion()->usuario.id, r.usuario.id);
        QCOMPARE(Nube::sesion()->usuario.datos.value(u"nombre").toString(), QStringLiteral("Luisa"));
        QVERIFY(Nube::sesion()->venceEn > QDateTime::currentSecsSinceEpoch());

        const UsuarioNube u = esperar(c.usuario());
        QCOMPARE(u.id, r.usuario.id);

        // Kept under the preference key, in a file only its owner can read.
        const auto prefs = rutas::preferencias();
        // The refresh token is what has to be on disk: without it a later start could not renew
        // the session once the access token expired.
        QVERIFY(prefs->value(QStringLiteral("sb-127-auth-token")).toString().contains(r.sesion->tokenRenovacion));
        // Qt reports the rights of the current user in separate User bits besides the Owner ones.
        // They are masked out, so that what is compared is the file's owner, group and others.
        QCOMPARE(QFile(prefs->fileName()).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(prefs->value(QStringLiteral("tendalia.tasa")).toString(), QStringLiteral("{}"));

        // A new start takes the session back.
        iniciarNube();
        // The same access token as before shows that the session was read from the preferences,
        // with no new login or renewal.
        QCOMPARE(Nube::sesion()->tokenAcceso, r.sesion->tokenAcceso);
        // This user has signed up but belongs to no business yet, so an empty list is the right
        // answer, and the request still has to succeed with the restored session.
        QCOMPARE(esperar(Nube::db().desde(QStringLiteral("miembros")).filas()).cantidad(), rapidjson::SizeType(0));
    }

    void registroConConfirmacion()
    {
        iniciarNube();
        ClienteNube& c = Nube::db();
        const QString correo = correoNuevo();
        // This setting belongs to the shared backend and not to the test, so it is switched back
        // right after the one registration that needs it.
        QVERIFY(control("POST", QStringLiteral("ajustes"), R"({"confirmar_correo":true})"));
        RegistroNube r;
        try {
            r = esperar(c.registrarse(correo, claveBuena, R"({"nombre":"Pepe"})"));
        } catch (...) {
            // A failed registration must undo the setting as well, or later sign-ups on this
            // backend would wait for a confirmation and come back without a session.
            control("POST", QStringLiteral("ajustes"), R"({"confirmar_correo":false})");
            throw;
        }
        QVERIFY(control("POST", QStringLiteral("ajustes"), R"({"confirmar_correo":false})"));
        // With confirmation pending, the answer carries the new user but no session, and nothing
        // may be kept in memory or in the preferences.
        QVERIFY(!r.sesion);
        QVERIFY(!r.usuario.id.isEmpty());
        QVERIFY(!Nube::sesion());
        QVERIFY(!rutas::preferencias()->contains(c.claveSesion()));
        try {
            esperar(c.entrarConClave(correo, claveBuena));
            QFAIL("entró sin confirmar");
        } catch (const ErrorAuth& e) {
            QVERIFY2(e.mensaje.toLower().contains(u"email not confirmed"), e.what());
        }
        // Confirms the address from the backend's side. The same password that was refused a
        // moment ago must now work and lead to the user created above.
        QVERIFY(control("POST", QStringLiteral("confirmar"), "{\"email\":\"" + correo.toUtf8() + "\"}"));
        const SesionNube s = esperar(c.entrarConClave(correo, claveBuena));
        QCOMPARE(s.usuario.id, r.usuario.id);
        QCOMPARE(Nube::sesion()->usuario.id, r.usuario.id);
    }

    // In the `correo` column "A" stands for the first owner's address and "nuevo" for one nobody
    // has used. The test resolves them, since the real addresses are made at run time.
    void erroresDeEntrada_data()
    {
        QTest::addColumn<bool>("registro");
        QTest::addColumn<QString>("correo");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("contiene"); // what the account service looks for, in lower case
        QTest::newRow("clave equivocada")
            << false << QStringLiteral("A") << QStringLiteral("otra-clave") << QStringLiteral("invalid login");
        QTest::newRow("correo desconocido")
            << false << QStringLiteral("nuevo") << claveBuena << QStringLiteral("invalid login");
        QTest::newRow("correo ya registrado")
            << true << QStringLiteral("A") << claveBuena << QStringLiteral("already registered");
        QTest::newRow("clave corta") << true << QStringLiteral("nuevo") << QStringLiteral("12345")
                                     << QStringLiteral("password");
    }

    void erroresDeEntrada()
    {
        QFETCH(bool, registro);
        QFETCH(QString, correo);
        QFETCH(QString, clave);
        QFETCH(QString, contiene);
        iniciarNube();
        const QString e = correo == u"A" ? _a.correo : correoNuevo();
        try {
            if (registro)
                esperar(Nube::db().registrarse(e, clave, R"({"nombre":"X"})"));
            else
                esperar(Nube::db().entrarConClave(e, clave));
            QFAIL("no falló");
        } catch (const ErrorAuth& err) {
            QVERIFY2(err.mensaje.toLower().contains(contiene), err.what());
            // The refusal must carry the server's 4xx status, so a server failure with similar
            // words would not pass.
            QVERIFY(err.estado >= 400 && err.estado < 500);
        }
        QVERIFY(!Nube::sesion());
    }

    // Two requests with an expired access token: one renewal, shared, before either goes out.
    void renovacionVencida()
    {
        iniciarNube();
        const SesionNube buena = esperar(Nube::db().entrarConClave(_a.correo, claveBuena));
        // The refresh token stays good. Both signs of age are changed because they have different
        // readers: the client goes by `venceEn`, the server by the `exp` inside the token.
        SesionNube vieja = buena;
        vieja.tokenAcceso = tokenVencido(buena.tokenAcceso);
        vieja.venceEn = QDateTime::currentSecsSinceEpoch() - 60;
        // The expired token is refused by the server itself, so a request that went out with it fails.
        {
            ClienteNube crudo(QUrl(backend().url), backend().clave);
            ClienteNube::Peticion p;
            // `enviar` takes the request as built here, with the old token in its header. The 401
            // proves that the queries below could not have succeeded unless they were sent with a
            // renewed token.
            p.url = crudo.url(QStringLiteral("/rest/v1/negocios"));
            p.cabeceras << std::pair<QByteArray, QByteArray>("Authorization", "Bearer " + vieja.tokenAcceso.toUtf8());
            QCOMPARE(esperar(crudo.enviar(p)).estado, 401);
        }
        // Written before the restart because the client takes the saved session when it starts.
        // Changing the preferences under a running client would not age the session it already
        // holds.
        rutas::preferencias()->setValue(QStringLiteral("sb-127-auth-token"), cadenaSesion(vieja));
        iniciarNube();
        ClienteNube& c = Nube::db();
        QVERIFY(c.sesionVencida());
        QSignalSpy cambios(&c, &ClienteNube::sesionCambiada);
        // Both queries are begun before either is awaited, so each finds the session expired while
        // the other is under way. Awaiting the first one here would leave the second nothing to
        // renew.
        auto t1 = c.desde(QStringLiteral("negocios")).select(QStringLiteral("id")).filas();
        auto t2 = c.desde(QStringLiteral("registros"))
                      .select(QStringLiteral("id"))
                      .eq(QStringLiteral("negocio_id"), _a.negocio)
                      .filas();
        const RespuestaDb r1 = esperar(std::move(t1));
        const RespuestaDb r2 = esperar(std::move(t2));
        // A's one business comes back, so the query went out with a token the server accepts.
        QCOMPARE(r1.cantidad(), rapidjson::SizeType(1));
        QCOMPARE(r2.cantidad(), rapidjson::SizeType(valores.size()));
        // Refresh tokens are single use: a second renewal with the same one would have ended the session.
        QCOMPARE(cambios.count(), 1);
        QVERIFY(Nube::sesion());
        QVERIFY(!c.sesionVencida());
        QVERIFY(Nube::sesion()->tokenRenovacion != buena.tokenRenovacion);
        // The renewed refresh token must reach the preferences too. The one saved before is spent,
        // and a later start that loaded it could not renew.
        QVERIFY(rutas::preferencias()->value(c.claveSesion()).toString().contains(Nube::sesion()->tokenRenovacion));
        // The background renewal started with the client finds nothing left to do.
        QTest::qWait(0);
        QCOMPARE(cambios.count(), 1);

        // Nube.funcion renews first too.
        SesionNube otra = *Nube::sesion();
        // Starts from the current session and not from `buena`, whose refresh token was used up by
        // the renewal above.
        otra.tokenAcceso = tokenVencido(otra.tokenAcceso);
        otra.venceEn = QDateTime::currentSecsSinceEpoch() - 60;
        rutas::preferencias()->setValue(QStringLiteral("sb-127-auth-token"), cadenaSesion(otra));
        iniciarNube();
        const QJsonObject f = esperar(Nube::funcion(QStringLiteral("reportar"),
                                                    R"({"mensaje":"renovada","plataforma":"l","version":"1"})"));
        QCOMPARE(f, QJsonObject());
        QVERIFY(!Nube::db().sesionVencida());
    }

    void renovacionAutomatica()
    {
        iniciarNube();
        ClienteNube& c = Nube::db();
        // A copy of the session, so its refresh token can still be compared after the client has
        // replaced its own.
        const SesionNube s = esperar(c.entrarConClave(_a.correo, claveBuena));
        QVERIFY(c.renovacionAutomatica.isActive());
        // Within the margin, the timer's renewal happens.
        c.margenVencimiento = std::chrono::hours(2);
        QSignalSpy cambios(&c, &ClienteNube::sesionCambiada);
        // A zero interval makes the timer fire on the next turn of the event loop instead of after
        // its usual wait. The wider margin set above makes the fresh token count as about to
        // expire, so there is something to renew.
        c.renovacionAutomatica.start(0);
        QVERIFY(cambios.wait(10000));
        QVERIFY(c.sesion()->tokenRenovacion != s.tokenRenovacion);
    }

    // A refresh refused in the middle of a call (4xx) is logged, and the call goes on with the old
    // session: with its access token, which the server may still take; the user stays signed in.
    void renovacionRechazada_data()
    {
        QTest::addColumn<bool>("tokenVigente"); // the server still takes the access token
        QTest::addColumn<bool>("funcion");      // a backend function, else a database read
        QTest::newRow("función, token vigente") << true << true;
        QTest::newRow("función, token vencido") << false << true;
        QTest::newRow("consulta, token vigente") << true << false;
    }
    // Builds a session that looks expired and has a useless refresh token, then makes one call.
    // The three rows differ in whether the server still takes the access token and in whether the
    // call is a function or a query.
    void renovacionRechazada()
    {
        QFETCH(bool, tokenVigente);
        QFETCH(bool, funcion);
        iniciarNube();
        const SesionNube buena = esperar(Nube::db().entrarConClave(_a.correo, claveBuena));
        SesionNube mala = buena;
        // With a live token only `venceEn` is moved, so the client believes it expired while the
        // server still accepts it, as happens when the device's clock runs fast.
        if (!tokenVigente)
            mala.tokenAcceso = tokenVencido(buena.tokenAcceso);
        mala.venceEn = QDateTime::currentSecsSinceEpoch() - 60; // this device takes it for expired
        // An invented refresh token makes the server answer the 400 refresh_token_not_found that
        // the expected warning below names.
        mala.tokenRenovacion = QStringLiteral("no-existe");
        const QString guardada = cadenaSesion(mala);
        rutas::preferencias()->setValue(QStringLiteral("sb-127-auth-token"), guardada);
        iniciarNube();
        // The renewal started with the client would be a background one; this test is about the call.
        Nube::db().renovacionAutomatica.stop();
        // Has to be set before the call that logs it. Qt Test also fails the test if the message
        // never arrives, so this line proves that the renewal was tried and refused.
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral("^%1: no se pudo renovar la sesión: HTTP 400 refresh_token_not_found")
                                   .arg(funcion ? QStringLiteral("Nube.funcion") : QStringLiteral("Nube"))));
        if (funcion && tokenVigente) {
            QCOMPARE(esperar(Nube::funcion(QStringLiteral("reportar"),
                                           R"({"mensaje":"sigue","plataforma":"l","version":"1"})")),
                     QJsonObject());
        } else if (funcion) {
            // Sent with the old token, which the server turns away ("Invalid JWT", no "error" text), not
            // without one ("Inicia sesión para continuar.").
            try {
                esperar(Nube::funcion(QStringLiteral("reportar"),
                                      R"({"mensaje":"sigue","plataforma":"l","version":"1"})"));
                QFAIL("no falló");
            } catch (const NubeError& e) {
                QCOMPARE(e.mensaje, QStringLiteral("No se pudo completar (reportar)."));
            }
        } else {
            // One row back means the old token went with the query: the anonymous role would not
            // have seen the business.
            const RespuestaDb r = esperar(
                Nube::db().desde(QStringLiteral("negocios")).select(QStringLiteral("id")).filas());
            QCOMPARE(r.cantidad(), rapidjson::SizeType(1));
        }
        // Still signed in, here and in the preferences.
        QVERIFY(Nube::sesion());
        QCOMPARE(Nube::sesion()->tokenAcceso, mala.tokenAcceso);
        // The stored text must be exactly the one planted, so a refused renewal neither erases the
        // session nor writes it anew.
        QCOMPARE(rutas::preferencias()->value(QStringLiteral("sb-127-auth-token")).toString(), guardada);
    }

    void salidaSinServidor()
    {
        iniciarNube();
        const SesionNube s = esperar(Nube::db().entrarConClave(_a.correo, claveBuena));
        QVERIFY(rutas::preferencias()->contains(QStringLiteral("sb-127-auth-token")));
        // Same host, nobody listening.
        iniciarNube(puertoCerrado());
        // The session is loaded from the preferences alone, so a user without a connection still
        // starts signed in.
        QCOMPARE(Nube::sesion()->tokenAcceso, s.tokenAcceso);
        // The exception tells the caller that the server was not reached. The local sign-out
        // happens all the same, in memory and on disk, as the next lines check.
        QVERIFY_THROWS_EXCEPTION(ErrorConexion, esperar(Nube::db().salir()));
        QVERIFY(!Nube::sesion());
        QVERIFY(!rutas::preferencias()->contains(QStringLiteral("sb-127-auth-token")));
        iniciarNube();
        QVERIFY(!Nube::sesion());
    }

    void salidaRevocaLaSesion()
    {
        iniciarNube();
        // Kept as a copy, because after `salir` it is planted again to see whether the server
        // still honours it.
        const SesionNube s = esperar(Nube::db().entrarConClave(_a.correo, claveBuena));
        esperar(Nube::db().salir());
        QVERIFY(!Nube::sesion());
        QVERIFY(!rutas::preferencias()->contains(QStringLiteral("sb-127-auth-token")));
        // Its refresh token no longer renews anything.
        rutas::preferencias()->setValue(QStringLiteral("sb-127-auth-token"), cadenaSesion(s));
        iniciarNube();
        QVERIFY_THROWS_EXCEPTION(ErrorAuth, esperar(Nube::db().renovarSesion()));
        // After this explicit renewal is refused the session is gone, unlike in
        // `renovacionRechazada`, where a refusal in the middle of a call leaves the user signed
        // in.
        QVERIFY(!Nube::sesion());
    }

    // --- Storage ----------------------------------------------------------------------------------

    void almacenamiento()
    {
        ClienteNube& c = *_a.cliente;
        // The first folder is the id of the business, and that is what decides who may write
        // there: the same upload into B's folder is refused below.
        const QString ruta = _a.negocio + QStringLiteral("/logo/logo-1.webp");
        // The length is given because the text holds zero bytes. Without it the array would stop
        // after "RIFF" and the next byte, 5 of the 22.
        const QByteArray bytes("RIFF\x10\0\0\0WEBPVP8 prueba", 22);
        QCOMPARE(esperar(c.subir(QStringLiteral("imagenes"), ruta, bytes, QStringLiteral("image/webp"))),
                 QStringLiteral("imagenes/") + ruta);
        try {
            // An upload to a path in use must fail and leave the first file as it was. The
            // download below compares the original bytes.
            esperar(c.subir(QStringLiteral("imagenes"), ruta, "otra", QStringLiteral("image/webp")));
            QFAIL("sobrescribió");
        } catch (const ErrorHttp& e) {
            QCOMPARE(e.codigo, QStringLiteral("Duplicate"));
        }
        const QString publica = c.urlPublica(QStringLiteral("imagenes"), ruta);
        QCOMPARE(publica, backend().url + QStringLiteral("/storage/v1/object/public/imagenes/") + ruta);
        // Downloads with a bare network manager, without session or key, so a 200 shows that the
        // public address works for anyone. `deleteLater` waits for the event loop, so the reply
        // can still be read on the line after it.
        auto bajar = [](const QString& url) {
            QNetworkAccessManager red;
            QNetworkReply* r = red.get(QNetworkRequest(QUrl(url)));
            QEventLoop lazo;
            QObject::connect(r, &QNetworkReply::finished, &lazo, &QEventLoop::quit);
            lazo.exec();
            r->deleteLater();
            return std::make_pair(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), r->readAll());
        };
        QCOMPARE(bajar(publica), std::make_pair(200, bytes));
        // Another business's folder is not ours to write.
        QVERIFY_THROWS_EXCEPTION(ErrorHttp,
                                 esperar(c.subir(QStringLiteral("imagenes"), _b.negocio + QStringLiteral("/x.webp"),
                                                 "x", QStringLiteral("image/webp"))));
        QVERIFY_THROWS_EXCEPTION(ErrorNube, esperar(c.subir(QStringLiteral("imagenes"), QStringLiteral("../x.webp"),
                                                            "x", QStringLiteral("image/webp"))));
        esperar(c.quitar(QStringLiteral("imagenes"), {ruta}));
        // For a public file that is gone this storage answers 400 and not 404.
        QCOMPARE(bajar(publica).first, 400);
    }

    // --- Log --------------------------------------------------------------------------------------

    // A whole session, failures included, leaves no password, token, key or request body in the log
    // nor in the texts of the errors, which callers log.
    void nadaSecretoEnElRegistro()
    {
        // Static because the message handler is a plain function pointer: its lambda can capture
        // nothing and reaches only static data.
        static QStringList lineas;
        lineas.clear();
        const QtMessageHandler anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&,
                                                                    const QString& m) { lineas << m; });
        // The marks to look for: the client key, the password and a word placed in the request
        // bodies. The tokens join the list as each session is opened.
        QStringList secretos{backend().clave, QStringLiteral("clave-secreta-77"), QStringLiteral("CUERPO-PRIVADO-31")};
        QStringList errores;
        auto anotar = [&](const std::exception& e) { errores << QString::fromUtf8(e.what()); };

        iniciarNube();
        ClienteNube& c = Nube::db();
        const QString correo = correoNuevo();
        const RegistroNube r = esperar(c.registrarse(correo, QStringLiteral("clave-secreta-77"),
                                                     R"({"nombre":"CUERPO-PRIVADO-31"})"));
        secretos << r.sesion->tokenAcceso << r.sesion->tokenRenovacion;
        try {
            // The wrong password contains the right one, so a log or error that quoted this
            // attempt would also be found by the search for "clave-secreta-77".
            esperar(c.entrarConClave(correo, QStringLiteral("clave-secreta-77x")));
        } catch (const std::exception& e) {
            anotar(e);
        }
        const SesionNube s = esperar(c.entrarConClave(correo, QStringLiteral("clave-secreta-77")));
        secretos << s.tokenAcceso << s.tokenRenovacion;
        try {
            // The marker stands where the business id goes, in a row this user may not write, so
            // the error that comes back must not repeat what was sent.
            esperar(c.desde(QStringLiteral("registros"))
                        .upsert(R"([{"negocio_id":"CUERPO-PRIVADO-31","tipo":"cliente","id":"1","datos":{}}])",
                                QStringLiteral("negocio_id,tipo,id")));
        } catch (const std::exception& e) {
            anotar(e);
        }
        try {
            esperar(Nube::funcion(QStringLiteral("reportar"),
                                  R"({"mensaje":"CUERPO-PRIVADO-31","plataforma":"l","version":"1"})"));
        } catch (const std::exception& e) {
            anotar(e);
        }
        try {
            esperar(Nube::funcion(QStringLiteral("avisar-venta"), R"({"pedido_id":"CUERPO-PRIVADO-31"})"));
        } catch (const std::exception& e) {
            anotar(e);
        }
        // An expired session whose renewal fails, which is logged.
        SesionNube vencida = *Nube::sesion();
        // Adds the tokens in use at this moment, in case they are no longer those of the login.
        // Repeated entries do no harm to the search.
        secretos << vencida.tokenAcceso << vencida.tokenRenovacion;
        vencida.venceEn = QDateTime::currentSecsSinceEpoch() - 60;
        rutas::preferencias()->setValue(QStringLiteral("sb-127-auth-token"), cadenaSesion(vencida));
        // The closed port makes the renewal fail, so that the client logs a warning while it holds
        // a session full of secrets. The query and the sign-out then give two more error texts.
        iniciarNube(puertoCerrado());
        try {
            esperar(Nube::db().desde(QStringLiteral("negocios")).filas());
        } catch (const std::exception& e) {
            anotar(e);
        }
        try {
            esperar(Nube::db().salir());
        } catch (const std::exception& e) {
            anotar(e);
        }
        // Put back before the checks, so their own failures are printed in the usual way and not
        // added to the captured lines.
        qInstallMessageHandler(anterior);

        // Proves that the capture worked and that the failed renewal was logged. With an empty
        // log, the search for secrets would pass without having looked at anything.
        QVERIFY2(lineas.join(u'\n').contains(u"Nube: no se pudo renovar la sesión"), qPrintable(lineas.join(u'\n')));
        QVERIFY(errores.size() >= 3);
        const QString todo = lineas.join(u'\n') + u'\n' + errores.join(u'\n');
        // A failure names the secret by its first 12 characters, enough to tell which one it was
        // without printing it whole in the test output.
        for (const QString& secreto : std::as_const(secretos))
            QVERIFY2(!todo.contains(secreto),
                     qPrintable(QStringLiteral("aparece en el registro: ") + secreto.left(12)));
    }
};

// Runs with a QCoreApplication and no window system. The network replies and timers these tests
// wait for need its event loop.
QTEST_GUILESS_MAIN(TstNube)
#include "tst_nube.moc"
