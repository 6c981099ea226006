#pragma once

// The sheet "Por cobrar": every unpaid order and open debt, oldest first, under one total in dollars and
// bolívares. It follows the Store while open; a row closes it and then opens the order's or the client's
// detail on the view that opened it.

#include <QWidget>

#include <QCoro/QCoroTask>

#include <vector>

class QVBoxLayout;
class Refresco;
class PiezaTexto;
class TEtiqueta;
namespace por_cobrar {
class Encabezado;
class FilaCobro;
} // namespace por_cobrar
#include "screens/servicios_shell.h"

// Completes when the sheet closes (and the row's detail, if one was tapped, has been opened).
QCoro::Task<> abrirPorCobrar(QWidget* contexto, ServiciosShell servicios);

class HojaPorCobrar : public QWidget {
    Q_OBJECT
public:
    explicit HojaPorCobrar(const ServiciosShell& servicios, QWidget* parent = nullptr);

    Refresco* refresco() const { return _refresco; }
    void recalcular();
    // The rows, orders first, in the order shown.
    QList<QWidget*> filas() const;

Q_SIGNALS:
    // "pedido" or "cliente", and the record's id.
    void elegido(const QString& tipo, const QString& id);

private:
    ServiciosShell _servicios;
    PiezaTexto* _total = nullptr;
    QWidget* _bolivares = nullptr;
    QWidget* _contenido = nullptr;
    TEtiqueta* _nada = nullptr;
    por_cobrar::Encabezado* _tituloOrdenes = nullptr;
    QVBoxLayout* _ordenes = nullptr;
    std::vector<por_cobrar::FilaCobro*> _filasOrdenes;
    por_cobrar::Encabezado* _tituloDeudas = nullptr;
    QVBoxLayout* _deudas = nullptr;
    std::vector<por_cobrar::FilaCobro*> _filasDeudas;
    Refresco* _refresco = nullptr;
};
