/*
 * Lays out a client's account statement and writes it as a PDF. documentoEstadoCuenta asks
 * movimientosCuenta for the ledger once, adds up its charges and payments, takes the closing
 * balance from the last line and pushes blocks in the order they appear on paper.
 * generarEstadoCuenta hands that document to escribirPdf. The threshold kUmbralFavor decides in
 * the table, the summary boxes and the closing strip whether a balance reads as owed or as credit,
 * so the three agree.
 */
#include "documentos/estado_cuenta.h"

#include "base/nombre_archivo.h"
#include "data/store.h"
#include "documentos/movimientos_cuenta.h"

using namespace pdf;

namespace {

// Below this a balance is credit in the client's favour; at or above it, owed.
constexpr double kUmbralFavor = -0.004;
// Above this the balance figure is a charge's colour.
constexpr double kUmbralCargo = 0.004;

// Alignment and colour come before weight and size here, the reverse of texto's order, so
// arguments cannot be copied from one call to the other.
NodoP celda(const QString& t, Alinear alinear = Alinear::inicio, QColor color = Qt::black, bool negrita = false,
            double tam = letra::celda)
{
    return texto(t, tam, negrita, color, alinear);
}

// Sets no width of its own: the row that holds the box decides it.
NodoP resumen(const QString& titulo, const QString& valor, QColor color)
{
    return caja(columna({texto(titulo, letra::celda, false, pdfTenue), texto(valor, letra::cifra, true, color)}, 4),
                {.relleno = pdfClaro, .radio = 4, .margen = QMarginsF(12, 10, 12, 10)});
}

} // namespace

QString saldoTexto(double saldo)
{
    // Sums in binary can leave a tiny negative where the account is settled: -0.003 is still shown
    // as a plain balance, while -0.01 goes on to read as one cent "a favor".
    if (saldo >= kUmbralFavor)
        return fmtMoney(sinCeroNegativo(saldo));
    return fmtMoney(-saldo) + QStringLiteral(" a favor");
}

QString nombreArchivoEstado(const Cliente& cliente)
{
    return nombre_archivo::seguro(QStringLiteral("estado-de-cuenta-") + slugCuenta(cliente.nombre), u".pdf");
}

