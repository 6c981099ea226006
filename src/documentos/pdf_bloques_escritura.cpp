// The block layout's writing: the document's fonts loaded, the pages painted into a PDF, the photos embedded as they are.

#include "documentos/pdf_bloques.h"
#include "documentos/pdf_bloques_interno.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <numeric>

namespace pdf {

// ---- Fonts -------------------------------------------------------------------------------------------

QByteArray cargarFuente(const QString& nombre, QString* ruta)
{
    // Folders are tried in the order of carpetasFuentes. A file that cannot be opened or is empty
    // only passes the turn to the next folder; the error comes when none of them gave any bytes.
    for (const QString& carpeta : carpetasFuentes) {
        QFile f(carpeta + nombre);
        if (f.open(QIODevice::ReadOnly)) {
            QByteArray b = f.readAll();
            if (!b.isEmpty()) {
                if (ruta)
                    *ruta = f.fileName();
                return b;
            }
        }
    }
    throw ErrorDocumento("no se pudo cargar la fuente " + nombre.toStdString());
}

std::pair<QString, QString> fuentesDocumento()
{
    // Registered once per font file content: the database keeps every font it is given. A file once
    // registered is not read again while the first folder that has it is still the same one: every
    // document asks, and each file is half a megabyte to read and compare. Documents are written on
    // workers too, hence the lock.
    static QHash<QByteArray, QString> registradas;
    static QHash<QString, QString> porRuta;
    static QMutex cerrojo;
    const QMutexLocker bloqueo(&cerrojo);
    auto familia = [](const QString& nombre) {
        // Quick way: the first folder that has the file decides. A path already in porRuta answers
        // without reading; an unknown one ends the search and the file is loaded below.
        for (const QString& carpeta : carpetasFuentes) {
            const QString ruta = carpeta + nombre;
            if (!QFileInfo::exists(ruta))
                continue;
            const auto conocida = porRuta.constFind(ruta);
            if (conocida != porRuta.constEnd())
                return *conocida;
            break;
        }
        QString ruta;
        // cargarFuente searches the folders again, so the path it gives back may be a later one
        // than the one found above, when that file turned out empty or unreadable.
        const QByteArray bytes = cargarFuente(nombre, &ruta);
        // Looked up by content: the same bytes under another path reuse the family already
        // registered.
        QString registrada = registradas.value(bytes);
        if (registrada.isEmpty()) {
            const int id = QFontDatabase::addApplicationFontFromData(bytes);
            const QStringList familias = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            // Thrown before either table is touched, so the next document tries this font afresh.
            if (familias.isEmpty())
                throw ErrorDocumento("la fuente " + nombre.toStdString() + " no se pudo usar");
            registrada = familias.first();
            registradas.insert(bytes, registrada);
        }
        porRuta.insert(ruta, registrada);
        return registrada;
    };
    return {familia(QStringLiteral("Roboto-Regular.ttf")), familia(QStringLiteral("Roboto-Bold.ttf"))};
}

// ---- Writing -----------------------------------------------------------------------------------------

namespace {

// The whole document painted on one writer.
QByteArray pintarPdf(const Documento& d, const QString& regular, const QString& negrita, bool incrustar,
                     std::vector<QByteArray>& jpegs)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and the writer before the buffer is handed back; the
        // JPEGs are copied out while the writer still lives.
        EscritorPdf w(&buffer, incrustar);
        // At 72 dots per inch one painter unit is one point, so page size, margins and font sizes
        // are used as they stand. It has to be set before anything is measured.
        w.setResolution(72);
        w.setPageSize(QPageSize(d.pagina, QPageSize::Point, QString(), QPageSize::FuzzyMatch));
        // The writer adds no margin of its own: the origin is the corner of the sheet, and the
        // document's margins are added to the coordinates by hand.
        w.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        w.setTitle(d.titulo);
        w.setCreator(QStringLiteral("Tendalia"));
        const Medidor m(regular, negrita, &w);
        const Maquetado mq = maquetar(d, m);

