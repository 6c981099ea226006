#pragma once
// The papers the shop hands out, as the screens offer them: each builds its PDF off the UI thread and hands
// the bytes to the share-or-save function. The screens call these and never the generators directly.

#include <QCoro/QCoroTask>

class QWidget;
struct Cliente;
struct Pedido;
struct ServiciosShell;

// The services are taken by value (a handful of references to the app's services, which outlive every
// view): the sheet or form a share starts from may close while it waits, and nothing of it is read after.

// The snack bar after a sale ("Venta #N registrada para …") with its "Nota de entrega" action.
void ventaRegistrada(QWidget* contexto, ServiciosShell servicios, const Pedido& pedido);

QCoro::Task<> compartirNotaEntrega(QWidget* contexto, ServiciosShell servicios, Pedido pedido);
QCoro::Task<> compartirEstadoCuenta(QWidget* contexto, ServiciosShell servicios, Cliente cliente);
// Asks for the categories to include, then builds and shares the catalogue.
QCoro::Task<> compartirCatalogo(QWidget* contexto, ServiciosShell servicios);
