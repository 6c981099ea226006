// The documents at the sizes a shop reaches: the catalogue of 200 products with photos (each a 1200×1200
// JPEG on disk), a statement of 2 000 ledger lines and a delivery note of 200 lines. Each figure is
// printed beside its floor, measured in the same run:
// - catalogue: the same photos only decoded, scaled and encoded by a bare QtConcurrent map; the UI
//   thread's longest stretch without running its event loop, photos and document together, is printed
//   too (a 1 ms timer's widest gap). The whole program runs on two cores, the laptop the shop has, so
//   the worker pools are as small as there;
// - statement and note: a bare QPdfWriter that draws the same number of text lines, one per row.
// With --sin-catalogo only the statement and the note are made (a profiler's run).
//
// Then the long texts, each made in a process of its own (this program run again with --caso) so that
// its peak memory is its own: a note whose client name is 400 000 characters without a space, and a
// statement with a ledger line of 50 000, each as the app makes it (the pages put together on the UI
// thread, laid out and written on a worker) beside a bare QPdfWriter that writes the same text in lines
// of as many letters as the document's (the floor); printed are the time, the peak memory above what
// the process had reached before (VmHWM) and the UI thread's longest stretch without its event loop.
// Targets: under 2 s and 300 MB each, the UI thread never held over 16 ms.

#include "data/store.h"
#include "documentos/catalogo_pdf.h"
#include "documentos/pdf_comun.h"
#include "documentos/estado_cuenta.h"
#include "documentos/nota_entrega.h"
#include "nube/imagenes.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sched.h>
#include <time.h>

