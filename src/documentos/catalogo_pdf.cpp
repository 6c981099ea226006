/*
 * Builds the product catalogue as a PDF: a banner, then one section per chosen category with its
 * active, in-stock products as cards, four to a row. Photos are prepared apart from the layout,
 * because they need waiting: fotosCatalogo yields them by product id, and the layout looks them up
 * by that id in the data it is given. documentoCatalogo then describes the pages without waiting
 * for anything, and generarCatalogoPdf turns that description into bytes. enCatalogo is the one
 * test of what is listed, shared by the count, the photos and the sections, so the three agree on
 * it.
 */
#include "documentos/catalogo_pdf.h"

#include "base/nombre_archivo.h"
#include "data/store.h"
#include "moneda/tasa.h"

#include <algorithm>

using namespace pdf;

namespace {

// Bounds how many photos are in preparation at the same time.
constexpr int kFotosALaVez = 6;
constexpr double kAltoTarjeta = 196;
constexpr double kAltoImagen = 90;
// Used both between the cards of a row and between rows. Across the page, 595.28 less two margins
// of 32 and three gaps of 8 leaves 507.28, so a card is about 126.8 wide.
constexpr double kEntreTarjetas = 8;

// No id means every category, in the store's order. An id the store does not know gives an empty
// list, and so a document with the banner and no sections.
std::vector<std::shared_ptr<Categoria>> elegidas(const Store& store, const std::optional<QString>& id)
{
    if (!id)
        return store.categorias;
    std::vector<std::shared_ptr<Categoria>> r;
    if (auto c = store.categoria(*id))
        r.push_back(c);
    return r;
}

bool enCategorias(const Producto& p, const std::vector<std::shared_ptr<Categoria>>& cats)
{
    return std::any_of(cats.begin(), cats.end(), [&](const auto& c) { return c->id == p.cat; });
}

// The stored integer is read as 32 bits of alpha, red, green and blue; the cast to unsigned keeps
// the bit pattern even when the value is negative.
QColor colorDe(const Categoria& c) { return QColor::fromRgba(QRgb(std::uint32_t(c.color))); }

NodoP tarjeta(const Producto& p, const Categoria& cat, const DatosCatalogo& datos)
{
    NodoP foto;
    const auto it = datos.fotos.find(p.id);
    if (it != datos.fotos.end()) {
        foto = caja(imagen(it->second, 2000, kAltoImagen), {.relleno = pdfBlanco, .radio = 6, .alto = kAltoImagen});
    } else {
        // A product without a photo, or whose photo could not be prepared, shows its initial on a
        // pale tint of the category colour, in a box as high as a photo so that the text below
        // lines up across the row.
        const QString inicial = p.nombre.isEmpty() ? QStringLiteral("?") : p.nombre.left(1).toUpper();
        foto = caja(texto(inicial, letra::inicial, true, colorDe(cat), Alinear::centro),
                    {.relleno = _suave(colorDe(cat)), .radio = 6, .alto = kAltoImagen, .vertical = Alinear::centro});
    }

    QString detalle;
    if (p.tieneTallas()) {
        QStringList tallas;
        // Sizes that have run out are left off, so the card offers just what can be sold.
        for (const auto& [talla, stock] : p.tallas)
            if (stock > 0)
                tallas << talla;
        detalle = QStringLiteral("Tallas ") + tallas.join(QStringLiteral(", "));
    } else {
        detalle = p.sku + QStringLiteral(" · ") + p.nombreMedida().toLower();
    }

    // A product priced in bolívares has no dollar price while no rate is known (it would read $0,00):
    // its prices are then shown as it holds them, in bolívares.
    const bool enSuMoneda = !p.precioDisponible();
    // Every price on the card goes through here, so offer, regular, wholesale and pack prices
    // share one currency.
    auto monto = [&](double base) { return enSuMoneda ? fmtBs(base) : fmtMoney(p._usd(base)); };
    const std::optional<double> oferta = p.ofertaBase;
    QString textoPrecio = monto(oferta ? *oferta : p.precioBase);
    if (p.unidad != u"und")
        textoPrecio += QStringLiteral(" /") + p.unidad;
    std::vector<Run> fila{Run{textoPrecio, letra::titulo, true}};
    if (oferta) {
        // The space keeps the offer apart from the regular price, which follows it in smaller,
        // fainter type.
        fila.front().texto += u' ';
        fila.push_back(Run{monto(p.precioBase), letra::etiqueta, false, pdfTenue, true});
    }

    std::vector<NodoP> textos{texto(p.nombre, letra::destacado, true, Qt::black, Alinear::inicio, 2),
                              texto(detalle, letra::menuda, false, pdfTenue, Alinear::inicio, 2),
                              texto(std::move(fila))};
    // Adds the price in bolívares at the document's rate: 10 dollars at a rate of 40 reads as 400.
    // It is skipped when the main price is already in bolívares, which would show it twice and
    // convert it without a known rate.
    if (datos.tasa && !enSuMoneda)
        textos.push_back(texto(fmtBs(p._usd(oferta ? *oferta : p.precioBase) * *datos.tasa), letra::celda, false,
                               pdfTenue));
    if (p.mayorBase && *p.mayorBase > 0)
        textos.push_back(texto(QStringLiteral("Mayor: ") + monto(*p.mayorBase), letra::menuda, false, pdfTenue));
    // A pack of one unit would just repeat the unit price, and a missing or zero pack price is not
    // shown.
    if (p.unidadesBulto > 1 && p.bultoBase.value_or(0) > 0)
        textos.push_back(texto(QStringLiteral("Bulto de ") + fmtNum(p.unidadesBulto) + QStringLiteral(": ")
                                   + monto(*p.bultoBase),
                               letra::menuda, false, pdfTenue));

    return caja(
        columna({foto, caja(columna(std::move(textos), 2), {.margen = QMarginsF(7, 6, 7, 6)})}),
        {.borde = pdfLinea, .grosorBorde = 1, .radio = 6, .margen = QMarginsF(1, 1, 1, 1), .alto = kAltoTarjeta});
}

// Four slots of equal width; a slot without a product stays empty, so a card is always a quarter.
NodoP filaTarjetas(const std::vector<std::shared_ptr<Producto>>& productos, std::size_t desde, const Categoria& cat,
                   const DatosCatalogo& datos)
{
    std::vector<Hueco> huecos;
    // With six products the second row starts at 4: slots 4 and 5 hold cards, and 6 and 7 hold
    // blank space of the same height.
    for (std::size_t i = desde; i < desde + 4; ++i)
        huecos.push_back({i < productos.size() ? tarjeta(*productos[i], cat, datos) : espacio(kAltoTarjeta),
                          Ancho::libre()});
    return fila(std::move(huecos), kEntreTarjetas);
}

void _seccion(std::vector<Bloque>& flujo, const Store& store, const Categoria& cat, const DatosCatalogo& datos)
{
    std::vector<std::shared_ptr<Producto>> productos;
    for (const auto& p : store.productos)
        if (enCatalogo(*p) && p->cat == cat.id)
            productos.push_back(p);
    // Leaving here keeps a category with nothing to list from printing a bare heading.
    if (productos.empty())
        return;
    // Code unit by code unit: capitals before small letters, accented letters after "z".
    std::stable_sort(productos.begin(), productos.end(), [](const auto& a, const auto& b) {
        return QString::compare(a->nombre, b->nombre, Qt::CaseSensitive) < 0;
    });

    NodoP barra = caja(nullptr, {.relleno = colorDe(cat), .ancho = 4, .alto = 16});
    NodoP titulo = texto({Run{cat.nombre + QStringLiteral("  "), letra::categoria, true},
                          Run{QString::number(productos.size()) + QStringLiteral(" productos"), letra::cuerpo, false,
                              pdfTenue}});
    // The heading never stands alone at the foot of a page: it goes with its first row of cards.
    flujo.push_back({fila({{barra, Ancho::fijo(4)}, {titulo, Ancho::libre()}}, 8, Alinear::centro), 20, true});
    // The first row sits 10 below the heading and later rows 8 below the one before.
    for (std::size_t i = 0; i < productos.size(); i += 4)
        flujo.push_back({filaTarjetas(productos, i, cat, datos), i == 0 ? 10.0 : kEntreTarjetas, false});
}

} // namespace

