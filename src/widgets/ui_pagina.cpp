/*
 * Lays a screen out as one frameless scroll area around a content widget with a column, and
 * returns the three pointers for the caller to fill.
 */
#include "widgets/ui_pagina.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

PaginaDesplazable paginaDesplazable(QWidget* pantalla, const QMargins& margenes)
{
    auto* exterior = new QVBoxLayout(pantalla);
    exterior->setContentsMargins(0, 0, 0, 0);
    PaginaDesplazable p;
    p.scroll = new QScrollArea(pantalla);
    // Makes the content follow the viewport's width; otherwise it would keep its own size.
    p.scroll->setWidgetResizable(true);
    p.scroll->setFrameShape(QFrame::NoFrame);
    p.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    p.scroll->viewport()->setAutoFillBackground(false);
    exterior->addWidget(p.scroll);

    p.cuerpo = new QWidget;
    p.cuerpo->setObjectName(QStringLiteral("contenidoDesplazable"));
    p.columna = new QVBoxLayout(p.cuerpo);
    p.columna->setContentsMargins(margenes);
    p.columna->setSpacing(0);
    p.scroll->setWidget(p.cuerpo);
    return p;
}
