/*
 * Narrows a list to the rows that pass two tests, text and chosen segments; a setter runs the
 * filter again only when its value really changed.
 */
#include "data/filtro_lista.h"

#include "data/lista_modelo.h"

FiltroLista::FiltroLista(QObject* parent) : QSortFilterProxyModel(parent) {}

void FiltroLista::setTexto(const QString& texto)
{
    const QString t = texto.toLower();
    if (t == _texto)
        return;
    _texto = t;
    invalidateFilter();
}

void FiltroLista::setSegmentos(const QStringList& segmentos)
{
    if (segmentos == _segmentos)
        return;
    _segmentos = segmentos;
    invalidateFilter();
}

bool FiltroLista::filterAcceptsRow(int fila, const QModelIndex& padre) const
{
    const QModelIndex i = sourceModel()->index(fila, 0, padre);
    if (!_segmentos.isEmpty()) {
        const QStringList de = i.data(rolSegmentos).toStringList();
        for (const QString& s : _segmentos)
            if (!de.contains(s))
                return false;
    }
    // The match is case-sensitive and _texto is in lower case, so a capital in rolBusqueda never
    // matches a typed letter.
    return _texto.isEmpty() || i.data(rolBusqueda).toString().contains(_texto);
}
