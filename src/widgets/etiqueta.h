#pragma once

// A text painted from the palette, in the app's type and on its natural line box: wrapped over several
// lines, cut with an ellipsis on one line, or shrunk to fit its width (never enlarged). It follows the theme and never takes mouse input,
// so a tappable card under it still gets the click.

#include "theme/t_theme.h"

#include <QHash>
#include <QWidget>

#include <memory>

class TEtiqueta : public QWidget {
    Q_OBJECT
public:
    enum class Modo { ajustar, elidir, encoger };

    TEtiqueta(const QString& texto, double px, int peso = 400, TColor color = &TPalette::texto,
              QWidget* parent = nullptr);
    TEtiqueta(const QString& texto, const TipoTexto& tipo, TColor color = &TPalette::texto, QWidget* parent = nullptr);

    QString texto() const { return _texto; }
    void setTexto(const QString& texto);
    void setFuente(double px, int peso, double espaciado = 0.0);
    void setFuente(const TipoTexto& tipo);
    QFont fuenteTexto() const { return _fuente; }
    void setColor(TColor color);
    void setModo(Modo modo);
    Modo modo() const { return _modo; }
    void setAlineacion(Qt::Alignment a);

    // The text as shown at the current width (elided, or whole).
    QString textoVisible() const;
    // The scale the text is drawn at in the shrink mode (1 when it fits).
    double escala() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return _modo == Modo::ajustar; }
    int heightForWidth(int ancho) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void actualizarPolitica();
    double anchoTexto() const;
    // One line on the font's natural line box (see altoLinea in the theme).
    int alturaLinea() const;

    // The layouts ask for the same measures many times while a screen is built and shown: they are
    // kept until the text or the font changes.
    void olvidarMedidas();

    QString _texto;
    QFont _fuente;
    mutable double _ancho = -1;
    mutable int _linea = -1;
    mutable QSize _sugerido;
    mutable QSize _minimo;
    mutable std::unique_ptr<TextoAjustado> _ajustado;
    mutable QHash<int, int> _alturas;
    TColor _color;
    Modo _modo = Modo::ajustar;
    Qt::Alignment _alineacion = Qt::AlignLeft | Qt::AlignVCenter;
};
