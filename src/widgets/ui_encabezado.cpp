/*
 * Lays out a page's heading and a card's heading. PageHeader holds a title block and an optional
 * actions container in one box layout; disponer turns that layout between row and column, once at
 * construction and again when alCambiarCompacto reports a change. CardTitle has a fixed row, with
 * its texts in a column and an optional trailing widget. In both, the subtitle is created even
 * when empty and then hidden, so setSubtitulo can fill it later.
 */
#include "widgets/ui_encabezado.h"

#include "widgets/flujo.h"

#include <QBoxLayout>

// ---- PageHeader ------------------------------------------------------------------------------------------

PageHeader::PageHeader(const QString& titulo, const QString& subtitulo, QList<QWidget*> acciones, QWidget* parent)
    : QWidget(parent)
{
    using namespace metrica;
    auto* exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(0, 0, 0, debajoEncabezado);
    exterior->setSpacing(0);
    _fila = new QBoxLayout(QBoxLayout::LeftToRight);
    _fila->setContentsMargins(0, 0, 0, 0);
    exterior->addLayout(_fila);

    _bloque = new QWidget(this);
    auto* columna = new QVBoxLayout(_bloque);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(subtituloEncabezado);
    _titulo = new TEtiqueta(titulo, rampa::tituloPagina, &TPalette::texto, _bloque);
    _titulo->setObjectName(QStringLiteral("tituloPagina"));
    _subtitulo = new TEtiqueta(subtitulo, rampa::subtituloPagina, &TPalette::textoSuave, _bloque);
    _subtitulo->setObjectName(QStringLiteral("subtituloPagina"));
    // A hidden widget takes no room in a Qt layout, nor the spacing next to it.
    _subtitulo->setVisible(!subtitulo.isEmpty());
    columna->addWidget(_titulo);
    columna->addWidget(_subtitulo);

    _fila->addWidget(_bloque);
    if (!acciones.isEmpty()) {
        _acciones = new QWidget(this);
        _acciones->setObjectName(QStringLiteral("accionesPagina"));
        auto* flujo = new FlujoLayout(_acciones, entreAcciones, entreAcciones);
        for (QWidget* a : acciones)
            flujo->addWidget(a);
        _fila->addWidget(_acciones);
    }
    // This comes after the row is filled, since setStretchFactor and setAlignment find only
    // widgets already in the layout.
    disponer(compacto(this));
    alCambiarCompacto(this, [this](bool c) { disponer(c); });
}

void PageHeader::setSubtitulo(const QString& subtitulo)
{
    _subtitulo->setTexto(subtitulo);
    _subtitulo->setVisible(!subtitulo.isEmpty());
}

// The row keeps its two items for the header's whole life; switching layouts only turns and re-weights
// them, so nothing is taken out and made again at every crossing of the compact line.
void PageHeader::disponer(bool esCompacto)
{
    using namespace metrica;
    // The title's font changes with or without actions, so it is set before the early return.
    _titulo->setFuente(esCompacto ? rampa::tituloPaginaCompacto : rampa::tituloPagina);
    if (!_acciones)
        return;
    if (esCompacto) {
        _fila->setDirection(QBoxLayout::TopToBottom);
        _fila->setSpacing(accionesCompactas);
        _fila->setStretchFactor(_bloque, 0);
        // With no alignment the container fills the column's width, which gives the flow layout
        // its room to wrap in.
        _fila->setAlignment(_acciones, {});
    } else {
        _fila->setDirection(QBoxLayout::LeftToRight);
        _fila->setSpacing(accionesAnchas);
        // The title block takes the spare width and so pushes the actions to the right;
        // AlignBottom then sets them level with the bottom of the block.
        _fila->setStretchFactor(_bloque, 1);
        _fila->setAlignment(_acciones, Qt::AlignBottom);
    }
}

// ---- CardTitle -------------------------------------------------------------------------------------------

CardTitle::CardTitle(const QString& titulo, const QString& subtitulo, QWidget* trailing, QWidget* parent)
    : TLienzo(parent)
{
    using namespace metrica;
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, debajoTituloTarjeta);
    fila->setSpacing(12);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(subtituloTarjeta);
    columna->setContentsMargins(0, 0, 0, 0);
    _titulo = poner(columna, new PiezaTexto(this, titulo, rampa::tituloTarjeta, &TPalette::texto));
    _titulo->setNombre(QStringLiteral("tituloTarjeta"));
    _subtitulo = poner(columna, new PiezaTexto(this, subtitulo, rampa::subtituloTarjeta, &TPalette::textoSuave));
    _subtitulo->setNombre(QStringLiteral("subtituloTarjeta"));
    _subtitulo->setVisible(!subtitulo.isEmpty());
    // The stretch of 1 gives the texts the spare width and keeps trailing at the right end.
    fila->addLayout(columna, 1);
    if (trailing)
        fila->addWidget(trailing, 0, Qt::AlignVCenter);
}

void CardTitle::setSubtitulo(const QString& subtitulo)
{
    _subtitulo->setTexto(subtitulo);
    _subtitulo->setVisible(!subtitulo.isEmpty());
}
