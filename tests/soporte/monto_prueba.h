#pragma once

// How deep an amount's comma reaches below the line it sits on, in a picture of the field and in the same
// text drawn freely: a field that cuts its line's foot shows the comma as a point ("1.234.50").

#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace monto_prueba {

// Ink: a pixel nearer the text's colour than the background's.
inline bool esTinta(QRgb px, QColor fondo, QColor texto)
{
    auto distancia = [](QRgb a, const QColor& b) {
        return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue());
    };
    return distancia(px, texto) * 2 < distancia(px, fondo);
}

// The lowest row with ink between columns x0 and x1 (inclusive), above the last `borde` rows, or -1.
inline int filaMasBaja(const QImage& img, int x0, int x1, QColor fondo, QColor texto, int borde = 0)
{
    for (int y = img.height() - 1 - borde; y >= 0; --y)
        for (int x = std::max(0, x0); x <= std::min(img.width() - 1, x1); ++x)
            if (esTinta(img.pixel(x, y), fondo, texto))
                return y;
    return -1;
}

struct Hondura {
    int campo; // how many rows below the digits' foot the character's ink reaches in the field
    int libre; // the same, drawn without any field around it
};

// For the character at `indice` of the field's text: the rows its ink reaches below the foot of the first
// digit, in a grab of the field and in the same text painted on its own with the field's font.
inline Hondura honduraBajoLaLinea(QLineEdit& campo, int indice, QColor fondo, QColor texto)
{
    const QString s = campo.text();
    const int guardado = campo.cursorPosition();
    // The caret's box is centred on the gap before the character at its place.
    auto borde = [&campo](int i) {
        campo.setCursorPosition(i);
        const QRect r = campo.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        return r.x() + r.width() / 2;
    };
    const int digito0 = borde(0), digito1 = borde(1);
    const int x0 = borde(indice), x1 = borde(indice + 1);
    campo.setCursorPosition(guardado);
    const QImage grab = campo.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The field's outline (the accent one when focused) is no ink of the text.
    const int contorno = 3;
    const int pieCampo = filaMasBaja(grab, digito0 + 1, digito1 - 2, fondo, texto, contorno);

    const QFont f = campo.font();
    const QFontMetricsF fm(f);
    const int alto = int(std::ceil(fm.height())) * 3;
    QImage libre(int(std::ceil(fm.horizontalAdvance(s))) + 20, alto, QImage::Format_RGB32);
    libre.fill(fondo);
    {
        QPainter p(&libre);
        p.setFont(f);
        p.setPen(texto);
        p.drawText(QPointF(10, fm.height()), s);
    }
    auto x = [&](int i) { return 10 + int(std::lround(fm.horizontalAdvance(s.left(i)))); };
    const int pieLibre = filaMasBaja(libre, x(0) + 1, x(1) - 2, fondo, texto);
    const int enCampo = filaMasBaja(grab, x0, x1, fondo, texto, contorno);
    const int enLibre = filaMasBaja(libre, x(indice), x(indice + 1), fondo, texto);
    return {enCampo < 0 || pieCampo < 0 ? -100 : enCampo - pieCampo,
            enLibre < 0 || pieLibre < 0 ? -100 : enLibre - pieLibre};
}

} // namespace monto_prueba
