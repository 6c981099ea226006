// The three documents and the layout under them. Each document is built from a small fixture, written
// to salida-pruebas/documentos/ (with a PNG of every page, to look at), and read back with poppler:
// pdftotext for the texts and their order, pdfinfo for pages, size, title and author, pdffonts for the
// embedded fonts.

#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "data/tasa_vigente.h"
#include "documentos/catalogo_pdf.h"
#include "documentos/pdf_comun.h"
#include "documentos/estado_cuenta.h"
#include "documentos/nota_entrega.h"
#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "imagen_prueba.h"
#include "nube/imagenes.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <QCoro/QCoroTask>

using namespace pdf;

// QTest::addColumn and QFETCH keep their values in a QVariant, so the list type used by
// paginacion() has to be declared to the meta-type system. The macro specialises a template of the
// global namespace, which is why it stands outside the anonymous namespace below.
Q_DECLARE_METATYPE(QList<pdf::AltoBloque>)

namespace {

// init() hands this fixed moment to the globals before each run, and many tests pass it on as the
// document's date. Expected texts such as "2 mar 2025" and "a las 10:30" are written out by hand
// from it, so changing it breaks them.
const FechaHora kAhora = FechaHora::local(2025, 3, 2, 10, 30);
// Long enough to force wrapping wherever a name is printed, but made of ordinary words, so it
// exercises breaks at spaces. Breaks inside a word are covered by palabraLarga().
const QString kNombreLargo = QStringLiteral(
    "Inversiones y Distribuidora Comercial Hermanos Rodríguez Pérez de la Costa Oriental 2024, C.A. ");

QString carpetaSalida()
{
    // TENDALIA_SALIDA_PRUEBAS must be a macro that expands to a plain string literal, since
    // QStringLiteral is applied to it directly. mkpath succeeds when the folder is already there,
    // so calling this for each file does no harm.
    const QString c = QStringLiteral(TENDALIA_SALIDA_PRUEBAS) + QStringLiteral("/documentos");
    QDir().mkpath(c);
    return c;
}

// Runs a poppler tool and gives what it wrote to standard output, read as UTF-8. A failure only
// leaves a warning and whatever output there was, usually none, so a tool that is not installed
// shows up as failed text checks in the caller and not as an error here.
QString correr(const QString& programa, const QStringList& args)
{
    QProcess p;
    p.start(programa, args);
    // The wait comes first because the exit code means nothing until the process has ended. The
    // wait also gives false when the program could not be started or takes more than 60 seconds; a
    // process still running is then killed when p is destroyed.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning("%s falló: %s", qPrintable(programa), p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Writes the PDF and a PNG of each page beside it (of the first `paginas` only, when given); gives the
// PDF's path.
QString guardar(const QString& nombre, const QByteArray& pdf, int paginas = 0)
{
    // The name doubles as the stem of the PNG files, so two documents saved under one name
    // overwrite each other. Tests that run several data rows build a different name for each row.
    const QString ruta = carpetaSalida() + u'/' + nombre + QStringLiteral(".pdf");
    QFile f(ruta);
    // A short write counts as a failure too. qFatal ends the whole run, since a truncated PDF
    // would make each later check fail for a misleading reason.
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
        qFatal("no se pudo escribir %s", qPrintable(ruta));
    // Closing flushes the buffered bytes to disk; pdftoppm is another process and would otherwise
    // read an incomplete file.
    f.close();
    QStringList args{QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72")};
    // With 0 the option is left out and pdftoppm draws the whole document. Tests whose documents
    // run to many pages pass 2, because a picture of each page would cost time and disk for
    // nothing.
    if (paginas > 0)
        args << QStringLiteral("-l") << QString::number(paginas);
    // The last argument is a prefix, not a file name: pdftoppm adds the page number and the
    // extension itself.
    correr(QStringLiteral("pdftoppm"), args << ruta << carpetaSalida() + u'/' + nombre);
    return ruta;
}

QString texto(const QString& ruta)
{
    // With -layout, things that stand side by side on the page come out on one line of text. The
    // tests lean on this to check a table row or two neighbouring columns with a single string.
    // The final "-" sends the text to standard output, where correr() picks it up.
    return correr(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
}

// The text with runs of spaces as one: the checks look at words and their order, not at columns.
QString plano(const QString& ruta)
{
    // Only spaces and tabs are joined; line breaks stay. A match such as "Subtotal $23,50"
    // therefore also proves that label and figure stand on the same line.
    return texto(ruta).replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

QString info(const QString& ruta, const QString& campo)
{
    const QString todo = correr(QStringLiteral("pdfinfo"), {ruta});
    // MultilineOption lets ^ and $ match at each line of pdfinfo's output, so the field name must
    // open a line. When the field is missing, captured(1) is empty, and a caller that turns it
    // into a number gets 0 pages.
    const auto m = QRegularExpression(u'^' + campo + QStringLiteral(":\\s*(.*)$"), QRegularExpression::MultilineOption)
                       .match(todo);
    return m.captured(1).trimmed();
}

// "N / M" as poppler reads it back: the spaces of the small footer type may come out or not.
bool tienePie(const QString& t, int n, int m, const QString& antes = {})
{
    // The leading text is escaped because it is meant literally, and arg() works on the second
    // literal alone, so a percent sign in that text would not be taken for a placeholder. The
    // closing \b keeps "1 / 1" from matching the start of "1 / 12".
    return t.contains(QRegularExpression(QRegularExpression::escape(antes)
                                         + QStringLiteral("\\s*%1 ?/ ?%2\\b").arg(n).arg(m)));
}

// Words with their boxes, for checks of where things stand.
struct Palabra {
    QString texto;
    // In points, with the origin at the top left of the page and y growing downwards, as pdftotext
    // gives it. A larger top() is therefore further down the page.
    QRectF caja;
    // Counted from 0, unlike the page numbers printed in the footers.
    int pagina = 0;
};
std::vector<Palabra> palabras(const QString& ruta)
{
    // The -bbox mode gives one element for each page and one for each word, with the word's four
    // edges. The words come in poppler's order, which callers use to find "the next word after
    // this one".
    const QString html = correr(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), ruta, QStringLiteral("-")});
    std::vector<Palabra> r;
    // Starts at -1 because the first page element comes before its words and raises it to 0.
    int pagina = -1;
    // The two alternatives share one expression so that a single pass meets page starts and words
    // in document order; that order is what ties each word to its page. The text is stored as it
    // stands in the HTML, so entities such as &amp; are not decoded.
    static const QRegularExpression re(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++pagina;
            continue;
        }
        const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        r.push_back({m.captured(5),
                     QRectF(QPointF(x0, y0), QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())), pagina});
    }
    return r;
}
// The match is exact and case-sensitive: "Saldo" does not find "SALDO". The result points into the
// caller's vector, so the vector must outlive it, and it is null when nothing matches, so callers
// check it before use. `desde` is an index into the vector, not a page.
const Palabra* buscar(const std::vector<Palabra>& ps, const QString& t, int desde = 0)
{
    for (std::size_t i = std::size_t(desde); i < ps.size(); ++i)
        if (ps[i].texto == t)
            return &ps[i];
    return nullptr;
}

// Poppler's page render of a region, for the colour of a figure.
QImage region(const QString& ruta, const QRectF& r)
{
    // Each call overwrites the same region.png, and the image is loaded before returning, so
    // earlier results are not disturbed.
    const QString base = carpetaSalida() + QStringLiteral("/region");
    // At 72 dots per inch one pixel is one point, so a box taken from palabras() can be passed
    // without scaling. With -singlefile only the first page is drawn and no number is added to the
    // name, so this helper can only look at things on page one.
    correr(QStringLiteral("pdftoppm"),
           {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-singlefile"),
            QStringLiteral("-x"), QString::number(int(r.x())), QStringLiteral("-y"), QString::number(int(r.y())),
            QStringLiteral("-W"), QString::number(int(r.width())), QStringLiteral("-H"),
            QString::number(int(r.height())), ruta, base});
    return QImage(base + QStringLiteral(".png"));
}
// One pixel within 40 of the wanted value in each channel is enough. Edges of small letters are
// blended with the paper, so only a few pixels carry the full colour and an exact comparison would
// be fragile. An empty image has no pixels and gives false.
bool tieneColor(const QImage& img, QColor c)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) < 40 && std::abs(p.green() - c.green()) < 40
                && std::abs(p.blue() - c.blue()) < 40)
                return true;
        }
    return false;
}

QByteArray imagenDe(QSize tam, bool transparente, const char* formato)
{
    // The format with alpha is what lets the same code give a transparent picture or an opaque
    // one.
    QImage img(tam, QImage::Format_ARGB32);
    img.fill(transparente ? Qt::transparent : QColor(200, 30, 60));
    QPainter p(&img);
    // Only the top left quarter is blue; the rest keeps the fill. The asymmetry lets reduccion()
    // notice a picture that was flipped, cropped or blanked. At 100 by 100 the blue covers 0 to
    // 49, so the pixel (90, 90) read by transparencia() lies in the fill.
    p.fillRect(QRect(0, 0, tam.width() / 2, tam.height() / 2), QColor(20, 120, 200));
    // The painter has to finish before the image is encoded, while nothing else is drawing on it.
    p.end();
    return bytesDeImagen(img, formato);
}

// Whether writing the catalogue on a worker ends with ErrorDocumento; caught inside a coroutine, as the
// screen does (waitFor does not hand exceptions on).
QCoro::Task<bool> fallaAlEscribir(const Store& s, DatosCatalogo d)
{
    // The store comes in by reference and must live until the task ends, which holds because the
    // caller waits for it. Building the document and writing it both happen inside the try, so a
    // failure in either gives true. An exception of another type is not turned into an answer
    // here.
    try {
        co_await escribirEnSegundoPlano(documentoCatalogo(s, d));
    } catch (const ErrorDocumento&) {
        co_return true;
    }
    co_return false;
}

// A stored photo in the app's own picture folder: the only place a local reference is read from.
QString fotoGuardada(const QString& nombre, const QByteArray& bytes)
{
    // The folder may not exist yet on a fresh run. Writing under a name already used replaces the
    // earlier photo, and the file is closed when f goes out of scope, before the caller can read
    // the path.
    QDir().mkpath(Imagenes::carpetaLocal());
    const QString ruta = QDir(Imagenes::carpetaLocal()).filePath(nombre);
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return ruta;
}

