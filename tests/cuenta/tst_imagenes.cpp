// Pictures: names and places, WebP re-encoding, the containment of references, deleting, and the disk
// cache of bucket pictures, against the local backend.

#include "backend_prueba.h"
#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "entorno_prueba.h"
#include "imagen_prueba.h"
#include "nube/cache_imagenes.h"
#include "nube/imagenes.h"
#include "nube/nube.h"
#include "data/reloj_app.h"
#include "base/rutas.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace prueba;

namespace {

// The default of 40 by 20 is not square on purpose of the checks: a swap of width and height would
// show in every size compared later.
QByteArray imagen(const char* formato, int ancho = 40, int alto = 20)
{
    return imagenLisa(ancho, alto, Qt::darkCyan, formato);
}

// A WebP file is a RIFF container: "RIFF" in bytes 0 to 3, a length in bytes 4 to 7, then "WEBP"
// from byte 8. Input shorter than 12 bytes gives false, since mid() returns what is left instead
// of reading past the end.
bool esWebp(const QByteArray& b) { return b.startsWith("RIFF") && b.mid(8, 4) == "WEBP"; }

// A picker that answers what the test tells it.
class SelectorFalso : public SelectorImagen {
public:
    // Left empty, it stands for a source sheet that was closed without a choice.
    std::optional<Origen> origenElegido;
    // Left empty, it stands for a camera or gallery that was opened and then cancelled.
    std::optional<QByteArray> bytes;
    // Takes precedence over bytes: tomar() throws before it looks at them.
    bool falla = false;
    // The size limit that the last call to tomar() received, 0 while there has been none. elegir()
    // reads it to check that the limit reaches the picker as well.
    int ladoPedido = 0;
    QCoro::Task<std::optional<Origen>> origen() override { co_return origenElegido; }
    // The origin is ignored and the bytes go back at whatever size the test gave them, so a
    // smaller result can only come from Imagenes.
    QCoro::Task<std::optional<QByteArray>> tomar(Origen, int lado) override
    {
        // Noted before the possible throw, so the limit is known for a failed pick too.
        ladoPedido = lado;
        // Inside a coroutine the exception is kept in the task and comes out where the task is
        // awaited. Its text is what elegir() expects to find in the log, while the user gets
        // another sentence.
        if (falla)
            throw std::runtime_error("sin permiso");
        co_return bytes;
    }
};

} // namespace

