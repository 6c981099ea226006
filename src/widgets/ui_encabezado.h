#pragma once

// Headings: a screen's title with its actions, and a card's title.

#include "theme/t_theme.h"
#include "widgets/etiqueta.h"
#include "widgets/pieza.h"

#include <QList>
#include <QWidget>

class QBoxLayout;

// A screen's title and subtitle with its actions: on the right in the wide layout, wrapped below in the
// compact one. It leaves 20 below itself.
class PageHeader : public QWidget {
    Q_OBJECT
public:
    PageHeader(const QString& titulo, const QString& subtitulo, QList<QWidget*> acciones = {},
               QWidget* parent = nullptr);

    void setSubtitulo(const QString& subtitulo);
    TEtiqueta* etiquetaTitulo() const { return _titulo; }
    TEtiqueta* etiquetaSubtitulo() const { return _subtitulo; }
    // The actions' container (null without actions).
    QWidget* acciones() const { return _acciones; }
    // The row holding the title block and the actions: one row wide, one column compact.
    QBoxLayout* fila() const { return _fila; }

private:
    void disponer(bool compacto);

    TEtiqueta* _titulo;
    TEtiqueta* _subtitulo;
    QWidget* _bloque;
    QWidget* _acciones = nullptr;
    QBoxLayout* _fila;
};

// A card's heading with an optional subtitle and an element at its right end; 16 below it. Its texts are
// painted items: every card has one.
class CardTitle : public TLienzo {
    Q_OBJECT
public:
    CardTitle(const QString& titulo, const QString& subtitulo = {}, QWidget* trailing = nullptr,
              QWidget* parent = nullptr);
    // An empty subtitle takes no room.
    void setSubtitulo(const QString& subtitulo);
    QString titulo() const { return _titulo->texto(); }
    QString subtitulo() const { return _subtitulo->texto(); }

private:
    PiezaTexto* _titulo;
    PiezaTexto* _subtitulo;
};
