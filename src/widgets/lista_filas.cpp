#include "widgets/lista_filas.h"

#include "theme/t_theme.h"
#include "widgets/fila_delegate.h"

#include <QAbstractItemModel>
#include <QListView>
#include <QScrollBar>
#include <QVBoxLayout>

ListaConVacio::ListaConVacio(const QString& nombre, QAbstractItemModel* modelo, FilaDelegate* delegate, QWidget* vacio,
                             Opciones opciones, QWidget* parent)
    : QStackedWidget(parent), _modelo(modelo)
{
    _vacio = new QWidget(this);
    auto* colVacio = new QVBoxLayout(_vacio);
    colVacio->setContentsMargins(opciones.margenVacio);
    vacio->setParent(_vacio);
    colVacio->addWidget(vacio);
    colVacio->addStretch(1);
    addWidget(_vacio);

    _lista = new QListView(this);
    _lista->setObjectName(nombre);
    _lista->setModel(modelo);
    _lista->setItemDelegate(delegate);
    _lista->setFrameShape(QFrame::NoFrame);
    _lista->setUniformItemSizes(opciones.filasIguales);
    _lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _lista->verticalScrollBar()->setSingleStep(24);
    _lista->setSelectionMode(QAbstractItemView::NoSelection);
    if (opciones.tocable) {
        _lista->setMouseTracking(true);
        _lista->setAttribute(Qt::WA_Hover);
        _lista->viewport()->setAttribute(Qt::WA_Hover);
    }
    _lista->setAutoFillBackground(false);
    _lista->viewport()->setAutoFillBackground(false);
    repintarConTema(_lista->viewport());
    _paginaLista = _lista;
    addWidget(_lista);

    // Whatever changes the rows (a refill, a search, a segment) shows the empty state or the list.
    for (auto senal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(modelo, senal, this, &ListaConVacio::actualizar);
    connect(modelo, &QAbstractItemModel::modelReset, this, &ListaConVacio::actualizar);
    connect(modelo, &QAbstractItemModel::layoutChanged, this, &ListaConVacio::actualizar);
    actualizar();
}

bool ListaConVacio::muestraVacio() const { return _modelo->rowCount() == 0; }

void ListaConVacio::ponerMarco(QWidget* marco)
{
    removeWidget(_lista);
    // The stack hid it while the empty state showed; in its frame it is shown with the frame.
    _lista->show();
    _paginaLista = marco;
    addWidget(marco);
    actualizar();
}

void ListaConVacio::actualizar() { setCurrentWidget(muestraVacio() ? _vacio : _paginaLista); }