// Puts a product in the store and hands back the shared record, so a test can go on to change its
// stock, offer or photo in place. The SKU is the id in capitals, which is why "p1" is printed as
// "P1". With a stock of 10 it shows in the catalogue unless the test says otherwise.
std::shared_ptr<Producto> producto(Store& s, const QString& id, const QString& nombre, double precio,
                                   const QString& cat = {})
{
    return agregar(
        s.productos,
        Producto{.id = id, .sku = id.toUpper(), .nombre = nombre, .cat = cat, .stock = 10, .precioBase = precio});
}

// Without the data only the name is filled in. The edge-case tests use that form to check that
// labels such as "RIF:" disappear together with their values.
NegocioPdf negocio(bool conDatos = true)
{
    NegocioPdf n{QStringLiteral("Bodega La Esperanza")};
    if (conDatos) {
        n.rif = QStringLiteral("J-12345678-9");
        n.telefono = QStringLiteral("0414-5551234");
        n.direccion = QStringLiteral("Av. Bolívar, Cumaná");
    }
    return n;
}

// A word of `n` characters without a space that spells its own positions: "X" and a count written
// with the letters BHJKMPQUVW for the digits, over and over. Nothing else in the documents is written
// in those letters alone, so the pieces a PDF shows of it can be picked out and joined again.
QString palabraLarga(qsizetype n)
{
    // The position of each letter is the digit it stands for: B is 0, H is 1, J is 2 and W is 9.
    // The word begins XBXHXJ, and count 12 is written XHJ. Since the counts rise, a lost, repeated
    // or swapped piece changes the joined text.
    static const QString cifras = QStringLiteral("BHJKMPQUVW");
    QString r;
    // The loop may run past n by part of one group, an X and at most ten digits, so 16 spare
    // places avoid a reallocation. truncate() then cuts the word to exactly n.
    r.reserve(n + 16);
    for (int i = 0; r.size() < n; ++i) {
        r += u'X';
        for (QChar c : QString::number(i))
            r += cifras[c.digitValue()];
    }
    r.truncate(n);
    return r;
}
// The pieces of such a word in a PDF's text, in reading order, joined.
QString piezasDePalabra(const QString& texto)
{
    // The look-around rejects letters that touch another letter, a digit or a hyphen. So the P of
    // the SKU "P1", the V of "V-20111222" and the B of "Bs" are not taken for pieces of the long
    // word. A fixture that prints one of these letters alone would break the comparison.
    static const QRegularExpression re(QStringLiteral("(?<![\\p{L}\\p{N}-])[XBHJKMPQUVW]+(?![\\p{L}\\p{N}-])"));
    QString r;
    for (auto it = re.globalMatch(texto); it.hasNext();)
        r += it.next().captured(0);
    return r;
}
QString resumenPalabra(const QString& s)
{
    // Used in failure messages: the length and both ends tell what was lost without printing
    // hundreds of thousands of characters.
    return QStringLiteral("%1 caracteres: %2 … %3").arg(s.size()).arg(s.left(40), s.right(40));
}

