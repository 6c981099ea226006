/*
 * Paints the brand mark, the product tile and the logo, then reads pixels back to check shapes,
 * colours and cropping; the last test exercises the views' picture cache. Helpers paint straight
 * into transparent images, while other checks grab live widgets, and parecido compares colours
 * with a margin for smoothed edges. The dark theme is state shared by the whole program, so it is
 * put back to light after each test. Cached pictures can outlive the data row that stored them,
 * which is why the rows use different keys. Some pictures are also saved for viewing.
 */
#include "data/models.h"
#include "data/store.h"
#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "theme/t_theme.h"
#include "widgets/cache_vistas.h"
#include "widgets/foto.h"
#include "vistas_prueba.h"
#include "widgets/marca.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QTest>

#include <memory>

namespace {

// The side is rounded up so that a fractional size still fits in the image. The transparent fill
// lets callers tell by alpha where the mark painted nothing, such as outside its rounded corner.
QImage pintarMarca(double lado)
{
    const int n = static_cast<int>(std::ceil(lado));
    QImage img(n, n, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    MarcaIcono::pintar(p, QRectF(0, 0, lado, lado));
    return img;
}

QImage pintarFoto(const Producto& producto, const FotoProducto::ColorCategoria& colores, int lado = 64)
{
    QImage img(lado, lado, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    FotoProducto::pintar(p, QRectF(0, 0, lado, lado), producto, colores, 12, 24, 200);
    return img;
}

// Compares red, green and blue one by one, each within the tolerance. Alpha is ignored, so callers
// that care about transparency check it separately.
bool parecido(const QColor& a, const QColor& b, int tolerancia = 6)
{
    return std::abs(a.red() - b.red()) <= tolerancia && std::abs(a.green() - b.green()) <= tolerancia
        && std::abs(a.blue() - b.blue()) <= tolerancia;
}

Producto producto(const QString& nombre, const QString& cat = {}, const QString& imagen = {})
{
    return Producto{.id = QStringLiteral("p1"), .nombre = nombre, .cat = cat, .imagen = imagen};
}

} // namespace

class TstMarca : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With a duration of 0 a change of theme takes effect at once, so the tests can read the new
    // palette on the line after fijar.
    void initTestCase()
    {
        instalarTema(*qApp);
        TemaOscuro::i().duracionMs = 0;
    }

    void cleanup() { temaOscuro().fijar(false); }

    void glifoDeLaMarca()
    {
        const QImage img = pintarMarca(96);
        // Pixels per unit of the mark's 110-unit grid, about 0.873 here. The points below are
        // given in grid units: en(54, 45) reads pixel (47, 39).
        const double u = 96.0 / 110.0;
        auto en = [&](double x, double y) { return img.pixelColor(int(x * u), int(y * u)); };
        QVERIFY(parecido(en(54, 45), kMarcaTrazo)); // the stem of the T
        QVERIFY(parecido(en(60, 70), kMarcaTrazo)); // the cart's base
        QVERIFY(parecido(en(42, 85), kMarcaTrazo)); // a wheel
        QVERIFY(parecido(en(20, 45), kMarcaFondo));
        QVERIFY(parecido(en(54, 78), kMarcaFondo)); // between base and wheels
        QCOMPARE(img.pixelColor(0, 0).alpha(), 0);  // the rounded corner

        // Strokes are 9 grid units wide whatever the size: 9 × 96 / 110 ≈ 7.9 pixels.
        int ancho = 0;
        // Counts the light pixels along one row that crosses the stem. Smoothed edge pixels may
        // fall on either side of the threshold, so 7 to 9 are accepted around the expected 7.9.
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, int(45 * u)).lightness() > 160)
                ++ancho;
        QVERIFY2(ancho >= 7 && ancho <= 9, qPrintable(QString::number(ancho)));

        QVERIFY(TCarritoPainter(kMarcaTrazo).shouldRepaint(TCarritoPainter(Qt::white)));
        QVERIFY(!TCarritoPainter(kMarcaTrazo).shouldRepaint(TCarritoPainter(kMarcaTrazo)));

