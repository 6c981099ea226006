/*
 * Runs the exchange-rate object against a loopback HTTP service in the test's own process and
 * checks its money texts without a request. A Banco gives a test its environment, service and
 * installed Tasa; the test sets the service's answer, starts a fetch, then reads back the value,
 * the shared Tasa::actual, the preferences and the number of requests. The service works through
 * Qt signals and a timer, so waiting goes through QCoro::waitFor or the QTRY macros, which keep
 * the event loop turning. Tests that depend on the age of a rate set the clock before they fetch
 * or fill in the last fetch time.
 */
#include "data/fecha.h"
#include "entorno_prueba.h"
#include "moneda/tasa.h"
#include "base/rutas.h"
#include "servidor_local.h"

#include <QCoro/QCoroTask>

#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// A stand-in for the rate service on a free loopback port. It answers every GET with `estado` and
// `cuerpo`, holds the answer back while `retener` is set, or dribbles a body that never ends.
class ServicioTasa : public ServidorLocal {
public:
    // These switches are read when a request arrives, so a test sets them before it starts the
    // fetch. The body and status of a held answer are the exception: soltar() reads them when it
    // lets the answer go. If both gotear and retener are set, gotear wins.
    int estado = 200;
    QByteArray cuerpo;
    bool retener = false;
    bool gotear = false;
    int pedidos = 0;
    QByteArray ultimaLinea;

    ServicioTasa()
    {
        // Each tick adds one blank to every socket in the list. The timer is started only by the
        // dribbling branch of atender(), so sockets held by retener get nothing until soltar().
        connect(&_goteo, &QTimer::timeout, this, [this] {
            for (QTcpSocket* s : std::as_const(_retenidos))
                s->write(" ");
        });
    }

    void soltar()
    {
        // The switch goes off first, so a request that comes in from now on is answered directly.
        // std::exchange empties the list before the first answer is written, so no socket can be
        // answered twice.
        retener = false;
        for (QTcpSocket* s : std::exchange(_retenidos, {}))
            responder(s, estado, cuerpo, "Estado");
    }

private:
    void atender(QTcpSocket* s, const PeticionVista& p) override
    {
        ultimaLinea = p.linea;
        ++pedidos;
        // The head promises 100000 bytes and one blank follows every 10 ms, so the body would need
        // about 1000 seconds to complete. The client therefore sees steady traffic and no end,
        // which is what the limit test needs.
        if (gotear) {
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n");
            _retenidos << s;
            _goteo.start(10);
        } else if (retener) {
            _retenidos << s;
        } else {
            responder(s, estado, cuerpo, "Estado");
        }
    }

    QTimer _goteo;
    QList<QTcpSocket*> _retenidos;
};

// Own folder and clock, the stand-in service, and a fresh rate installed for the test's duration.
struct Banco {
    // The order of these members matters: nueva() runs as the initializer of tasa and asks
    // servicio for its URL, so servicio must already exist. Destruction goes the other way, so the
    // rate goes before the service it talks to and the environment goes last.
    EntornoPrueba entorno;
    ServicioTasa servicio;
    std::unique_ptr<Tasa> tasa = nueva();

    Banco() { Tasa::instalar(tasa.get()); }

    // Makes a rate that points at this bench's service but does not install it. The restart test
    // uses that to build a second Tasa after dropping the first.
    std::unique_ptr<Tasa> nueva() const
    {
        auto t = std::make_unique<Tasa>();
        t->urlBase = servicio.url();
        return t;
    }
};

// Local time, 09:30. Tests that check ages or stored times pin the clock to it, so an age of 61
// minutes means a last fetch at 08:29.
const FechaHora ahoraFijo = FechaHora::local(2024, 5, 10, 9, 30);

