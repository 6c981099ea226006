#pragma once

// The search and segment filter over a list model (data/lista_modelo.h): a row stays when its search
// text (rolBusqueda) contains the typed text in lower case, as typed and untrimmed, and it belongs to
// every chosen segment (rolSegmentos). The rows keep the Store's order. A screen that needs more puts
// its own test in a subclass's filterAcceptsRow and calls the base.

#include <QSortFilterProxyModel>
#include <QStringList>

class FiltroLista : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit FiltroLista(QObject* parent = nullptr);

    QString texto() const { return _texto; }
    void setTexto(const QString& texto);
    QStringList segmentos() const { return _segmentos; }
    void setSegmentos(const QStringList& segmentos);

protected:
    bool filterAcceptsRow(int fila, const QModelIndex& padre) const override;

private:
    QString _texto; // in lower case
    QStringList _segmentos;
};
