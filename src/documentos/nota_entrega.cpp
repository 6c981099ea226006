/*
 * Lays out an order's delivery note and writes it as a PDF. documentoNotaEntrega looks up the
 * client, the seller and each line's product in the store, and pushes blocks from top to bottom:
 * letterhead, parties, table of lines, note beside totals, and signatures. Client and product may
 * be missing from the store, so what the order itself carries is enough to print the note.
 * generarNotaEntrega passes the finished document to escribirPdf.
 */
#include "documentos/nota_entrega.h"

#include "data/store.h"
#include "moneda/tasa.h"

using namespace pdf;

namespace {

// The value takes its natural width first and the label gets the rest, so values line up on the
// right edge whatever their length. `grande` is for the one line that must stand out, the final
// total.
NodoP total(const QString& etiqueta, const QString& valor, bool grande = false)
{
    NodoP izquierda = grande ? texto(etiqueta, letra::subtitulo, true)
                             : texto(etiqueta, letra::cuerpo, false, pdfTenue);
    NodoP derecha = grande ? texto(valor, letra::titulo, true, Qt::black, Alinear::fin)
                           : texto(valor, letra::destacado, true, Qt::black, Alinear::fin);
    return fila({{izquierda, Ancho::libre()}, {derecha, Ancho::natural()}}, 8, Alinear::centro);
}

// The 34 points of blank above the rule are the room to sign in.
NodoP firma(const QString& etiqueta)
{
    return columna({espacio(34), linea(0.8, pdfOscuro), espacio(4),
                    texto(etiqueta, letra::cuerpo, false, pdfTenue, Alinear::centro)});
}

NodoP celda(const QString& t, Alinear a, bool negrita = false, QColor color = Qt::black)
{
    return texto(t, letra::cuerpo, negrita, color, a);
}

} // namespace

QString nombreArchivoNota(const Pedido& pedido)
{
    return QStringLiteral("nota-entrega-") + QString::number(pedido.numero) + QStringLiteral(".pdf");
}