bool enCatalogo(const Producto& producto) { return producto.activo && producto.stock > 0; }

int productosEnCatalogo(const Store& store, const std::optional<QString>& categoriaId)
{
    return int(std::count_if(store.productos.begin(), store.productos.end(), [&](const auto& p) {
        return enCatalogo(*p) && (!categoriaId || p->cat == *categoriaId);
    }));
}

QColor _suave(QColor color)
{
    // Keeps 15% of the colour and fills the rest with white: a channel at 0 becomes 0.85, one at
    // 0.2 becomes 0.88, and one at 1 stays 1. The result is opaque whatever the alpha of the
    // input.
    auto canal = [](double c) { return 1 - (1 - c) * 0.15; };
    return QColor::fromRgbF(float(canal(color.redF())), float(canal(color.greenF())), float(canal(color.blueF())));
}

QString nombreArchivoCatalogo(const Categoria* categoria)
{
    if (!categoria)
        return QStringLiteral("catalogo.pdf");
    return nombre_archivo::seguro(QStringLiteral("catalogo-") + slugArchivo(categoria->nombre), u".pdf");
}

QCoro::Task<std::map<QString, QByteArray>> fotosCatalogo(NegocioImagenes negocio, const Store& store,
                                                         std::optional<QString> categoriaId)
{
    // Read before the first wait: the lists may change while the photos are prepared.
    const auto cats = elegidas(store, categoriaId);
    // Holds copies of the id and the image reference, not pointers to products, so a product
    // removed during a wait does no harm.
    std::vector<std::pair<QString, QString>> pendientes;
    for (const auto& p : store.productos)
        if (enCatalogo(*p) && !p->imagen.isEmpty() && enCategorias(*p, cats))
            pendientes.emplace_back(p->id, p->imagen);

    std::map<QString, QByteArray> r;
    for (std::size_t i = 0; i < pendientes.size(); i += kFotosALaVez) {
        // The last group may be short: 14 photos go as 6, 6 and 2.
        const std::size_t fin = std::min(pendientes.size(), i + kFotosALaVez);
        // Tasks start at once, so the group's six preparations overlap.
        sondaImagenes().grupos << int(fin - i);
        std::vector<QCoro::Task<std::optional<QByteArray>>> grupo;
        for (std::size_t k = i; k < fin; ++k)
            grupo.push_back(imagenParaPdf(negocio, pendientes[k].second, 360, false));
        // Waits for the whole group before the next one starts. A photo that yields nothing is
        // left out of the map, and its card falls back to the initial.
        for (std::size_t k = i; k < fin; ++k)
            if (std::optional<QByteArray> foto = co_await grupo[k - i])
                r.emplace(pendientes[k].first, std::move(*foto));
    }
    co_return r;
}

