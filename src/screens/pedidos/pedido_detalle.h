#pragma once
// The order detail sheet: one order in full with every action on it. Returns at once.

class QWidget;
struct Pedido;
struct ServiciosShell;

void abrirPedido(QWidget* contexto, ServiciosShell& servicios, const Pedido& pedido);
