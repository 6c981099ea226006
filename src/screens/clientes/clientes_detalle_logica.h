#pragma once

// The client detail without its widgets: the contact lines, the balance or credit box, the rows of his
// open debts and of his account's newest lines, the headings, which actions the owner and a seller get,
// and the questions "Cobrar todo" and "Eliminar" ask.

#include "data/models.h"
#include "documentos/movimientos_cuenta.h"
#include "widgets/tono_logica.h"

#include <QString>

#include <optional>
#include <vector>

class Store;

namespace clientes {

// The newest account lines the detail lists, and the orders.
inline constexpr int movimientosVisibles = 8;
inline constexpr int ordenesVisibles = 10;

struct LineaContacto {
    QString icono;
    QString texto;
};
// Only the non-empty ones, in order; "Lo atiende …" for the owner only.
std::vector<LineaContacto> lineasContacto(const Store& store, const Cliente& cliente, bool dueno);

struct CajaSaldo {
    enum class Tipo { ninguna, debe, favor };
    Tipo tipo = Tipo::ninguna;
    QString titulo; // "Debe $12,00" or the credit sentence
    QString partes; // "2 órdenes · 1 deuda · saldo a favor $3,00"; only with Tipo::debe
    double debe = 0;
};
CajaSaldo cajaSaldo(const Store& store, const Cliente& cliente);

struct FilaDeuda {
    QString motivo;
    QString vence;
    Tono tonoVence = Tono::neutro;
    bool bordePeligro = false;
    QString abonado; // empty when nothing was paid on it
    QString monto;   // bold on the right
    QString debajo;  // for a bolívar debt its dollar value; empty for a dollar debt (the bolívar line goes there)
    double dolares = 0;
};
// `dias` is Deuda::diasParaVencer.
QString textoVence(std::optional<std::int64_t> dias, const std::optional<FechaHora>& vence);
FilaDeuda filaDeuda(const Deuda& deuda);

struct FilaMovimiento {
    bool ingreso = false;
    QString concepto;
    QString linea; // "Ingreso · 3 mar 2026 · detalle"
    QString monto; // "+$5,00" / "−$5,00"
    QString saldo; // "Saldo $5,00" / "A favor $2,00"
};
FilaMovimiento filaMovimiento(const MovimientoCuenta& m);

// The newest `movimientosVisibles` lines, newest first.
std::vector<MovimientoCuenta> ultimosMovimientos(const std::vector<MovimientoCuenta>& lineas);
QString tituloHistorial(std::size_t lineas);
// Empty when every line is shown.
QString notaHistorial(std::size_t lineas);
QString tituloOrdenes(std::size_t ordenes);

// The actions in their order; the seller gets "Nueva venta" and "Editar" only.
enum class Accion { registrarAbono, deuda, nuevaOrden, nuevaVenta, editar, cambiarVendedor, eliminar };
std::vector<Accion> acciones(const Store& store, double debe, bool dueno);

QString preguntaCobrarTodo(const Cliente& cliente, double debe);
QString preguntaEliminar(const Store& store, const Cliente& cliente);

// A balance that rounds to zero cents has no sign.
QString dineroSinSigno(double monto);

} // namespace clientes