namespace {

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The calling thread's own CPU time: on a shared machine the clock also counts the time other
// programs held the core.
double cpuHiloMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

QByteArray foto(int i)
{
    QImage img(1200, 1200, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((i * 37) % 360, 160, 220));
    QPainter p(&img);
    for (int k = 0; k < 40; ++k)
        p.fillRect(QRect((k * 97) % 1100, (k * 53) % 1100, 120, 80),
                   QColor::fromHsv((i * 11 + k * 29) % 360, 200, 150));
    p.end();
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG", 90);
    return b;
}

double pdfDesnudo(int lineas)
{
    QElapsedTimer t;
    t.start();
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    QPdfWriter w(&b);
    w.setResolution(72);
    QPainter p(&w);
    QFont f(QStringLiteral("Roboto"));
    f.setPointSizeF(8.5);
    p.setFont(f);
    double y = 40;
    for (int i = 0; i < lineas; ++i) {
        if (y > 740) {
            w.newPage();
            y = 40;
        }
        p.drawText(QPointF(36, y), QStringLiteral("%1 ene 2025   Abono · Efectivo   $1,00   $%1,00 a favor").arg(i));
        y += 22;
    }
    p.end();
    return ms(t);
}

// Keeps the first two of the cores this process may use (before any thread pool reads how many
// there are); the number kept.
int dosNucleos()
{
    cpu_set_t permitidos;
    CPU_ZERO(&permitidos);
    if (sched_getaffinity(0, sizeof permitidos, &permitidos) != 0)
        return 0;
    cpu_set_t elegidos;
    CPU_ZERO(&elegidos);
    int n = 0;
    for (int c = 0; c < CPU_SETSIZE && n < 2; ++c)
        if (CPU_ISSET(c, &permitidos)) {
            CPU_SET(c, &elegidos);
            ++n;
        }
    return sched_setaffinity(0, sizeof elegidos, &elegidos) == 0 ? n : CPU_COUNT(&permitidos);
}

// The catalogue as the button builds it, beside its floor; false when the floor lost photos.
bool medirCatalogo(const Store& store, const std::vector<QByteArray>& crudas, int nucleos)
{
    // Floor: the photos' work alone, no file reading, no document.
    QElapsedTimer t;
    t.start();
    const QList<QByteArray> lista(crudas.begin(), crudas.end());
    const QList<std::optional<QByteArray>> listas = QtConcurrent::blockingMapped(lista, [](const QByteArray& b) {
        return pdf::_paraPdf(b, 360, false);
    });
    const double piso = ms(t);

    double hueco = 0;
    double huecoCpu = 0;
    double cpuTic = 0;
    QElapsedTimer tic;
    QTimer latido;
    latido.setInterval(1);
    QObject::connect(&latido, &QTimer::timeout, [&] {
        hueco = std::max(hueco, ms(tic));
        tic.restart();
        const double cpu = cpuHiloMs();
        huecoCpu = std::max(huecoCpu, cpu - cpuTic);
        cpuTic = cpu;
    });
    t.restart();
    tic.start();
    cpuTic = cpuHiloMs();
    latido.start();
    DatosCatalogo datos;
    datos.negocio.nombre = QStringLiteral("Bodega La Esperanza");
    datos.fotos = QCoro::waitFor(fotosCatalogo(NegocioImagenes{}, store, std::nullopt));
    const double fotos = ms(t);
    const QByteArray catalogo = QCoro::waitFor(pdf::escribirEnSegundoPlano(documentoCatalogo(store, datos)));
    const double total = ms(t);
    latido.stop();
    hueco = std::max(hueco, ms(tic));
    huecoCpu = std::max(huecoCpu, cpuHiloMs() - cpuTic);
    std::printf(
        "catalogo 200 fotos en %d nucleos: %.0f ms (fotos %.0f ms, documento %.0f ms, %lld KB), piso QtConcurrent %.0f ms,"
        " razon %.2f; hilo de la interfaz bloqueado como mucho %.1f ms de reloj, %.1f ms de su CPU, mientras se arma\n",
        nucleos, total, fotos, total - fotos, static_cast<long long>(catalogo.size() / 1024), piso, total / piso, hueco,
        huecoCpu);
    return listas.size() == 200;
}

// Each round makes the document and then its floor on this thread; printed are the best and the median
// round of each, by the clock and in this thread's own CPU time (what a shared machine does not inflate),
// and the first round's clock, which still pays for what the process does once.
template<class Documento, class Piso>
void medirVarias(const char* nombre, Documento documento, Piso piso)
{
    constexpr int kRondas = 7;
    std::vector<double> reloj, cpu, relojPiso, cpuPiso;
    qsizetype bytes = 0;
    for (int i = 0; i < kRondas; ++i) {
        QElapsedTimer t;
        double c0 = cpuHiloMs();
        t.start();
        bytes = documento().size();
        reloj.push_back(ms(t));
        cpu.push_back(cpuHiloMs() - c0);
        c0 = cpuHiloMs();
        t.restart();
        piso();
        relojPiso.push_back(ms(t));
        cpuPiso.push_back(cpuHiloMs() - c0);
    }
    auto mejor = [](std::vector<double> v) { return *std::min_element(v.begin(), v.end()); };
    auto mediana = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    std::printf("%s (%lld KB), %d rondas, la primera %.1f ms (piso %.1f ms), mejor / mediana:\n"
                "  reloj %.1f / %.1f ms, piso %.1f / %.1f ms, razon %.2f / %.2f\n"
                "  cpu   %.1f / %.1f ms, piso %.1f / %.1f ms, razon %.2f / %.2f\n",
                nombre, static_cast<long long>(bytes / 1024), kRondas, reloj.front(), relojPiso.front(), mejor(reloj),
                mediana(reloj), mejor(relojPiso), mediana(relojPiso), mejor(reloj) / mejor(relojPiso),
                mediana(reloj) / mediana(relojPiso), mejor(cpu), mediana(cpu), mejor(cpuPiso), mediana(cpuPiso),
                mejor(cpu) / mejor(cpuPiso), mediana(cpu) / mediana(cpuPiso));
}

// The highest resident size this process's memory has reached, in MB: VmHWM, which starts afresh with
// the program (ru_maxrss keeps the parent's size from before the exec).
double picoMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// A word of `n` letters without a space, as a seller could type (or paste) for a name.
QString palabraLarga(qsizetype n)
{
    QString r;
    r.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        r += QChar(char16_t(u'A' + (i * 7 + i / 26) % 26));
    return r;
}

// The UI thread's widest gap between turns of its event loop (a 1 ms timer), by the clock and in its
// own CPU time, while `trabajo` runs.
struct Latido {
    QElapsedTimer tic;
    QTimer timer;
    double hueco = 0;
    double huecoCpu = 0;
    double cpuTic = 0;
    Latido()
    {
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] { marcar(); });
        tic.start();
        cpuTic = cpuHiloMs();
        timer.start();
    }
    void marcar()
    {
        hueco = std::max(hueco, ms(tic));
        tic.restart();
        const double cpu = cpuHiloMs();
        huecoCpu = std::max(huecoCpu, cpu - cpuTic);
        cpuTic = cpu;
    }
};

