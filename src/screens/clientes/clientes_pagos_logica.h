#pragma once

// The owner's money operations on one client without their widgets: the payment form's dollar amount,
// preview, refusals and note; the debt form's checks and lines; the debt menu's question; and the seller
// reassignment's choices, question, writing and closing message. The rate is handed in (0: none known).

#include "data/models.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class Store;

namespace clientes {

// The payment methods of the payment form: the app's list without "Crédito".
QStringList metodosDeAbono();

// ---- Payment -----------------------------------------------------------------------------------------------

// What `monto` typed in `moneda` ("USD" or "VES") is worth in dollars; 0 for bolívars while no rate is
// known (or the rate is none the rate service would give, tasaAceptable), and 0 for anything that is not
// a finite number.
double enDolares(double monto, const QString& moneda, double tasa);

// "≈ $12,00 a la tasa de hoy" under a bolívar amount; empty otherwise.
QString equivalenteAbono(double monto, const QString& moneda, double tasa);

struct PreviaAbono {
    bool visible = false;
    bool alDia = false; // the green box; else the orange one
    QString texto;
};
// What the client will owe after paying `dolares`, given what he owes now (`debe`, already net of his credit).
PreviaAbono previaAbono(double debe, double dolares);

// None when the payment may be stored; else the message of its refusal (also for one worth more dollars
// than a money field holds).
std::optional<QString> errorAbono(double monto, const QString& moneda, double tasa);

// The note stored with the payment: for bolívars "Pagó Bs … (tasa Bs …)", then the trimmed typed note.
QString notaAbono(double monto, const QString& moneda, double tasa, const QString& nota);

// "Registrar abono": the payment stored through the Store, or the refusal's message with nothing stored.
struct ResultadoAbono {
    std::shared_ptr<Abono> abono;
    QString error;
};
ResultadoAbono registrarAbono(Store& store, Cliente& cliente, double monto, const QString& moneda, double tasa,
                              const QString& metodo, const QString& nota);
// "Abono de $12,00 registrado".
QString avisoAbono(const Abono& abono);

// ---- Debt --------------------------------------------------------------------------------------------------

// Under the debt's amount: "≈ $…" for bolívars or "≈ Bs …" for dollars, while the amount and the rate are
// both above 0; empty otherwise.
QString equivalenteDeuda(double monto, const QString& moneda, double tasa);
// Under the due-date checkbox.
QString subtituloVencimiento(const Store& store, const Cliente& cliente);
std::optional<QString> errorDeuda(double monto, const QString& motivo);
struct ResultadoDeuda {
    std::shared_ptr<Deuda> deuda;
    QString error;
};
// The amount stays in its currency; `vence` only when the due date is on.
ResultadoDeuda anotarDeuda(Store& store, const Cliente& cliente, double monto, const QString& moneda,
                           const QString& motivo, std::optional<FechaHora> vence);
QString preguntaEliminarDeuda(const Deuda& deuda);

// ---- Reassignment ------------------------------------------------------------------------------------------

struct OpcionReasignar {
    QString valor; // the seller's id; "" for "Sin vendedor"
    QString titulo;
    QString subtitulo;
    bool marcada = false;
};
QString tituloReasignar(const Cliente& cliente);
QString textoHoyLoAtiende(const Store& store, const Cliente& cliente);
// Each seller, then "Sin vendedor".
std::vector<OpcionReasignar> opcionesReasignar(const Store& store, const Cliente& cliente);
QString preguntaCambioVendedor(const Store& store, const Cliente& cliente, const QString& valor);
// The client and his open debts go to `valor`; collected debts and orders keep theirs. Notifies.
void cambiarVendedor(Store& store, Cliente& cliente, const QString& valor);
QString avisoCambioVendedor(const Store& store, const Cliente& cliente, const QString& valor);

} // namespace clientes
