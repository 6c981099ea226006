#include "widgets/lista_filas.h"

#include "theme/t_theme.h"

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QListView>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

// The view behind every list of rows or cards; what differs between lists is in its options.
class ListaConVacio::Vista : public QListView {
public:
    Vista(const Opciones& opciones, ListaConVacio* pila)
        : QListView(pila), _pila(pila), _altoFila(opciones.altoFila), _teclasTocan(opciones.teclasTocan)
    {
        if (_altoFila) {
            QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
            politica.setHeightForWidth(true);
            setSizePolicy(politica);
        }
    }

    // A list as tall as its rows, while it is the page shown.
    bool hasHeightForWidth() const override { return _altoFila ? true : QListView::hasHeightForWidth(); }
    int heightForWidth(int ancho) const override
    {
        if (!_altoFila)
            return QListView::heightForWidth(ancho);
        if (!_pila->esLaPaginaVista(this))
            return -1;
        int alto = 0;
        for (int i = 0, n = model()->rowCount(); i < n; ++i)
            alto += _altoFila(ancho, model()->index(i, 0));
        return alto;
    }
    QSize sizeHint() const override
    {
        if (!_altoFila)
            return QListView::sizeHint();
        return _pila->esLaPaginaVista(this) ? QSize(width(), heightForWidth(width())) : QSize(0, 0);
    }
    QSize minimumSizeHint() const override { return _altoFila ? QSize(0, 0) : QListView::minimumSizeHint(); }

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
    void resizeEvent(QResizeEvent* e) override
    {
        QListView::resizeEvent(e);
        if (_altoFila && e->oldSize().width() != e->size().width())
            updateGeometry();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        const bool tocar = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
        if (_teclasTocan && tocar && currentIndex().isValid()) {
            Q_EMIT _pila->tocadaConTeclas(currentIndex());
            return;
        }
        QListView::keyPressEvent(e);
    }

private:
    ListaConVacio* _pila;
    std::function<int(int, const QModelIndex&)> _altoFila;
    bool _teclasTocan;
};

// The empty state's page: it stands at the top, the rest of the page left empty; beside a list as tall as
// its rows, it is only as tall as itself, and nothing while the rows show.
class ListaConVacio::PaginaVacia : public QWidget {
public:
    PaginaVacia(QWidget* vacio, const Opciones& opciones, ListaConVacio* pila)
        : QWidget(pila), _pila(pila), _ajustada(bool(opciones.altoFila))
    {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(opciones.margenVacio);
        vacio->setParent(this);
        col->addWidget(vacio);
        if (!_ajustada)
            col->addStretch(1);
    }

    int heightForWidth(int ancho) const override
    {
        return !_ajustada || _pila->esLaPaginaVista(this) ? QWidget::heightForWidth(ancho) : -1;
    }
    QSize sizeHint() const override
    {
        return !_ajustada || _pila->esLaPaginaVista(this) ? QWidget::sizeHint() : QSize(0, 0);
    }
    QSize minimumSizeHint() const override
    {
        return !_ajustada || _pila->esLaPaginaVista(this) ? QWidget::minimumSizeHint() : QSize(0, 0);
    }

private:
    ListaConVacio* _pila;
    bool _ajustada;
};

ListaConVacio::ListaConVacio(const QString& nombre, QAbstractItemModel* modelo, QAbstractItemDelegate* delegate,
                             QWidget* vacio, Opciones opciones, QWidget* parent)
    : QStackedWidget(parent), _modelo(modelo), _ajustada(bool(opciones.altoFila))
{
    _vacio = new PaginaVacia(vacio, opciones, this);
    addWidget(_vacio);

    _lista = new Vista(opciones, this);
    _lista->setObjectName(nombre);
    // Before the model: a view with rows lays them all out there and then to keep its top row in sight
    // (at the size it has before it is ever shown).
    _lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _lista->setModel(modelo);
    _lista->setItemDelegate(delegate);
    _lista->setFrameShape(QFrame::NoFrame);
    _lista->setUniformItemSizes(opciones.filasIguales);
    if (opciones.altoFila)
        _lista->setResizeMode(QListView::Adjust);
    _lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (opciones.altoFila)
        _lista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    if (opciones.altoFila) {
        // A row read or changed may wrap on more or fewer lines.
        auto medir = [v = _lista] { v->medirDeNuevo(); };
        for (auto senal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(modelo, senal, _lista, medir);
        connect(modelo, &QAbstractItemModel::dataChanged, _lista, medir);
        connect(modelo, &QAbstractItemModel::layoutChanged, _lista, medir);
        connect(modelo, &QAbstractItemModel::modelReset, _lista, medir);
    }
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
    // A list as tall as the page it shows asks for its new height.
    if (_ajustada)
        updateGeometry();
}