// The text drawn in lines of `porLinea` letters down pages of the document's size: what writing it
// costs at the least.
QByteArray pisoTexto(const QString& texto, int porLinea, double tam, bool negrita, double alto, const QString& familia)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    QPdfWriter w(&b);
    w.setResolution(72);
    w.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point, QString(), QPageSize::FuzzyMatch));
    w.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    QPainter p(&w);
    QFont f(familia);
    f.setPointSizeF(tam);
    f.setWeight(negrita ? QFont::Bold : QFont::Normal);
    f.setStyleStrategy(QFont::PreferNoShaping);
    p.setFont(f);
    double y = 40;
    for (qsizetype i = 0; i < texto.size(); i += porLinea) {
        if (y > 740) {
            w.newPage();
            y = 40;
        }
        p.drawText(QPointF(36, y), texto.mid(i, porLinea));
        y += alto;
    }
    p.end();
    return b.data();
}

// The document as the share buttons make it: the pages put together here, laid out and written on a
// worker while this thread only waits (and its event loop turns).
QByteArray hacerComoLaApp(bool nota, const Pedido& pedido, const Cliente& cliente, const Store& store,
                          const pdf::NegocioPdf& negocio)
{
    if (nota)
        return QCoro::waitFor(pdf::escribirEnSegundoPlano(documentoNotaEntrega(pedido, store, negocio, true)));
    return QCoro::waitFor(pdf::escribirEnSegundoPlano(documentoEstadoCuenta(cliente, store, negocio,
                                                                            FechaHora::ahora())));
}

// One long-text case, in this process: the figures on one line of standard output.
int caso(const QString& nombre)
{
    const auto [regular, negrita] = pdf::fuentesDocumento();
    Store store(Store::Semilla::ninguna);
    const pdf::NegocioPdf negocio{QStringLiteral("Bodega La Esperanza")};
    // The fonts loaded and a first document made, as in an app that already made one.
    generarNotaEntrega(Pedido{}, store, negocio, true);
    const bool nota = nombre.startsWith(u"nota");
    const bool piso = nombre.endsWith(u"piso");
    const QString largo = palabraLarga(nota ? 400000 : 50000);
    Pedido pedido;
    pedido.numero = 1042;
    pedido.cliente = largo;
    pedido.pago = QStringLiteral("Pago móvil");
    Cliente cliente{.id = QStringLiteral("c1"), .nombre = QStringLiteral("Ana")};
    for (int i = 0; i < 3; ++i) {
        auto a = std::make_shared<Abono>();
        a->cliente = cliente.id;
        a->monto = 1;
        a->fecha = FechaHora::local(2025, 1, 1).masDias(i);
        a->metodo = QStringLiteral("Efectivo");
        a->nota = i == 1 ? largo : QString();
        store.abonos.push_back(a);
    }
    const double antes = picoMb();
    QElapsedTimer t;
    t.start();
    Latido latido;
    QByteArray pdf;
    if (piso)
        pdf = nota ? pisoTexto(largo, 62, 11, true, 13, negrita) : pisoTexto(largo, 64, 7.5, false, 9, regular);
    else
        pdf = hacerComoLaApp(nota, pedido, cliente, store, negocio);
    const double total = ms(t);
    latido.marcar();
    std::printf("%.1f ms, pico +%.0f MB (%.0f MB en total), %lld KB", total, picoMb() - antes, picoMb(),
                static_cast<long long>(pdf.size() / 1024));
    if (!piso)
        std::printf("; hilo de la interfaz bloqueado como mucho %.1f ms de reloj, %.1f ms de su CPU", latido.hueco,
                    latido.huecoCpu);
    std::printf("\n");
    return 0;
}