        QPainter p;
        if (!p.begin(&w))
            throw ErrorDocumento("no se pudo empezar el PDF");
        p.setRenderHint(QPainter::Antialiasing);
        // Runs on from page to page and is never set back, which needs the placements sorted by
        // page: one out of order would stop the inner loop for good.
        std::size_t k = 0;
        for (int pag = 0; pag < mq.paginas; ++pag) {
            if (pag > 0)
                w.newPage();
            const QRectF& area = pag == 0 ? mq.contenidoPrimera : mq.contenidoResto;
            if (pag > 0 && !d.cabecera.isEmpty())
                texto(d.cabecera, d.tamCabecera, false, d.colorTenue, Alinear::inicio, 1)
                    ->pintar(p, m,
                             QRectF(d.margenes.left(), d.margenes.top(), area.width(),
                                    m.metricas(d.tamCabecera, false).height()));
            for (; k < mq.colocados.size() && mq.colocados[k].pagina == pag; ++k) {
                const Colocado& c = mq.colocados[k];
                const Bloque& b = d.bloques[std::size_t(c.bloque)];
                if (!b.nodo->ocupa())
                    continue;
                // A block is in pieces when this piece starts below the block's top, or when the
                // next placement is of the same block. The first piece of a long block has desde 0
                // and is known only by the second test.
                const bool partido = c.desde > kHolgura
                                  || (k + 1 < mq.colocados.size() && mq.colocados[k + 1].bloque == c.bloque);
                if (!partido) {
                    b.nodo->pintar(p, m, QRectF(area.left(), area.top() + c.y, area.width(), c.alto));
                    continue;
                }
                // The stretch of a long block this page shows: the block painted from higher up, clipped
                // to the stretch, and only what shows is put out.
                p.save();
                // The clip limits heights only, since it spans the whole sheet. The nodes read it
                // back through Franja to skip what falls outside.
                p.setClipRect(QRectF(0, area.top() + c.y, d.pagina.width(), c.alto));
                // The height of the whole block, not of the stretch. With area.top() 40, c.y 0 and
                // c.desde 700, the block's top goes to -660 and what lies 700 down in it lands at
                // 40, the head of the page.
                const double alto = b.nodo->alto(m, area.width());
                b.nodo->pintar(p, m, QRectF(area.left(), area.top() + c.y - c.desde, area.width(), alto));
                p.restore();
            }
            // Built anew for each page because the number changes. The numbering takes its natural
            // width and the footer text, the free slot, gets what is left.
            const NodoP pie = fila(
                {{texto(d.pie, d.tamPie, false, d.colorTenue, Alinear::inicio, 1), Ancho::libre()},
                 {texto(QString::number(pag + 1) + QStringLiteral(" / ") + QString::number(mq.paginas), d.tamPie, false,
                        d.colorTenue),
                  Ancho::natural()}},
                12);
            pie->pintar(p, m, QRectF(d.margenes.left(), mq.yPie, area.width(), pie->alto(m, area.width())));
        }
        p.end();
        jpegs = w.jpegs();
    }
    return buffer.data();
}