// Fills the store with one client, one seller and two products and gives back an order that refers
// to them by id. The order itself is not added to the store. Goods come to 10 × 1,50 + 2 × 4,25 =
// 23,50, with delivery 26,50, and at the rate of 36,5 that is Bs 967,25. Several tests count on
// these totals.
Pedido pedidoBase(Store& s)
{
    auto c = std::make_shared<Cliente>(Cliente{.id = QStringLiteral("c1"),
                                               .nombre = QStringLiteral("Ana Pérez"),
                                               .telefono = QStringLiteral("0412-1112233"),
                                               .direccion = QStringLiteral("Calle 5"),
                                               .rif = QStringLiteral("V-20111222")});
    // Tests reach this record as clientes.front(), and the seller as equipo.front(), so each
    // should stay the first of its list.
    s.clientes.push_back(c);
    auto e = std::make_shared<Empleado>();
    e->id = QStringLiteral("e1");
    e->nombre = QStringLiteral("Luis Gómez");
    e->rol = QStringLiteral("Vendedor");
    s.equipo.push_back(e);
    producto(s, QStringLiteral("p1"), QStringLiteral("Harina PAN 1 kg"), 1.5);
    producto(s, QStringLiteral("p2"), QStringLiteral("Aceite Vatel 1 lt"), 4.25);
    Pedido p;
    p.id = QStringLiteral("pe1");
    p.numero = 1042;
    p.clienteId = QStringLiteral("c1");
    p.cliente = QStringLiteral("Ana Pérez");
    p.fecha = kAhora;
    p.pago = QStringLiteral("Pago móvil");
    p.vendedor = QStringLiteral("e1");
    p.envio = 3;
    p.tasa = 36.5;
    p.items = {ItemPedido{.productoId = QStringLiteral("p1"), .cantidad = 10, .precio = 1.5},
               ItemPedido{.productoId = QStringLiteral("p2"), .cantidad = 2, .precio = 4.25}};
    return p;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once for each row, with init() and
// cleanup() around each run. The tests share nothing but globals, the output folder and the photo
// folder.
class TstDocumentos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { EntornoPrueba::reiniciarGlobales(kAhora); }
    void cleanup()
    {
        // cleanup() runs even when a check has failed and left the test function early. That is
        // why the globals are put back here and not at the end of the tests that change them.
        EntornoPrueba::reiniciarGlobales();
        // fuenteQueNoCargaDetieneElDocumento() points this list at a folder that does not exist.
        // Left that way, the tests after it could no longer load the document fonts.
        carpetasFuentes = {QStringLiteral(":/assets/fonts/"),
                           QStringLiteral(":/packages/tendalia_admin/assets/fonts/")};
    }

    // ---- Layout ----------------------------------------------------------------------------------

    void paginacion_data()
    {
        // The rows read as height, space before, whether the block must stay with the next one
        // and, optionally, a function that gives the last place to cut at or before a height.
        // paginacion() uses 100 for the first page and 90 for the later ones.
        QTest::addColumn<QList<AltoBloque>>("bloques");
        QTest::addColumn<QStringList>("esperado"); // "page@y" per block

        // The second block starts at 40 + 10 = 50 and ends at 80, within the 100 of the first
        // page.
        QTest::newRow("todo cabe") << QList<AltoBloque>{{40, 0, false}, {30, 10, false}} << QStringList{"0@0", "0@50"};
        // 65 + 10 + 30 is 105, over 100, so the second block moves to the next page and its space
        // of 10 is dropped at the top. The third keeps its space there: 30 + 5 = 35.
        QTest::newRow("el que no cabe pasa y pierde su espacio")
            << QList<AltoBloque>{{65, 0, false}, {30, 10, false}, {20, 5, false}} << QStringList{"0@0", "1@0", "1@35"};
        // The heading alone would end at 80 + 4 + 10 = 94 and fit, but with its first row it needs
        // 109. Both move together, and the rows follow at 10 and 25.
        QTest::newRow("cabecera con su primera fila")
            << QList<AltoBloque>{{80, 0, false}, {10, 4, true}, {15, 0, false}, {15, 0, false}}
            << QStringList{"0@0", "1@0", "1@10", "1@25"};
        // The pair needs 120, more than any page has, so keeping it together is given up: the
        // first goes on at 10 and ends at 70, and the second opens the next page.
        QTest::newRow("cadena más alta que una página se parte")
            << QList<AltoBloque>{{10, 0, false}, {60, 0, true}, {60, 0, false}} << QStringList{"0@0", "0@10", "1@0"};
        // 150 fits on no page and this block has no place to be cut, so it is placed whole at the
        // top of a page and the next block starts another. Its expected text has no stretch in
        // brackets because it was not divided.
        QTest::newRow("bloque más alto que una página queda solo")
            << QList<AltoBloque>{{10, 0, false}, {150, 0, false}, {10, 0, false}} << QStringList{"0@0", "1@0", "2@0"};
        // The first block leaves only 10 on its page, and each 85 leaves 5 on a page of 90, so the
        // three end up on a page each.
        QTest::newRow("la primera página es más alta")
            << QList<AltoBloque>{{90, 0, false}, {85, 0, false}, {85, 0, false}} << QStringList{"0@0", "1@0", "2@0"};
        // A block that may be cut every 30 (lines of text) goes on from where the flow is.
        const auto cada30 = [](double y) { return std::floor(y / 30) * 30; };
        // The tall block starts at 10 + 4 = 14 with 86 left, where the last cut is at 60. From
        // there each page of 90 ends exactly on a cut, at 150 and 240. The last 10 go on page 3,
        // and the small block follows at 10 on that same page.
        QTest::newRow("bloque alto que se corta sigue en las páginas siguientes")
            << QList<AltoBloque>{{10, 0, false}, {250, 4, false, cada30}, {10, 0, false}}
            << QStringList{"0@0", "0@14[0+60]", "1@0[60+90]", "2@0[150+90]", "3@0[240+10]", "3@10"};
        // Only 20 are left under the first block and the first cut is at 30, so nothing of the
        // tall block can go there. It opens the next page and is cut at 90 and 180, and the 70
        // that remain place the last block at 70.
        QTest::newRow("sin corte en lo que queda de página empieza en la siguiente")
            << QList<AltoBloque>{{80, 0, false}, {250, 0, false, cada30}, {5, 0, false}}
            << QStringList{"0@0", "1@0[0+90]", "2@0[90+90]", "3@0[180+70]", "3@70"};
        // A function that always answers 0 offers no progress. The fallback is to cut at the
        // page's end, 100, then 90, then the remaining 60, so the layout cannot loop forever on
        // such a block.
        QTest::newRow("sin ningún corte en una página entera se corta donde acaba")
            << QList<AltoBloque>{{250, 0, false, [](double) { return 0.0; }}}
            << QStringList{"0@0[0+100]", "1@0[100+90]", "2@0[190+60]"};
    }
    void paginacion()
    {
        QFETCH(QList<AltoBloque>, bloques);
        QFETCH(QStringList, esperado);
        QStringList r;
        // The copy stays alive through the loop because each placement names its block by index,
        // and the check below looks up the full height there to tell a stretch from a whole block.
        const std::vector<AltoBloque> b(bloques.begin(), bloques.end());
        for (const Colocado& c : paginar(b, 100, 90)) {
            QString s = QString::number(c.pagina) + u'@' + QString::number(c.y);
            // A stretch of a block cut over pages: where it starts in the block and how tall it is.
            if (c.desde > 0 || c.alto < b[std::size_t(c.bloque)].alto)
                s += QStringLiteral("[%1+%2]").arg(c.desde).arg(c.alto);
            r << s;
        }
        QCOMPARE(r, esperado);
    }

    void partirLineas()
    {
        const auto [regular, negrita] = fuentesDocumento();
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        QPdfWriter w(&b);
        // Makes one device unit one point, so the widths measured here are in the same unit as the
        // font sizes and line widths passed to partirTexto().
        w.setResolution(72);
        const Medidor m(regular, negrita, &w);
        // The limits are built from measured widths instead of fixed numbers, so the expected line
        // breaks hold whatever the exact metrics of the font are.
        const double palabra = m.ancho(QStringLiteral("palabra"), 10, false);
        const double espacio = m.ancho(QStringLiteral(" "), 10, false);
        // Collected in the lambda and checked once at the end: QVERIFY returns from the function
        // it stands in without a value, which a lambda that gives back a list cannot do.
        bool anchas = false;
        auto lineas = [&](const QString& t, double ancho, int max = 0) {
            QStringList r;
            for (const LineaTexto& l : partirTexto(m, {Run{t, 10}}, ancho, max)) {
                QString s;
                for (const Trozo& x : l.trozos)
                    s += x.texto;
                // The text of a wrapped line keeps its trailing space, but the width must not
                // count it: "palabra palabra " is expected within the width of two words and one
                // space. The small margin absorbs rounding in the sums.
                anchas = anchas || (l.ancho > ancho + 1e-6 && s.contains(u' '));
                r << s;
            }
            return r;
        };
        // Exactly two words and the space between them. The first check shows that an exact fit is
        // accepted, the second that one point less sends each word to its own line.
        const double dos = 2 * palabra + espacio;
        QCOMPARE(lineas(QStringLiteral("palabra palabra palabra"), dos), (QStringList{"palabra palabra ", "palabra"}));
        QCOMPARE(lineas(QStringLiteral("palabra palabra palabra"), dos - 1),
                 (QStringList{"palabra ", "palabra ", "palabra"}));
        // A limit of one line gives just that line and leaves the rest of the text out. Without
        // the limit these four words would take two lines.
        QCOMPARE(lineas(QStringLiteral("palabra palabra palabra palabra"), dos, 1), QStringList{"palabra palabra "});
        // A line break in the text ends the line whatever width is left, and the break itself
        // belongs to neither line.
        QCOMPARE(lineas(QStringLiteral("uno\ndos"), 500), (QStringList{"uno", "dos"}));
        // A word wider than the line is cut where it stops fitting.
        const QStringList cortada = lineas(QStringLiteral("palabrapalabra"), palabra + 1);
        // Joining the pieces gives the word back, so a cut adds no hyphen and drops no letter.
        QCOMPARE(cortada.join(QString()), QStringLiteral("palabrapalabra"));
        QCOMPARE(cortada.first(), QStringLiteral("palabra"));
        // Runs of two sizes share lines; the line is as tall as its tallest run.
        const auto mixto = partirTexto(m, {Run{QStringLiteral("a "), 9}, Run{QStringLiteral("B"), 16, true}}, 500);
        QCOMPARE(mixto.size(), std::size_t(1));
        QCOMPARE(mixto[0].trozos.size(), std::size_t(2));
        // The height is that of the larger bold run alone; the smaller run beside it adds nothing.
        QCOMPARE(mixto[0].alto, m.metricas(16, true).ascent() + m.metricas(16, true).descent());
        QVERIFY(!anchas);
    }

    // A long text costs what its length costs: each piece of a word wider than the line is measured
    // once, and neither the rest of the word nor its prefixes are measured again.
    void textoLargoCuestaSuLargo_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("ancho");
        // The word has no space at all, so each break has to be found inside it. This is the case
        // where measuring from the start of the word for each line would grow with the square of
        // the length.
        const QString palabra = palabraLarga(20000);
        QTest::newRow("una palabra") << palabra << 200.0;
        QTest::newRow("palabra entre frases")
            << QStringLiteral("Entregar a ") + palabra + QStringLiteral(" en la puerta") << 200.0;
        QTest::newRow("muchas palabras") << QStringLiteral("Harina PAN de maíz ").repeated(1000) << 200.0;
        // Everything fits on one line, so this row catches a search that measures growing prefixes
        // even when no break is needed. It is left out of the check on the number of lines.
        QTest::newRow("sin límite de ancho") << palabra << 1e9;
        // Not even one letter fits. Each line must still take at least one, or the wrapping would
        // never move forward. The word is shorter here because the lines are so many.
        QTest::newRow("más estrecho que una letra") << palabra.left(4000) << 3.0;
        // Each repeat is an n, a combining tilde and an a, three code units for two visible
        // letters. A break between the n and its tilde would leave a line starting on a mark.
        QTest::newRow("letras compuestas") << QStringLiteral("n\u0303a").repeated(5000) << 100.0;
        // Each symbol takes two code units, a surrogate pair, so a cut by plain index could split
        // one in half.
        QTest::newRow("fuera del plano básico") << QStringLiteral("\U0001D49C\U0001D49E").repeated(4000) << 100.0;
    }
    void textoLargoCuestaSuLargo()
    {
        QFETCH(QString, texto);
        QFETCH(double, ancho);
        const auto [regular, negrita] = fuentesDocumento();
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        QPdfWriter w(&b);
        w.setResolution(72);
        const Medidor m(regular, negrita, &w);
        // The probe counts all characters measured since the program started, so only the
        // difference around the call belongs to this text.
        const qint64 antes = sondaMedidas().caracteres;
        const std::vector<LineaTexto> lineas = partirTexto(m, {Run{texto, 9}}, ancho);
        const qint64 medidos = sondaMedidas().caracteres - antes;
        // For 20 000 characters the budget is 61 000. Measuring each prefix of the word once would
        // take about 200 million, so the check separates the two kinds of growth with plenty of
        // room and does not depend on how fast the machine is.
        QVERIFY2(medidos <= 3 * texto.size() + 1000,
                 qPrintable(QStringLiteral("%1 caracteres medidos para %2").arg(medidos).arg(texto.size())));
        QString junto;
        for (const LineaTexto& l : lineas) {
            // front() on an empty list is undefined, so this check has to come before the next
            // line.
            QVERIFY(!l.trozos.empty());
            const QString primera = l.trozos.front().texto;
            // A line never starts inside a letter: not on a combining mark, not on half a pair.
            QVERIFY2(!primera.front().isLowSurrogate() && !primera.front().isMark(), qPrintable(primera.left(8)));
            QString enLinea;
            for (const Trozo& t : l.trozos)
                enLinea += t.texto;
            junto += enLinea;
            // No line is wider than asked, but for one that holds a single letter.
            QVERIFY2(l.ancho <= ancho + 1e-6 || enLinea.trimmed().size() <= 2,
                     qPrintable(QStringLiteral("%1 de ancho: %2").arg(l.ancho).arg(enLinea.left(40))));
        }
        // Trailing spaces count as well: they stay in the line where they fell, so the joined
        // lines must equal the text character by character.
        QVERIFY2(junto == texto, qPrintable(resumenPalabra(junto)));
        // Guards against passing by never wrapping. The unlimited row and the 4 000-character row
        // are exempt.
        if (ancho < 1e6 && texto.size() > 10000)
            QVERIFY(lineas.size() > 50);
    }

    void anchosDeFila()
    {
        const auto [regular, negrita] = fuentesDocumento();
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        QPdfWriter w(&b);
        w.setResolution(72);
        const Medidor m(regular, negrita, &w);
        // Five columns share 300 with gaps of 10. The empty one gets 0 and no gap, so four columns
        // leave three gaps: 300 − 30 − 30 − 50 = 190 for the free ones. Shared 1 to 3 that is 47,5
        // and 142,5, and everything adds up to 300 again.
        const std::vector<Hueco> h{{espacio(0, 30), Ancho::natural()},
                                   {espacio(0), Ancho::libre(1)},
                                   {espacio(0), Ancho::fijo(50)},
                                   {vacio(), Ancho::fijo(80)},
                                   {espacio(0), Ancho::libre(3)}};
        QCOMPARE(anchosFila(m, h, 300, 10), (std::vector<double>{30, 47.5, 50, 0, 142.5}));
    }

    // Every page carries "N / M"; the title and the author are in the metadata; rows flow over pages.
    void piePaginasYMetadatos()
    {
        Documento d = documentoCarta(QStringLiteral("Prueba ñ"), QStringLiteral("Bodega Ñandú"),
                                     QStringLiteral("Pie de prueba"));
        // With at least 16 points for each row, 120 rows need 1 920, more than two letter pages of
        // 792, which is why at least three pages are expected below.
        for (int i = 0; i < 120; ++i)
            d.bloques.push_back({pdf::texto(QStringLiteral("Renglón %1").arg(i), 12), 4});
        const QString ruta = guardar(QStringLiteral("prueba-paginas"), escribirPdf(d));
        const QString pags = info(ruta, QStringLiteral("Pages"));
        QVERIFY(pags.toInt() >= 3);
        const QString t = plano(ruta);
        for (int p = 1; p <= pags.toInt(); ++p)
            QVERIFY2(tienePie(t, p, pags.toInt(), QStringLiteral("Pie de prueba")), qPrintable(t.right(300)));
        QVERIFY(t.indexOf(QStringLiteral("Renglón 119")) > t.indexOf(QStringLiteral("Renglón 0\n")));
        // The title and the author carry ñ and ú on purpose: they come back whole only if the
        // metadata is written in an encoding that holds them.
        QCOMPARE(info(ruta, QStringLiteral("Title")), QStringLiteral("Prueba ñ"));
        QCOMPARE(info(ruta, QStringLiteral("Author")), QStringLiteral("Bodega Ñandú"));
        QVERIFY(info(ruta, QStringLiteral("Page size")).startsWith(QStringLiteral("612 x 792 pts (letter)")));
        const QString fuentes = correr(QStringLiteral("pdffonts"), {ruta});
        QVERIFY2(fuentes.contains(QStringLiteral("Roboto")), qPrintable(fuentes));
    }

    void fuenteQueNoCargaDetieneElDocumento()
    {
        // Nothing can be loaded from this path. cleanup() puts the real folders back, also when a
        // check below fails.
        carpetasFuentes = {QStringLiteral(":/no-existe/")};
        Store s(Store::Semilla::ninguna);
        QVERIFY_THROWS_EXCEPTION(ErrorDocumento, generarNotaEntrega(pedidoBase(s), s, negocio(), true));
        // Written on a worker, the failure still reaches the one who waits for the document.
        DatosCatalogo d;
        d.negocio = negocio();
        // waitFor() runs an event loop until the worker has answered. The exception has to cross
        // from the worker to the waiting coroutine, where fallaAlEscribir() turns it into true.
        QVERIFY(QCoro::waitFor(fallaAlEscribir(s, d)));
    }

    // ---- Pictures --------------------------------------------------------------------------------

    void reduccion_data()
    {
        // The longer side is brought down to 360 and the other follows in proportion: 400 × 900
        // gives 400 × 360 / 900 = 160, and 333 × 0,36 = 119,88 is rounded to 120. A picture
        // already within 360 keeps its size.
        QTest::addColumn<QSize>("origen");
        QTest::addColumn<QByteArray>("formato");
        QTest::addColumn<QSize>("esperado");
        QTest::newRow("cuadrada") << QSize(1000, 1000) << QByteArray("PNG") << QSize(360, 360);
        QTest::newRow("alta") << QSize(400, 900) << QByteArray("PNG") << QSize(160, 360);
        QTest::newRow("ancha") << QSize(1000, 333) << QByteArray("PNG") << QSize(360, 120);
        QTest::newRow("pequeña no se agranda") << QSize(300, 200) << QByteArray("PNG") << QSize(300, 200);
        // A JPEG is decoded already shrunk: the sizes come out the same.
        QTest::newRow("jpeg cuadrada") << QSize(1200, 1200) << QByteArray("JPEG") << QSize(360, 360);
        QTest::newRow("jpeg alta") << QSize(400, 900) << QByteArray("JPEG") << QSize(160, 360);
        QTest::newRow("jpeg ancha") << QSize(1000, 333) << QByteArray("JPEG") << QSize(360, 120);
        QTest::newRow("jpeg pequeña") << QSize(300, 200) << QByteArray("JPEG") << QSize(300, 200);
    }
    void reduccion()
    {
        QFETCH(QSize, origen);
        QFETCH(QByteArray, formato);
        QFETCH(QSize, esperado);
        // The photo goes through the app's own picture folder so that imagenParaPdf() reads it by
        // the same way as a stored product photo.
        const QString ruta = fotoGuardada(QStringLiteral("foto.") + QString::fromLatin1(formato).toLower(),
                                          imagenDe(origen, false, formato.constData()));
        const auto r = QCoro::waitFor(imagenParaPdf(NegocioImagenes{}, ruta));
        QVERIFY(r);
        QVERIFY(r->startsWith("\xFF\xD8")); // JPEG, even when it kept its size
        const QImage img = QImage::fromData(*r);
        QCOMPARE(img.size(), esperado);
        // The picture itself, not only its size: the blue quarter stays at the top left.
        const QColor azul = img.pixelColor(esperado.width() / 4, esperado.height() / 4);
        // The sample points are the centres of the top left and bottom right quarters, for 360 ×
        // 360 the pixels (90, 90) and (270, 270). They lie far from the border between the
        // colours, where scaling and JPEG blend the two.
        const QColor rojo = img.pixelColor(esperado.width() * 3 / 4, esperado.height() * 3 / 4);
        // The limits are loose because JPEG does not keep exact values: the blue was painted as
        // 20, 120, 200 and the red as 200, 30, 60.
        QVERIFY2(azul.blue() > 150 && azul.red() < 80, qPrintable(azul.name()));
        QVERIFY2(rojo.red() > 150 && rojo.blue() < 110, qPrintable(rojo.name()));
    }

    void transparencia()
    {
        const QByteArray png = imagenDe(QSize(100, 100), true, "PNG");
        // With false the picture is prepared as a photo: transparent parts are laid on white,
        // since a JPEG has no alpha and they could otherwise turn dark. With true, as for the logo
        // below, the transparency is kept.
        const QImage foto = QImage::fromData(*_paraPdf(png, 360, false));
        QCOMPARE(foto.pixelColor(90, 90), QColor(Qt::white));
        const QImage logo = QImage::fromData(*_paraPdf(png, 300, true));
        QVERIFY(logo.hasAlphaChannel());
        QCOMPARE(logo.pixelColor(90, 90).alpha(), 0);
        // Bytes that cannot be decoded give an empty result instead of an exception, and so does
        // an empty reference on the next line.
        QVERIFY(!_paraPdf(QByteArray("no es una imagen"), 360, false));
        QVERIFY(!QCoro::waitFor(imagenParaPdf(NegocioImagenes{}, QString())));
    }

    void nombreDelNegocio()
    {
        Store s(Store::Semilla::ninguna);
        s.negocio = QStringLiteral(" Tienda ");
        Cuenta c;
        c.negocio = QStringLiteral("   ");
        // An account name made only of spaces counts as missing, and the store's name takes its
        // place. The last argument decides whether the chosen name is trimmed; with false its
        // outer spaces are kept.
        QCOMPARE(nombreNegocio(&c, s, false), QStringLiteral(" Tienda "));
        QCOMPARE(nombreNegocio(nullptr, s, true), QStringLiteral("Tienda"));
        c.negocio = QStringLiteral(" Mi Bodega ");
        QCOMPARE(nombreNegocio(&c, s, false), QStringLiteral(" Mi Bodega "));
        QCOMPARE(nombreNegocio(&c, s, true), QStringLiteral("Mi Bodega"));
    }

    void nombresDeArchivo_data()
    {
        // The two documents clean names differently. The statement turns each run of characters
        // other than a to z and digits into one hyphen, so "ía Ñ" leaves "-a-". The catalogue
        // keeps accents and dots and replaces spaces and path characters one by one, so two spaces
        // give two hyphens and the nine characters after the C give nine.
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("catalogo");
        QTest::newRow("ñandú") << "Ferretería Ñandú"
                               << "estado-de-cuenta-ferreter-a-and-.pdf"
                               << "catalogo-ferretería-ñandú.pdf";
        QTest::newRow("dos espacios") << "Bodega  El Sol, C.A."
                                      << "estado-de-cuenta-bodega-el-sol-c-a-.pdf"
                                      << "catalogo-bodega--el-sol,-c.a..pdf";
        QTest::newRow("niña") << "Ropa de Niña"
                              << "estado-de-cuenta-ropa-de-ni-a.pdf"
                              << "catalogo-ropa-de-niña.pdf";
        QTest::newRow("separadores") << "../A/B\\C: *?\"<>|\t"
                                     << "estado-de-cuenta--a-b-c-.pdf"
                                     << "catalogo-..-a-b-c---------.pdf";
    }
    void nombresDeArchivo()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, estado);
        QFETCH(QString, catalogo);
        QCOMPARE(nombreArchivoEstado(Cliente{.nombre = nombre}), estado);
        Categoria c{.nombre = nombre};
        QCOMPARE(nombreArchivoCatalogo(&c), catalogo);
        // Without a category the file is for the whole catalogue and gets the plain name.
        QCOMPARE(nombreArchivoCatalogo(nullptr), QStringLiteral("catalogo.pdf"));
    }

    // ---- Delivery note ---------------------------------------------------------------------------

    void notaEntrega()
    {
        Store s(Store::Semilla::ninguna);
        Pedido p = pedidoBase(s);
        p.nota = QStringLiteral("Entregar antes de las 5");
        NegocioPdf n = negocio();
        // A wide logo with transparency, so the note is also built with a picture in its header;
        // the other note tests go without one.
        n.logo = _paraPdf(imagenDe(QSize(400, 200), true, "PNG"), 300, true);
        const QString ruta = guardar(QStringLiteral("nota-entrega"), generarNotaEntrega(p, s, n, true));
        QCOMPARE(info(ruta, QStringLiteral("Pages")), QStringLiteral("1"));
        QCOMPARE(info(ruta, QStringLiteral("Title")), QStringLiteral("Nota de entrega 1042"));
        QCOMPARE(info(ruta, QStringLiteral("Author")), QStringLiteral("Bodega La Esperanza"));
        const QString t = plano(ruta);
        // Strings that join two things, such as "CLIENTE" with the seller, check that the two
        // columns of the header start on the same line. The amounts follow from the fixture in
        // pedidoBase().
        const QStringList enOrden{"Bodega La Esperanza NOTA DE ENTREGA",
                                  "RIF: J-12345678-9",
                                  "Teléfono: 0414-5551234",
                                  "N° 1042",
                                  "2 mar 2025",
                                  "Dirección: Av. Bolívar, Cumaná",
                                  "CLIENTE Vendedor: Luis Gómez",
                                  "Ana Pérez Pago: Pago móvil",
                                  "RIF / C.I.: V-20111222 Estado: Pagada",
                                  "Teléfono: 0412-1112233",
                                  "Dirección: Calle 5",
                                  "Cant. Descripción Precio Total",
                                  "10 Harina PAN 1 kg · P1 $1,50 $15,00",
                                  "2 Aceite Vatel 1 lt · P2 $4,25 $8,50",
                                  "NOTA Subtotal $23,50",
                                  "Entregar antes de las 5 Envío $3,00",
                                  "Total $26,50",
                                  "Total en bolívares Bs 967,25",
                                  "Tasa BCV: Bs 36,50 por dólar",
                                  "Entregado por Recibido por (nombre, C.I. y firma)",
                                  "Bodega La Esperanza · Nota de entrega N° 1042"};
        // Each search starts where the previous match began, not where it ended. That is enough to
        // prove the order and still lets two expected texts share a line.
        qsizetype desde = 0;
        for (const QString& e : enOrden) {
            const qsizetype i = t.indexOf(e, desde);
            QVERIFY2(i >= 0, qPrintable(e + QStringLiteral(" no está después de la posición ") + QString::number(desde)
                                        + u'\n' + t));
            desde = i;
        }
        QVERIFY(tienePie(t, 1, 1, QStringLiteral("N° 1042")));
        // Both weights must be there: if the bold one were missing, the headings would fall back
        // to another font without any text changing.
        const QString fuentes = correr(QStringLiteral("pdffonts"), {ruta});
        QVERIFY2(fuentes.contains(QStringLiteral("Roboto-Regular")) && fuentes.contains(QStringLiteral("Roboto-Bold")),
                 qPrintable(fuentes));
    }

    // Three breads at Bs 260,00 (their dollars at Bs 52,75, unrounded, as the sale stored them) and two
    // flours at $1,50: the dollars add the lines in cents, the bolívars come from the prices as typed.
    void notaEnBolivares()
    {
        Store s(Store::Semilla::ninguna);
        Pedido p = pedidoBase(s);
        p.envio = 0;
        p.tasa = 52.75;
        // 260 / 52,75 is 4,9289…, printed as $4,93, and three of them come to $14,79. With the
        // 3,00 of the other line the total is $17,79. In bolívares it is 3 × 260 + 3 × 52,75 =
        // 938,25, whereas converting the rounded dollar total would give 938,42.
        p.items = {ItemPedido{.productoId = QStringLiteral("p2"), .cantidad = 3, .precio = 260 / 52.75},
                   ItemPedido{.productoId = QStringLiteral("p1"), .cantidad = 2, .precio = 1.5}};
        const QString t = plano(guardar(QStringLiteral("nota-entrega-bolivares"),
                                        generarNotaEntrega(p, s, negocio(), true)));
        for (const char* e : {"3 Aceite Vatel 1 lt · P2 $4,93 $14,79", "2 Harina PAN 1 kg · P1 $1,50 $3,00",
                              "Subtotal $17,79", "Total $17,79", "Total en bolívares Bs 938,25"})
            QVERIFY2(t.contains(QString::fromUtf8(e)), qPrintable(QString::fromUtf8(e) + u'\n' + t));
    }

    void notaCasosBorde()
    {
        Store s(Store::Semilla::ninguna);
        Pedido p = pedidoBase(s);
        // From here each value is emptied or made to point at nothing, and the checks below expect
        // its label to vanish with it. A note of three spaces and a seller id without a record
        // count as absent too.
        p.envio = 0;
        p.tasa = 0;
        p.pago.clear();
        p.pagada = false;
        p.nota = QStringLiteral("   ");
        p.vendedor = QStringLiteral("ya-no-esta");
        p.telefono = QStringLiteral("0424-9990000");
        // With the client's record gone, the name and the telephone come from the order itself.
        s.clientes.clear();
        // A product that is no longer in the store still counts: 23,50 + 2 = 25,50.
        p.items.push_back(ItemPedido{.productoId = QStringLiteral("borrado"), .cantidad = 1, .precio = 2});
        const QString ruta = guardar(QStringLiteral("nota-entrega-bordes"),
                                     generarNotaEntrega(p, s, negocio(false), true));
        const QString t = plano(ruta);
        for (const char* falta :
             {"Envío", "bolívares", "Tasa BCV", "Vendedor", "Pago:", "RIF / C.I.", "RIF:", "Dirección"})
            QVERIFY2(!t.contains(QString::fromUtf8(falta)), falta);
        // The title holds the same word, so the expression only objects to a "NOTA" that is not
        // followed by "DE ENTREGA", which would be the heading of an empty note.
        QVERIFY(!t.contains(QRegularExpression(QStringLiteral("NOTA(?! DE ENTREGA)"))));
        QVERIFY(t.contains(QStringLiteral("Estado: Por cobrar")));
        QVERIFY(t.contains(QStringLiteral("Teléfono: 0424-9990000")));
        QVERIFY(t.contains(QStringLiteral("Subtotal $25,50")));
        // The search is case-sensitive, so "Total" is not found inside "Subtotal". Both lines show
        // the same amount because there is no delivery charge.
        QVERIFY(t.indexOf(QStringLiteral("Total $25,50")) > t.indexOf(QStringLiteral("Subtotal")));
        // With the display of bolívares off, no rate shows them.
        p.tasa = 40;
        QVERIFY(!plano(guardar(QStringLiteral("nota-entrega-sin-bs"), generarNotaEntrega(p, s, negocio(false), false)))
                     .contains(QStringLiteral("bolívares")));
    }

    // A long order goes on over pages: the header row once, every page with its footer and number.
    void notaLarga()
    {
        Store s(Store::Semilla::ninguna);
        Pedido p = pedidoBase(s);
        s.clientes.front()->nombre = kNombreLargo;
        p.cliente = kNombreLargo;
        s.equipo.front()->nombre = kNombreLargo;
        producto(s, QStringLiteral("p3"), kNombreLargo, 2.5);
        // Quantities grow by one, so the last line is 60 × 1,50 = $90,00, and the final check uses
        // that amount to place the signatures after the table. Every third line takes the product
        // with the long name, which mixes tall and short rows at the page breaks.
        for (int i = 0; i < 60; ++i)
            p.items.push_back(ItemPedido{.productoId = i % 3 ? QStringLiteral("p1") : QStringLiteral("p3"),
                                         .cantidad = double(i + 1),
                                         .precio = 1.5});
        NegocioPdf n = negocio();
        n.nombre = kNombreLargo;
        const QString ruta = guardar(QStringLiteral("nota-entrega-larga"), generarNotaEntrega(p, s, n, true));
        const int paginas = info(ruta, QStringLiteral("Pages")).toInt();
        QVERIFY(paginas >= 2);
        const QString t = plano(ruta);
        QCOMPARE(t.count(QStringLiteral("Cant. Descripción")), 1);
        QCOMPARE(t.count(QStringLiteral("· Nota de entrega N° 1042")), paginas);
        for (int i = 1; i <= paginas; ++i)
            QVERIFY(tienePie(t, i, paginas));
        // The signature block must follow the last line of the order, wherever the page breaks
        // fall.
        QVERIFY(t.lastIndexOf(QStringLiteral("Recibido por")) > t.lastIndexOf(QStringLiteral("$90,00")));
    }

    // A client name of 400 000 characters without a space (a seller can store one) is laid out at the
    // cost of its length and wrapped over as many pages as it takes, nothing of it lost; the note goes
    // on after it, every page with its footer.
    void notaConNombreEnorme()
    {
        Store s(Store::Semilla::ninguna);
        Pedido p = pedidoBase(s);
        s.clientes.front()->rif.clear();
        // Put in the order and not in the client's record, because the name stored with the sale
        // is the one the note prints.
        const QString nombre = palabraLarga(400000);
        p.cliente = nombre;
        // The probe is read on both sides of the generation only; nothing else that measures text
        // may come between the two readings.
        const qint64 antes = sondaMedidas().caracteres;
        const QByteArray pdf = generarNotaEntrega(p, s, negocio(), true);
        const qint64 medidos = sondaMedidas().caracteres - antes;
        // The fixed 20 000 covers the rest of the note, and the factor of 3 allows 1 200 000 for
        // the name itself.
        QVERIFY2(medidos <= 3 * nombre.size() + 20000, qPrintable(QString::number(medidos)));
        // Only the first two pages are drawn, though the text checks below still read the whole
        // PDF.
        const QString ruta = guardar(QStringLiteral("nota-entrega-nombre-enorme"), pdf, 2);
        const int paginas = info(ruta, QStringLiteral("Pages")).toInt();
        QVERIFY2(paginas > 20, qPrintable(QString::number(paginas)));
        const QString t = plano(ruta);
        const QString visto = piezasDePalabra(t);
        QVERIFY2(visto == nombre, qPrintable(resumenPalabra(visto)));
        // Eight letters or more set the wrapped pieces of the name apart from any short word that
        // happens to use these letters.
        static const QRegularExpression pieza(QStringLiteral("[XBHJKMPQUVW]{8,}"));
        QVERIFY(t.indexOf(QStringLiteral("Pago: Pago móvil")) > 0);
        QVERIFY(t.indexOf(QStringLiteral("Cant. Descripción")) > t.lastIndexOf(pieza));
        QVERIFY(t.lastIndexOf(QStringLiteral("Recibido por")) > t.indexOf(QStringLiteral("$26,50")));
        QCOMPARE(t.count(QStringLiteral("· Nota de entrega N° 1042")), paginas);
        // The first, the middle and the last page stand for the rest; the count of footers above
        // already covers each page.
        QVERIFY(tienePie(t, 1, paginas) && tienePie(t, paginas / 2, paginas) && tienePie(t, paginas, paginas));
        // Every piece stands inside the page's margins.
        for (const Palabra& w : palabras(ruta))
            if (w.texto.contains(pieza))
                QVERIFY2(w.caja.left() >= 35 && w.caja.right() <= 612 - 35, qPrintable(w.texto));
    }

    // ---- Statement -------------------------------------------------------------------------------

    void estadoCuenta()
    {
        Store s(Store::Semilla::ninguna);
        Cliente c{.id = QStringLiteral("c1"),
                  .nombre = QStringLiteral("Ferretería Ñandú"),
                  .telefono = QStringLiteral("0414-1"),
                  .rif = QStringLiteral("J-1")};
        auto pe = std::make_shared<Pedido>();
        pe->id = QStringLiteral("pe1");
        pe->numero = 7;
        pe->clienteId = c.id;
        pe->fecha = FechaHora::local(2025, 2, 3, 9);
        // The charge is 2 × 10 = 20. The order's abonado of 5 agrees with the payment added below,
        // so the ledger and what is still owed both come to 15 and no adjustment line is needed.
        pe->items = {ItemPedido{.productoId = QStringLiteral("x"), .cantidad = 2, .precio = 10}};
        pe->pagada = false;
        pe->abonado = 5;
        s.pedidos.push_back(pe);
        auto a = std::make_shared<Abono>(Abono{.id = QStringLiteral("a1"),
                                               .cliente = c.id,
                                               .monto = 5,
                                               .fecha = FechaHora::local(2025, 2, 4, 9),
                                               .metodo = QStringLiteral("Zelle"),
                                               .detalle = QStringLiteral("Orden #7: abonó $5,00")});
        s.abonos.push_back(a);
        const QString ruta = guardar(QStringLiteral("estado-de-cuenta"), generarEstadoCuenta(c, s, negocio(), kAhora));
        QCOMPARE(info(ruta, QStringLiteral("Title")), QStringLiteral("Estado de cuenta Ferretería Ñandú"));
        const QString t = plano(ruta);
        // "1 producto" and "Orden #7: abonó $5,00" are the second lines of their rows, so they
        // come after the row's amounts in the text. A row without a charge or a payment leaves
        // that column empty, and the amounts then stand next to each other.
        const QStringList enOrden{
            "ESTADO DE CUENTA",
            "Al 2 mar 2025",
            "Desde el 3 feb 2025",
            "CLIENTE",
            "Ferretería Ñandú",
            "Cédula / RIF: J-1",
            "Cargos (salidas) Pagos (ingresos) Saldo pendiente",
            "$20,00 $5,00 $15,00",
            "Fecha Concepto Cargo Pago Saldo",
            "3 feb 2025 Orden #7 $20,00 $20,00",
            "1 producto",
            "4 feb 2025 Abono · Zelle $5,00 $15,00",
            "Orden #7: abonó $5,00",
            "SALDO PENDIENTE: $15,00",
            "Montos en dólares. Este documento refleja los movimientos registrados hasta el 2 mar 2025 a las 10:30.",
            "Bodega La Esperanza · Estado de cuenta de Ferretería Ñandú"};
        qsizetype desde = 0;
        for (const QString& e : enOrden) {
            const qsizetype i = t.indexOf(e, desde);
            QVERIFY2(i >= 0, qPrintable(e + u'\n' + t));
            desde = i;
        }
    }

    // Four debts of Bs 1 at a rate of 3: the balance column adds the thirds as they are, and no adjustment
    // is made up for what nobody deleted nor any rate changed.
    void estadoEnBolivares()
    {
        Store s(Store::Semilla::ninguna);
        // Debts in bolívares are turned into dollars at this global rate: Bs 1 at 3 is a third of
        // a dollar.
        TasaVigente::actual = 3;
        Cliente c{.id = QStringLiteral("c1"), .nombre = QStringLiteral("Ana Pérez")};
        for (int dia = 1; dia <= 4; ++dia)
            s.deudas.push_back(std::make_shared<Deuda>(Deuda{.id = QString::number(dia),
                                                             .cliente = c.id,
                                                             .motivo = QStringLiteral("Fiado ") + QString::number(dia),
                                                             .moneda = QStringLiteral("VES"),
                                                             .montoBase = 1,
                                                             .fecha = FechaHora::local(2025, 2, dia, 9)}));
        const QString t = plano(guardar(QStringLiteral("estado-de-cuenta-bolivares"),
                                        generarEstadoCuenta(c, s, negocio(), kAhora)));
        // The expected balances are 0,33, 0,67, 1,00 and 1,33. Adding the rounded thirds would
        // give 0,66, 0,99 and 1,32 instead, so these rows show that rounding happens only when a
        // figure is printed.
        qsizetype desde = 0;
        for (const char* e :
             {"$1,33 $0,00 $1,33", "1 feb 2025 Deuda $0,33 $0,33", "2 feb 2025 Deuda $0,33 $0,67",
              "3 feb 2025 Deuda $0,33 $1,00", "4 feb 2025 Deuda $0,33 $1,33", "SALDO PENDIENTE: $1,33"}) {
            const qsizetype i = t.indexOf(QString::fromUtf8(e), desde);
            QVERIFY2(i >= 0, qPrintable(QString::fromUtf8(e) + u'\n' + t));
            desde = i;
        }
        QVERIFY2(!t.contains(QStringLiteral("Ajuste de saldo")), qPrintable(t));
        TasaVigente::actual = 0;
    }

    void estadoSaldos_data()
    {
        // The rows sit on both sides of half a cent. A credit counts from 0,005 upwards, and
        // anything smaller is still called pending. A debt takes the charge colour only from
        // 0,005, when it prints as at least one cent; below that it is green like a settled
        // account.
        QTest::addColumn<double>("cargo");
        QTest::addColumn<double>("pago");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("franja");
        QTest::addColumn<bool>("colorCargo");
        QTest::newRow("sin movimientos") << 0.0 << 0.0 << "Saldo pendiente"
                                         << "SALDO PENDIENTE: $0,00" << false;
        QTest::newRow("-0.004 aún se debe, sin signo") << 9.996 << 10.0 << "Saldo pendiente"
                                                       << "SALDO PENDIENTE: $0,00" << false;
        QTest::newRow("-0.005 es a favor") << 9.995 << 10.0 << "Saldo a favor"
                                           << "SALDO A FAVOR: $0,01" << false;
        QTest::newRow("-12.5 a favor") << 0.0 << 12.5 << "Saldo a favor"
                                       << "SALDO A FAVOR: $12,50" << false;
        QTest::newRow("0.003 pendiente en verde") << 0.003 << 0.0 << "Saldo pendiente"
                                                  << "SALDO PENDIENTE: $0,00" << false;
        QTest::newRow("0.005 pendiente en naranja") << 0.005 << 0.0 << "Saldo pendiente"
                                                    << "SALDO PENDIENTE: $0,01" << true;
    }
    // The balance comes from one debt and one payment.
    void estadoSaldos()
    {
        QFETCH(double, cargo);
        QFETCH(double, pago);
        QFETCH(QString, caption);
        QFETCH(QString, franja);
        QFETCH(bool, colorCargo);
        Store s(Store::Semilla::ninguna);
        Cliente c{.id = QStringLiteral("c1"), .nombre = QStringLiteral("Ana")};
        // An amount of 0 adds no record at all, so the first row tests a client without any
        // movement.
        if (cargo > 0) {
            auto d = std::make_shared<Deuda>();
            d->cliente = c.id;
            d->motivo = QStringLiteral("Vale");
            d->montoBase = cargo;
            d->fecha = FechaHora::local(2025, 2, 1);
            s.deudas.push_back(d);
        }
        if (pago > 0) {
            // The payment settled the debt and left the rest as credit, as registrarAbono does.
            s.abonos.push_back(std::make_shared<Abono>(
                Abono{.cliente = c.id,
                      .monto = pago,
                      .fecha = FechaHora::local(2025, 2, 2),
                      .detalle = cargo > 0 ? QStringLiteral("Deuda \"Vale\" cobrada") : QString()}));
            if (cargo > 0)
                s.deudas.front()->cobrada = true;
            // For 9,995 against 10 the credit is 0,005. It has to match the difference between
            // payment and debt, so that the ledger and the client's own figures agree.
            c.favor = std::max(0.0, pago - cargo);
        }
        // The difference goes into the name so that each row keeps its own file; its decimal point
        // is replaced to leave the extension as the only dot.
        const QString ruta = guardar(QStringLiteral("estado-saldo-")
                                         + QString::number(cargo - pago).replace(u'.', u'_'),
                                     generarEstadoCuenta(c, s, negocio(false), kAhora));
        const QString t = plano(ruta);
        QVERIFY2(t.contains(caption), qPrintable(t));
        QVERIFY2(t.contains(franja), qPrintable(t));
        // This is the typographic minus sign. A balance in the client's favour is told by its
        // words, never by a sign.
        QVERIFY(!t.contains(QChar(0x2212)));
        if (cargo == 0 && pago == 0) {
            QVERIFY(t.contains(QStringLiteral("Este cliente todavía no tiene movimientos.")));
            QVERIFY(!t.contains(QStringLiteral("Desde el")));
            QVERIFY(t.contains(QStringLiteral("$0,00 $0,00 $0,00")));
        }
        // Being case-sensitive, this looks at the caption and not at the strip in capitals, and
        // makes sure the credit wording does not appear for a pending balance.
        QCOMPARE(t.contains(QStringLiteral(" a favor")), caption == QStringLiteral("Saldo a favor"));
        if (cargo > 0 && pago > 0) // a payment line has no charge, a charge line no payment
            QVERIFY(t.contains(QRegularExpression(QStringLiteral("Abono \\$10,00 \\$0,0[01]"))));
        // The colour of the balance figure, under its caption.
        const auto ps = palabras(ruta);
        // The first "Saldo" in reading order is the caption of the summary; the table's column
        // heading comes later, and the strip is written in capitals.
        const Palabra* p = buscar(ps, caption.split(u' ').first());
        QVERIFY(p);
        // The figure is looked for in a box of 60 by 18 points that starts 2 points under the
        // caption, so moving or resizing the summary means adjusting these numbers.
        const QImage cifra = region(ruta, QRectF(p->caja.left(), p->caja.bottom() + 2, 60, 18));
        // Both colours are checked, one present and the other absent, so a figure drawn in some
        // third colour fails as well.
        QCOMPARE(tieneColor(cifra, pdfCargo), colorCargo);
        QCOMPARE(tieneColor(cifra, pdfPago), !colorCargo);
    }

    void estadoLargo()
    {
        Store s(Store::Semilla::ninguna);
        Cliente c{.id = QStringLiteral("c1"), .nombre = kNombreLargo, .direccion = kNombreLargo};
        for (int i = 0; i < 70; ++i) {
            auto a = std::make_shared<Abono>();
            a->id = QString::number(i);
            a->cliente = c.id;
            a->monto = 1;
            a->fecha = FechaHora::local(2025, 1, 1).masDias(i);
            a->metodo = QStringLiteral("Efectivo");
            // Every fifth payment gets a long note, 14 of the 70, so rows of different heights
            // meet the page breaks.
            a->nota = i % 5 ? QString() : kNombreLargo;
            s.abonos.push_back(a);
        }
        const QString ruta = guardar(QStringLiteral("estado-de-cuenta-largo"),
                                     generarEstadoCuenta(c, s, negocio(), kAhora));
        const int paginas = info(ruta, QStringLiteral("Pages")).toInt();
        QVERIFY(paginas >= 2);
        const QString t = plano(ruta);
        QCOMPARE(t.count(QStringLiteral("Fecha Concepto Cargo")), 1);
        for (int i = 1; i <= paginas; ++i)
            QVERIFY(tienePie(t, i, paginas));
        QVERIFY(t.indexOf(QStringLiteral("SALDO PENDIENTE: $0,00"))
                > t.lastIndexOf(QStringLiteral("Abono · Efectivo")));
        // Seventy payments against no debt and no recorded credit leave the ledger at −70 while
        // the client owes nothing. The statement bridges that gap with an adjustment line, which
        // is how the closing balance comes to $0,00.
        QVERIFY(t.indexOf(QStringLiteral("Ajuste de saldo")) > 0);
    }

    // A ledger line of 50 000 characters (a payment's note without a space) takes the pages it needs:
    // its row goes on from page to page, nothing of it lost, and the lines after it follow.
    void estadoConLineaEnorme()
    {
        Store s(Store::Semilla::ninguna);
        Cliente c{.id = QStringLiteral("c1"), .nombre = QStringLiteral("Ana")};
        const QString nota = palabraLarga(50000);
        // A different method for each payment, so the rows before and after the long one can be
        // told apart in the text.
        const QStringList metodos{QStringLiteral("Efectivo"), QStringLiteral("Pago móvil"), QStringLiteral("Zelle")};
        for (int i = 0; i < 3; ++i) {
            auto a = std::make_shared<Abono>();
            a->id = QString::number(i);
            a->cliente = c.id;
            a->monto = 1;
            a->fecha = FechaHora::local(2025, 1, 1).masDias(i);
            a->metodo = metodos[i];
            // The long note goes to the middle payment: the test needs an ordinary row before it
            // and another after it.
            a->nota = i == 1 ? nota : QString();
            s.abonos.push_back(a);
        }
        const qint64 antes = sondaMedidas().caracteres;
        const QByteArray pdf = generarEstadoCuenta(c, s, negocio(), kAhora);
        const qint64 medidos = sondaMedidas().caracteres - antes;
        QVERIFY2(medidos <= 3 * nota.size() + 20000, qPrintable(QString::number(medidos)));
        const QString ruta = guardar(QStringLiteral("estado-de-cuenta-linea-enorme"), pdf, 2);
        const int paginas = info(ruta, QStringLiteral("Pages")).toInt();
        QVERIFY2(paginas > 3, qPrintable(QString::number(paginas)));
        const QString t = plano(ruta);
        const QString visto = piezasDePalabra(t);
        QVERIFY2(visto == nota, qPrintable(resumenPalabra(visto)));
        static const QRegularExpression pieza(QStringLiteral("[XBHJKMPQUVW]{8,}"));
        // The table's heading is not repeated on the later pages, even when a single row spans
        // several of them.
        QCOMPARE(t.count(QStringLiteral("Fecha Concepto Cargo")), 1);
        QVERIFY(t.indexOf(QStringLiteral("Abono · Pago móvil")) < t.indexOf(pieza));
        QVERIFY(t.indexOf(QStringLiteral("Abono · Zelle")) > t.lastIndexOf(pieza));
        QVERIFY(t.indexOf(QStringLiteral("SALDO PENDIENTE: $0,00")) > t.indexOf(QStringLiteral("Abono · Zelle")));
        for (int i = 1; i <= paginas; ++i)
            QVERIFY(tienePie(t, i, paginas));
        // The right limit is the page width less the margin and the three money columns: 612 − 35
        // − 66 − 66 − 76 = 369. A piece beyond it would run under the amounts. Changing those
        // column widths in the statement means changing them here.
        for (const Palabra& w : palabras(ruta))
            if (w.texto.contains(pieza))
                QVERIFY2(w.caja.left() >= 35 && w.caja.right() <= 612 - 35 - 66 - 66 - 76, qPrintable(w.texto));
    }

    // The date column holds a two-digit day and the widest month on one line.
    void estadoFechaEnUnaLinea()
    {
        Store s(Store::Semilla::ninguna);
        Cliente c{.id = QStringLiteral("c1"), .nombre = QStringLiteral("Ana")};
        // Day 28 exists in each month and has two digits, so the twelve rows try each month name
        // with a wide day.
        for (int mes = 1; mes <= 12; ++mes)
            s.abonos.push_back(std::make_shared<Abono>(Abono{.id = QString::number(mes),
                                                             .cliente = c.id,
                                                             .monto = 1,
                                                             .fecha = FechaHora::local(2024, mes, 28, 9),
                                                             .metodo = QStringLiteral("Efectivo")}));
        const QString ruta = guardar(QStringLiteral("estado-fechas"), generarEstadoCuenta(c, s, negocio(), kAhora));
        const auto ps = palabras(ruta);
        int filas = 0;
        // The date is read as three consecutive words, so the loop stops two short of the end. If
        // a date wrapped, the month or the year would have a different top.
        for (std::size_t i = 0; i + 2 < ps.size(); ++i) {
            // The table's first column, not the letterhead's "Desde el 28 ene 2024" at the right.
            if (ps[i].texto != u"28" || ps[i].caja.left() > 100)
                continue;
            ++filas;
            // The day, the month and the year stand on one baseline.
            QVERIFY2(std::abs(ps[i + 1].caja.top() - ps[i].caja.top()) < 1
                         && std::abs(ps[i + 2].caja.top() - ps[i].caja.top()) < 1,
                     qPrintable(ps[i].texto + u' ' + ps[i + 1].texto + u' ' + ps[i + 2].texto));
            QCOMPARE(ps[i + 2].texto, QStringLiteral("2024"));
        }
        // Without this count the test would pass when no date was found at all.
        QCOMPARE(filas, 12);
    }

    // ---- Catalogue -------------------------------------------------------------------------------

    void catalogo()
    {
        Store s(Store::Semilla::ninguna);
        s.categorias.push_back(std::make_shared<Categoria>(
            Categoria{.id = QStringLiteral("k1"), .nombre = QStringLiteral("Ropa de Niña"), .color = 0xFFE91E63}));
        s.categorias.push_back(std::make_shared<Categoria>(Categoria{.id = QStringLiteral("k2"),
                                                                     .nombre = QStringLiteral("Víveres")}));
        s.categorias.push_back(std::make_shared<Categoria>(Categoria{.id = QStringLiteral("k3"),
                                                                     .nombre = QStringLiteral("Agotados")}));
        // Offer 8 against a price of 10 gives "$8,00 $10,00", and the bolívar amount follows the
        // offer: 8 × 36,5 = 292. Size M has no units, so only S and L are listed.
        auto a = producto(s, QStringLiteral("a"), QStringLiteral("zapato"), 10, QStringLiteral("k1"));
        a->ofertaBase = 8;
        a->tallas = {{QStringLiteral("S"), 2}, {QStringLiteral("M"), 0}, {QStringLiteral("L"), 1}};
        // A wholesale price of 0 means there is none. Only the product with 3,5 may print
        // "Mayor:", which the count of 1 further down checks.
        producto(s, QStringLiteral("b"), QStringLiteral("Zapato"), 12, QStringLiteral("k1"))->mayorBase = 0;
        producto(s, QStringLiteral("c"), QStringLiteral("Árbol"), 3, QStringLiteral("k1"))->imagen = QStringLiteral(
            "/no/existe.jpg");
        producto(s, QStringLiteral("d"), kNombreLargo, 4, QStringLiteral("k1"))->mayorBase = 3.5;
        auto e = producto(s, QStringLiteral("e"), QStringLiteral("Bolso"), 20, QStringLiteral("k1"));
        e->unidadesBulto = 6;
        e->bultoBase = 100;
        auto queso = producto(s, QStringLiteral("q"), QStringLiteral("Queso"), 5, QStringLiteral("k2"));
        queso->unidad = QStringLiteral("kg");
        queso->imagen = fotoGuardada(QStringLiteral("queso.png"), imagenDe(QSize(800, 500), true, "PNG"));
        producto(s, QStringLiteral("x"), QStringLiteral("Sin stock"), 5, QStringLiteral("k3"))->stock = 0;
        producto(s, QStringLiteral("y"), QStringLiteral("Inactivo"), 5, QStringLiteral("k2"))->activo = false;
        // Its category id has no record in the store.
        producto(s, QStringLiteral("h"), QStringLiteral("Huérfano"), 5, QStringLiteral("borrada"));

        // The seven are the five products of k1, the cheese and the one whose category does not
        // exist. The one without stock and the inactive one are not counted. The document prints
        // by category, so the orphan is counted here yet must not appear in the text.
        QCOMPARE(productosEnCatalogo(s, std::nullopt), 7);
        QCOMPARE(productosEnCatalogo(s, QStringLiteral("k3")), 0);

        DatosCatalogo d;
        d.negocio = negocio();
        d.negocio.logo = _paraPdf(imagenDe(QSize(300, 300), true, "PNG"), 300, true);
        // The photos are prepared before the document is built and handed over as ready bytes.
        d.fotos = QCoro::waitFor(fotosCatalogo(NegocioImagenes{}, s, std::nullopt));
        QCOMPARE(d.fotos.size(), std::size_t(1)); // the missing photo gives nothing
        Empleado v;
        v.nombre = QStringLiteral("Luis Gómez");
        v.telefono = QStringLiteral("0414-7778899");
        d.vendedor = v;
        d.tasa = 36.5;
        d.ahora = kAhora;
        const QString ruta = guardar(QStringLiteral("catalogo"), generarCatalogoPdf(s, d));
        QCOMPARE(info(ruta, QStringLiteral("Title")), QStringLiteral("Catálogo Bodega La Esperanza"));
        QVERIFY(info(ruta, QStringLiteral("Page size")).contains(QStringLiteral("A4")));
        const QString t = plano(ruta);
        QVERIFY(t.contains(QStringLiteral("Catálogo de productos")));
        QVERIFY(t.contains(QStringLiteral("Precios en Bs a la tasa BCV de Bs 36,50 por dólar")));
        QVERIFY(t.contains(QStringLiteral("Tu vendedor")));
        QVERIFY(t.contains(QStringLiteral("0414-7778899")));
        QVERIFY(t.contains(QStringLiteral("Ropa de Niña 5 productos")));
        QVERIFY(t.contains(QStringLiteral("Víveres 1 productos")));
        QVERIFY(!t.contains(QStringLiteral("Agotados")));
        QVERIFY(!t.contains(QStringLiteral("Huérfano")));
        QVERIFY(!t.contains(QStringLiteral("Inactivo")));
        QVERIFY(t.contains(QStringLiteral("Tallas S, L")));
        QVERIFY(t.contains(QStringLiteral("$8,00 $10,00")));
        QVERIFY(t.contains(QStringLiteral("Bs 292,00")));
        QVERIFY(t.contains(QStringLiteral("$5,00 /kg")));
        QVERIFY(t.contains(QStringLiteral("Mayor: $3,50")));
        QCOMPARE(t.count(QStringLiteral("Mayor:")), 1);
        QVERIFY(t.contains(QStringLiteral("Bulto de 6: $100,00")));
        // The SKU comes from the id "b", and "unidad" is the unit a product has when the fixture
        // sets none.
        QVERIFY(t.contains(QStringLiteral("B · unidad")));
        QVERIFY(t.contains(QStringLiteral("Precios sujetos a cambio · 2 mar 2025")));

        // Sorted by code unit: "Bolso", "Inversiones…", "Zapato", "zapato", "Árbol"; four a row.
        const auto ps = palabras(ruta);
        // These words are sought in the whole document, so no other text before the cards may
        // contain them.
        const Palabra* bolso = buscar(ps, QStringLiteral("Bolso"));
        const Palabra* inv = buscar(ps, QStringLiteral("Inversiones"));
        const Palabra* zap = buscar(ps, QStringLiteral("Zapato"));
        const Palabra* zapm = buscar(ps, QStringLiteral("zapato"));
        const Palabra* arbol = buscar(ps, QStringLiteral("Árbol"));
        // buscar() gives null for a missing word, so this has to stand before the boxes are
        // compared.
        QVERIFY(bolso && inv && zap && zapm && arbol);
        QVERIFY(bolso->caja.left() < inv->caja.left() && inv->caja.left() < zap->caja.left()
                && zap->caja.left() < zapm->caja.left());
        QCOMPARE(bolso->caja.top(), zapm->caja.top());
        // Capitals come before small letters and the accented Á after both, so it is the fifth
        // card. It drops to the next row, more than 150 points lower, and back to the first
        // column.
        QVERIFY(arbol->caja.top() > bolso->caja.top() + 150);
        QVERIFY(std::abs(arbol->caja.left() - bolso->caja.left()) < 1);
    }

    void catalogoDeUnaCategoria()
    {
        Store s(Store::Semilla::ninguna);
        s.categorias.push_back(std::make_shared<Categoria>(Categoria{.id = QStringLiteral("k1"),
                                                                     .nombre = QStringLiteral("Agotados")}));
        // The store's only product is out of stock, so there is no section to print. One page with
        // the heading still comes out, and the name of the single category stands in the title.
        producto(s, QStringLiteral("x"), QStringLiteral("Sin stock"), 5, QStringLiteral("k1"))->stock = 0;
        DatosCatalogo d;
        d.negocio = negocio(false);
        d.ahora = kAhora;
        const QString ruta = guardar(QStringLiteral("catalogo-agotados"), generarCatalogoPdf(s, d));
        QCOMPARE(info(ruta, QStringLiteral("Pages")), QStringLiteral("1"));
        const QString t = plano(ruta);
        QVERIFY(t.contains(QStringLiteral("Catálogo · Agotados")));
        QVERIFY(!t.contains(QStringLiteral("productos")));
        QVERIFY(!t.contains(QStringLiteral("Precios en Bs")));
        QVERIFY(!t.contains(QStringLiteral("Tu vendedor")));
    }

    // A product priced in bolívares while no rate is known shows its own bolívar prices in every line
    // of its price row, never $0,00; with a rate, or priced in dollars, its prices are dollars.
    void catalogoPreciosEnBolivares_data()
    {
        // Both currencies describe the same product, worth 10, 9, 8 and 60 dollars. In the first
        // row "Bs 365,00" must be absent because only the price in force gets a bolívar
        // equivalent, not the old one beside it. In the second the dollar sign may not appear
        // anywhere.
        QTest::addColumn<QString>("moneda");
        QTest::addColumn<double>("tasa");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<QStringList>("ausente");
        QTest::newRow("bolívares con tasa")
            << "VES" << 36.5 << QStringList{"$9,00 $10,00", "Bs 328,50", "Mayor: $8,00", "Bulto de 6: $60,00"}
            << QStringList{"$0,00", "Bs 365,00"};
        QTest::newRow("bolívares sin tasa")
            << "VES" << 0.0 << QStringList{"Bs 328,50 Bs 365,00", "Mayor: Bs 292,00", "Bulto de 6: Bs 2.190,00"}
            << QStringList{"$", "Precios en Bs"};
        QTest::newRow("dólares sin tasa")
            << "USD" << 0.0 << QStringList{"$9,00 $10,00", "Mayor: $8,00", "Bulto de 6: $60,00"}
            << QStringList{"Bs ", "$0,00"};
    }
    void catalogoPreciosEnBolivares()
    {
        QFETCH(QString, moneda);
        QFETCH(double, tasa);
        QFETCH(QStringList, esperado);
        QFETCH(QStringList, ausente);
        TasaVigente::actual = tasa;
        // Scales the stored prices to the product's own currency: 10 × 36,5 = 365, offer 328,50,
        // wholesale 292 and pack 2 190 when it is priced in bolívares.
        const double f = moneda == u"VES" ? 36.5 : 1;
        Store s(Store::Semilla::ninguna);
        s.categorias.push_back(std::make_shared<Categoria>(Categoria{.id = QStringLiteral("k1"),
                                                                     .nombre = QStringLiteral("Víveres")}));
        auto p = producto(s, QStringLiteral("q"), QStringLiteral("Queso"), 10 * f, QStringLiteral("k1"));
        p->moneda = moneda;
        p->ofertaBase = 9 * f;
        p->mayorBase = 8 * f;
        p->bultoBase = 60 * f;
        p->unidadesBulto = 6;
        DatosCatalogo d;
        d.negocio = negocio(false);
        d.ahora = kAhora;
        // The document's own rate stays unset when none is known, which also removes the line
        // about prices in Bs from the header.
        if (tasa > 0)
            d.tasa = tasa;
        const QString t = plano(guardar(QStringLiteral("catalogo-precio-") + moneda + QString::number(tasa),
                                        generarCatalogoPdf(s, d)));
        for (const QString& e : esperado)
            QVERIFY2(t.contains(e), qPrintable(e + u'\n' + t));
        for (const QString& a : ausente)
            QVERIFY2(!t.contains(a), qPrintable(a + u'\n' + t));
    }

    // Many products: sections flow over pages, each later page with its header; nine photos are
    // prepared six and then three.
    void catalogoLargoYFotosEnGrupos()
    {
        Store s(Store::Semilla::ninguna);
        for (int k = 0; k < 3; ++k)
            s.categorias.push_back(
                std::make_shared<Categoria>(Categoria{.id = QString::number(k),
                                                      .nombre = QStringLiteral("Categoría %1").arg(k),
                                                      .color = 0xFF1E88E5 + k * 0x300000}));
        const QByteArray jpg = imagenDe(QSize(1200, 1200), false, "JPEG");
        for (int i = 0; i < 30; ++i) {
            // The numbers are padded to two digits so that ordering by text equals ordering by
            // number. Taking i modulo 3 gives each of the three categories ten products, and the
            // first nine products have a photo.
            auto p = producto(s, QStringLiteral("p%1").arg(i, 2, 10, QChar(u'0')),
                              QStringLiteral("Producto %1").arg(i, 2, 10, QChar(u'0')), 1 + i, QString::number(i % 3));
            if (i < 9)
                p->imagen = fotoGuardada(QStringLiteral("f%1.jpg").arg(i), jpg);
        }
        // The probe is shared by the whole program and earlier tests have prepared pictures too,
        // so it is cleared before the call whose groups are checked.
        sondaImagenes().maximo = 0;
        sondaImagenes().grupos.clear();
        DatosCatalogo d;
        d.negocio = negocio(false);
        d.ahora = kAhora;
        d.fotos = QCoro::waitFor(fotosCatalogo(NegocioImagenes{}, s, std::nullopt));
        QCOMPARE(d.fotos.size(), std::size_t(9));
        QCOMPARE(sondaImagenes().grupos, (QList<int>{6, 3}));
        // Checks that the groups really wait for each other: no more than six pictures were in
        // preparation at one time.
        QVERIFY(sondaImagenes().maximo <= 6);
        for (const auto& [id, foto] : d.fotos)
            QCOMPARE(QImage::fromData(foto).size(), QSize(360, 360));
        // Written on a worker, as the screen does; each prepared photo goes in as it is, not re-encoded.
        const QByteArray pdf = QCoro::waitFor(escribirEnSegundoPlano(documentoCatalogo(s, d)));
        // The bytes of each photo must stand unchanged between the stream markers of the PDF. The
        // search works by length, so zero bytes inside the JPEG do not end it early.
        for (const auto& [id, foto] : d.fotos)
            QVERIFY2(pdf.contains("/Filter /DCTDecode\n>>\nstream\n" + foto + "\nendstream"), qPrintable(id));
        const QString ruta = guardar(QStringLiteral("catalogo-largo"), pdf);
        // Counts the rows of pdfimages whose encoding column says jpeg; the spaces around the word
        // keep it from matching part of another one.
        QCOMPARE(correr(QStringLiteral("pdfimages"), {QStringLiteral("-list"), ruta}).count(QStringLiteral(" jpeg ")),
                 9);
        const int paginas = info(ruta, QStringLiteral("Pages")).toInt();
        QVERIFY(paginas >= 2);
        const QString t = plano(ruta);
        // The running header is missing from the first page, which has the full letterhead
        // instead.
        QCOMPARE(t.count(QStringLiteral("Bodega La Esperanza · Catálogo")), paginas - 1);
        for (int i = 1; i <= paginas; ++i)
            QVERIFY(tienePie(t, i, paginas));
        // A heading is never the last thing on a page: its first row of cards is on the same page.
        const auto ps = palabras(ruta);
        for (std::size_t i = 0; i < ps.size(); ++i) {
            if (ps[i].texto != QStringLiteral("Categoría"))
                continue;
            // The search starts at the heading itself, so it finds the first card printed after it
            // and not one of an earlier section.
            const Palabra* primera = buscar(ps, QStringLiteral("Producto"), int(i));
            QVERIFY(primera);
            QCOMPARE(primera->pagina, ps[i].pagina);
        }
    }
};

// Supplies main() with the application object that fonts and painting need, then runs the slots.
// The moc output is included below because a Q_OBJECT class declared in a .cpp file needs its
// generated code compiled in that same file.
QTEST_MAIN(TstDocumentos)
#include "tst_documentos.moc"
