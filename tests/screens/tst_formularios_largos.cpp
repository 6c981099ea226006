// Every form of the catalogue, stock, purchase and client screens with names of a hundred characters:
// nothing of the form reaches past its dialog or sheet, the drop-downs cut the long entry with an
// ellipsis, and "Cancelar" and the form's action stay in sight. Pictures of each, light and dark, wide,
// middle and phone width.

#include "data/store.h"
#include "entorno_prueba.h"
#include "moneda/tasa.h"
#include "vistas_prueba.h"
#include "screens/categorias/categorias_formulario.h"
#include "screens/clientes_formulario/clientes_formulario.h"
#include "screens/compras/compras_formulario.h"
#include "screens/movimientos/movimientos_formulario.h"
#include "screens/productos/producto_editor.h"
#include "screens/proveedores/proveedores_formulario.h"
#include "widgets/desplegable.h"
#include "widgets/dialogos.h"

#include <QAbstractItemView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// Appends a 34-character filler until the text has at least 100 characters, then cuts it. "María
// Alejandra" has 15, so three rounds give 117 and the cut leaves 100. The start stays in front, so
// each record can still be told apart.
QString largo(const QString& inicio)
{
    QString s = inicio;
    while (s.size() < 100)
        s += QStringLiteral(" de la Gran Distribuidora Nacional");
    // A cut that falls just after a space loses that space, so the result can be 99 characters
    // long.
    return s.left(100).trimmed();
}

// One record of each kind, tied by id: the product points at the category and the supplier.
// `entorno` is declared before `store`, so it is built first and destroyed last.
struct Negocio {
    EntornoPrueba entorno;
    Store store{Store::Semilla::ninguna};

    Negocio()
    {
        EntornoPrueba::reiniciarGlobales(FechaHora::local(2026, 3, 10, 12));
        auto c = std::make_shared<Categoria>();
        c->id = QStringLiteral("c1");
        c->nombre = largo(QStringLiteral("Víveres y artículos de limpieza"));
        c->margen = 25;
        store.categorias = {c};
        auto pr = std::make_shared<Proveedor>();
        pr->id = QStringLiteral("v1");
        pr->nombre = largo(QStringLiteral("Inversiones Textiles"));
        pr->activo = true;
        store.proveedores = {pr};
        auto p = std::make_shared<Producto>();
        p->id = QStringLiteral("p1");
        p->nombre = largo(QStringLiteral("Franela de algodón peinado"));
        p->cat = c->id;
        p->prov = pr->id;
        p->costoBase = 4;
        p->precioBase = 8;
        // The sizes add up to the stock, 1 + 0 = 1, which lies under the minimum of 6.
        p->tallas = Tallas{{QStringLiteral("M"), 1}, {QStringLiteral("L"), 0}};
        p->stock = 1;
        p->min = 6;
        p->activo = true;
        store.productos = {p};
        auto e = std::make_shared<Empleado>();
        e->id = QStringLiteral("e1");
        e->nombre = largo(QStringLiteral("María Alejandra"));
        e->rol = QStringLiteral("Vendedor");
        e->activo = true;
        store.equipo = {e};
        store.usuario = QStringLiteral("Ana");
        // Installed last, once the records are in. The pointer is to a member, so this object has
        // to stay in place while a form is open.
        Store::instalar(&store);
    }
};

// What reaches past the form's right edge (a widget's name and its overflow), or nothing.
QStringList desbordes(Formulario* form)
{
    QStringList r;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // `isVisibleTo` asks about visibility within the form, so the answer does not depend on
        // the window itself being on screen.
        if (!w->isVisibleTo(form) || w->width() <= 0)
            continue;
        const QRect g(w->mapTo(form, QPoint(0, 0)), w->size());
        // `QRect::right()` is x + width - 1, so 419 is the last column inside a form 420 wide. A
        // widget at x 400 and 30 wide ends at 429 and is listed as +10.
        if (g.right() > form->width() - 1)
            r << QStringLiteral("%1 %2 (+%3)")
                     .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                     .arg(g.right() - form->width() + 1);
    }
    return r;
}

} // namespace