// The file with every stand-in's image object replaced by its JPEG and the cross-reference table
// written anew; none when the file is not laid out as this writer lays it out or a stand-in is missing.
std::optional<QByteArray> incrustarJpegs(const QByteArray& pdf, const std::vector<QByteArray>& jpegs)
{
    if (jpegs.empty())
        return pdf;
    // Searched from the end, because the closing startxref is the one that counts and the same
    // word could occur earlier in the data.
    const qsizetype sx = pdf.lastIndexOf("startxref");
    if (sx < 0)
        return std::nullopt;
    bool ok = false;
    // The 9 skips the word startxref itself. The offset is believed only if it lies before that
    // word and a table really starts there.
    const qsizetype xref = pdf.mid(sx + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= sx || !pdf.mid(xref, 5).startsWith("xref\n"))
        return std::nullopt;
    const qsizetype finCabeza = pdf.indexOf('\n', xref + 5);
    const QList<QByteArray> cabeza = pdf.mid(xref + 5, finCabeza - xref - 5).trimmed().split(' ');
    // Only a table of one section that starts at object 0 is accepted ("0 25"), so that the
    // position of an entry is also its object number.
    const int total = cabeza.size() == 2 && cabeza[0] == "0" ? cabeza[1].toInt(&ok) : 0;
    constexpr int kEntrada = 20; // "0000000015 00000 n \n"
    const qsizetype entradas = finCabeza + 1;
    if (!ok || total <= 0 || entradas + qsizetype(total) * kEntrada > sx)
        return std::nullopt;
    // Where each object starts, by its number; -1 stays for the free entries. An entry is ten
    // digits, a space, five digits, a space and the letter at position 17.
    std::vector<qsizetype> desde(std::size_t(total), -1);
    for (int i = 0; i < total; ++i) {
        const QByteArray e = pdf.mid(entradas + qsizetype(i) * kEntrada, kEntrada);
        if (e.size() != kEntrada || e[10] != ' ' || e[16] != ' ')
            return std::nullopt;
        if (e[17] == 'n') {
            desde[std::size_t(i)] = e.left(10).toLongLong(&ok);
            if (!ok || desde[std::size_t(i)] >= xref)
                return std::nullopt;
        }
    }
    // Kept word for word: objects keep their numbers, so what the trailer refers to still holds,
    // and only offsets have to change.
    const QByteArray trailer = pdf.mid(entradas + qsizetype(total) * kEntrada,
                                       sx - entradas - qsizetype(total) * kEntrada);
    if (!trailer.startsWith("trailer"))
        return std::nullopt;

    // The value of a length object ("8 0 obj\n20\nendobj").
    auto largoEn = [&](int objeto) -> qsizetype {
        // Whatever is not a plain number in an object of its own gives -1, and the caller then
        // leaves that image alone.
        if (objeto <= 0 || objeto >= total || desde[std::size_t(objeto)] < 0)
            return -1;
        const QByteArray cab = QByteArray::number(objeto) + " 0 obj\n";
        const qsizetype o = desde[std::size_t(objeto)];
        if (pdf.mid(o, cab.size()) != cab)
            return -1;
        const qsizetype fin = pdf.indexOf('\n', o + cab.size());
        bool bien = false;
        const qsizetype v = pdf.mid(o + cab.size(), fin - o - cab.size()).trimmed().toLongLong(&bien);
        return bien ? v : -1;
    };
    static const QRegularExpression reLargo(QStringLiteral("/Length (\\d+) 0 R"));

    struct Cambio {
        qsizetype desde;
        qsizetype hasta;
        QByteArray por;
    };
    std::vector<Cambio> cambios;
    std::vector<bool> visto(jpegs.size(), false);
    for (int i = 1; i < total; ++i) {
        const qsizetype o = desde[std::size_t(i)];
        if (o < 0)
            continue;
        const QByteArray cab = QByteArray::number(i) + " 0 obj\n";
        // From here to the check of the mark, whatever does not fit is taken for an ordinary
        // object and stays as it was.
        if (pdf.mid(o, cab.size()) != cab || pdf.mid(o + cab.size(), 2) != "<<")
            continue;
        const qsizetype finDic = pdf.indexOf(">>\n", o);
        if (finDic < 0)
            continue;
        const QByteArray dic = pdf.mid(o + cab.size(), finDic + 2 - o - cab.size());
        if (!dic.contains("/Subtype /Image")
            || !dic.contains("/Width " + QByteArray::number(EscritorPdf::kPixelesMarca) + "\n")
            || !dic.contains("/Height 1\n") || !dic.contains("/Filter /FlateDecode") || dic.contains("/SMask"))
            continue;
        const auto m = reLargo.match(QString::fromLatin1(dic));
        if (!m.hasMatch() || pdf.mid(finDic + 3, 7) != "stream\n")
            continue;
        const qsizetype largo = largoEn(m.captured(1).toInt());
        // Three bytes of ">>\n" and seven of "stream\n" come between the end of the dictionary and
        // the data.
        const qsizetype datos = finDic + 10;
        if (largo <= 0 || datos + largo > xref)
            continue;
        // qUncompress expects the unpacked length in four big-endian bytes ahead of the zlib data,
        // which the PDF stream lacks. Four pixels of three bytes are 12, so the last of the four
        // bytes is enough.
        constexpr int kBytesMarca = EscritorPdf::kPixelesMarca * 3;
        QByteArray comprimido(4, '\0');
        comprimido[3] = char(kBytesMarca);
        const QByteArray pixeles = qUncompress(comprimido + pdf.mid(datos, largo));
        if (pixeles.size() != kBytesMarca || !pixeles.startsWith(EscritorPdf::kMarca))
            continue;
        // The index follows the nine bytes of the mark, highest byte first: 0, 1, 2 gives 258.
        const std::size_t n = (std::size_t(uchar(pixeles[9])) << 16) | (std::size_t(uchar(pixeles[10])) << 8)
                            | uchar(pixeles[11]);
        // Searched only past the compressed data, whose bytes could happen to spell the same word.
        const qsizetype fin = pdf.indexOf("endobj\n", datos + largo);
        // The object bears the mark by now, so an index out of range or seen twice is no longer an
        // ordinary image: the whole rewriting is given up.
        if (n >= jpegs.size() || visto[n] || fin < 0)
            return std::nullopt;
        visto[n] = true;
        const QByteArray& jpeg = jpegs[n];
        const QSize tam = tamanoJpeg(jpeg).value_or(QSize());
        // The object keeps its number, so the pages that draw it need no change. The length is
        // written in place instead of through a length object.
        cambios.push_back({o, fin + 7,
                           cab + "<<\n/Type /XObject\n/Subtype /Image\n/Width " + QByteArray::number(tam.width())
                               + "\n/Height " + QByteArray::number(tam.height())
                               + "\n/BitsPerComponent 8\n/ColorSpace /DeviceRGB\n/Length "
                               + QByteArray::number(jpeg.size()) + "\n/Filter /DCTDecode\n>>\nstream\n" + jpeg
                               + "\nendstream\nendobj\n"});
    }
    if (cambios.size() != jpegs.size())
        return std::nullopt;
    // Objects were visited by number, which need not be their order in the file, and the copy
    // below goes through the file once from start to end.
    std::sort(cambios.begin(), cambios.end(), [](const Cambio& a, const Cambio& b) { return a.desde < b.desde; });

    QByteArray r;
    r.reserve(xref
              + std::accumulate(jpegs.begin(), jpegs.end(), qsizetype(0),
                                [](qsizetype t, const QByteArray& j) { return t + j.size(); })
              + qsizetype(total) * kEntrada + trailer.size() + 64);
    // How far the old file has been dealt with: the text between two replacements is copied, the
    // replaced object is jumped over.
    qsizetype copiado = 0;
    for (const Cambio& c : cambios) {
        r += pdf.mid(copiado, c.desde - copiado);
        r += c.por;
        copiado = c.hasta;
    }
    r += pdf.mid(copiado, xref - copiado);
    // Every object after a replaced one moved by what the replacements before it added.
    auto nuevo = [&](qsizetype o) {
        qsizetype d = 0;
        for (const Cambio& c : cambios)
            if (c.desde < o)
                d += c.por.size() - (c.hasta - c.desde);
        return o + d;
    };
    const qsizetype nuevaXref = r.size();
    r += "xref\n0 " + QByteArray::number(total) + "\n";
    // Free entries are copied as they were. The others are written at the same 20 bytes each,
    // which the format demands.
    for (int i = 0; i < total; ++i) {
        if (desde[std::size_t(i)] < 0)
            r += pdf.mid(entradas + qsizetype(i) * kEntrada, kEntrada);
        else
            r += QByteArray::number(nuevo(desde[std::size_t(i)])).rightJustified(10, '0') + " 00000 n \n";
    }
    r += trailer + "startxref\n" + QByteArray::number(nuevaXref) + "\n%%EOF\n";
    return r;
}

} // namespace

