/*
 * Drives forms, yes/no questions and toasts on real windows with synthetic clicks and keys, then
 * checks the task that opening each dialog returned. A typical test makes a window with `ventana`,
 * opens a dialog over it, reaches the parts by object name or through `capasAbiertas`, acts, and
 * expects the task to be ready at once with a value or none. That immediacy rests on shared state:
 * the animation times are set to zero before the first test. The theme is shared too, so it goes
 * back to light after every row. Some tests also compare pixels or save pictures.
 */
#include "theme/t_theme.h"
#include "widgets/dialogos.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"
#include "vistas_prueba.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// The ways to end a dialog, used as a data column so that one test body covers them all. `accion`
// is the only one expected to give a positive answer; the rest must count as a dismissal.
enum class Cierre { accion, cancelar, clicFuera, escape, cerrarTodo };

// What a form's button does to itself once pressed, as the sheets' buttons do after their action.
enum class Desaparece { seOculta, seDeshabilita, seBorra, seRehace };

// What changes in the window behind an open dialog.
enum class CambioDetras { unaFila, pantallaEntera, tamano, tema };

} // namespace

// The enums travel through test data columns as QVariant values, which needs them known to the
// meta-type system. The macro specialises a template at global scope, so the unnamed namespace is
// closed before these lines and opened again after them.
Q_DECLARE_METATYPE(CambioDetras)
Q_DECLARE_METATYPE(Cierre)
Q_DECLARE_METATYPE(Desaparece)

namespace {

// Performs one way of closing. `accion` does nothing here because its button is pressed by the
// test itself; by then the layer may be gone, so `capa` may be null in that case and must not be
// touched. The other pointers are read only by the case that needs them.
void cerrarCon(Cierre c, QWidget* v, CapaModal* capa, QPushButton* cancelar)
{
    switch (c) {
    case Cierre::accion:
        break;
    case Cierre::cancelar:
        QTest::mouseClick(cancelar, Qt::LeftButton);
        break;
    case Cierre::clicFuera:
        // The corner point lies on the veil in both layouts: a 520 wide dialog centred in a 1000
        // wide window starts near x = 240, and a sheet hangs from the window's foot, well below y
        // = 4.
        QTest::mouseClick(capa, Qt::LeftButton, {}, QPoint(4, 4));
        break;
    case Cierre::escape:
        // The key goes to the panel, not to the layer, so the test covers the path a key takes
        // from the dialog's own content.
        QTest::keyClick(capa->panel(), Qt::Key_Escape);
        break;
    case Cierre::cerrarTodo:
        cerrarDialogos(v);
        break;
    }
}

// A window on screen that a screen fills whole, with a row of its own in a corner.
struct Detras {
    // Owns the window, and through it both labels: the raw pointers below are its children and are
    // dangling once it is reset. It also makes the struct move-only.
    std::unique_ptr<QWidget> v;
    QLabel* pantalla = nullptr;
    QLabel* fila = nullptr;
};

// Builds the same window each time for the same text and size, so that two of them can be compared
// pixel by pixel. The capture lambdas of the test rely on nothing else being drawn in it.
Detras detras(const QString& texto, QSize tam)
{
    Detras d;
    d.v = std::make_unique<QWidget>();
    d.v->resize(tam);
    d.v->setAutoFillBackground(true);
    auto* l = new QVBoxLayout(d.v.get());
    l->setContentsMargins(0, 0, 0, 0);
    d.pantalla = new QLabel(texto + QStringLiteral(" en pantalla"), d.v.get());
    // The text sits at the foot so that it stays clear of the row in the top corner, and a change
    // to either one alters its own pixels.
    d.pantalla->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    l->addWidget(d.pantalla);
    // The row is placed by hand, outside the layout, and created after the screen label, so it
    // stacks over it. A resize of the window stretches the label but leaves the row where it is.
    d.fila = new QLabel(texto, d.v.get());
    d.fila->setGeometry(8, 8, 200, 24);
    d.v->show();
    return d;
}

// A form body with one field and its own buttons, like the forms of the screens.
QWidget* cuerpoSimple(Formulario* f, int* resultado)
{
    // Made without a parent, since the form that calls this builder is the one to place it.
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto* campo = new QLineEdit(w);
    campo->setObjectName(QStringLiteral("campoNombre"));
    l->addWidget(campo);
    // `*resultado` is read when the button is pressed, not when the body is built. The int belongs
    // to the calling test and has to outlive the open form.
    l->addWidget(new FormActions(
        QStringLiteral("Guardar"), [f, resultado] { f->cerrar(*resultado); }, w));
    return w;
}

// A form body of a label, a button, two one-line fields, a drop-down and a note, then its actions: the
// first field is not the first widget.
QWidget* cuerpoConCampos(Formulario* f, int* resultado)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QStringLiteral("Datos del cliente"), w));
    auto* ayuda = new QPushButton(QStringLiteral("Ayuda"), w);
    ayuda->setObjectName(QStringLiteral("ayuda"));
    l->addWidget(ayuda);
    // The object names double as test data: `introPulsaLaAccion` looks the widgets up by these
    // names to decide where the key is pressed.
    for (const char* nombre : {"nombre", "telefono"}) {
        auto* c = new QLineEdit(w);
        c->setObjectName(QString::fromLatin1(nombre));
        l->addWidget(c);
    }
    auto* lista = new QComboBox(w);
    lista->setObjectName(QStringLiteral("lista"));
    lista->addItems({QStringLiteral("Uno"), QStringLiteral("Dos")});
    l->addWidget(lista);
    auto* propio = new QLineEdit(w);
    propio->setObjectName(QStringLiteral("propio"));
    // Marks this field as having a Return of its own. The tests expect the key here to leave the
    // form open, unlike in the two fields above.
    introSoloDelCampo(propio);
    l->addWidget(propio);
    auto* nota = new QPlainTextEdit(w);
    nota->setObjectName(QStringLiteral("nota"));
    l->addWidget(nota);
    // The counter goes up with each run of the action and the form closes with the new value.
    // Starting from 0, one press gives 1; a held key that fired the action twice would show as 2.
    l->addWidget(new FormActions(
        QStringLiteral("Guardar"), [f, resultado] { f->cerrar(++*resultado); }, w));
    return w;
}

// How many pixels of `img` are near a small distance of `color`.
int pixelesDe(const QImage& img, const QColor& color)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            // The distance is the sum of the differences in red, green and blue, and alpha is left
            // out. Against (10, 20, 30), a pixel of (17, 27, 38) is 7 + 7 + 8 = 22 away and
            // counts; (18, 28, 38) is 24 away and does not. The margin lets blended edge pixels
            // through.
            if (std::abs(p.red() - color.red()) + std::abs(p.green() - color.green())
                    + std::abs(p.blue() - color.blue())
                < 24)
                ++n;
        }
    return n;
}

} // namespace

