#include "widgets/lista_filas.h"

#include "theme/t_theme.h"

#include <QAbstractItemModel>
#include <QListView>
#include <QScrollBar>
#include <QVBoxLayout>

// The view behind every list of rows or cards; what differs between lists is in its options.
class ListaConVacio::Vista : public QListView {
public:
    explicit Vista(ListaConVacio* pila) : QListView(pila) {}

    // The rows were measured at the old width or with their old texts: they are laid out again, and the
    // list asks its parent for its new height.
    void medirDeNuevo()
    {
        scheduleDelayedItemsLayout();
        updateGeometry();
    }

    void setMargenInferior(int margen)
    {
        if (viewportMargins().bottom() != margen)
            setViewportMargins(0, 0, 0, margen);
    }
    int altoContenido() const { return contentsSize().height() + viewportMargins().bottom(); }

protected:
    bool event(QEvent* e) override
    {
        // The stylesheet's style reaches every widget put into a window, and the view's own answer is to
        // lay out all its rows there and then: a list not yet shown lays them out once, when it shows.
        if (e->type() == QEvent::StyleChange && !isVisible()) {
            scheduleDelayedItemsLayout();
            return QAbstractScrollArea::event(e);
        }
        return QListView::event(e);
    }
};

// The empty state's page: it stands at the top, the rest of the page left empty.
class ListaConVacio::PaginaVacia : public QWidget {
public:
    PaginaVacia(QWidget* vacio, const Opciones& opciones, ListaConVacio* pila) : QWidget(pila)
    {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(opciones.margenVacio);
        vacio->setParent(this);
        col->addWidget(vacio);
        col->addStretch(1);
    }
};

ListaConVacio::ListaConVacio(const QString& nombre, QAbstractItemModel* modelo, QAbstractItemDelegate* delegate,
                             QWidget* vacio, Opciones opciones, QWidget* parent)
    : QStackedWidget(parent), _modelo(modelo)
{
    _vacio = new PaginaVacia(vacio, opciones, this);
    addWidget(_vacio);

    _lista = new Vista(this);
    _lista->setObjectName(nombre);
    // Before the model: a view with rows lays them all out there and then to keep its top row in sight
    // (at the size it has before it is ever shown).
    _lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _lista->setModel(modelo);
    _lista->setItemDelegate(delegate);
    _lista->setFrameShape(QFrame::NoFrame);
    _lista->setUniformItemSizes(opciones.filasIguales);
    _lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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

QListView* ListaConVacio::lista() const { return _lista; }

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

void ListaConVacio::medirDeNuevo()
{
    // In sight, at once: a frame painted before the next turn would show the old rows.
    if (_lista->isVisible())
        _lista->doItemsLayout();
    else
        _lista->medirDeNuevo();
}

void ListaConVacio::setMargenInferior(int margen) { _lista->setMargenInferior(margen); }

int ListaConVacio::altoContenido() const { return _lista->altoContenido(); }

void ListaConVacio::actualizar()
{
    QWidget* pagina = muestraVacio() ? static_cast<QWidget*>(_vacio) : _paginaLista;
    if (pagina == currentWidget())
        return;
    setCurrentWidget(pagina);
}