// Each case in a process of its own.
void medirTextosLargos()
{
    const QList<std::pair<QString, QString>> casos{
        {QStringLiteral("nota"), QStringLiteral("nota de entrega, nombre de 400 000 caracteres")},
        {QStringLiteral("nota-piso"), QStringLiteral("  piso, QPdfWriter con el mismo texto")},
        {QStringLiteral("estado"), QStringLiteral("estado de cuenta, linea de 50 000 caracteres")},
        {QStringLiteral("estado-piso"), QStringLiteral("  piso, QPdfWriter con el mismo texto")}};
    for (const auto& [caso, titulo] : casos) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--caso"), caso});
        p.waitForFinished(-1);
        const bool bien = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        const QString salida = bien ? QString::fromUtf8(p.readAllStandardOutput()).trimmed()
                                    : QStringLiteral("falló (%1)").arg(p.exitCode());
        std::printf("%s: %s\n", qPrintable(titulo), qPrintable(salida));
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const int nucleos = dosNucleos();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    QDir().mkpath(Imagenes::carpetaLocal());
    const bool conCatalogo = !QCoreApplication::arguments().contains(QStringLiteral("--sin-catalogo"));
    if (const qsizetype i = QCoreApplication::arguments().indexOf(QStringLiteral("--caso")); i > 0)
        return caso(QCoreApplication::arguments().value(i + 1));

    Store store(Store::Semilla::ninguna);
    store.categorias.push_back(std::make_shared<Categoria>(Categoria{.id = QStringLiteral("k"),
                                                                     .nombre = QStringLiteral("General")}));
    std::vector<QByteArray> crudas;
    for (int i = 0; i < 200; ++i) {
        auto p = std::make_shared<Producto>();
        p->id = QStringLiteral("p%1").arg(i);
        p->sku = p->id.toUpper();
        p->nombre = QStringLiteral("Producto %1").arg(i);
        p->cat = QStringLiteral("k");
        p->precioBase = 1 + i;
        p->stock = 5;
        store.productos.push_back(p);
        if (!conCatalogo)
            continue;
        const QByteArray b = foto(i);
        crudas.push_back(b);
        p->imagen = QDir(Imagenes::carpetaLocal()).filePath(QStringLiteral("bench-%1.jpg").arg(i));
        QFile f(p->imagen);
        f.open(QIODevice::WriteOnly);
        f.write(b);
    }

    if (conCatalogo && !medirCatalogo(store, crudas, nucleos))
        return 1;
    if (!conCatalogo) // the fonts registered and loaded first, as the catalogue leaves them
        generarNotaEntrega(Pedido{}, store, pdf::NegocioPdf{QStringLiteral("Bodega")}, true);

    Cliente c{.id = QStringLiteral("c1"), .nombre = QStringLiteral("Ana")};
    for (int i = 0; i < 2000; ++i) {
        auto a = std::make_shared<Abono>();
        a->cliente = c.id;
        a->monto = 1;
        a->fecha = FechaHora::local(2020, 1, 1).masDias(i);
        a->metodo = QStringLiteral("Efectivo");
        store.abonos.push_back(a);
    }
    Pedido p;
    p.numero = 1;
    for (int i = 0; i < 200; ++i)
        p.items.push_back(ItemPedido{.productoId = QStringLiteral("p%1").arg(i), .cantidad = 2, .precio = 3});

    const pdf::NegocioPdf negocio{QStringLiteral("Bodega")};
    const FechaHora ahora = FechaHora::ahora();
    medirVarias(
        "estado de cuenta 2000 lineas", [&] { return generarEstadoCuenta(c, store, negocio, ahora); },
        [] { pdfDesnudo(2000); });
    medirVarias(
        "nota de entrega 200 lineas", [&] { return generarNotaEntrega(p, store, negocio, true); },
        [] { pdfDesnudo(200); });
    if (!QCoreApplication::arguments().contains(QStringLiteral("--sin-textos-largos")))
        medirTextosLargos();
    return 0;
}
