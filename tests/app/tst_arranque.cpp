// The real program on a real X server (Xvfb): a first start shows the welcome carousel; a local owner
// with a session kept in the preferences gets the shell on the workspace; closing the window saves it.
// The app writes a picture of its first frame when TENDALIA_CAPTURA names a file.

#include "cuenta/cuenta_service.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>

namespace {

struct Corrida {
    int codigo = -1;
    QString salida;
};

QString programa() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../tendalia")); }

// The program's environment with `casa` as the user's home; it writes a picture of its first frame to
// `captura` and says "primer-cuadro", then closes when `cerrar`.
QProcessEnvironment entornoDe(const QString& casa, const QString& captura, bool cerrar = true)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("HOME"), casa);
    env.insert(QStringLiteral("XDG_DATA_HOME"), casa + QStringLiteral("/datos"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), casa + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), casa);
    env.insert(QStringLiteral("TENDALIA_CAPTURA"), captura);
    if (cerrar)
        env.insert(QStringLiteral("TENDALIA_CERRAR_AL_PINTAR"), QStringLiteral("1"));
    return env;
}

Corrida correr(const QString& casa, const QString& captura)
{
    QProcess p;
    p.setProcessEnvironment(entornoDe(casa, captura));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xvfb-run"),
            {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x800x24"), programa()});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

QString carpetaApp(const QString& casa) { return casa + QStringLiteral("/datos/Tendalia/Tendalia"); }

// The program on Qt's own screen (no X server), started with `casa` as the home.
void arrancarSinPantalla(QProcess& p, const QString& casa, const QString& captura, bool cerrar)
{
    QProcessEnvironment env = entornoDe(casa, captura, cerrar);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa(), {});
}

// Reads what `p` says until it has said `texto` (true) or `ms` have gone by (false).
bool esperarSalida(QProcess& p, QByteArray& salida, const QByteArray& texto, int ms)
{
    QDeadlineTimer fin(ms);
    while (!salida.contains(texto) && !fin.hasExpired()) {
        if (!p.waitForReadyRead(int(std::max<qint64>(fin.remainingTime(), 1))) && p.state() == QProcess::NotRunning)
            break;
        salida += p.readAll();
    }
    salida += p.readAll();
    return salida.contains(texto);
}

QByteArray leerArchivo(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstArranque : public QObject {
    Q_OBJECT

    QString salida(const QString& nombre)
    {
        QDir().mkpath(QStringLiteral(TENDALIA_SALIDA_PRUEBAS));
        return QDir(QStringLiteral(TENDALIA_SALIDA_PRUEBAS)).filePath(nombre);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
            QSKIP("xvfb-run no está instalado");
        QVERIFY(QFileInfo::exists(programa()));
    }

    void primerArranqueMuestraLaBienvenida()
    {
        QTemporaryDir casa;
        const QString captura = salida(QStringLiteral("arranque-bienvenida.png"));
        QFile::remove(captura);
        const Corrida r = correr(casa.path(), captura);
        QVERIFY2(r.codigo == 0, qPrintable(r.salida));
        QVERIFY2(r.salida.contains(QStringLiteral("primer-cuadro")), qPrintable(r.salida));
        QImage img(captura);
        QCOMPARE(img.size(), QSize(1280, 800));
        // The carousel's first page was shown; the preferences got no session.
        QSettings prefs(carpetaApp(casa.path()) + QStringLiteral("/preferencias.ini"), QSettings::IniFormat);
        QVERIFY(!prefs.contains(CuentaService::claveSesion));
    }

    void duenoConSesionAbreElShellYGuardaAlCerrar()
    {
        QTemporaryDir casa;
        // A first run makes the workspace file; it is then dated back so that a save shows.
        const Corrida primera = correr(casa.path(), QString());
        QVERIFY2(primera.codigo == 0, qPrintable(primera.salida));
        const QString carpeta = carpetaApp(casa.path());
        const QStringList espacios = QDir(carpeta).entryList({QStringLiteral("tendalia_*.json")}, QDir::Files);
        QVERIFY(!espacios.isEmpty());
        const QDateTime antes = QDateTime::currentDateTime().addDays(-1);
        for (const QString& e : espacios) {
            QFile f(QDir(carpeta).filePath(e));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(antes, QFileDevice::FileModificationTime));
        }

        Cuenta c;
        c.negocio = QStringLiteral("Abasto Ana");
        c.nombre = QStringLiteral("Ana");
        c.email = QStringLiteral("ana@abasto.test");
        c.claveHash = QStringLiteral("0123456789abcdef");
        c.registro = FechaHora::local(2024, 3, 1, 9, 30);
        {
            QSettings prefs(carpeta + QStringLiteral("/preferencias.ini"), QSettings::IniFormat);
            prefs.setValue(CuentaService::claveCuenta, QString::fromUtf8(c.toJson()));
            prefs.setValue(CuentaService::claveSesion, QStringLiteral("dueno"));
            prefs.setValue(CuentaService::claveBienvenida, true);
        }

        const QString captura = salida(QStringLiteral("arranque-shell.png"));
        QFile::remove(captura);
        const Corrida r = correr(casa.path(), captura);
        QVERIFY2(r.codigo == 0, qPrintable(r.salida));
        QCOMPARE(QImage(captura).size(), QSize(1280, 800));

        bool guardado = false;
        for (const QString& e : QDir(carpeta).entryList({QStringLiteral("tendalia_*.json")}, QDir::Files))
            guardado = guardado || QFileInfo(QDir(carpeta).filePath(e)).lastModified() > antes.addSecs(3600);
        QVERIFY2(guardado, "cerrar la ventana no guardó el espacio de trabajo");
        QSettings prefs(carpeta + QStringLiteral("/preferencias.ini"), QSettings::IniFormat);
        QCOMPARE(prefs.value(CuentaService::claveSesion).toString(), QStringLiteral("dueno"));
    }

    // One run at a time on a user's data. A second start (a second click on the icon) reads and writes
    // nothing: it asks the running window to come to the front, says so and ends. One whose running
    // window does not answer says that Tendalia is open elsewhere. A run that was killed holds nothing:
    // the next start opens, and the temporary files that a save cut short left go.
    void unaSolaVentanaPorUsuario()
    {
        QTemporaryDir casa;
        const QString carpeta = carpetaApp(casa.path());
        QProcess primera;
        QByteArray dePrimera;
        arrancarSinPantalla(primera, casa.path(), casa.filePath(QStringLiteral("primera.png")), false);
        QVERIFY2(esperarSalida(primera, dePrimera, "primer-cuadro", 60000), dePrimera.constData());
        const QString espacio = carpeta + QStringLiteral("/tendalia_datos.json");
        const QByteArray antes = leerArchivo(espacio);
        QVERIFY(!antes.isEmpty());

        const QString capturaSegunda = casa.filePath(QStringLiteral("segunda.png"));
        QProcess segunda;
        QByteArray deSegunda;
        arrancarSinPantalla(segunda, casa.path(), capturaSegunda, true);
        QVERIFY(segunda.waitForFinished(60000));
        deSegunda = segunda.readAll();
        QCOMPARE(segunda.exitCode(), 0);
        QVERIFY2(deSegunda.contains("Tendalia ya está abierta con estos datos: se trajo su ventana al frente"),
                 deSegunda.constData());
        QVERIFY(!deSegunda.contains("primer-cuadro"));
        QVERIFY(!QFileInfo::exists(capturaSegunda));
        QVERIFY2(esperarSalida(primera, dePrimera, "esta ventana pasa al frente", 20000), dePrimera.constData());
        QCOMPARE(leerArchivo(espacio), antes);

        // Stopped, the first one holds the data and cannot answer.
        ::kill(pid_t(primera.processId()), SIGSTOP);
        QProcess tercera;
        QByteArray deTercera;
        arrancarSinPantalla(tercera, casa.path(), casa.filePath(QStringLiteral("tercera.png")), true);
        const bool dicho = esperarSalida(tercera, deTercera,
                                         "Tendalia ya está abierta con estos datos en otra ventana, "
                                         "que no respondió",
                                         60000);
        tercera.kill();
        tercera.waitForFinished();
        ::kill(pid_t(primera.processId()), SIGKILL);
        primera.waitForFinished();
        QVERIFY2(dicho, deTercera.constData());
        QVERIFY(!deTercera.contains("primer-cuadro"));

        // Killed, it holds nothing; what a save cut short left goes.
        const QString sobra = espacio + QStringLiteral(".Xy12Zw.tmp");
        {
            QFile f(sobra);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\"seq\":");
        }
        QProcess cuarta;
        QByteArray deCuarta;
        arrancarSinPantalla(cuarta, casa.path(), casa.filePath(QStringLiteral("cuarta.png")), true);
        QVERIFY(cuarta.waitForFinished(60000));
        deCuarta = cuarta.readAll();
        QVERIFY2(cuarta.exitCode() == 0 && deCuarta.contains("primer-cuadro"), deCuarta.constData());
        QVERIFY(!QFileInfo::exists(sobra));
        QVERIFY(QFileInfo::exists(espacio));
    }

    // A workspace file that cannot be read is neither replaced at start nor written over at close: the
    // session opens on what the app holds without it, and says why. A large one is still being read
    // when the window is built, and its failure comes after.
    void archivoIlegibleNoSeEscribe_data()
    {
        QTest::addColumn<int>("pedidos");
        QTest::newRow("pequeño") << 0;
        QTest::newRow("grande") << 200000;
    }

    void archivoIlegibleNoSeEscribe()
    {
        QFETCH(int, pedidos);
        QTemporaryDir casa;
        const QString carpeta = carpetaApp(casa.path());
        QVERIFY(QDir().mkpath(carpeta));
        QByteArray danado = "{\"negocio\":\"Abasto Ana\",\"pedidos\":[";
        for (int i = 0; i < pedidos; ++i)
            danado += "{\"id\":\"p" + QByteArray::number(i)
                    + "\",\"cliente\":\"c1\",\"fecha\":\"2024-03-01T09:30:00.000\",\"estado\":\"entregado\","
                      "\"lineas\":[{\"p\":\"x\",\"c\":1,\"u\":2.5}]},";
        {
            QFile f(carpeta + QStringLiteral("/tendalia_datos.json"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(danado), danado.size());
        }
        {
            QSettings prefs(carpeta + QStringLiteral("/preferencias.ini"), QSettings::IniFormat);
            prefs.setValue(CuentaService::claveSesion, QStringLiteral("prueba"));
            prefs.setValue(CuentaService::claveBienvenida, true);
        }
        const QString captura = casa.filePath(QStringLiteral("cuadro.png"));
        const Corrida r = correr(casa.path(), captura);
        QVERIFY2(r.codigo == 0, qPrintable(r.salida));
        QCOMPARE(QImage(captura).size(), QSize(1280, 800));
        QVERIFY2(r.salida.contains(QStringLiteral("no se pudo leer y no se escribirá")), qPrintable(r.salida));
        QFile f(carpeta + QStringLiteral("/tendalia_datos.json"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), danado);
    }
};

QTEST_MAIN(TstArranque)
#include "tst_arranque.moc"