QByteArray escribirPdf(const Documento& d)
{
    sondaMedidas().hiloEscritura = QThread::currentThreadId();
    const auto [regular, negrita] = fuentesDocumento();
    std::vector<QByteArray> jpegs;
    QByteArray salida = pintarPdf(d, regular, negrita, true, jpegs);
    if (std::optional<QByteArray> conFotos = incrustarJpegs(salida, jpegs)) {
        salida = std::move(*conFotos);
    } else {
        // A file this code does not know how to rewrite: painted again, every image the ordinary way.
        qWarning("escribirPdf: las fotos se incrustan de nuevo por la vía lenta");
        salida = pintarPdf(d, regular, negrita, false, jpegs);
    }
    return conAutor(salida, d.titulo, d.autor);
}

namespace {

// A PDF text string in hexadecimal: the byte order mark FEFF, then four digits for each UTF-16
// unit. A character outside the basic plane goes as its two surrogates.
QByteArray hexUtf16(const QString& t)
{
    QByteArray r = "<FEFF";
    // The added bit forces five digits and the first is dropped, which keeps the leading zeros: A
    // is 41, becomes 10041 and ends as 0041.
    for (QChar c : t)
        r += QByteArray::number(c.unicode() | 0x10000, 16).mid(1).toUpper();
    return r + '>';
}

} // namespace

