#pragma once
// A client's account statement: his data, the charges, payments and balance, every line of his ledger
// with its running balance, and the final balance.

#include "data/fecha.h"
#include "documentos/pdf_comun.h"

#include <QByteArray>
#include <QString>

class Store;
struct Cliente;

// The statement's pages as of `ahora`, ready to be written: the ledger and every text are copied out of
// the store, so that they can be laid out and written on another thread while the store changes.
pdf::Documento documentoEstadoCuenta(const Cliente& cliente, const Store& store, const pdf::NegocioPdf& negocio,
                                     const FechaHora& ahora);
// The statement's PDF as of `ahora`. Throws pdf::ErrorDocumento when the fonts cannot be loaded.
QByteArray generarEstadoCuenta(const Cliente& cliente, const Store& store, const pdf::NegocioPdf& negocio,
                               const FechaHora& ahora);
// "estado-de-cuenta-<slug>.pdf"
QString nombreArchivoEstado(const Cliente& cliente);
// "$12,50", or "$12,50 a favor" below −0.004.
QString saldoTexto(double saldo);