// Qt Test runs each slot on its own, once per row when a slot of the same name ending in `_data`
// exists. Each test makes its own window, so none depends on what another left open.
class TstDialogos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. With both durations at zero, opening, closing and theme
    // changes have no frames to wait for, which is why the tests can check `isReady()` right after
    // a click. A nonzero value here would make those checks fail.
    void initTestCase()
    {
        instalarTema(*qApp);
        dialogos::duracionAnimacionMs = 0;
        TemaOscuro::i().duracionMs = 0;
    }

    // Runs after every row, also after one that failed half way, so a dark row cannot leak into
    // the next.
    void cleanup()
    {
        temaOscuro().fijar(false);
        // Widgets closed with `deleteLater` stay alive until this event is delivered, and
        // `processEvents` does not deliver it from a test. Sending it by hand clears them before
        // the next row.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void formularioSegunAncho_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<QString>("esperado");
        // The two rows straddle the limit: at 899 the form is a sheet, at 900 it is already a
        // dialog.
        QTest::newRow("899 es hoja") << 899 << "formularioHoja";
        QTest::newRow("900 es dialogo") << 900 << "formularioDialogo";
        QTest::newRow("muy ancho es dialogo") << 1400 << "formularioDialogo";
    }
    void formularioSegunAncho()
    {
        QFETCH(int, ancho);
        QFETCH(QString, esperado);
        auto v = ventana(ancho, 700);
        int valor = 42;
        // The form is built during this call, so it can be looked up on the next line. The task
        // stays pending until the form closes and then holds an optional int, empty when the form
        // was dismissed.
        auto tarea = abrirFormulario<int>(
            v.get(), [&valor](Formulario* f) { return cuerpoSimple(f, &valor); }, QStringLiteral("Nuevo cliente"));
        auto* form = v->findChild<Formulario*>();
        QVERIFY(form);
        QCOMPARE(form->objectName(), esperado);
        QCOMPARE(form->titulo(), QStringLiteral("Nuevo cliente"));
        QVERIFY(form->findChild<QLineEdit*>(QStringLiteral("campoNombre")));
        const QRect g = form->geometry();
        // A dialog is 520 wide, centred, with room above and below. A sheet takes the window's
        // width up to 640 and touches its foot: at 899 it is 640 wide, and in a window 700 high
        // its `bottom()` is 699, since QRect counts the last row inside.
        if (form->tipo() == Formulario::Tipo::dialogo) {
            QCOMPARE(g.width(), 520);
            QCOMPARE(g.center().x(), v->rect().center().x());
            QVERIFY(g.top() > 0 && g.bottom() < v->height() - 1);
        } else {
            QCOMPARE(g.width(), std::min(640, ancho));
            QCOMPARE(g.bottom(), v->height() - 1);
        }

        // Crossing the line while it is open keeps what it is.
        v->resize(ancho < 900 ? 1200 : 600, 700);
        // Lets the window's resize reach the layer and the form before they are measured.
        QCoreApplication::processEvents();
        QCOMPARE(form->objectName(), esperado);
        // The form's parent is the layer, which must go on covering the whole window after the
        // resize or part of the screen behind would be exposed to clicks.
        QCOMPARE(form->parentWidget()->geometry(), v->rect());

        QVERIFY(!tarea.isReady());
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("formAccion")), Qt::LeftButton);
        QVERIFY(tarea.isReady());
        // The task is already finished, so this only takes its value out. The 42 can have come
        // only from the body's action through `cerrar`.
        QCOMPARE(QCoro::waitFor(tarea), std::optional<int>(42));
        QVERIFY(capasAbiertas(v.get()).isEmpty());
        // The form is hidden at once but still exists here, because its deletion waits for the
        // event loop. That is what makes this pointer usable after the close.
        QVERIFY(!form->isVisible());
    }

    // A title given anew is measured anew: a long one wraps and pushes the body down, a short one gives
    // the room back, as a plain label of the same text would.
    void tituloNuevoSeMideDeNuevo_data()
    {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("despues");
        const QString largo = QStringLiteral("Inversiones y Suministros Ferreteros del Centro Occidente "
                                             "Hermanos Rodríguez Villalobos, compañía anónima");
        // Both directions are needed: growing shows that a new title gets its lines, shrinking
        // that the old height is not kept.
        QTest::newRow("corto a largo") << QStringLiteral("Editar") << largo;
        QTest::newRow("largo a corto") << largo << QStringLiteral("Editar");
    }
    void tituloNuevoSeMideDeNuevo()
    {
        QFETCH(QString, antes);
        QFETCH(QString, despues);
        auto v = ventana(1200, 700);
        int valor = 0;
        auto tarea = abrirFormulario<int>(
            v.get(), [&valor](Formulario* f) { return cuerpoSimple(f, &valor); }, antes);
        auto* form = v->findChild<Formulario*>();
        QVERIFY(form);
        auto* titulo = form->findChild<QLabel*>(QStringLiteral("formularioTitulo"));
        QVERIFY(titulo);
        // The title has no settled width until the layout has run, and the heights below are all
        // taken for that width.
        QCoreApplication::processEvents();
        const int ancho = titulo->width();
        const int altoAntes = titulo->heightForWidth(ancho);
        form->setTitulo(despues);
        // A plain label with the same font, wrapping and text serves as the yardstick, so the test
        // needs no fixed pixel heights that would change with the fonts of the machine.
        QLabel muestra;
        muestra.setWordWrap(true);
        muestra.setFont(titulo->font());
        muestra.setText(despues);
        QCOMPARE(titulo->heightForWidth(ancho), muestra.heightForWidth(ancho));
        // Guards the comparison above: if both titles needed the same height, a title that was not
        // measured again would pass too.
        QVERIFY(titulo->heightForWidth(ancho) != altoAntes);
        cerrarDialogos(v.get());
    }

    void formularioSinResultado_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<Cierre>("cierre");
        QTest::newRow("cancelar del formulario") << 1000 << Cierre::cancelar;
        QTest::newRow("clic fuera del dialogo") << 1000 << Cierre::clicFuera;
        // On a sheet the first click, on the form's own foot, must leave it open; the click that
        // follows lands on the veil above it and does close it.
        QTest::newRow("clic sobre la hoja no cierra") << 600 << Cierre::clicFuera;
        QTest::newRow("escape en la hoja") << 600 << Cierre::escape;
        QTest::newRow("cierre de todo") << 600 << Cierre::cerrarTodo;
    }
    void formularioSinResultado()
    {
        QFETCH(int, ancho);
        QFETCH(Cierre, cierre);
        auto v = ventana(ancho, 700);
        // The action would hand over 1, so an empty result shows that the form was dismissed
        // without going through it.
        int valor = 1;
        auto tarea = abrirFormulario<int>(
            v.get(), [&valor](Formulario* f) { return cuerpoSimple(f, &valor); }, QStringLiteral("Editar"));
        auto capas = capasAbiertas(v.get());
        QCOMPARE(capas.size(), 1);
        auto* form = v->findChild<Formulario*>();
        // Clicks on the form itself are the form's, not a dismissal.
        QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(form->width() / 2, form->height() - 4));
        QVERIFY(!tarea.isReady());
        // `capas` was read while the form was open, so the layer is there to be clicked in every
        // row.
        cerrarCon(cierre, v.get(), capas.first(), form->findChild<QPushButton*>(QStringLiteral("formCancelar")));
        QVERIFY(tarea.isReady());
        QCOMPARE(QCoro::waitFor(tarea), std::nullopt);
    }

    void confirmarSoloConLaAccion_data()
    {
        QTest::addColumn<Cierre>("cierre");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("accion") << Cierre::accion << true;
        QTest::newRow("cancelar") << Cierre::cancelar << false;
        QTest::newRow("clic fuera") << Cierre::clicFuera << false;
        QTest::newRow("escape") << Cierre::escape << false;
        QTest::newRow("cierre de todo") << Cierre::cerrarTodo << false;
    }
    void confirmarSoloConLaAccion()
    {
        QFETCH(Cierre, cierre);
        QFETCH(bool, esperado);
        auto v = ventana(700, 700);
        // The message carries markup on purpose, to check that it is displayed literally.
        auto tarea = confirmar(v.get(), QStringLiteral("Eliminar producto"),
                               QStringLiteral("¿Eliminar \"<b>Harina</b>\"? Esta acción no se puede deshacer."),
                               QStringLiteral("Eliminar"));
        auto* panel = v->findChild<QWidget*>(QStringLiteral("dialogoConfirmar"));
        QVERIFY(panel);
        // Names are shown as typed, never as markup.
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("confirmarMensaje"))->textFormat(), Qt::PlainText);
        auto* accion = panel->findChild<QPushButton*>(QStringLiteral("confirmarAccion"));
        QCOMPARE(accion->text(), QStringLiteral("Eliminar"));
        QVERIFY(!tarea.isReady());
        // The positive answer is given here, as `cerrarCon` skips that case.
        if (cierre == Cierre::accion)
            QTest::mouseClick(accion, Qt::LeftButton);
        // `value(0)` gives null for an empty list, which is what remains once the action has
        // closed the question; `first()` requires an element.
        cerrarCon(cierre, v.get(), capasAbiertas(v.get()).value(0),
                  panel->findChild<QPushButton*>(QStringLiteral("confirmarCancelar")));
        QVERIFY(tarea.isReady());
        QCOMPARE(QCoro::waitFor(tarea), esperado);
    }

    void cerrarDialogosCierraLosApilados()
    {
        auto v = ventana(1000, 700);
        int valor = 3;
        auto form = abrirFormulario<int>(
            v.get(), [&valor](Formulario* f) { return cuerpoSimple(f, &valor); }, QStringLiteral("Orden"));
        // The question is asked from the form, not from the window, and still has to appear among
        // the window's layers, above the form's own.
        auto pregunta = confirmar(v->findChild<Formulario*>(), QStringLiteral("¿Seguro?"), QStringLiteral("Texto"),
                                  QStringLiteral("Sí"));
        QCOMPARE(capasAbiertas(v.get()).size(), 2);
        // Escape only closes the one on top.
        QTest::keyClick(capasAbiertas(v.get()).last()->panel(), Qt::Key_Escape);
        QVERIFY(pregunta.isReady());
        QVERIFY(!form.isReady());
        // Opens a second question so that there are again two dialogs to close at once. The first
        // task has finished and can be replaced.
        pregunta = confirmar(v.get(), QStringLiteral("Otra"), QStringLiteral("Texto"), QStringLiteral("Sí"));
        cerrarDialogos(v.get());
        QVERIFY(form.isReady() && pregunta.isReady());
        // Each kind of dialog reports the forced close in its own way: a form gives an empty
        // optional, a question gives false.
        QCOMPARE(QCoro::waitFor(form), std::nullopt);
        QCOMPARE(QCoro::waitFor(pregunta), false);
        QVERIFY(capasAbiertas(v.get()).isEmpty());
    }

    void cierreDuranteLaAnimacion()
    {
        // A real duration is needed for this opening alone, to catch the sheet before it has slid
        // in.
        dialogos::duracionAnimacionMs = 200;
        auto v = ventana(600, 700);
        auto tarea = abrirFormulario(v.get(), {}, QStringLiteral("Hoja"));
        // Back to zero before the first check, so that closing is immediate and a failed check,
        // which leaves the test at once, cannot slow down the tests after it.
        dialogos::duracionAnimacionMs = 0;
        auto* form = v->findChild<Formulario*>();
        // Still below the window's edge when the first frame shows; Escape works all the same.
        QVERIFY(form->geometry().top() >= v->height() - 1);
        QTest::keyClick(form, Qt::Key_Escape);
        QVERIFY(tarea.isReady());
        QVERIFY(capasAbiertas(v.get()).isEmpty());
    }

    // Destroying the window with a question open must finish the task with "no". Otherwise whoever
    // awaits it would stay suspended for good.
    void ventanaCerradaTerminaLaEspera()
    {
        auto v = ventana(1000, 700);
        auto tarea = confirmar(v.get(), QStringLiteral("T"), QStringLiteral("M"), QStringLiteral("Sí"));
        v.reset();
        QVERIFY(tarea.isReady());
        QCOMPARE(QCoro::waitFor(tarea), false);
    }

    void capaQuedaEncimaDeUnaPantallaNueva()
    {
        auto v = ventana(1000, 700);
        auto tarea = confirmar(v.get(), QStringLiteral("T"), QStringLiteral("M"), QStringLiteral("Sí"));
        // A child added later stacks over its older siblings, so this label starts out above the
        // open layer. The layer has to raise itself again, for which it gets one round of events.
        auto* nueva = new QLabel(QStringLiteral("Pantalla nueva"), v.get());
        nueva->setGeometry(v->rect());
        nueva->show();
        QCoreApplication::processEvents();
        // Ten pixels from the top is clear of the centred panel, so the widget found there is the
        // layer itself and not something inside the dialog.
        QCOMPARE(v->childAt(v->width() / 2, 10), capasAbiertas(v.get()).value(0));
        cerrarDialogos(v.get());
    }

    void tabulacionQuedaDentro()
    {
        auto v = ventana(1000, 700);
        auto* fondo = new QLineEdit(v.get());
        v->layout()->addWidget(fondo);
        QCoreApplication::processEvents();
        // `focusWidget()` is null while no window of the application is active, so the focus can
        // be followed only after this.
        QApplication::setActiveWindow(v.get());
        // Focused before the form opens, because this is where the focus has to return once it
        // closes.
        fondo->setFocus();
        int valor = 0;
        auto tarea = abrirFormulario<int>(
            v.get(), [&valor](Formulario* f) { return cuerpoSimple(f, &valor); }, QStringLiteral("Editar"));
        auto* capa = capasAbiertas(v.get()).value(0);
        // Six presses outnumber the field and the two buttons of this form, so going past the last
        // one is tried as well. The key goes to whatever has the focus each time, as it would from
        // a keyboard.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != fondo);
            QVERIFY(capa->isAncestorOf(QApplication::focusWidget()));
        }
        cerrarDialogos(v.get());
        QCOMPARE(QApplication::focusWidget(), fondo);
    }

    // A pressed button that goes away (hidden, disabled, deleted, or its part rebuilt) leaves the focus
    // inside the form, so Escape still closes the one on top; the screen below never gets it.
    void focoQuedaEnLaCapa_data()
    {
        QTest::addColumn<Desaparece>("desaparece");
        QTest::addColumn<int>("ancho");
        // Each disappearance is tried on the dialog (1000) and on the sheet (600). The width goes
        // into the row name to keep the names distinct.
        for (int ancho : {1000, 600}) {
            QTest::addRow("se oculta %d", ancho) << Desaparece::seOculta << ancho;
            QTest::addRow("se deshabilita %d", ancho) << Desaparece::seDeshabilita << ancho;
            QTest::addRow("se borra %d", ancho) << Desaparece::seBorra << ancho;
            QTest::addRow("se rehace %d", ancho) << Desaparece::seRehace << ancho;
        }
    }
    void focoQuedaEnLaCapa()
    {
        QFETCH(Desaparece, desaparece);
        QFETCH(int, ancho);
        auto v = ventana(ancho, 700);
        auto* fondo = new QLineEdit(v.get());
        v->layout()->addWidget(fondo);
        QApplication::setActiveWindow(v.get());
        QVERIFY(QTest::qWaitForWindowActive(v.get()));
        fondo->setFocus();
        auto tarea = abrirFormulario(
            v.get(),
            [desaparece](Formulario*) {
                auto* w = new QWidget;
                auto* l = new QVBoxLayout(w);
                auto* parte = new QWidget(w);
                auto* lp = new QVBoxLayout(parte);
                auto* b = new QPushButton(QStringLiteral("Marcar entregada"), parte);
                b->setObjectName(QStringLiteral("accion"));
                lp->addWidget(b);
                l->addWidget(parte);
                // `w` is the context object, so the connection ends with the body and the captured
                // pointers are not used after it.
                QObject::connect(b, &QPushButton::clicked, w, [b, parte, l, desaparece] {
                    switch (desaparece) {
                    case Desaparece::seOculta:
                        b->hide();
                        break;
                    case Desaparece::seDeshabilita:
                        b->setEnabled(false);
                        break;
                    case Desaparece::seBorra:
                        // Deleting the button directly would destroy it while its own `clicked`
                        // signal is still being delivered.
                        b->deleteLater();
                        break;
                    case Desaparece::seRehace:
                        // The part loses the focus when it is hidden, and only later is it
                        // deleted. The new label takes no focus, so nothing in the rebuilt body
                        // can catch it by itself.
                        parte->hide();
                        parte->deleteLater();
                        l->addWidget(new QLabel(QStringLiteral("Entregada"), l->parentWidget()));
                        break;
                    }
                });
                return w;
            },
            QStringLiteral("Orden #1001"));
        auto* capa = capasAbiertas(v.get()).value(0);
        QVERIFY(capa);
        auto* boton = capa->findChild<QPushButton*>(QStringLiteral("accion"));
        QTest::mouseClick(boton, Qt::LeftButton);
        // Three steps in this order: let the events of the click settle, deliver the pending
        // deletions, which `processEvents` leaves waiting, and then handle whatever those
        // deletions posted.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QWidget* foco = QApplication::focusWidget();
        QVERIFY(foco);
        QVERIFY2(capa->isAncestorOf(foco), foco->metaObject()->className());
        // Sent to the widget that ended up with the focus, not to the panel, to show that Escape
        // works from there.
        QTest::keyClick(foco, Qt::Key_Escape);
        QVERIFY(tarea.isReady());
        QVERIFY(capasAbiertas(v.get()).isEmpty());
        QCOMPARE(QApplication::focusWidget(), fondo);
    }

    // A question over a form whose focused button went meanwhile: once the question closes, the focus is
    // in the form again, and Escape closes it.
    void focoVuelveAlFormularioDeAbajo()
    {
        auto v = ventana(1000, 700);
        QApplication::setActiveWindow(v.get());
        QVERIFY(QTest::qWaitForWindowActive(v.get()));
        // Filled in by the builder and set to null by Qt when the button is deleted.
        QPointer<QPushButton> boton;
        auto form = abrirFormulario(
            v.get(),
            [&boton](Formulario*) {
                auto* w = new QWidget;
                auto* l = new QVBoxLayout(w);
                boton = new QPushButton(QStringLiteral("Eliminar"), w);
                l->addWidget(boton);
                l->addWidget(new QLineEdit(w));
                return w;
            },
            QStringLiteral("Orden"));
        boton->setFocus();
        // Asked from the button itself, so both the widget the question came from and the one that
        // had the focus disappear on the next line.
        auto pregunta = confirmar(boton, QStringLiteral("¿Seguro?"), QStringLiteral("Texto"), QStringLiteral("Sí"));
        delete boton;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(pregunta.isReady());
        QCoreApplication::processEvents();
        QWidget* foco = QApplication::focusWidget();
        QVERIFY(foco);
        // With the question closed, the first layer is the form's.
        QVERIFY(capasAbiertas(v.get()).value(0)->isAncestorOf(foco));
        QTest::keyClick(foco, Qt::Key_Escape);
        QVERIFY(form.isReady());
    }

    void cuerpoAltoSeDesplaza()
    {
        // Thirty fields cannot fit in 500 pixels, neither as a sheet nor as a dialog. The form has
        // to stop at the window's height and leave the rest to the scroll bar, whose maximum is
        // above 0 only when something is out of view.
        for (int ancho : {600, 1000}) {
            auto v = ventana(ancho, 500);
            auto tarea = abrirFormulario(
                v.get(),
                [](Formulario*) {
                    auto* w = new QWidget;
                    auto* l = new QVBoxLayout(w);
                    for (int i = 0; i < 30; ++i)
                        l->addWidget(new QLineEdit(QStringLiteral("Campo %1").arg(i), w));
                    return w;
                },
                QStringLiteral("Formulario largo"));
            auto* form = v->findChild<Formulario*>();
            QVERIFY(form->height() <= v->height());
            auto* scroll = form->findChild<QScrollArea*>();
            QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
            cerrarDialogos(v.get());
        }
    }

    void toastReemplazaAlAnterior()
    {
        auto v = ventana(1000, 700);
        toast(v.get(), QStringLiteral("Producto creado"));
        toast(v.get(), QStringLiteral("Cambios guardados"));
        // Counts only the visible ones, since a replaced toast may still exist as a child until
        // its deletion is delivered.
        auto visibles = [&] {
            QStringList r;
            for (Toast* t : v->findChildren<Toast*>())
                if (t->isVisible())
                    r << t->mensaje();
            return r;
        };
        QCOMPARE(visibles(), QStringList{QStringLiteral("Cambios guardados")});
        // After this only the new toast may remain; the lookup by type below would otherwise be
        // ambiguous.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(v->findChildren<Toast*>().size(), 1);
        Toast* actual = v->findChild<Toast*>();
        QCOMPARE(actual->findChild<QLabel*>(QStringLiteral("toastTexto"))->text(), QStringLiteral("Cambios guardados"));
        QCOMPARE(actual->temporizador().interval(), dialogos::kDuracionToastMs);
        QVERIFY(actual->geometry().bottom() < v->height() && actual->geometry().center().x() == v->rect().center().x());
        QVERIFY(!actual->findChild<QWidget*>(QStringLiteral("toastAccion")));
        // It goes away by itself.
        actual->temporizador().setInterval(0);
        actual->temporizador().start();
        QTRY_VERIFY(visibles().isEmpty());
    }

    void toastConAccion()
    {
        auto v = ventana(1000, 700);
        int veces = 0;
        // The last argument replaces the default duration for this toast.
        toast(v.get(), QStringLiteral("Tienes 2 ventas nuevas de tus vendedores"),
              AccionToast{QStringLiteral("Ver"), [&veces] { ++veces; }}, 6000);
        Toast* t = v->findChild<Toast*>();
        QCOMPARE(t->temporizador().interval(), 6000);
        auto* ver = t->findChild<QAbstractButton*>(QStringLiteral("toastAccion"));
        QVERIFY(ver);
        // One click must both run the action once and put the toast away.
        QTest::mouseClick(ver, Qt::LeftButton);
        QCOMPARE(veces, 1);
        QVERIFY(!t->isVisible());
    }

    void toastSobreUnDialogo()
    {
        auto v = ventana(1000, 700);
        auto tarea = confirmar(v.get(), QStringLiteral("T"), QStringLiteral("M"), QStringLiteral("Sí"));
        toast(v.get(), QStringLiteral("Completa al menos el nombre y el precio."));
        Toast* t = v->findChild<Toast*>();
        // The topmost widget at the toast's centre may be the toast or something in it. Either
        // shows that the toast is over the veil, where it can be read.
        QWidget* arriba = v->childAt(t->geometry().center());
        QVERIFY(arriba == t || t->isAncestorOf(arriba));
        cerrarDialogos(v.get());
    }

    // Pictures for a reviewer: each view in light and dark.
    // A dialog repainted frame after frame (a spinner turning on it) blurs its shadow once; a new size of
    // the dialog blurs it again.
    void sombraDelDialogoSeDifuminaUnaVez()
    {
        auto v = ventana(1200, 700);
        int valor = 1;
        auto tarea = abrirFormulario<int>(
            v.get(), [&valor](Formulario* f) { return cuerpoSimple(f, &valor); }, QStringLiteral("Nuevo cliente"));
        auto* capa = capasAbiertas(v.get()).value(0);
        QVERIFY(capa);
        QCoreApplication::processEvents();
        // `repaint` paints at once, while `update` could merge several calls into one. This first
        // pass makes the blur happen before the counter is read.
        capa->repaint();
        // The counter covers the whole process, so earlier tests have already moved it and only
        // differences from here mean anything.
        const quint64 antes = sombrasDifuminadas();
        for (int i = 0; i < 10; ++i)
            capa->repaint();
        QCOMPARE(sombrasDifuminadas(), antes);

        v->resize(560, 700); // the dialog gets narrower
        QCoreApplication::processEvents();
        // Painted twice and still expected to add a single blur: one for the new size, none for
        // the second pass.
        capa->repaint();
        capa->repaint();
        QCOMPARE(sombrasDifuminadas(), antes + 1);
        cerrarDialogos(v.get());
        QVERIFY(tarea.isReady());

        // The same dialog opened again at the first size finds its shadow already blurred.
        v->resize(1200, 700);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(capasAbiertas(v.get()).isEmpty());
        auto otra = abrirFormulario<int>(
            v.get(), [&valor](Formulario* f) { return cuerpoSimple(f, &valor); }, QStringLiteral("Nuevo cliente"));
        QCoreApplication::processEvents();
        QVERIFY(capasAbiertas(v.get()).value(0));
        capasAbiertas(v.get()).value(0)->repaint();
        // Still one more than at the start: the blurred shadow outlived its dialog, and the
        // narrower size did not push it out.
        QCOMPARE(sombrasDifuminadas(), antes + 1);
        cerrarDialogos(v.get());
        QVERIFY(otra.isReady());
    }

    // The veil is drawn over a picture of the window taken when the dialog opened: what changes behind
    // it while it is up shows as it would over a window that had changed before the dialog opened.
    void loDeDetrasSigueAlDia_data()
    {
        QTest::addColumn<CambioDetras>("cambio");
        QTest::newRow("una fila") << CambioDetras::unaFila;
        QTest::newRow("la pantalla entera recalculada") << CambioDetras::pantallaEntera;
        QTest::newRow("la ventana cambia de tamaño") << CambioDetras::tamano;
        QTest::newRow("el tema") << CambioDetras::tema;
    }
    void loDeDetrasSigueAlDia()
    {
        QFETCH(CambioDetras, cambio);
        const QSize tam(1000, 640), otroTam(1100, 700);
        // Both windows get the same form from here, so any difference between the pictures comes
        // from what lies behind it.
        auto abrir = [](QWidget* v) {
            return abrirFormulario(
                v, [](Formulario*) { return new QLabel(QStringLiteral("Cuerpo")); }, QStringLiteral("Nueva orden"));
        };
        auto alCuadro = [](QWidget* v) {
            // A change may need more than one round to reach the picture, since a refresh can
            // itself post a repaint.
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            return v->grab().toImage();
        };

        Detras d = detras(QStringLiteral("Antes"), tam);
        QVERIFY(QTest::qWaitForWindowExposed(d.v.get()));
        // Belongs to the window. It stands for a screen that recalculates: `marcar` leads to this
        // callback, which changes the label while the events are processed, not at the call.
        auto* r = new Refresco(d.v.get(), [&d] { d.pantalla->setText(QStringLiteral("Después en pantalla")); });
        auto tarea = abrir(d.v.get());
        const QImage antes = alCuadro(d.v.get());
        switch (cambio) {
        case CambioDetras::unaFila:
            d.fila->setText(QStringLiteral("Después"));
            break;
        case CambioDetras::pantallaEntera:
            r->marcar();
            break;
        case CambioDetras::tamano:
            d.v->resize(otroTam);
            break;
        case CambioDetras::tema:
            temaOscuro().fijar(true);
            break;
        }
        const QImage despues = alCuadro(d.v.get());
        // Makes sure the change is visible at all before the two windows are compared.
        QVERIFY(despues != antes);

        // The same window changed first, the dialog opened over it after.
        Detras ref = detras(QStringLiteral("Antes"), cambio == CambioDetras::tamano ? otroTam : tam);
        QVERIFY(QTest::qWaitForWindowExposed(ref.v.get()));
        if (cambio == CambioDetras::unaFila)
            ref.fila->setText(QStringLiteral("Después"));
        if (cambio == CambioDetras::pantallaEntera)
            ref.pantalla->setText(QStringLiteral("Después en pantalla"));
        // The picture is thrown away; the call is there to let the window settle before a dialog
        // opens over it.
        alCuadro(ref.v.get());
        auto otra = abrir(ref.v.get());
        // Every pixel must match, veil and form included, so a stale strip or an old theme colour
        // behind the veil fails the test.
        QCOMPARE(alCuadro(ref.v.get()), despues);

        cerrarDialogos(d.v.get());
        cerrarDialogos(ref.v.get());
    }

    // A form opens with its first field focused, whatever comes before it; a question, which has none,
    // with its panel, so that its keys reach it.
    void abreConElPrimerCampo_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::newRow("dialogo") << 1000;
        QTest::newRow("hoja") << 600;
    }
    void abreConElPrimerCampo()
    {
        QFETCH(int, ancho);
        auto v = ventana(ancho, 800);
        QApplication::setActiveWindow(v.get());
        QVERIFY(QTest::qWaitForWindowActive(v.get()));
        int valor = 0;
        auto tarea = abrirFormulario<int>(
            v.get(), [&valor](Formulario* f) { return cuerpoConCampos(f, &valor); }, QStringLiteral("Agregar persona"));
        // In this body a label and a button come before the field, so simply focusing the first
        // widget that accepts it could pick the wrong one.
        QWidget* foco = QApplication::focusWidget();
        QVERIFY(foco);
        QCOMPARE(foco->objectName(), QStringLiteral("nombre"));
        // What is typed first lands there.
        QTest::keyClicks(foco, QStringLiteral("Ana"));
        QCOMPARE(v->findChild<QLineEdit*>(QStringLiteral("nombre"))->text(), QStringLiteral("Ana"));
        cerrarDialogos(v.get());
        auto pregunta = confirmar(v.get(), QStringLiteral("Eliminar orden"), QStringLiteral("¿Seguro?"),
                                  QStringLiteral("Eliminar"));
        // No field to focus, so the panel itself takes the focus and with it Return and Escape.
        QCOMPARE(QApplication::focusWidget(), v->findChild<QWidget*>(QStringLiteral("dialogoConfirmar")));
        cerrarDialogos(v.get());
    }

    // Return and the keypad's Enter press the form's action from every one-line field and from a
    // drop-down; in a note they are a new line; on a focused button they press that button; in a field
    // with a Return of its own, nothing else; held down, they press it once.
    void introPulsaLaAccion_data()
    {
        QTest::addColumn<QString>("desde");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("repetida");
        QTest::addColumn<int>("esperado"); // what the form closed with; -1: still open; 0: cancelled
        for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
            const char* t = tecla == Qt::Key_Return ? "return" : "enter";
            QTest::addRow("%s en el primer campo", t) << "nombre" << tecla << false << 1;
            QTest::addRow("%s en el segundo campo", t) << "telefono" << tecla << false << 1;
            QTest::addRow("%s en el desplegable", t) << "lista" << tecla << false << 1;
            QTest::addRow("%s en la nota", t) << "nota" << tecla << false << -1;
            QTest::addRow("%s en un campo con intro propio", t) << "propio" << tecla << false << -1;
            QTest::addRow("%s en cancelar", t) << "formCancelar" << tecla << false << 0;
            QTest::addRow("%s en otro boton", t) << "ayuda" << tecla << false << -1;
        }
        // The expected value is not compared in this row: the test looks at `repetida` first and
        // checks the number of presses instead.
        QTest::addRow("return mantenido") << "nombre" << int(Qt::Key_Return) << true << -1;
    }
    void introPulsaLaAccion()
    {
        QFETCH(QString, desde);
        QFETCH(int, tecla);
        QFETCH(bool, repetida);
        QFETCH(int, esperado);
        for (int ancho : {1000, 600}) {
            auto v = ventana(ancho, 800);
            QApplication::setActiveWindow(v.get());
            QVERIFY(QTest::qWaitForWindowActive(v.get()));
            int valor = 0;
            auto tarea = abrirFormulario<int>(
                v.get(), [&valor](Formulario* f) { return cuerpoConCampos(f, &valor); }, QStringLiteral("Editar"));
            auto* w = v->findChild<QWidget*>(desde);
            QVERIFY(w);
            // Given as if by Tab, the way someone working from the keyboard gets there.
            w->setFocus(Qt::TabFocusReason);
            // Qt reports the keypad's Enter with this modifier, so the event has to carry it to
            // match a real one. A handler that asked for no modifiers at all would miss it.
            const Qt::KeyboardModifiers mod = tecla == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
            // Press and release are sent apart so that the repeat can go between them, as happens
            // while a key is held down.
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key(tecla), QString(QChar(u'\r')), mod, -1);
            if (repetida) {
                // Only the repeats of a key already down: the first press went before.
                QKeyEvent repite(QEvent::KeyPress, tecla, mod, QStringLiteral("\r"), true);
                // The first press has already closed the form, yet `w` is still there to receive
                // this and the release, since its deletion is deferred. No events may be processed
                // in between.
                QApplication::sendEvent(w, &repite);
            }
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key(tecla), QString(QChar(u'\r')), mod, -1);
            if (repetida) {
                // One run of the action leaves 1. If the repeat had reached it as well, this would
                // be 2.
                QCOMPARE(valor, 1);
                QVERIFY(tarea.isReady());
            } else if (esperado < 0) {
                QVERIFY2(!tarea.isReady(), qPrintable(desde));
                QCOMPARE(valor, 0);
            } else {
                QVERIFY2(tarea.isReady(), qPrintable(desde));
                // 1 stands for the value the action closed with, 0 for a cancelled form, which has
                // no value.
                QCOMPARE(QCoro::waitFor(tarea), esperado ? std::optional<int>(esperado) : std::nullopt);
            }
            cerrarDialogos(v.get());
        }
    }

    // The question: Return as it opens, or on its action, says yes; on "Cancelar", no.
    void introEnLaPregunta_data()
    {
        QTest::addColumn<QString>("foco"); // empty: as it opens
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("return al abrir") << QString() << int(Qt::Key_Return) << true;
        QTest::newRow("enter al abrir") << QString() << int(Qt::Key_Enter) << true;
        QTest::newRow("return en la accion") << "confirmarAccion" << int(Qt::Key_Return) << true;
        QTest::newRow("return en cancelar") << "confirmarCancelar" << int(Qt::Key_Return) << false;
    }
    void introEnLaPregunta()
    {
        QFETCH(QString, foco);
        QFETCH(int, tecla);
        QFETCH(bool, esperado);
        auto v = ventana(1000, 700);
        QApplication::setActiveWindow(v.get());
        QVERIFY(QTest::qWaitForWindowActive(v.get()));
        auto tarea = confirmar(v.get(), QStringLiteral("Eliminar orden"), QStringLiteral("¿Eliminar la orden #1001?"),
                               QStringLiteral("Eliminar"));
        if (!foco.isEmpty())
            v->findChild<QWidget*>(foco)->setFocus(Qt::TabFocusReason);
        // With an empty `foco` this goes to whatever the question focused on opening, so the same
        // line covers both cases.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(tecla),
                        tecla == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QVERIFY(tarea.isReady());
        QCOMPARE(QCoro::waitFor(tarea), esperado);
    }

    // Tab to a button draws the accent's ring round it, in both themes, a filled button included; a
    // click does not.
    void anilloDeFoco_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("claro") << false;
        QTest::newRow("oscuro") << true;
    }
    void anilloDeFoco()
    {
        QFETCH(bool, oscuro);
        // Set before the window is built, and before the accent colour is read below, so that both
        // belong to the theme of the row.
        temaOscuro().fijar(oscuro);
        auto v = ventana(1000, 700);
        QApplication::setActiveWindow(v.get());
        QVERIFY(QTest::qWaitForWindowActive(v.get()));
        int valor = 0;
        auto tarea = abrirFormulario<int>(
            v.get(), [&valor](Formulario* f) { return cuerpoSimple(f, &valor); }, QStringLiteral("Editar"));
        auto* form = v->findChild<Formulario*>();
        const QColor acento = t().acento;
        for (const char* nombre : {"formCancelar", "formAccion"}) {
            auto* b = form->findChild<QPushButton*>(QString::fromLatin1(nombre));
            // Taken before tabbing, while the focus is on another widget, as the picture to
            // compare with.
            const QImage sinFoco = b->grab().toImage();
            // Goes on pressing Tab until the button is reached, so it does not depend on the tab
            // order, only on the button being part of it.
            while (QApplication::focusWidget() != b)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(focoVisible(b));
            const QImage conFoco = b->grab().toImage();
            // A line round the button: changed pixels all along its edges, the accent at its top.
            int cambiados = 0;
            for (int y = 0; y < conFoco.height(); ++y)
                for (int x = 0; x < conFoco.width(); ++x)
                    cambiados += conFoco.pixel(x, y) != sinFoco.pixel(x, y);
            // The lines along the top and bottom alone come to about twice the width, so more than
            // that means the sides changed too. For a button 100 wide, over 200 pixels must
            // differ.
            QVERIFY2(cambiados > 2 * b->width(), nombre);
            // Looks only at the top three rows and asks for the accent along more than half the
            // width, which leaves room for the corners.
            QVERIFY2(pixelesDe(conFoco.copy(0, 0, conFoco.width(), 3), acento) > b->width() / 2, nombre);
        }
        guardarImagen(v.get(), QStringLiteral("dialogos-foco-") + (oscuro ? "oscuro" : "claro"));
        // A click moves the focus without a ring.
        auto* cancelar = form->findChild<QPushButton*>(QStringLiteral("formCancelar"));
        auto* campo = form->findChild<QLineEdit*>(QStringLiteral("campoNombre"));
        // Takes the focus off the buttons first, so that the press below is what gives it to
        // "Cancelar".
        QTest::mouseClick(campo, Qt::LeftButton);
        QTest::mousePress(cancelar, Qt::LeftButton);
        QVERIFY(cancelar->hasFocus());
        QVERIFY(!focoVisible(cancelar));
        // Let go away from it: no click.
        QTest::mouseRelease(cancelar, Qt::LeftButton, {}, QPoint(-20, -20));
        cerrarDialogos(v.get());
    }

    // A long form: its title and its button row stay where they are while the fields between them
    // scroll, and the action is on screen without scrolling.
    void tituloYAccionesFijos()
    {
        for (int ancho : {600, 1000}) {
            auto v = ventana(ancho, 500);
            int valor = 0;
            auto tarea = abrirFormulario<int>(
                v.get(),
                [&valor](Formulario* f) {
                    auto* w = cuerpoSimple(f, &valor);
                    // Each field goes in at position 0, above the earlier ones. After thirty of
                    // them the body's own field, first at the start, is the last one above the
                    // button row. The cast is needed because `layout()` returns the base class,
                    // which has no `insertWidget`.
                    for (int i = 0; i < 30; ++i)
                        static_cast<QVBoxLayout*>(w->layout())
                            ->insertWidget(0, new QLineEdit(QStringLiteral("Campo %1").arg(i), w));
                    return w;
                },
                QStringLiteral("Formulario largo"));
            QCoreApplication::processEvents();
            auto* form = v->findChild<Formulario*>();
            auto* scroll = form->findChild<QScrollArea*>(QStringLiteral("formularioScroll"));
            auto* titulo = form->findChild<QLabel*>(QStringLiteral("formularioTitulo"));
            auto* accion = form->findChild<QPushButton*>(QStringLiteral("formAccion"));
            QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
            // Positions in window coordinates, because those relative to a parent would not change
            // when the scrolled content moves as a whole.
            auto enVentana = [&](QWidget* w) { return QRect(w->mapTo(v.get(), QPoint()), w->size()); };
            const QRect tituloAntes = enVentana(titulo), accionAntes = enVentana(accion);
            QVERIFY(!scroll->isAncestorOf(titulo));
            QVERIFY(!scroll->isAncestorOf(accion));
            QVERIFY(v->rect().contains(accionAntes));
            QVERIFY(form->geometry().contains(accionAntes));
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
            QCOMPARE(enVentana(titulo), tituloAntes);
            QCOMPARE(enVentana(accion), accionAntes);
            // The last field is in sight above the actions.
            auto* ultimo = form->findChildren<QLineEdit*>().value(0);
            QVERIFY(ultimo);
            QVERIFY(enVentana(ultimo).bottom() < accionAntes.top());
            cerrarDialogos(v.get());
        }
    }

    // A dialog that grows keeps its top edge; once it would pass the window's foot it rises, and at the
    // window's height it stops and scrolls. Shrinking brings it back where it opened.
    void crecerConservaElBordeDeArriba()
    {
        auto v = ventana(1000, 700);
        // Set by the builder and used afterwards to add rows to the open form. It belongs to the
        // body and is valid only while the form lives.
        QVBoxLayout* columna = nullptr;
        auto tarea = abrirFormulario(
            v.get(),
            [&columna](Formulario*) {
                auto* w = new QWidget;
                columna = new QVBoxLayout(w);
                columna->addWidget(new QLineEdit(w));
                return w;
            },
            QStringLiteral("Nueva meta"));
        QCoreApplication::processEvents();
        auto* form = v->findChild<Formulario*>();
        const int arriba = form->geometry().top();
        QList<QWidget*> nuevos;
        auto agregar = [&](int n) {
            for (int i = 0; i < n; ++i) {
                auto* l = new QLabel(QStringLiteral("Solo hay 9 und"), columna->parentWidget());
                l->setFixedHeight(40);
                columna->addWidget(l);
                nuevos << l;
            }
            // A taller body reaches the dialog through several posted layout requests, from the
            // column outwards, so one round of events may not be enough.
            for (int i = 0; i < 4; ++i)
                QCoreApplication::processEvents();
        };
        agregar(1);
        QCOMPARE(form->geometry().top(), arriba);
        // Five labels of 40 make 200 pixels on their own, hence the height check that follows. The
        // dialog has grown downwards only.
        agregar(4);
        QCOMPARE(form->geometry().top(), arriba);
        QVERIFY(form->height() > 200);
        // Now 25 labels, 1000 pixels, in a window of 700: the dialog must leave its top edge, but
        // without passing either end of the window.
        agregar(20);
        QVERIFY(form->geometry().top() < arriba);
        QVERIFY(form->geometry().top() >= 0);
        QVERIFY(form->geometry().bottom() < v->height());
        // Deleted directly, which also takes them out of the column, so the body is again as it
        // was when the form opened.
        qDeleteAll(nuevos);
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(form->geometry().top(), arriba);
        cerrarDialogos(v.get());
    }

    void imagenes_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("claro") << false;
        QTest::newRow("oscuro") << true;
    }
    void imagenes()
    {
        QFETCH(bool, oscuro);
        temaOscuro().fijar(oscuro);
        const QString modo = oscuro ? QStringLiteral("oscuro") : QStringLiteral("claro");
        auto cuerpo = [](Formulario*) {
            auto* w = new QWidget;
            auto* l = new QVBoxLayout(w);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(12);
            auto* n = new QLineEdit(w);
            n->setPlaceholderText(QStringLiteral("Nombre"));
            l->addWidget(n);
            auto* t = new QLineEdit(w);
            t->setPlaceholderText(QStringLiteral("Teléfono"));
            l->addWidget(t);
            // An empty action is enough, as the button is only drawn here.
            l->addWidget(new FormActions(QStringLiteral("Guardar"), {}, w));
            return w;
        };
        for (int ancho : {600, 1100}) {
            auto v = ventana(ancho, 640);
            // Gives the grabbed picture a background of its own behind the veil.
            v->setAutoFillBackground(true);
            auto tarea = abrirFormulario(v.get(), cuerpo, QStringLiteral("Nuevo cliente"));
            // The width selects both the layout and its name: at 600 in the dark theme the picture
            // is called "dialogos-formulario-hoja-oscuro".
            guardarImagen(v.get(),
                          QStringLiteral("dialogos-formulario-%1-%2").arg(ancho < 900 ? "hoja" : "dialogo", modo));
            cerrarDialogos(v.get());
        }
        auto v = ventana(1000, 600);
        v->setAutoFillBackground(true);
        auto tarea = confirmar(v.get(), QStringLiteral("Eliminar producto"),
                               QStringLiteral("¿Eliminar \"Harina PAN 1kg\"? Esta acción no se puede deshacer."),
                               QStringLiteral("Eliminar"));
        guardarImagen(v.get(), QStringLiteral("dialogos-confirmar-") + modo);
        // The question goes away first so that the toast is pictured over the bare window, without
        // the veil.
        cerrarDialogos(v.get());
        toast(v.get(), QStringLiteral("Tienes 3 ventas nuevas de tus vendedores"),
              AccionToast{QStringLiteral("Ver"), {}});
        guardarImagen(v.get(), QStringLiteral("dialogos-toast-accion-") + modo);
        toast(v.get(), QStringLiteral("Cambios guardados"));
        const QImage img = v->grab().toImage();
        guardarImagen(v.get(), QStringLiteral("dialogos-toast-") + modo);
        // The snack bar is the dark bar at the foot, not the page colour.
        Toast* t = v->findChild<Toast*>(QStringLiteral("toast"));
        // Three pixels above the bar's bottom edge, clear of the text in the middle: with a height
        // of 48 the offset from the centre is 24 - 3 = 21. Comparing names leaves transparency
        // out.
        QCOMPARE(img.pixelColor(t->geometry().center() + QPoint(0, t->height() / 2 - 3)).name(),
                 TPalette::de(oscuro).barra.name());
        // No rim in either mode: the bar's own colour runs to its edge.
        QCOMPARE(img.pixelColor(QPoint(t->geometry().left(), t->geometry().center().y())).name(),
                 TPalette::de(oscuro).barra.name());
    }
};

// Provides a `main` that creates the QApplication and runs the slots. As the class with Q_OBJECT
// is defined in this source file, its generated meta-object code has to be included below, after
// the class.
QTEST_MAIN(TstDialogos)
#include "tst_dialogos.moc"