// Adds an incremental update at the end: a new information dictionary, a table with that one entry
// and a trailer that points back to the old table. The bytes already there are not touched, so
// their offsets stay right. A file whose structure is not recognised is returned unchanged.
QByteArray conAutor(const QByteArray& pdf, const QString& titulo, const QString& autor)
{
    const qsizetype sx = pdf.lastIndexOf("startxref");
    const qsizetype tr = pdf.lastIndexOf("trailer", sx);
    if (sx < 0 || tr < 0)
        return pdf;
    bool ok = false;
    const qint64 anterior = pdf.mid(sx + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok)
        return pdf;
    const QString trailer = QString::fromLatin1(pdf.mid(tr, sx - tr));
    const auto tam = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(trailer);
    const auto raiz = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(trailer);
    const auto info = QRegularExpression(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R")).match(trailer);
    if (!tam.hasMatch() || !raiz.hasMatch())
        return pdf;
    // Without an information dictionary the new object takes the first unused number: a /Size of
    // 20 gives object 20 and a new size of 21.
    int size = tam.captured(1).toInt();
    int numero = size;
    QByteArray cuerpo = "<<\n>>";
    if (info.hasMatch()) {
        numero = info.captured(1).toInt();
        // The old dictionary keeps what the writer put in it (dates, producer); only the title and the
        // author are set again.
        const QByteArray cabeza = QByteArray::number(numero) + " 0 obj";
        // The line break in front keeps "2 0 obj" from being found inside "12 0 obj".
        qsizetype o = pdf.indexOf("\n" + cabeza);
        if (o >= 0) {
            const qsizetype a = pdf.indexOf("<<", o);
            const qsizetype z = pdf.indexOf("endobj", o);
            if (a >= 0 && z > a)
                cuerpo = pdf.mid(a, z - a).trimmed();
        }
    } else {
        ++size;
    }
    if (!cuerpo.startsWith("<<") || !cuerpo.endsWith(">>"))
        return pdf;
    // The writer puts one key per line; the old title and author lines give way to the new ones.
    QByteArrayList lineas = cuerpo.mid(2, cuerpo.size() - 4).split('\n');
    lineas.removeIf([](const QByteArray& l) { return l.startsWith("/Title") || l.startsWith("/Author"); });
    cuerpo = "<<\n/Title " + hexUtf16(titulo) + "\n/Author " + hexUtf16(autor) + "\n" + lineas.join('\n') + "\n>>";
    QByteArray r = pdf;
    if (!r.endsWith('\n'))
        r += '\n';
    // Taken after the closing line break is assured and before the object is added: it is the
    // object's offset, and the table below depends on it being exact.
    const qint64 desplazamiento = r.size();
    r += QByteArray::number(numero) + " 0 obj\n" + cuerpo + "\nendobj\n";
    const qint64 xref = r.size();
    // Readers take this entry first and follow /Prev for all other objects, so the new dictionary
    // hides an old one of the same number.
    r += "xref\n" + QByteArray::number(numero) + " 1\n" + QByteArray::number(desplazamiento).rightJustified(10, '0')
       + " 00000 n \ntrailer\n<<\n/Size " + QByteArray::number(size) + "\n/Root " + raiz.captured(1).toLatin1()
       + "\n/Info " + QByteArray::number(numero) + " 0 R\n/Prev " + QByteArray::number(anterior) + "\n>>\nstartxref\n"
       + QByteArray::number(xref) + "\n%%EOF\n";
    return r;
}

} // namespace pdf