Documento documentoCatalogo(const Store& store, const DatosCatalogo& datos)
{
    const auto cats = elegidas(store, datos.categoriaId);
    const QString& nombre = datos.negocio.nombre;

    Documento d;
    d.titulo = QStringLiteral("Catálogo ") + nombre;
    d.autor = nombre;
    d.pagina = QSizeF(595.28, 841.89);
    d.margenes = QMarginsF(32, 28, 32, 28);
    d.pie = QStringLiteral("Precios sujetos a cambio · ") + fmtFecha(datos.ahora);
    d.cabecera = nombre + QStringLiteral(" · Catálogo");
    d.tamPie = letra::menuda;
    d.tamCabecera = letra::etiqueta;
    d.colorTenue = pdfTenue;

    std::vector<NodoP> centro{texto(nombre, letra::portada, true, pdfClaro),
                              texto(cats.size() == 1 ? QStringLiteral("Catálogo · ") + cats.front()->nombre
                                                     : QStringLiteral("Catálogo de productos"),
                                    letra::titulo, false, pdfResalte)};
    if (datos.tasa)
        centro.push_back(texto(QStringLiteral("Precios en Bs a la tasa BCV de ") + fmtBs(*datos.tasa)
                                   + QStringLiteral(" por dólar"),
                               letra::etiqueta, false, pdfClaro));
    // Logo and seller are optional; the middle column takes whatever width they leave.
    std::vector<Hueco> huecos;
    if (datos.negocio.logo)
        huecos.push_back(
            {caja(imagen(*datos.negocio.logo, 56, 56),
                  {.relleno = pdfBlanco, .radio = 8, .margen = QMarginsF(4, 4, 4, 4), .ancho = 64, .alto = 64}),
             Ancho::fijo(64)});
    huecos.push_back({columna(std::move(centro), 3), Ancho::libre()});
    if (datos.vendedor) {
        std::vector<NodoP> v{texto(QStringLiteral("Tu vendedor"), letra::etiqueta, false, pdfResalte, Alinear::fin),
                             texto(datos.vendedor->nombre, letra::subtitulo, true, pdfClaro, Alinear::fin)};
        if (!datos.vendedor->telefono.isEmpty())
            v.push_back(texto(datos.vendedor->telefono, letra::cuerpo, false, pdfClaro, Alinear::fin));
        // Takes its natural width up to 170, so a long seller name cannot squeeze out the business
        // name.
        huecos.push_back({caja(columna(std::move(v), 2, Alinear::fin),
                               {.anchoMaximo = 170, .horizontal = Alinear::fin}),
                          Ancho::natural()});
    }
    d.bloques.push_back({caja(fila(std::move(huecos), 16, Alinear::centro),
                              {.relleno = pdfOscuro, .radio = 10, .margen = QMarginsF(18, 16, 18, 16)})});

    // Sections follow the order of the chosen categories, so reordering the store's list reorders
    // the catalogue.
    for (const auto& c : cats)
        _seccion(d.bloques, store, *c, datos);
    return d;
}

// Does not fetch photos: whatever is missing from datos.fotos at this point is drawn as an
// initial.
QByteArray generarCatalogoPdf(const Store& store, const DatosCatalogo& datos)
{
    return escribirPdf(documentoCatalogo(store, datos));
}