class TstFormulariosLargos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepararVistas(); }
    void cleanup() { limpiarVistas(); }

    void nombresLargos_data()
    {
        QTest::addColumn<QString>("formulario");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("oscuro");
        // Six forms, three widths and two themes give 36 rows, with tags such as
        // "compra-800-oscuro".
        for (const char* f : {"producto", "movimiento", "compra", "proveedor", "categoria", "cliente"})
            for (int ancho : {1280, 800, 420})
                for (bool oscuro : {false, true})
                    QTest::addRow("%s-%d-%s", f, ancho, oscuro ? "oscuro" : "claro")
                        << QString::fromLatin1(f) << ancho << oscuro;
    }
    void nombresLargos()
    {
        QFETCH(QString, formulario);
        QFETCH(int, ancho);
        QFETCH(bool, oscuro);
        Negocio n;
        temaOscuro().fijar(oscuro);
        auto v = ventana(ancho, 860);
        const auto p = n.store.productos.front();
        // The row's name picks the opener. The last branch takes whatever is not named above, so a
        // form added to the rows needs its own branch here.
        if (formulario == u"producto")
            editarProducto(v.get(), n.store, Tasa::i(), NegocioImagenes{}, nullptr, QStringLiteral("v1"));
        else if (formulario == u"movimiento")
            ajustarStock(v.get(), n.store, p);
        else if (formulario == u"compra")
            nuevaOrdenDeCompra(v.get(), n.store, Tasa::i(), NegocioImagenes{}, true);
        else if (formulario == u"proveedor")
            editarProveedor(v.get(), n.store, n.store.proveedores.front());
        else if (formulario == u"categoria")
            editarCategoria(v.get(), n.store, n.store.categorias.front());
        else
            editarCliente(v.get(), n.store, nullptr, std::nullopt);
        // Lets the pending layout work run, since the checks below read widths and positions.
        QCoreApplication::processEvents();
        auto* form = v->findChild<Formulario*>();
        QVERIFY(form);
        QVERIFY(form->width() <= v->width());
        QCOMPARE(desbordes(form), QStringList());

        // The drop-downs that show a long name cut it.
        for (Desplegable* d : form->findChildren<Desplegable*>()) {
            // Entries under 60 characters may fit whole in the field, so only the long ones must
            // show an ellipsis.
            if (!d->isVisibleTo(form) || d->currentText().size() < 60)
                continue;
            QVERIFY2(d->textoVisible().endsWith(QChar(0x2026)), qPrintable(d->objectName()));
            // Its list opens as wide as the field, not as the long entry.
            d->showPopup();
            QVERIFY(d->view()->isVisible());
            // Measured on the window that holds the list, while it is open.
            QVERIFY(d->view()->window()->width() <= d->width());
            d->hidePopup();
        }
        const QString nombre =
            QStringLiteral("formulario-largo-%1-%2-%3").arg(formulario).arg(ancho).arg(oscuro ? "oscuro" : "claro");
        guardarImagen(v.get(), nombre);
        // And its foot, where "Cancelar" and the action are.
        if (auto* scroll = form->findChild<QScrollArea*>(QStringLiteral("formularioScroll"))) {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
            auto* accion = form->findChild<QPushButton*>(QStringLiteral("formAccion"));
            auto* cancelar = form->findChild<QPushButton*>(QStringLiteral("formCancelar"));
            for (QPushButton* b : {accion, cancelar}) {
                if (!b)
                    continue;
                // Both buttons are mapped to the form's coordinates after the scroll, and the
                // whole rectangle must lie inside, not only its right edge.
                const QRect g(b->mapTo(form, QPoint(0, 0)), b->size());
                QVERIFY2(form->rect().contains(g), qPrintable(b->text()));
            }
            // With nothing to scroll, the foot is already in the first picture.
            if (scroll->verticalScrollBar()->maximum() > 0)
                guardarImagen(v.get(), nombre + QStringLiteral("-pie"));
        }
        cerrarDialogos(v.get());
    }
};

TENDALIA_MAIN_FUENTES_PROPIAS(TstFormulariosLargos)
#include "tst_formularios_largos.moc"