// The two businesses are created once, in initTestCase(), and shared by all the tests. The
// environment, the clock and the account service are built anew in init() for each test and each
// data row. A test runs against local files unless it calls enNube(), which turns the same calls
// towards the bucket of business A.
class TstImagenes : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> _entorno;
    // Declared after _entorno, so it is destroyed before it, the same order that init() and
    // cleanup() follow by hand.
    std::unique_ptr<CuentaService> _cuenta;
    Dueno _a;
    QString _negocioB;

    // The business the pictures are kept for, as the account service says.
    NegocioImagenes negocio() const { return _cuenta->negocioImagenes(); }

    // The app signed in to business A's cloud session (through the backend client, not the service).
    void enNube()
    {
        // The order matters: the earlier client is dropped, a new one is started against the local
        // backend, and only then can db() sign in.
        Nube::olvidar();
        esperar(Nube::iniciar(backend().url, backend().clave));
        esperar(Nube::db().entrarConClave(_a.correo, claveBuena));
        // The sign-in did not pass through the service, so what negocioImagenes() depends on is
        // set by hand. Both fields are needed: nombresYLugares() shows that enNube without a
        // business id still stores on disk.
        _cuenta->enNube = true;
        _cuenta->negocioId = _a.negocio;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here ends the whole run, because Qt Test skips the test functions when
        // initTestCase() fails.
        QVERIFY(leerBackend());
        // Lives only while the owners are created. It is gone when this function returns, before
        // init() builds the one for the first test.
        EntornoPrueba entorno;
        // Owner A is kept whole because the tests sign in with its address and upload through its
        // own client. Of B only the business id is needed, to build references that A must not
        // reach.
        _a = duenoNuevo(QStringLiteral("Fotos A"));
        _negocioB = duenoNuevo(QStringLiteral("Fotos B")).negocio;
    }

    void init()
    {
        // Repeats the teardown of cleanup(), since a check that fails there returns before its
        // resets.
        Nube::olvidar();
        _cuenta.reset();
        // Needed before the next line: assigning straight from make_unique would build the new
        // environment while the old one was still alive.
        _entorno.reset();
        // Fixes the clock at 1,700,000,000,123,000 microseconds, that is 1700000000123
        // milliseconds, the number that the expected file names carry.
        _entorno = std::make_unique<EntornoPrueba>(FechaHora::desdeMicros(1'700'000'000'123'000));
        _cuenta = std::make_unique<CuentaService>();
        // Hands over a plain pointer. The unique_ptr stays the owner, so the service must outlive
        // every use made of it during the test.
        CuentaService::instalar(_cuenta.get());
    }

    void cleanup()
    {
        // Comes first, while the backend client and the environment of the test still exist.
        QVERIFY(sinFallas());
        _cuenta.reset();
        Nube::olvidar();
        _entorno.reset();
    }

    void nombresYLugares()
    {
        QCOMPARE(Imagenes::nombreArchivo(QStringLiteral("p1"), 1700000000123), QStringLiteral("p1-1700000000123.webp"));
        const QByteArray webp = Imagenes::aWebp(imagen("PNG"));
        // No cloud account: a file under imagenes/<folder>.
        const QString local = esperar(Imagenes::guardar(negocio(), webp, QStringLiteral("productos"),
                                                        QStringLiteral("p1")));
        // The number in the name comes from the clock fixed in init(), not from the real time,
        // which is what makes the whole path predictable.
        QCOMPARE(local, _entorno->carpeta() + QStringLiteral("/imagenes/productos/p1-1700000000123.webp"));
        QFile f(local);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The bytes are stored as given: guardar() does not encode them a second time.
        QCOMPARE(f.readAll(), webp);
        // A cloud account whose business id is not set yet stores locally too.
        Nube::olvidar();
        // The client is started but nobody signs in, and negocioId stays unset. Only enNube says
        // cloud.
        esperar(Nube::iniciar(backend().url, backend().clave));
        _cuenta->enNube = true;
        QVERIFY(!esperar(Imagenes::guardar(negocio(), webp, QStringLiteral("logo"), QStringLiteral("logo")))
                     .startsWith(u"http"));
        // A cloud business: the bucket, under the business id.
        enNube();
        // Same id and same clock as the local save, so the file name is identical and only the
        // place differs.
        const QString publica = esperar(Imagenes::guardar(negocio(), webp, QStringLiteral("productos"),
                                                          QStringLiteral("p1")));
        // The business id is the first folder inside the bucket. The containment cases further
        // down rely on that to tell one business from another.
        QCOMPARE(publica, backend().url + QStringLiteral("/storage/v1/object/public/imagenes/") + _a.negocio
                              + QStringLiteral("/productos/p1-1700000000123.webp"));
        QByteArray bajado;
        // Read back with a request to the returned address itself, not through Imagenes, so the
        // disk cache cannot answer in place of the bucket.
        QCOMPARE(peticion("GET", publica, {}, &bajado), 200);
        QCOMPARE(bajado, webp);
        // Names that would leave their folder are refused.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Imagenes.guardar: ")));
        // The cloud session is still on, so this covers a name that would climb out of productos
        // inside the bucket path. The refusal comes as an ImagenError and also leaves a warning.
        QVERIFY_THROWS_EXCEPTION(ImagenError, esperar(Imagenes::guardar(negocio(), webp, QStringLiteral("productos"),
                                                                        QStringLiteral("../x"))));
    }

    void subidaFallida()
    {
        enNube();
        // The fault covers the upload path, /object/imagenes. Public reads go through
        // /object/public/imagenes and are not under it.
        QVERIFY(falla(QStringLiteral("/storage/v1/object/imagenes"), 500,
                      "{\"statusCode\":\"500\",\"error\":\"x\",\"message\":\"x\"}"));
        // An expected message that never arrives fails the test, so this line also checks that the
        // failure is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Imagenes.guardar: ")));
        try {
            esperar(Imagenes::guardar(negocio(), Imagenes::aWebp(imagen("PNG")), QStringLiteral("productos"),
                                      QStringLiteral("p2")));
            QFAIL("no falló");
        } catch (const ImagenError& e) {
            // The message is a fixed sentence for the user. Neither the status nor the body sent
            // by the server shows in it.
            QCOMPARE(e.mensaje, QStringLiteral("No se pudo subir la imagen. Revisa tu internet e intenta de nuevo."));
        }
    }

    void aWebp_data()
    {
        QTest::addColumn<QByteArray>("entrada");
        // The limit for the longer side, in pixels. 0 means no limit.
        QTest::addColumn<int>("lado");
        QTest::addColumn<QSize>("tamano");
        QTest::newRow("png") << imagen("PNG", 40, 20) << 0 << QSize(40, 20);
        QTest::newRow("jpeg") << imagen("JPEG", 40, 20) << 0 << QSize(40, 20);
        // The width is the longer side: 800 / 1000 = 0.8, and 500 x 0.8 = 400.
        QTest::newRow("png grande, acotada") << imagen("PNG", 1000, 500) << 800 << QSize(800, 400);
        // Here the height is the longer side: 600 / 900 is two thirds, and two thirds of 300 is
        // 200. A limit applied to the width alone would leave this picture as it was.
        QTest::newRow("jpeg alta, acotada") << imagen("JPEG", 300, 900) << 600 << QSize(200, 600);
        QTest::newRow("pequeña no crece") << imagen("PNG", 30, 30) << 800 << QSize(30, 30);
    }

    void aWebp()
    {
        QFETCH(QByteArray, entrada);
        QFETCH(int, lado);
        QFETCH(QSize, tamano);
        const QByteArray webp = Imagenes::aWebp(entrada, lado);
        QVERIFY(esWebp(webp));
        // The size is read from the encoded result, so it is the size that was really written.
        QCOMPARE(QImage::fromData(webp).size(), tamano);
    }

    void aWebpDanada_data()
    {
        // Three ways to be unreadable. The cut PNG keeps its signature and ends within the header
        // chunk, so it passes for a PNG at first sight but holds no picture data.
        QTest::addColumn<QByteArray>("entrada");
        QTest::newRow("texto") << QByteArray("no soy una foto");
        QTest::newRow("png cortado") << imagen("PNG").left(30);
        QTest::newRow("vacía") << QByteArray();
    }

    void aWebpDanada()
    {
        QFETCH(QByteArray, entrada);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Imagenes.aWebp: ")));
        try {
            Imagenes::aWebp(entrada);
            QFAIL("no falló");
        } catch (const ImagenError& e) {
            QCOMPARE(e.mensaje, QStringLiteral("No se pudo preparar la imagen. Prueba con otra foto."));
        }
    }

    // Closing the sheet and cancelling the pick are not errors: they give an empty result and no
    // message. Only a picker that throws gives one, and its wording depends on the origin, 0 for
    // the camera and 1 for the gallery.
    void elegir_data()
    {
        QTest::addColumn<int>("origen"); // -1: sheet closed
        QTest::addColumn<bool>("elige");
        QTest::addColumn<bool>("falla");
        QTest::addColumn<QString>("error");
        QTest::newRow("hoja cerrada") << -1 << false << false << "";
        QTest::newRow("galería cancelada") << 1 << false << false << "";
        QTest::newRow("galería") << 1 << true << false << "";
        QTest::newRow("cámara") << 0 << true << false << "";
        QTest::newRow("cámara no abre") << 0 << false << true << "No se pudo abrir la cámara.";
        QTest::newRow("galería no abre") << 1 << false << true << "No se pudo abrir la galería.";
    }

    void elegir()
    {
        QFETCH(int, origen);
        QFETCH(bool, elige);
        QFETCH(bool, falla);
        QFETCH(QString, error);
        // Each row runs through both entry points: elegir(), which stores the picture and returns
        // its place, and elegirBytes(), which returns the bytes. They differ in the size limit and
        // in the prefix of the warning.
        for (bool soloBytes : {false, true}) {
            SelectorFalso s;
            if (origen >= 0)
                s.origenElegido = SelectorImagen::Origen(origen);
            // Larger than both limits, so each path has to shrink it: 2000 x 1000 becomes 1280 x
            // 640 for the bytes and 800 x 400 for the stored picture.
            if (elige)
                s.bytes = imagen("JPEG", 2000, 1000);
            s.falla = falla;
            if (falla)
                QTest::ignoreMessage(QtWarningMsg,
                                     QRegularExpression(soloBytes ? QStringLiteral("^Imagenes.elegirBytes: sin permiso")
                                                                  : QStringLiteral("^Imagenes.elegir: sin permiso")));
            try {
                if (soloBytes) {
                    const auto b = esperar(Imagenes::elegirBytes(s));
                    QCOMPARE(b.has_value(), elige);
                    if (b)
                        QCOMPARE(QImage::fromData(*b).size(), QSize(1280, 640));
                } else {
                    // No cloud session is opened in this test, so the result is a local path that
                    // QFile can open.
                    const auto r = esperar(Imagenes::elegir(negocio(), s, QStringLiteral("productos"),
                                                            QStringLiteral("p9")));
                    QCOMPARE(r.has_value(), elige);
                    if (r) {
                        QFile f(*r);
                        QVERIFY(f.open(QIODevice::ReadOnly));
                        const QByteArray b = f.readAll();
                        QVERIFY(esWebp(b));
                        QCOMPARE(QImage::fromData(b).size(), QSize(800, 400));
                        QCOMPARE(s.ladoPedido, 800);
                    }
                }
                // Reached when nothing was thrown. A row that expects an error fails here if the
                // exception did not come.
                QVERIFY(error.isEmpty());
            } catch (const ImagenError& e) {
                // A row with an empty error fails here if an exception came after all.
                QCOMPARE(e.mensaje, error);
            }
        }
    }

    // The rows carry a key instead of the reference, because the folder and the uploaded object do
    // not exist until contencion() runs.
    void contencion_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("propia");
        QTest::newRow("archivo propio") << "propio" << true;
        QTest::newRow("con ..") << "puntos" << false;
        QTest::newRow("otra carpeta") << "otra" << false;
        QTest::newRow("enlace simbólico hacia fuera") << "enlace" << false;
        QTest::newRow("ruta relativa") << "relativa" << false;
        QTest::newRow("objeto propio") << "objeto" << true;
        QTest::newRow("objeto de otro negocio") << "ajeno" << false;
        QTest::newRow("objeto con .. cifrado") << "cifrado" << false;
        QTest::newRow("otra dirección") << "foranea" << false;
        QTest::newRow("dirección sin la marca") << "sinmarca" << false;
    }

    // Each reference goes through both bytes() and borrar(). Two witnesses tell whether a refused
    // one had any effect: a file outside the pictures folder and an object uploaded for this row.
    void contencion()
    {
        QFETCH(QString, caso);
        QFETCH(bool, propia);
        enNube();
        const QString base = _entorno->carpeta();
        QDir().mkpath(base + QStringLiteral("/imagenes/productos"));
        QDir().mkpath(base + QStringLiteral("/otro"));
        const QByteArray contenido = Imagenes::aWebp(imagen("PNG"));
        auto escribir = [&](const QString& ruta) {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contenido);
        };
        // A valid picture with the same contents as the others, so reading it by mistake would
        // succeed and be noticed, not fail as a damaged file.
        const QString secreto = base + QStringLiteral("/otro/secreto.webp");
        escribir(secreto);
        // Each row uploads under a new name, c-1, c-2 and so on, so neither an object nor a cached
        // copy from an earlier row can affect it.
        static int n = 0;
        const QString objeto = _a.negocio + QStringLiteral("/productos/c-%1.webp").arg(++n);
        const QString publica = Nube::db().urlPublica(QStringLiteral("imagenes"), objeto);
        // Uploaded through the owner's client, so the object is there whatever Imagenes does.
        esperar(_a.cliente->subir(QStringLiteral("imagenes"), objeto, contenido, QStringLiteral("image/webp")));
        ClienteNube b(QUrl(backend().url), backend().clave);

        QString ruta;
        if (caso == u"propio") {
            ruta = base + QStringLiteral("/imagenes/productos/p.webp");
            escribir(ruta);
        } else if (caso == u"puntos") {
            // The text begins with the pictures folder, yet the path resolves to
            // otro/secreto.webp. Comparing the beginning of the string is not enough.
            ruta = base + QStringLiteral("/imagenes/../otro/secreto.webp");
        } else if (caso == u"otra") {
            ruta = secreto;
        } else if (caso == u"enlace") {
            // The link itself sits in the right folder and has no ".." in it. Only following it to
            // its target shows that it leads outside.
            ruta = base + QStringLiteral("/imagenes/productos/enlace.webp");
            QVERIFY(QFile::link(secreto, ruta));
        } else if (caso == u"relativa") {
            ruta = QStringLiteral("imagenes/productos/p.webp");
        } else if (caso == u"objeto") {
            ruta = publica;
        } else if (caso == u"ajeno") {
            // Same server and same bucket as the app's own pictures. Only the business id in the
            // first folder differs.
            ruta = Nube::db().urlPublica(QStringLiteral("imagenes"), _negocioB + QStringLiteral("/productos/c-1.webp"));
        } else if (caso == u"cifrado") {
            // %2e%2e is ".." in percent-encoding. The address begins with A's own folder, but once
            // decoded it climbs out of it and into B's.
            ruta = Imagenes::basePublica() + _a.negocio + QStringLiteral("/%2e%2e/") + _negocioB
                 + QStringLiteral("/x.webp");
        } else if (caso == u"foranea") {
            // The path is exactly that of A's object, so the host has to be compared too.
            ruta = QStringLiteral("https://otro.example/storage/v1/object/public/imagenes/") + objeto;
        } else if (caso == u"sinmarca") {
            // Right server and right object, but without the /public/ part that marks a picture
            // address.
            ruta = backend().url + QStringLiteral("/storage/v1/object/imagenes/") + objeto;
        }
        if (!propia)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Imagenes.bytes: ")));
        // A refused reference gives an empty result and a warning, never an exception.
        const auto leidos = esperar(Imagenes::bytes(negocio(), ruta));
        QCOMPARE(leidos.has_value(), propia);
        if (leidos)
            QCOMPARE(*leidos, contenido);

        // Together the two conditions expect a delete warning in six cases: otra, enlace, ajeno,
        // cifrado, foranea and puntos. For relativa and sinmarca none is expected, though reading
        // them does warn. An expected warning that does not come fails the row, so a change in
        // what borrar() logs must be matched here.
        if (!propia && caso != u"relativa" && caso != u"sinmarca" && caso != u"foranea" && caso != u"puntos")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Imagenes.borrar: ")));
        if (caso == u"foranea" || caso == u"puntos")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Imagenes.borrar: ")));
        esperar(Imagenes::borrar(negocio(), ruta));
        // Nothing outside the app's own pictures is touched.
        QVERIFY(QFile::exists(secreto));
        // The storage answers 400 for an object that is gone. Only the objeto row deletes it; in
        // the others it must still be served.
        QCOMPARE(peticion("GET", publica), caso == u"objeto" ? 400 : 200);
        if (caso == u"propio")
            QVERIFY(!QFile::exists(ruta));
    }

    void borrarFotoReemplazada()
    {
        const QByteArray webp = Imagenes::aWebp(imagen("PNG"));
        const QString vieja = esperar(Imagenes::guardar(negocio(), webp, QStringLiteral("productos"),
                                                        QStringLiteral("p1")));
        // The clock has to move: with the same id and the same millisecond both saves would get
        // the name p1-1700000000123.webp, and deleting the old picture would delete the new one.
        fecha::fijar(FechaHora::desdeMicros(1'700'000'999'000'000));
        const QString nueva = esperar(Imagenes::guardar(negocio(), webp, QStringLiteral("productos"),
                                                        QStringLiteral("p1")));
        QVERIFY(vieja != nueva);
        esperar(Imagenes::borrar(negocio(), vieja));
        QVERIFY(!QFile::exists(vieja));
        QVERIFY(QFile::exists(nueva));
        // Already gone, or nothing at all: nothing happens.
        esperar(Imagenes::borrar(negocio(), vieja));
        esperar(Imagenes::borrar(negocio(), QString()));
    }

    void cacheSirveLaSegundaLectura()
    {
        enNube();
        const QByteArray webp = Imagenes::aWebp(imagen("PNG", 12, 12));
        const QString objeto = _a.negocio + QStringLiteral("/productos/cache-1.webp");
        esperar(_a.cliente->subir(QStringLiteral("imagenes"), objeto, webp, QStringLiteral("image/webp")));
        const QString publica = Nube::db().urlPublica(QStringLiteral("imagenes"), objeto);
        // The counter is static and other tests may have moved it, so only the difference from
        // here counts.
        const int antes = CacheImagenes::descargas();
        // Two readers at once share one download.
        auto t1 = Imagenes::bytes(negocio(), publica);
        // A QCoro task starts running when it is created, so both readings are under way before
        // either is awaited.
        auto t2 = Imagenes::bytes(negocio(), publica);
        QCOMPARE(esperar(std::move(t1)), std::optional<QByteArray>(webp));
        const auto r2 = esperar(std::move(t2));
        QVERIFY2(r2.has_value(), "sin bytes");
        QCOMPARE(r2->size(), webp.size());
        QCOMPARE(*r2, webp);
        QCOMPARE(CacheImagenes::descargas(), antes + 1);
        // The object is gone from the bucket and the server is down: the cached copy still answers.
        esperar(_a.cliente->quitar(QStringLiteral("imagenes"), {objeto}));
        // Covers everything under the storage path. With the object removed as well, the bytes can
        // only come from the copy kept by the first reading.
        QVERIFY(falla(QStringLiteral("/storage/v1"), 503));
        QCOMPARE(esperar(Imagenes::bytes(negocio(), publica)), std::optional<QByteArray>(webp));
        QCOMPARE(CacheImagenes::descargas(), antes + 1);
        // An address not cached and not reachable gives nothing.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Imagenes.bytes: HTTP 503")));
        // The address belongs to A's own business, so it passes the containment check and gets as
        // far as the server. The 503 becomes an empty result and a warning, not an exception.
        QVERIFY(!esperar(Imagenes::bytes(negocio(), Nube::db().urlPublica(QStringLiteral("imagenes"),
                                                                          _a.negocio + QStringLiteral("/x/no.webp")))));
    }
};

// Runs on QCoreApplication, with no display: QImage encodes and decodes without a GUI application.
QTEST_GUILESS_MAIN(TstImagenes)
#include "tst_imagenes.moc"