Documento documentoNotaEntrega(const Pedido& pedido, const Store& store, const NegocioPdf& negocio, bool bolivares)
{
    const QString numero = QString::number(pedido.numero);
    // The client may not be found, so each use below checks for it. The seller is looked up only
    // when the order names one.
    const auto cliente = store.cliente(pedido.clienteId);
    const auto vendedor = pedido.vendedor.isEmpty() ? nullptr : store.empleado(pedido.vendedor);
    // An order without a rate above 0 gets no bolívar lines, even when they are asked for.
    const bool conBs = pedido.tasa > 0 && bolivares;

    Documento d = documentoCarta(QStringLiteral("Nota de entrega ") + numero, negocio.nombre,
                                 negocio.nombre + QStringLiteral(" · Nota de entrega N° ") + numero);

    d.bloques.push_back(
        {membrete(negocio, {texto(QStringLiteral("NOTA DE ENTREGA"), letra::subtitulo, true, pdfBlanco, Alinear::fin),
                            texto(QStringLiteral("N° ") + numero, letra::numero, true, pdfBlanco, Alinear::fin),
                            texto(fmtFecha(pedido.fecha), letra::cuerpo, false, pdfBlanco, Alinear::fin)})});

    // What was written on the order wins over the client's record, which only fills in an empty
    // field. The name comes from the order alone, the RIF from the record alone.
    const QString telefono = !pedido.telefono.isEmpty() ? pedido.telefono : cliente ? cliente->telefono : QString();
    const QString direccion = !pedido.direccion.isEmpty() ? pedido.direccion : cliente ? cliente->direccion : QString();
    NodoP quien = columna({texto(QStringLiteral("CLIENTE"), letra::etiqueta, true, pdfTenue),
                           texto(pedido.cliente, letra::subtitulo, true),
                           dato(QStringLiteral("RIF / C.I."), cliente ? cliente->rif : QString()),
                           dato(QStringLiteral("Teléfono"), telefono), dato(QStringLiteral("Dirección"), direccion)},
                          2);
    // Without a seller, vacio() keeps the slot out of the column altogether, so neither a blank
    // line nor its spacing remains above the payment.
    NodoP venta = columna({vendedor ? dato(QStringLiteral("Vendedor"), vendedor->nombre) : vacio(),
                           dato(QStringLiteral("Pago"), pedido.pago),
                           dato(QStringLiteral("Estado"),
                                pedido.pagada ? QStringLiteral("Pagada") : QStringLiteral("Por cobrar"))},
                          2, Alinear::fin);
    // The sale's details take their natural width up to 230 points, and the client's column gets
    // what is left after the gap of 16.
    d.bloques.push_back({caja(fila({{quien, Ancho::libre()},
                                    {caja(venta, {.anchoMaximo = 230, .horizontal = Alinear::fin}), Ancho::natural()}},
                                   16),
                              {.relleno = pdfClaro, .radio = 4, .margen = QMarginsF(12, 10, 12, 10)}),
                         14});

    Tabla t;
    t.colorSeparador = pdfLinea;
    t.columnas = {{Ancho::fijo(62), Alinear::centro},
                  {Ancho::libre(), Alinear::inicio},
                  {Ancho::fijo(78), Alinear::fin},
                  {Ancho::fijo(82), Alinear::fin}};
    auto titulo = [](const QString& s, Alinear a) { return texto(s, letra::cuerpo, true, pdfBlanco, a); };
    t.cabecera = {{titulo(QStringLiteral("Cant."), Alinear::centro),
                   titulo(QStringLiteral("Descripción"), Alinear::inicio),
                   titulo(QStringLiteral("Precio"), Alinear::fin), titulo(QStringLiteral("Total"), Alinear::fin)},
                  pdfOscuro};
    t.filas.reserve(pedido.items.size());
    for (const ItemPedido& it : pedido.items) {
        // The product can be gone from the store: the line is still printed from the order's item,
        // just without the product's code.
        const auto producto = store.producto(it.productoId);
        QString descripcion = descripcionItem(it, producto.get());
        if (producto && !producto->sku.isEmpty())
            descripcion += QStringLiteral(" · ") + producto->sku;
        // Rows have no fill of their own; the separator that agregarTabla puts between them tells
        // them apart.
        t.filas.push_back({{celda(cantidadItem(it, producto.get()), Alinear::centro),
                            celda(descripcion, Alinear::inicio), celda(fmtMoney(it.precio), Alinear::fin),
                            celda(fmtMoney(alCentavo(it.importe())), Alinear::fin, true)},
                           std::nullopt});
    }
    agregarTabla(d.bloques, t, 14);

    const double subtotal = pedido.subtotal();
    const double suma = subtotal + pedido.envio;
    std::vector<NodoP> totales{total(QStringLiteral("Subtotal"), fmtMoney(subtotal))};
    // Shipping gets a line only when it is charged, though `suma` includes it in either case.
    if (pedido.envio > 0)
        totales.push_back(total(QStringLiteral("Envío"), fmtMoney(pedido.envio)));
    totales.push_back(linea(1, pdfLinea));
    totales.push_back(total(QStringLiteral("Total"), fmtMoney(suma), true));
    // The conversion starts from totalSinRedondear, not from `suma`, and rounds only after
    // multiplying, because a fraction of a cent in dollars can be whole cents in bolívares: at a
    // rate of 40, 0.004 dollars are 0.16.
    if (conBs) {
        totales.push_back(total(QStringLiteral("Total en bolívares"),
                                fmtBs(alCentavo(pedido.totalSinRedondear() * pedido.tasa))));
        totales.push_back(texto(QStringLiteral("Tasa BCV: ") + fmtBs(pedido.tasa) + QStringLiteral(" por dólar"),
                                letra::menuda, false, pdfTenue, Alinear::fin));
    }
    // An empty note is replaced by espacio(0), not vacio(): a row skips a vacio() slot with its
    // width and gap, and the totals would slide to the left margin. Trimming serves only this
    // test; the note is printed as written.
    NodoP nota = pedido.nota.trimmed().isEmpty()
                   ? espacio(0)
                   : columna({texto(QStringLiteral("NOTA"), letra::etiqueta, true, pdfTenue),
                              texto(pedido.nota, letra::cuerpo)},
                             3);
    // The totals keep a fixed 210 points so that a long note wraps in its own column instead of
    // squeezing them.
    d.bloques.push_back({fila({{nota, Ancho::libre()}, {columna(std::move(totales), 4), Ancho::fijo(210)}}, 24), 14});

    // Two equal free slots give both signatures the same width, 40 points apart.
    d.bloques.push_back({fila({{firma(QStringLiteral("Entregado por")), Ancho::libre()},
                               {firma(QStringLiteral("Recibido por (nombre, C.I. y firma)")), Ancho::libre()}},
                              40),
                         24});
    return d;
}

QByteArray generarNotaEntrega(const Pedido& pedido, const Store& store, const NegocioPdf& negocio, bool bolivares)
{
    return escribirPdf(documentoNotaEntrega(pedido, store, negocio, bolivares));
}