Documento documentoEstadoCuenta(const Cliente& cliente, const Store& store, const NegocioPdf& negocio,
                                const FechaHora& ahora)
{
    // The lines come oldest first, with any adjustment last and dated `ahora`, so front() and
    // back() below are the start and the close of the account.
    const std::vector<MovimientoCuenta> lineas = movimientosCuenta(store, cliente, ahora.aQDateTime());
    // An adjustment enters these sums as a charge or a payment, so their difference still matches
    // the closing balance: with charges of 100, payments of 30 and 60 owed according to the Store,
    // the adjustment is a payment of 10 and 100 - 40 = 60.
    double cargos = 0, pagos = 0;
    for (const MovimientoCuenta& m : lineas) {
        cargos += m.cargo;
        pagos += m.pago;
    }
    // back() needs at least one line; a client without movements closes at 0. When the last line
    // is an adjustment, its balance is the Store's figure rather than the running sum.
    const double saldo = lineas.empty() ? 0 : lineas.back().saldo;

    Documento d = documentoCarta(QStringLiteral("Estado de cuenta ") + cliente.nombre, negocio.nombre,
                                 negocio.nombre + QStringLiteral(" · Estado de cuenta de ") + cliente.nombre);

    std::vector<NodoP> titulo{
        texto(QStringLiteral("ESTADO DE CUENTA"), letra::subtitulo, true, pdfBlanco, Alinear::fin),
        texto(QStringLiteral("Al ") + fmtFecha(ahora), letra::cuerpo, false, pdfBlanco, Alinear::fin)};
    // The start date is that of the oldest line, so an empty ledger has none to show.
    if (!lineas.empty())
        titulo.push_back(texto(QStringLiteral("Desde el ") + fmtFecha(FechaHora::desdeQDateTime(lineas.front().fecha)),
                               letra::etiqueta, false, pdfBlanco, Alinear::fin));
    d.bloques.push_back({membrete(negocio, std::move(titulo))});

    d.bloques.push_back(
        {caja(columna({texto(QStringLiteral("CLIENTE"), letra::etiqueta, true, pdfTenue),
                       texto(cliente.nombre, letra::titulo, true), dato(QStringLiteral("Cédula / RIF"), cliente.rif),
                       dato(QStringLiteral("Teléfono"), cliente.telefono),
                       dato(QStringLiteral("Dirección"), cliente.direccion)},
                      2),
              {.borde = pdfLinea, .grosorBorde = 1, .radio = 6, .margen = QMarginsF(12, 10, 12, 10)}),
         14});

    // Same test as saldoTexto: a balance of exactly 0 counts as pending, not as credit.
    const bool pendiente = saldo >= kUmbralFavor;
    // Three equal free slots share the width left after the two gaps, and estirar gives the boxes
    // one height. The balance loses its sign because its label already tells which way it goes. A
    // balance of 0 is labelled pending but takes the payment colour, as it is not above
    // kUmbralCargo.
    d.bloques.push_back(
        {fila({{resumen(QStringLiteral("Cargos (salidas)"), fmtMoney(cargos), pdfCargo), Ancho::libre()},
               {resumen(QStringLiteral("Pagos (ingresos)"), fmtMoney(pagos), pdfPago), Ancho::libre()},
               {resumen(pendiente ? QStringLiteral("Saldo pendiente") : QStringLiteral("Saldo a favor"),
                        fmtMoney(sinCeroNegativo(std::abs(saldo))), saldo > kUmbralCargo ? pdfCargo : pdfPago),
                Ancho::libre()}},
              10, Alinear::estirar),
         12});

    if (lineas.empty()) {
        d.bloques.push_back(
            {texto(QStringLiteral("Este cliente todavía no tiene movimientos."), letra::aviso, false, pdfTenue), 16});
    } else {
        Tabla t;
        t.colorSeparador = pdfLinea;
        // "28 may 2025" takes 51.8 pt at 8.5: with 6 pt either side it needs 64; a point more keeps it on
        // one line whatever the month.
        t.columnas = {{Ancho::fijo(65), Alinear::inicio},
                      {Ancho::libre(), Alinear::inicio},
                      {Ancho::fijo(66), Alinear::fin},
                      {Ancho::fijo(66), Alinear::fin},
                      {Ancho::fijo(76), Alinear::fin}};
        auto titular = [](const QString& s, Alinear a) { return celda(s, a, pdfBlanco, true); };
        t.cabecera = {{titular(QStringLiteral("Fecha"), Alinear::inicio),
                       titular(QStringLiteral("Concepto"), Alinear::inicio),
                       titular(QStringLiteral("Cargo"), Alinear::fin), titular(QStringLiteral("Pago"), Alinear::fin),
                       titular(QStringLiteral("Saldo"), Alinear::fin)},
                      pdfOscuro};
        t.filas.reserve(lineas.size());
        for (std::size_t i = 0; i < lineas.size(); ++i) {
            const MovimientoCuenta& m = lineas[i];
            // An empty detail gets no text node: even an empty text takes up one line's height,
            // which would leave the row taller than its content.
            NodoP concepto = m.detalle.isEmpty() ? celda(m.concepto, Alinear::inicio, Qt::black, true)
                                                 : columna({celda(m.concepto, Alinear::inicio, Qt::black, true),
                                                            texto(m.detalle, letra::menuda, false, pdfTenue)},
                                                           1);
            // A side with no amount is left blank instead of showing a zero. Fills alternate from
            // white on the first row.
            t.filas.push_back({{celda(fmtFecha(FechaHora::desdeQDateTime(m.fecha))), concepto,
                                celda(m.cargo > 0 ? fmtMoney(m.cargo) : QString(), Alinear::fin, pdfCargo),
                                celda(m.pago > 0 ? fmtMoney(m.pago) : QString(), Alinear::fin, pdfPago),
                                celda(saldoTexto(m.saldo), Alinear::fin, Qt::black, true)},
                               i % 2 == 0 ? pdfBlanco : pdfClaro});
        }
        // Each row becomes a block of its own, so a long ledger can break between rows. The
        // heading is added once, tied to the first row, and is not repeated on later pages.
        agregarTabla(d.bloques, t, 16);
    }

    // The minus sign is safe to drop in the second case: it is reached only below kUmbralFavor,
    // where -saldo is positive.
    const QString franja = pendiente ? QStringLiteral("SALDO PENDIENTE: ") + fmtMoney(sinCeroNegativo(saldo))
                                     : QStringLiteral("SALDO A FAVOR: ") + fmtMoney(-saldo);
    // The empty free slot takes all the width the box does not need, which pushes the box to the
    // right margin.
    d.bloques.push_back({fila({{espacio(0), Ancho::libre()},
                               {caja(texto(franja, letra::subtitulo, true, pdfBlanco),
                                     {.relleno = pdfOscuro, .radio = 4, .margen = QMarginsF(14, 8, 14, 8)}),
                                Ancho::natural()}}),
                         14});
    d.bloques.push_back(
        {texto(QStringLiteral("Montos en dólares. Este documento refleja los movimientos registrados hasta el ")
                   + fmtFecha(ahora) + QStringLiteral(" a las ") + fmtHora(ahora) + u'.',
               letra::menuda, false, pdfTenue),
         10});
    return d;
}

QByteArray generarEstadoCuenta(const Cliente& cliente, const Store& store, const NegocioPdf& negocio,
                               const FechaHora& ahora)
{
    return escribirPdf(documentoEstadoCuenta(cliente, store, negocio, ahora));
}