        // Same mark in both modes; the logo's words follow the palette.
        temaOscuro().fijar(true);
        // The whole image is compared with the one painted in light mode, so a single pixel that
        // followed the palette would fail.
        QCOMPARE(pintarMarca(96), img);
    }

    void imagenesDeLaMarca()
    {
        for (bool oscuro : {false, true}) {
            // The theme is set before the widgets are built, so both the palette read here and the
            // one they paint with belong to the same mode.
            temaOscuro().fijar(oscuro);
            const TPalette& pal = t();
            QWidget marco;
            marco.setAutoFillBackground(true);
            auto* fila = new QHBoxLayout(&marco);
            fila->setContentsMargins(20, 20, 20, 20);
            fila->setSpacing(24);
            for (double lado : {30.0, 38.0, 96.0})
                fila->addWidget(new MarcaIcono(lado, &marco), 0, Qt::AlignVCenter);
            auto* claro = new TendaliaLogo(false, &marco);
            fila->addWidget(claro, 0, Qt::AlignVCenter);
            QWidget* barra = new QWidget(&marco);
            QPalette pb = barra->palette();
            pb.setColor(QPalette::Window, pal.barra);
            barra->setPalette(pb);
            barra->setAutoFillBackground(true);
            auto* enBarra = new QHBoxLayout(barra);
            enBarra->setContentsMargins(16, 16, 16, 16);
            auto* oscuroLogo = new TendaliaLogo(true, barra);
            enBarra->addWidget(oscuroLogo);
            fila->addWidget(barra, 0, Qt::AlignVCenter);
            marco.show();
            // The layout gives the widgets their sizes once the window is shown and its events are
            // handled. The widths checked below and the crops taken from them depend on that.
            QCoreApplication::processEvents();
            QVERIFY(claro->width() >= claro->sizeHint().width());
            QCOMPARE(claro->sizeHint().height(), 38);
            const QImage img = marco.grab().toImage();
            guardarImagen(img, QStringLiteral("marca-") + (oscuro ? "oscuro" : "claro"));

            // The product word is in `texto` on the page and in `barraTexto` on the dark bar.
            auto tieneColor = [](const QImage& im, const QColor& c) {
                // Stops at the first match. The tolerance is a tight 2 because the inside of a
                // letter has the exact colour, while blended edge pixels should not count.
                for (int y = 0; y < im.height(); ++y)
                    for (int x = 0; x < im.width(); ++x)
                        if (parecido(im.pixelColor(x, y), c, 2))
                            return true;
                return false;
            };
            // The crop leaves out the left 49 pixels and everything below the first 22 rows, so a
            // match cannot come from the mark or from text further down.
            const QImage palabra = claro->grab(QRect(49, 0, claro->width() - 49, 22)).toImage();
            QVERIFY(tieneColor(palabra, pal.texto));
            const QImage palabraBarra = oscuroLogo->grab(QRect(49, 0, oscuroLogo->width() - 49, 22)).toImage();
            QVERIFY(tieneColor(palabraBarra, pal.barraTexto));
        }
    }

    void inicial_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("letra");
        QTest::newRow("minuscula acentuada") << QStringLiteral("ñame") << QStringLiteral("Ñ");
        // The letter is an e followed by a combining accent, two code points that form one visible
        // character. They must be kept together and the e turned into a capital.
        QTest::newRow("acento compuesto") << QStringLiteral("e\u0301xito") << QStringLiteral("E\u0301");
        // This emoji takes two UTF-16 units, so taking the first QChar alone would leave half a
        // character.
        QTest::newRow("emoji entero") << QStringLiteral("\U0001F600 feliz") << QStringLiteral("\U0001F600");
        QTest::newRow("vacio") << QString() << QStringLiteral("?");
        QTest::newRow("blancos delante") << QStringLiteral("  pan") << QStringLiteral("P");
        QTest::newRow("digito") << QStringLiteral("7up") << QStringLiteral("7");
    }
    void inicial()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, letra);
        QCOMPARE(FotoProducto::inicial(nombre), letra);
    }

    void colorDelTile()
    {
        EntornoPrueba entorno;
        Store store;
        Store::instalar(&store);
        // The list is emptied first so that c6 is the one category known, and any other id has to
        // fall back to the default colour.
        store.categorias.clear();
        agregar(store.categorias,
                Categoria{.id = QStringLiteral("c6"), .nombre = QStringLiteral("Ropa y calzado"), .color = 0xFF8E44AD});

        const QColor aqua(0x0B, 0x97, 0xA9);
        const FotoProducto::ColorCategoria colores = FotoProducto::coloresDe(store);
        QCOMPARE(FotoProducto::colorDe(producto(QStringLiteral("pan")), colores), aqua);
        // A category id that is not in the store gives the same colour as a product with no
        // category at all.
        QCOMPARE(FotoProducto::colorDe(producto(QStringLiteral("pan"), QStringLiteral("no-existe")), colores), aqua);
        QCOMPARE(FotoProducto::colorDe(producto(QStringLiteral("pan"), QStringLiteral("c6")), colores),
                 QColor(0x8E, 0x44, 0xAD));
        // Without a look-up the view knows no category.
        QCOMPARE(FotoProducto::colorDe(producto(QStringLiteral("pan"), QStringLiteral("c6")), {}), aqua);

        // The tile is the colour at 13 % with the letter in the full colour.
        const QImage sinCat = pintarFoto(producto(QStringLiteral("pan")), colores);
        // This point lies inside the tile, left of the centred letter, so it shows the background
        // alone. 13 % of 255 is about 33, the alpha expected below.
        const QColor fondo = sinCat.pixelColor(8, 32);
        QVERIFY(std::abs(fondo.alpha() - 33) <= 1);
        // The margin is wider here because at alpha 33 one rounding step in a stored channel moves
        // the recovered colour by about 255 / 33, nearly 8.
        QVERIFY(parecido(QColor(fondo.red(), fondo.green(), fondo.blue()), aqua, 8));
        QCOMPARE(sinCat.pixelColor(0, 0).alpha(), 0);
        bool letraLlena = false;
        // Looks in the central 32 × 32 square for one fully opaque pixel. The tile itself has an
        // alpha near 33, so such a pixel can only belong to the letter.
        for (int x = 16; x < 48 && !letraLlena; ++x)
            for (int y = 16; y < 48 && !letraLlena; ++y)
                letraLlena = sinCat.pixelColor(x, y).alpha() == 255 && parecido(sinCat.pixelColor(x, y), aqua, 3);
        QVERIFY(letraLlena);

        // A category that gets its colour later shows it at the next paint of the same view.
        Producto p = producto(QStringLiteral("pan"), QStringLiteral("c7"));
        FotoProducto vista(p, colores, 12, 24);
        vista.resize(64, 64);
        auto tinte = [&] { return vista.grab().toImage().pixelColor(8, 32); };
        const QColor antes = tinte();
        // The look-up in colores was made before c7 existed, and the view was built with it. The
        // new tint shows that the colour is fetched from the store's present categories and not
        // fixed when either was created.
        agregar(store.categorias, Categoria{.id = QStringLiteral("c7"), .color = 0xFFDB4B62});
        QVERIFY(tinte() != antes);

        // Three tiles of 64 placed every 80 from x = 20 start at 20, 100 and 180 and end at 244,
        // inside the 280 of width.
        QImage hoja(3 * 80 + 40, 120, QImage::Format_ARGB32);
        hoja.fill(t().superficie);
        {
            QPainter pintor(&hoja);
            int x = 20;
            for (const Producto& prod :
                 {producto(QStringLiteral("pan")), producto(QStringLiteral("élite"), QStringLiteral("c6")),
                  producto(QString(), QStringLiteral("c7"))}) {
                FotoProducto::pintar(pintor, QRectF(x, 20, 64, 64), prod, colores, 14, 26, 200);
                x += 80;
            }
        }
        guardarImagen(hoja, QStringLiteral("foto-sin-imagen"));
    }

    void fotoLocal()
    {
        EntornoPrueba entorno;
        Store store;
        Store::instalar(&store);
        // A wide picture: red on the left third, green in the middle, blue on the right.
        QImage ancha(300, 100, QImage::Format_RGB32);
        ancha.fill(Qt::green);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                ancha.setPixelColor(x, y, Qt::red);
                ancha.setPixelColor(200 + x, y, Qt::blue);
            }
        // The app's own pictures live in the "imagenes" folder of the application-support folder.
        QVERIFY(QDir().mkpath(entorno.ruta(QStringLiteral("imagenes/productos"))));
        const QString ruta = entorno.ruta(QStringLiteral("imagenes/productos/foto.png"));
        QVERIFY(ancha.save(ruta));

        // The picture is scaled to the width asked for and keeps its proportions: 300 × 100 at 150
        // wide becomes 150 × 50.
        QCOMPARE(FotoProducto::imagenLocal(ruta, 150).width(), 150);
        QCOMPARE(FotoProducto::imagenLocal(ruta, 150).height(), 50);

        FotoProducto vista(producto(QStringLiteral("pan"), {}, ruta), {}, 12, 24, 120);
        QVERIFY(vista.muestraFoto());
        vista.resize(60, 60);
        // Covering a square crops the sides: only the green middle shows.
        const QImage img = vista.grab().toImage();
        // To cover 60 × 60 the picture is scaled to 180 × 60 and loses 60 on each side. What
        // remains is the source from x = 100 to 200, exactly the green part, so even the points
        // near the edges must be green.
        QVERIFY(parecido(img.pixelColor(30, 30), Qt::green, 10));
        QVERIFY(parecido(img.pixelColor(4, 30), Qt::green, 10));
        QVERIFY(parecido(img.pixelColor(56, 30), Qt::green, 10));

        const QString faltante = entorno.ruta(QStringLiteral("no-esta.png"));
        QVERIFY(!FotoProducto(producto(QStringLiteral("pan"), {}, faltante)).muestraFoto());
        QVERIFY(
            !FotoProducto(producto(QStringLiteral("pan"), {}, entorno.ruta(QStringLiteral("foto.txt")))).muestraFoto());
        const QString remota = QStringLiteral("https://ejemplo.supabase.co/storage/v1/object/public/imagenes/a.webp");
        // For a remote address muestraFoto is false right after the view is built, the same answer
        // as for the missing file above.
        QVERIFY(!FotoProducto(producto(QStringLiteral("pan"), {}, remota)).muestraFoto());
        // A readable picture outside that folder is not one of the app's and is not shown.
        const QString fuera = entorno.ruta(QStringLiteral("fuera.png"));
        // The same picture that was shown from inside the folder is saved elsewhere, so its
        // location is the one reason left for refusing it. Both the view and imagenLocal must
        // refuse.
        QVERIFY(ancha.save(fuera));
        QVERIFY(!FotoProducto(producto(QStringLiteral("pan"), {}, fuera)).muestraFoto());
        QVERIFY(FotoProducto::imagenLocal(fuera, 150).isNull());
    }

    // The views' one cache: a picture comes back for its own source and width only, one larger than the
    // whole budget is not kept, and the least recently used goes when newer ones fill the budget.
    void cacheVistas_data()
    {
        QTest::addColumn<QString>("buscada");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("lado");
        QTest::addColumn<int>("despues"); // pictures of 4 MB kept after it
        QTest::addColumn<bool>("encontrada");
        // An empty first column means that the row looks up the picture it stored itself.
        QTest::newRow("la misma") << "" << 200 << 200 << 0 << true;
        QTest::newRow("otro ancho") << "" << 400 << 200 << 0 << false;
        QTest::newRow("otra fuente") << "/otra.webp" << 200 << 200 << 0 << false;
        // 4000 × 4000 pixels at 4 bytes are 64 million bytes, more than the whole budget.
        QTest::newRow("mayor que el presupuesto") << "" << 200 << 4000 << 0 << false;
        // Each later picture is 1024 × 1024 × 4 bytes, 4 MB. Six add 24 MB and must leave the
        // first in place; thirteen add 52 MB and must push it out. A change of the budget has to
        // stay between those limits or these rows need new counts.
        QTest::newRow("sigue con otras pocas") << "" << 200 << 200 << 6 << true;
        QTest::newRow("desplazada por otras") << "" << 200 << 200 << 13 << false;
    }
    void cacheVistas()
    {
        QFETCH(QString, buscada);
        QFETCH(int, ancho);
        QFETCH(int, lado);
        QFETCH(int, despues);
        QFETCH(bool, encontrada);
        // The source is named after the data row. The cache is reached through static calls and
        // may still hold entries from earlier rows, so a shared name could give a false hit.
        const QString fuente = QStringLiteral("/") + QString::fromLatin1(QTest::currentDataTag()) + ".webp";
        QImage imagen(lado, lado, QImage::Format_ARGB32);
        imagen.fill(Qt::red);
        // The picture is stored under width 200 in every row. Asking for 400 must therefore miss,
        // even though the source is the same.
        CacheVistas::guardar(CacheVistas::clave(fuente, 200), imagen);
        QImage otra(1024, 1024, QImage::Format_ARGB32);
        otra.fill(Qt::blue);
        // The number added to the source gives each filler its own key; with one shared key they
        // would replace each other and never fill the budget.
        for (int i = 0; i < despues; ++i)
            CacheVistas::guardar(CacheVistas::clave(fuente + QString::number(i), 200), otra);
        const QImage vuelta = CacheVistas::buscar(CacheVistas::clave(buscada.isEmpty() ? fuente : buscada, ancho));
        QCOMPARE(!vuelta.isNull(), encontrada);
        if (encontrada)
            QCOMPARE(vuelta, imagen);
    }
};

QTEST_MAIN(TstMarca)
#include "tst_marca.moc"
