#pragma once

// The decoded pictures the views show, under one budget: a product's photo is decoded once however many
// rows, cards and screens show it, and a bucket picture once it has arrived.

#include <QImage>
#include <QString>

class CacheVistas {
public:
    // What names a cached picture: its source (a reference, with whatever tells an edited file apart)
    // and the width it was decoded at.
    static QString clave(const QString& fuente, int ancho);
    // The picture kept under `clave`, or a null image.
    static QImage buscar(const QString& clave);
    // Kept at the cost of its pixels; the least recently used go when the budget is spent.
    static void guardar(const QString& clave, const QImage& imagen);

    static constexpr int presupuestoBytes = 48 * 1024 * 1024;
};