class TstTasa : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void respuestas_data()
    {
        // The rows give the service's status and body, then what must hold afterwards. "guarda" is
        // at once the expected result of the fetch and whether the preferences hold a rate, and
        // "registra" tells whether a warning must be logged.
        QTest::addColumn<int>("estado");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<bool>("guarda");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("publicada"); // ISO of the publication time, empty for none
        QTest::addColumn<QString>("fuente");
        QTest::addColumn<bool>("registra");

        const QString anterior = QStringLiteral("anterior");
        // 1700000000 s is 2023-11-14 22:13:20 UTC, 18:13:20 in Caracas.
        QTest::newRow("bajo data: texto y _seconds")
            << 200
            << QByteArray(
                   R"({"data":{"promedio":" 36.55 ","actualizado":{"_seconds":1700000000.9,"_nanoseconds":1},"fuente":"BCV"}})")
            << true << 36.55 << "2023-11-14T18:13:20.000"
            << "BCV" << false;
        // A numeric source is kept as its text, so 7 becomes "7". The fields are read from the top
        // level here because there is no "data".
        QTest::newRow("arriba: número y fecha ISO")
            << 200 << QByteArray(R"({"promedio":40,"actualizado":"2024-03-01T10:00:00","fuente":7})") << true << 40.0
            << "2024-03-01T10:00:00.000"
            << "7" << false;
        // An unreadable date costs only the publication time: the rate is still taken. The missing
        // source replaces the earlier one with an empty text instead of leaving "anterior"
        // standing.
        QTest::newRow("solo promedio") << 200 << QByteArray(R"({"promedio":41.25,"actualizado":"ayer"})") << true
                                       << 41.25 << ""
                                       << "" << false;
        // "data" counts only when it is an object. Here it is a text, so the top level is read;
        // the row with "data" as an object lacking "promedio" shows the opposite case, where the
        // top-level 44 is not used.
        QTest::newRow("data que no es objeto")
            << 200 << QByteArray(R"({"data":"x","promedio":42,"fuente":null})") << true << 42.0 << ""
            << "" << false;
        // Together with the row for 400 this fixes the border: 399 still counts as an answer to
        // read, 400 does not, even with a good rate in the body.
        QTest::newRow("estado 399") << 399 << QByteArray(R"({"promedio":43})") << true << 43.0 << ""
                                    << "" << false;
        QTest::newRow("un céntimo") << 200 << QByteArray(R"({"promedio":0.01})") << true << 0.01 << ""
                                    << "" << false;

        // A refused answer must leave the state that respuestas() sets up: the rate 30, the source
        // "anterior" and no publication time. The last argument separates answers that parse but
        // hold no usable rate, which pass silently, from those that must log a warning.
        const auto sinTasa = [&](const char* fila, int estado, const char* cuerpo, bool registra) {
            QTest::newRow(fila) << estado << QByteArray(cuerpo) << false << 30.0 << "" << anterior << registra;
        };
        sinTasa("promedio 0", 200, R"({"promedio":0})", false);
        sinTasa("promedio negativo", 200, R"({"data":{"promedio":-5}})", false);
        sinTasa("coma decimal", 200, R"({"promedio":"36,5"})", false);
        sinTasa("texto que no es número", 200, R"({"promedio":"abc"})", false);
        sinTasa("infinito en texto", 200, R"({"promedio":"inf"})", false);
        sinTasa("nan en texto", 200, R"({"promedio":"nan"})", false);
        sinTasa("sin promedio", 200, R"({"fuente":"BCV"})", false);
        // A rate no money field could show: a bolívar payment at 1e-9 would be worth $1e16.
        sinTasa("promedio diminuto", 200, R"({"promedio":1e-9})", false);
        sinTasa("promedio bajo un céntimo", 200, R"({"promedio":"0.004"})", false);
        sinTasa("promedio de diez cifras", 200, R"({"promedio":1000000000})", false);
        sinTasa("promedio bajo data ignorada", 200, R"({"data":{"fuente":"x"},"promedio":44})", false);
        sinTasa("no es objeto", 200, "[36.5]", false);
        sinTasa("estado 400", 400, R"({"promedio":50})", false);
        sinTasa("estado 503", 503, R"({"promedio":50})", false);
        sinTasa("JSON roto", 200, R"({"promedio":)", true);
        sinTasa("cuerpo vacío", 200, "", true);
        // The rate 50 is good, but 1e15 seconds are 1e21 microseconds, past what a signed 64-bit
        // count holds (about 9.2e18). The whole answer is refused with a warning, unlike the date
        // "ayer", which is merely skipped.
        sinTasa("publicación fuera de rango", 200, R"({"promedio":50,"actualizado":{"_seconds":1e15}})", true);
    }

    void respuestas()
    {
        QFETCH(int, estado);
        QFETCH(QByteArray, cuerpo);
        QFETCH(bool, guarda);
        QFETCH(double, valor);
        QFETCH(QString, publicada);
        QFETCH(QString, fuente);
        QFETCH(bool, registra);

        Banco b;
        fecha::fijar(ahoraFijo);
        b.servicio.estado = estado;
        b.servicio.cuerpo = cuerpo;
        Tasa& t = *b.tasa;
        // A known rate and source are put in place first, so a refused answer can be told from one
        // that clears or half updates the object.
        t.setValor(30);
        t.fuente = QStringLiteral("anterior");
        // ignoreMessage also fails the test if the expected warning never comes. In the other rows
        // failOnWarning turns any warning into a failure, so silence is checked as strictly as
        // noise.
        if (registra)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Tasa\\.actualizar: .+")));
        else
            QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));

        QCOMPARE(QCoro::waitFor(t.actualizar()), guarda);

        QCOMPARE(b.servicio.pedidos, 1);
        QCOMPARE(b.servicio.ultimaLinea, QByteArray("GET /taxes/obtener HTTP/1.1"));
        QCOMPARE(t.valor(), std::optional<double>(valor));
        QCOMPARE(Tasa::actual, valor);
        QCOMPARE(t.actualizada ? t.actualizada->iso() : QString(), publicada);
        QCOMPARE(t.fuente, fuente);
        // The fetch time moves only when a rate was taken. After a refused answer it stays unset,
        // so the age check still sees a rate that was never fetched and will ask again.
        QCOMPARE(t.consultada, guarda ? std::optional<FechaHora>(ahoraFijo) : std::nullopt);
        QCOMPARE(rutas::preferencias()->contains(QStringLiteral("tendalia.tasa")), guarda);
        QVERIFY(!t.cargando);
    }

    void unaConsultaALaVez()
    {
        Banco b;
        b.servicio.retener = true;
        b.servicio.cuerpo = R"({"promedio":36.5})";
        Tasa& t = *b.tasa;
        QSignalSpy avisos(&t, &Tasa::cambio);

        // The task runs up to its first wait as soon as it is called, so the loading flag and the
        // first signal are there before the event loop turns. The request itself reaches the
        // service later, hence the QTRY below.
        QCoro::Task<bool> primera = t.actualizar();
        QVERIFY(t.cargando);
        QCOMPARE(avisos.count(), 1);
        QTRY_COMPARE(b.servicio.pedidos, 1);

        // A second call while one is under way gives false at once, without waiting for the first
        // or sending a request. It also emits no signal: the count stays at 1 until the first
        // fetch ends and brings it to 2.
        QCOMPARE(QCoro::waitFor(t.actualizar()), false);
        QCoro::waitFor(t.actualizarSiHaceFalta());
        QCOMPARE(b.servicio.pedidos, 1);
        QVERIFY(t.cargando);
        QCOMPARE(avisos.count(), 1);

        b.servicio.soltar();
        QCOMPARE(QCoro::waitFor(primera), true);
        QCOMPARE(b.servicio.pedidos, 1);
        QCOMPARE(t.valor(), std::optional<double>(36.5));
        QVERIFY(!t.cargando);
        QCOMPARE(avisos.count(), 2);
    }

    // The limit covers the whole exchange: a service that keeps sending a byte now and then must not
    // hold the fetch open.
    void limiteDeTodaLaConsulta()
    {
        Banco b;
        b.servicio.gotear = true;
        Tasa& t = *b.tasa;
        t.setValor(30);
        // The service writes every 10 ms, far more often than this limit, so a timeout that starts
        // again with each received byte would never fire. The warning must name the 150 ms.
        t.limiteConsulta = std::chrono::milliseconds(150);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Tasa\\.actualizar: .+150 ms")));
        QCOMPARE(QCoro::waitFor(t.actualizar()), false);
        QCOMPARE(t.valor(), std::optional<double>(30));
        QVERIFY(!t.cargando);
    }

    // Quitting while the service has not answered: the request ends at once, the steps waiting on it
    // finish (nothing is left suspended past the event loop) and the old rate stays, with no warning.
    void cancelarAlSalir()
    {
        Banco b;
        b.servicio.retener = true;
        Tasa& t = *b.tasa;
        t.setValor(30);
        QCoro::Task<bool> consulta = t.actualizar();
        // Cancelling is tested with the request already at the service. Without this wait the
        // fetch might be cancelled before anything was sent, which is an easier case.
        QTRY_COMPARE(b.servicio.pedidos, 1);
        t.cancelarConsulta();
        // No event loop runs between the cancel and this check, so the task must have finished
        // inside cancelarConsulta() itself.
        QVERIFY(consulta.isReady());
        QCOMPARE(QCoro::waitFor(consulta), false);
        QCOMPARE(t.valor(), std::optional<double>(30));
        QVERIFY(!t.cargando);
    }

    void sinConexion()
    {
        Banco b;
        Tasa& t = *b.tasa;
        t.urlBase = QStringLiteral("http://127.0.0.1:1");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Tasa\\.actualizar: .+")));
        QCOMPARE(QCoro::waitFor(t.actualizar()), false);
        QVERIFY(!t.cargando);
    }

    void vencimiento_data()
    {
        QTest::addColumn<bool>("conTasa");
        QTest::addColumn<int>("hace"); // minutes since the last fetch; -1000 for never
        QTest::addColumn<bool>("consulta");

        // The limit is strict: at exactly 60 minutes the rate is still fresh, at 61 it is not. A
        // fetch time five minutes ahead of the clock counts as fresh, and a missing rate is asked
        // for however recent the last fetch was.
        QTest::newRow("59 min") << true << 59 << false;
        QTest::newRow("60 min justos") << true << 60 << false;
        QTest::newRow("61 min") << true << 61 << true;
        QTest::newRow("consultada en el futuro") << true << -5 << false;
        QTest::newRow("sin tasa, recién consultada") << false << 1 << true;
        QTest::newRow("tasa sin consulta") << true << -1000 << true;
    }

    void vencimiento()
    {
        QFETCH(bool, conTasa);
        QFETCH(int, hace);
        QFETCH(bool, consulta);

        Banco b;
        fecha::fijar(ahoraFijo);
        b.servicio.cuerpo = R"({"promedio":50})";
        Tasa& t = *b.tasa;
        if (conTasa)
            t.setValor(30);
        // -1000 leaves the fetch time unset. The other values go back from 09:30, and -5 therefore
        // goes forward to 09:35.
        if (hace != -1000)
            t.consultada = ahoraFijo.masMinutos(-hace);

        QCoro::waitFor(t.actualizarSiHaceFalta());
        QCOMPARE(b.servicio.pedidos, consulta ? 1 : 0);
        QCOMPARE(t.valor(),
                 consulta ? std::optional<double>(50) : (conTasa ? std::optional<double>(30) : std::nullopt));
    }

    // A fetch leaves the rate in the preferences; the next start shows it again without asking the
    // service while it is fresh, and the hourly check asks once it is not.
    void arranqueConLaTasaGuardada()
    {
        Banco b;
        fecha::fijar(ahoraFijo);
        b.servicio.cuerpo = R"({"data":{"promedio":"36.5","actualizado":{"_seconds":1700000000},"fuente":"BCV"}})";
        QVERIFY(QCoro::waitFor(b.tasa->actualizar()));
        QCoro::waitFor(b.tasa->mostrarBolivares(false));
        QCOMPARE(rutas::preferencias()->value(QStringLiteral("tendalia.tasa")).toString(),
                 QStringLiteral(R"({"valor":36.5,"actualizada":"2023-11-14T18:13:20.000","fuente":"BCV",)"
                                R"("consultada":"2024-05-10T09:30:00.000"})"));

        // Dropping the installed rate must bring the shared Tasa::actual back to 0. The
        // preferences written above are then the only source for the second object.
        b.tasa.reset();
        QCOMPARE(Tasa::actual, 0.0);
        fecha::avanzar(10 * FechaHora::microsPorMinuto);
        std::unique_ptr<Tasa> t = b.nueva();
        Tasa::instalar(t.get());
        QSignalSpy avisos(t.get(), &Tasa::cambio);
        QCoro::waitFor(t->iniciar());

        QCOMPARE(avisos.count(), 1);
        QCOMPARE(t->valor(), std::optional<double>(36.5));
        QCOMPARE(Tasa::actual, 36.5);
        QCOMPARE(t->actualizada, std::optional<FechaHora>(FechaHora::desdeMicros(1'700'000'000'000'000)));
        QCOMPARE(t->fuente, QStringLiteral("BCV"));
        QCOMPARE(t->consultada, std::optional<FechaHora>(ahoraFijo));
        QCOMPARE(t->verBolivares, false);
        QVERIFY(!t->cargando);
        QCOMPARE(b.servicio.pedidos, 1);

        QVERIFY(t->revisionHoraria.isActive());
        QCOMPARE(t->revisionHoraria.interval(), 3'600'000);
        b.servicio.cuerpo = R"({"promedio":37})";
        // The timer's signal is fired by name instead of waiting an hour. The rate is 10 minutes
        // old, so this first check sends nothing; 51 more minutes make it 61, and the second check
        // asks.
        QMetaObject::invokeMethod(&t->revisionHoraria, "timeout");
        QCOMPARE(b.servicio.pedidos, 1);
        fecha::avanzar(51 * FechaHora::microsPorMinuto);
        QMetaObject::invokeMethod(&t->revisionHoraria, "timeout");
        QVERIFY(t->cargando);
        QTRY_VERIFY(!t->cargando);
        QCOMPARE(b.servicio.pedidos, 2);
        QCOMPARE(t->valor(), std::optional<double>(37));
    }

    void preferenciaDanada_data()
    {
        QTest::addColumn<QString>("guardada");
        QTest::addColumn<bool>("conTasa");

        QTest::newRow("no es JSON") << "{\"valor\":" << false;
        QTest::newRow("no es objeto") << "[36.5]" << false;
        QTest::newRow("valor en texto") << R"({"valor":"36.5","fuente":"BCV"})" << false;
        QTest::newRow("valor cero") << R"({"valor":0,"fuente":"BCV"})" << false;
        QTest::newRow("valor diminuto") << R"({"valor":1e-9,"fuente":"BCV"})" << false;
        // The value and source are readable and are kept; both dates are not and stay unset.
        // Without a fetch time the rate counts as never fetched, so this row too causes a request.
        QTest::newRow("fechas ilegibles")
            << R"({"valor":36.5,"actualizada":"ayer","fuente":"BCV","consultada":12})" << true;
    }

    // A damaged cache starts without a rate (or with what was read before the damage) and asks the
    // service at once.
    void preferenciaDanada()
    {
        QFETCH(QString, guardada);
        QFETCH(bool, conTasa);

        Banco b;
        // The service refuses, so what is checked at the end can come only from the damaged
        // preferences and not from a fresh answer.
        b.servicio.estado = 503;
        {
            const auto prefs = rutas::preferencias();
            prefs->setValue(QStringLiteral("tendalia.tasa"), guardada);
            // A text that is neither yes nor no leaves bolívares shown.
            prefs->setValue(QStringLiteral("tendalia.ver_bolivares"), QStringLiteral("quizás"));
        }
        Tasa& t = *b.tasa;
        QCoro::waitFor(t.iniciar());
        QTRY_COMPARE(b.servicio.pedidos, 1);
        QTRY_VERIFY(!t.cargando);
        QCOMPARE(t.valor(), conTasa ? std::optional<double>(36.5) : std::nullopt);
        QCOMPARE(t.actualizada, std::nullopt);
        QCOMPARE(t.consultada, std::nullopt);
        QCOMPARE(t.fuente, conTasa ? QStringLiteral("BCV") : QString());
        QCOMPARE(t.verBolivares, true);
    }

    void textoBs_data()
    {
        QTest::addColumn<double>("monto");
        QTest::addColumn<QString>("texto");

        QTest::newRow("miles") << 1234.5 << "Bs 1.234,50";
        // The sign is U+2212, not the ASCII hyphen, and stands before the currency. It is decided
        // after rounding: -0.001 becomes 0,00 and shows no sign.
        QTest::newRow("negativo") << -2.0 << "\u2212Bs 2,00";
        QTest::newRow("cero") << 0.0 << "Bs 0,00";
        QTest::newRow("cero negativo") << -0.0 << "Bs 0,00";
        QTest::newRow("negativo que redondea a cero") << -0.001 << "Bs 0,00";
        QTest::newRow("millones") << 1234567.891 << "Bs 1.234.567,89";
        // 0.125 is exact in binary, so this is a true half: rounding half to even would give 0,12.
        // In the next row the carry turns 999.999 into 1000.00, so grouping has to work on the
        // rounded figure.
        QTest::newRow("mitad hacia arriba") << 0.125 << "Bs 0,13";
        QTest::newRow("redondeo que agrega un grupo") << 999.999 << "Bs 1.000,00";
        QTest::newRow("tres cifras") << 100.0 << "Bs 100,00";
    }

    void textoBs()
    {
        QFETCH(double, monto);
        QFETCH(QString, texto);
        QCOMPARE(fmtBs(monto), texto);
    }

    void enBolivares_data()
    {
        QTest::addColumn<double>("delDia"); // 0: no rate known
        QTest::addColumn<bool>("ver");
        QTest::addColumn<double>("usd");
        QTest::addColumn<double>("deLaOrden"); // -1: not given
        QTest::addColumn<QString>("texto");    // null: none

        QTest::newRow("a la tasa del día") << 36.5 << true << 10.0 << -1.0 << "Bs 365,00";
        // The order's own rate goes before the day's: 10 at 40 gives 400, not 365. A rate of 0 or
        // below is treated as not given and falls back to 36.5.
        QTest::newRow("tasa de la orden") << 36.5 << true << 10.0 << 40.0 << "Bs 400,00";
        QTest::newRow("tasa de la orden en 0") << 36.5 << true << 10.0 << 0.0 << "Bs 365,00";
        QTest::newRow("tasa de la orden negativa") << 36.5 << true << 10.0 << -3.0 << "Bs 365,00";
        QTest::newRow("orden con tasa, día sin ella") << 0.0 << true << 10.0 << 40.0 << "Bs 400,00";
        QTest::newRow("monto negativo") << 36.5 << true << -2.5 << -1.0 << "\u2212Bs 91,25";
        QTest::newRow("sin tasa") << 0.0 << true << 10.0 << -1.0 << QString();
        QTest::newRow("bolívares ocultos") << 36.5 << false << 10.0 << -1.0 << QString();
        QTest::newRow("ocultos aun con la de la orden") << 36.5 << false << 10.0 << 40.0 << QString();
    }

    void enBolivares()
    {
        QFETCH(double, delDia);
        QFETCH(bool, ver);
        QFETCH(double, usd);
        QFETCH(double, deLaOrden);
        QFETCH(QString, texto);

        Banco b;
        b.tasa->setValor(delDia > 0 ? std::optional<double>(delDia) : std::nullopt);
        b.tasa->verBolivares = ver;
        // -1 means that the argument is left out, which tests the default. The row with -3 passes
        // a real negative rate.
        const std::optional<QString> dado = deLaOrden == -1.0 ? enBs(*b.tasa, usd)
                                                              : enBs(*b.tasa, usd, std::optional<double>(deLaOrden));
        QCOMPARE(dado, texto.isNull() ? std::nullopt : std::optional<QString>(texto));
    }
};

QTEST_GUILESS_MAIN(TstTasa)
#include "tst_tasa.moc"
