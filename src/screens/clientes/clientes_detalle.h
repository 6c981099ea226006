#pragma once

// The client detail sheet: his contact data, what he owes or holds as credit, his open debts, the newest
// lines of his account, his orders, and the actions on him. It follows the Store while it is open,
// refilling its widgets in place; a client removed meanwhile (by sync, say) closes it with a word.

#include "data/models.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

class QVBoxLayout;
class Refresco;
#include "screens/servicios_shell.h"

// Opens the sheet titled with the client's name as it is now. Returns at once.
void abrirCliente(QWidget* contexto, const ServiciosShell& servicios, const std::shared_ptr<Cliente>& cliente);

class DetalleCliente : public QWidget {
    Q_OBJECT
public:
    DetalleCliente(const ServiciosShell& servicios, const std::shared_ptr<Cliente>& cliente, QWidget* contexto,
                   QWidget* parent = nullptr);
    ~DetalleCliente() override;

    QString clienteId() const { return _id; }
    Refresco* refresco() const { return _refresco; }
    // Refills from the Store now (it does so by itself on the next turn after a notice).
    void recalcular();

    // The actions, also for tests (each does what its button does).
    void registrarAbono();
    void anotarDeuda();
    void nuevaOrden();
    void nuevaVenta();
    void editar();
    void cambiarVendedor();
    void eliminar();
    void cobrarTodo();
    // Builds and hands out the statement; a second press while one is on its way does nothing.
    QCoro::Task<> estadoDeCuenta();
    void menuDeuda(const QString& deudaId, const QString& valor);

private:
    struct Partes;
    void construir();
    std::shared_ptr<Cliente> cliente() const;
    bool dueno() const;
    void cerrar();

    ServiciosShell _servicios;

public:
    const ServiciosShell& servicios() const { return _servicios; }

private:
    QString _id;
    QPointer<QWidget> _contexto;
    QVBoxLayout* _columna = nullptr;
    Refresco* _refresco = nullptr;
    double _debe = 0;
    // While "Cobrar todo" or "Eliminar" waits for its answer, a second press does nothing.
    bool _preguntando = false;
    bool _estadoEnCurso = false;
    bool _eliminadoAqui = false;
    bool _cerrado = false;
    std::unique_ptr<Partes> _p;
};
