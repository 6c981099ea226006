/*
 * Checks and converts typed amounts, writes payments, debts and seller changes, and composes the
 * texts the client screens show. The payment preview, the payment check and the stored payment all
 * convert through enDolares, so they agree for the same input; debts keep the currency they were
 * typed in. registrarAbono and anotarDeuda validate first and return either a record or an error
 * text, reaching the Store only when the check passes. The functions hold no state between calls.
 */
#include "screens/clientes/clientes_pagos_logica.h"

#include "base/monto_logica.h"
#include "data/store.h"
#include "moneda/tasa.h"
#include "screens/clientes/clientes_logica.h"

#include <algorithm>
#include <cmath>

namespace clientes {

// The payment form lists these in this order and stores the chosen text itself, so rewording an
// entry changes what new payments record.
QStringList metodosDeAbono()
{
    return {QStringLiteral("Pago móvil"), QStringLiteral("Efectivo"), QStringLiteral("Zelle"),
            QStringLiteral("Transferencia"), QStringLiteral("Tarjeta")};
}

namespace {

bool enBolivares(const QString& moneda) { return moneda == u"VES"; }
// Turns NaN and infinity into 0, which the callers treat as no amount.
double finito(double x) { return std::isfinite(x) ? x : 0.0; }

} // namespace

// Dollar amounts ignore the rate. Bolívares are divided by it: 1000 at an accepted rate of 40
// gives 25. An unacceptable rate, or a division that overflows, gives 0, so the result is always
// finite.
double enDolares(double monto, const QString& moneda, double tasa)
{
    monto = finito(monto);
    if (!enBolivares(moneda))
        return monto;
    return tasaAceptable(tasa) ? finito(monto / tasa) : 0.0;
}

QString equivalenteAbono(double monto, const QString& moneda, double tasa)
{
    // Written as !(monto > 0) so that NaN is refused together with zero and negatives. The empty
    // text makes the form hide the line.
    if (!enBolivares(moneda) || !(monto > 0) || !tasaAceptable(tasa))
        return {};
    return QStringLiteral("≈ ") + fmtMoney(enDolares(monto, moneda, tasa)) + QStringLiteral(" a la tasa de hoy");
}

// Against a debt of 50, a payment of 20 leaves 30 owed, 50 settles it, and 60 settles it with 10
// in favour, provided the tolerance is smaller than 10.
PreviaAbono previaAbono(double debe, double dolares)
{
    PreviaAbono r;
    if (!(dolares > 0))
        return r;
    r.visible = true;
    const double resto = debe - dolares;
    // The tolerance works on both sides of zero, so a tiny rounding remainder is reported neither
    // as debt nor as credit.
    if (resto <= Store::toleranciaPago) {
        r.alDia = true;
        r.texto = resto >= -Store::toleranciaPago
                    ? QStringLiteral("Queda al día")
                    : QStringLiteral("Queda al día y con ") + fmtMoney(-resto) + QStringLiteral(" a favor");
    } else {
        r.texto = QStringLiteral("Después del abono debe ") + fmtMoney(resto);
    }
    return r;
}

std::optional<QString> errorAbono(double monto, const QString& moneda, double tasa)
{
    const double dolares = enDolares(monto, moneda, tasa);
    // A bolívar amount at a rate below one bolívar is worth more dollars than it has digits.
    if (dolares > montoMaximo)
        return QStringLiteral("El abono no puede pasar de ") + fmtMoney(montoMaximo) + u'.';
    if (dolares > 0)
        return std::nullopt;
    // Zero dollars can mean no amount or no usable rate. The rate is named first, since without it
    // no bolívar amount could be accepted.
    if (enBolivares(moneda) && !tasaAceptable(tasa))
        return QStringLiteral("Falta la tasa del día.");
    return QStringLiteral("Escribe el monto.");
}

// The payment is stored in dollars, so the bolívares handed over and the rate used survive only in
// this note. A blank note adds no part and so no stray separator; a dollar payment without a note
// gives an empty text.
QString notaAbono(double monto, const QString& moneda, double tasa, const QString& nota)
{
    QStringList partes;
    if (enBolivares(moneda))
        partes << QStringLiteral("Pagó ") + fmtBs(monto) + QStringLiteral(" (tasa ") + fmtBs(tasa) + u')';
    if (const QString n = nota.trimmed(); !n.isEmpty())
        partes << n;
    return partes.join(QStringLiteral(" · "));
}

ResultadoAbono registrarAbono(Store& store, Cliente& cliente, double monto, const QString& moneda, double tasa,
                              const QString& metodo, const QString& nota)
{
    // Past this check the dollars are above zero and at most montoMaximo, and a bolívar payment
    // has an acceptable rate.
    if (const auto error = errorAbono(monto, moneda, tasa))
        return {nullptr, *error};
    const double dolares = enDolares(monto, moneda, tasa);
    return {store.registrarAbono(cliente, metodo, dolares, notaAbono(monto, moneda, tasa, nota)), QString()};
}

QString avisoAbono(const Abono& abono)
{
    return QStringLiteral("Abono de ") + fmtMoney(abono.monto) + QStringLiteral(" registrado");
}

// Shows the opposite currency in both directions: at a rate of 40, 1000 bolívares read as 25
// dollars, and 25 dollars as 1000 bolívares.
QString equivalenteDeuda(double monto, const QString& moneda, double tasa)
{
    if (!(monto > 0) || !(tasa > 0) || !std::isfinite(monto) || !std::isfinite(tasa))
        return {};
    if (enBolivares(moneda))
        return QStringLiteral("≈ ") + fmtMoney(monto / tasa) + QStringLiteral(" a la tasa de hoy");
    return QStringLiteral("≈ ") + fmtBs(monto * tasa);
}

QString subtituloVencimiento(const Store& store, const Cliente& cliente)
{
    // A client with no seller, or whose seller is not found, gets the text that mentions only the
    // owner.
    if (const auto e = store.empleado(cliente.vendedor))
        return QStringLiteral("Ese día les llega un aviso a ti y a ") + primeraPalabra(e->nombre);
    return QStringLiteral("Ese día te llega un aviso al teléfono");
}

std::optional<QString> errorDeuda(double monto, const QString& motivo)
{
    // The amount is checked before the reason, so a press with both missing reports only the
    // amount.
    if (!(monto > 0) || !std::isfinite(monto))
        return QStringLiteral("Escribe el monto.");
    if (motivo.trimmed().isEmpty())
        return QStringLiteral("Escribe el motivo.");
    return std::nullopt;
}

ResultadoDeuda anotarDeuda(Store& store, const Cliente& cliente, double monto, const QString& moneda,
                           const QString& motivo, std::optional<FechaHora> vence)
{
    if (const auto error = errorDeuda(monto, motivo))
        return {nullptr, *error};
    // The amount goes in as typed, with its currency beside it; an empty vence means the debt has
    // no due date.
    return {store.agregarDeuda(cliente, moneda, motivo.trimmed(), vence, monto), QString()};
}

QString preguntaEliminarDeuda(const Deuda& deuda)
{
    return QStringLiteral("¿Eliminar \"") + deuda.motivo + QStringLiteral("\"?");
}

QString tituloReasignar(const Cliente& cliente) { return QStringLiteral("¿Quién atiende a ") + cliente.nombre + u'?'; }

QString textoHoyLoAtiende(const Store& store, const Cliente& cliente)
{
    if (const auto e = store.empleado(cliente.vendedor))
        return QStringLiteral("Hoy lo atiende ") + e->nombre + u'.';
    return QStringLiteral("Hoy no lo atiende ningún vendedor.");
}

std::vector<OpcionReasignar> opcionesReasignar(const Store& store, const Cliente& cliente)
{
    std::vector<OpcionReasignar> r;
    for (const auto& v : store.vendedores()) {
        // Scans the whole client list once per seller.
        const auto n = std::count_if(store.clientes.begin(), store.clientes.end(),
                                     [&](const auto& c) { return c->vendedor == v->id; });
        r.push_back({v->id, v->nombre, QString::number(n) + QStringLiteral(" clientes"), v->id == cliente.vendedor});
    }
    // The empty value is what clears the seller in cambiarVendedor. It is marked only when the
    // client's seller id is empty, so an id that matches no listed seller leaves every option
    // unmarked.
    r.push_back({QString(), QStringLiteral("Sin vendedor"), QStringLiteral("Lo atiende el negocio directamente"),
                 cliente.vendedor.isEmpty()});
    return r;
}

QString preguntaCambioVendedor(const Store& store, const Cliente& cliente, const QString& valor)
{
    QStringList frases;
    // With no current seller found, the sentence about losing access is left out.
    if (const auto actual = store.empleado(cliente.vendedor))
        frases << actual->nombre + QStringLiteral(" dejará de ver a ") + cliente.nombre
                      + QStringLiteral(" y no podrá venderle.");
    if (const auto nuevo = store.empleado(valor))
        frases << nuevo->nombre + QStringLiteral(" lo verá en sus clientes y podrá venderle.");
    else
        frases << cliente.nombre + QStringLiteral(" quedará sin vendedor.");
    frases << QStringLiteral("Las ventas anteriores siguen a nombre de quien las hizo.");
    return frases.join(u' ');
}

// Writes the seller to the client and to the debts deudasDe returns for it, so they stay in step.
// These are direct writes to the records, so the Store must be told afterwards; one notification
// covering both types, after the loop, keeps listeners from seeing half the change.
void cambiarVendedor(Store& store, Cliente& cliente, const QString& valor)
{
    cliente.vendedor = valor;
    for (const auto& d : store.deudasDe(cliente.id))
        d->vendedor = valor;
    store.notifyListeners(TipoRegistro::clientes | TipoRegistro::deudas);
}

QString avisoCambioVendedor(const Store& store, const Cliente& cliente, const QString& valor)
{
    // An id that matches no employee, the empty one included, reads as left without a seller.
    if (const auto nuevo = store.empleado(valor))
        return cliente.nombre + QStringLiteral(" ahora lo atiende ") + nuevo->nombre;
    return cliente.nombre + QStringLiteral(" quedó sin vendedor");
}

} // namespace clientes
