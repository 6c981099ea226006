#pragma once
// The delivery note of an order: who sells, who buys, the lines at their prices, the totals in dollars
// and, at the order's own rate, in bolívares, and two signature lines.

#include "documentos/pdf_comun.h"

#include <QByteArray>
#include <QString>

class Store;
struct Pedido;

// The note's pages, ready to be written: what they show is copied out of the order and the store, so
// that they can be laid out and written on another thread while the store changes. `bolivares`:
// whether bolívar amounts are shown (the order's own rate is used, never today's).
pdf::Documento documentoNotaEntrega(const Pedido& pedido, const Store& store, const pdf::NegocioPdf& negocio,
                                    bool bolivares);
// The note's PDF. Throws pdf::ErrorDocumento when the fonts cannot be loaded.
QByteArray generarNotaEntrega(const Pedido& pedido, const Store& store, const pdf::NegocioPdf& negocio, bool bolivares);
// "nota-entrega-<numero>.pdf"
QString nombreArchivoNota(const Pedido& pedido);
