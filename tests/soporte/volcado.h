#pragma once

#include <QAbstractItemModel>
#include <QStringList>
#include <QVariant>

// A model's rows as text, one line per row with the given roles joined by " | ", so that one QCOMPARE
// shows the whole content and where it differs.
inline QStringList volcarModelo(const QAbstractItemModel& modelo, const QList<int>& roles)
{
    QStringList filas;
    for (int f = 0; f < modelo.rowCount(); ++f) {
        QStringList celdas;
        for (int rol : roles) {
            const QVariant v = modelo.index(f, 0).data(rol);
            celdas << (v.typeId() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString());
        }
        filas << celdas.join(QStringLiteral(" | "));
    }
    return filas;
}
