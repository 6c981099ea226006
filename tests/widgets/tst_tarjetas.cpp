// The painted card view on its own: where the cards sit in a column and in a grid, what the keyboard
// walks, and that hover and focus stay on their record when the rows change under them.

#include "vistas_prueba.h"
#include "widgets/columna_tarjetas.h"

#include <QMap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Cards named by their key, `altoTarjeta` tall. A key ending in "*" holds two buttons, in "+" one; a
// key with "-" is not tappable. Those marks are not part of the record's identity. The painter
// remembers how each card was last painted.
class Tarjetas : public ColumnaTarjetas::Pintor {
public:
    QStringList claves;
    int columnasPedidas = 1;
    int altoTarjeta = 40;
    mutable QMap<QString, QString> aspecto;

    int cantidad() const override { return int(claves.size()); }
    QString clave(int fila) const override
    {
        QString c = claves[fila];
        c.remove(u'*').remove(u'+').remove(u'-');
        return c;
    }
    int columnas(int) const override { return columnasPedidas; }
    int alto(int, int) const override { return altoTarjeta; }
    bool tocable(int fila) const override { return !claves[fila].contains(u'-'); }
    std::vector<QRectF> botones(int fila, int ancho) const override
    {
        if (claves[fila].endsWith(u'+'))
            return {QRectF(ancho - 30, 10, 20, 20)};
        if (claves[fila].endsWith(u'*'))
            return {QRectF(ancho - 60, 10, 20, 20), QRectF(ancho - 30, 10, 20, 20)};
        return {};
    }
    void pintar(QPainter&, int fila, const QRectF&, const ColumnaTarjetas::Estado& e) const override
    {
        QString a;
        if (e.encima)
            a += QStringLiteral("encima ");
        if (e.foco)
            a += QStringLiteral("foco ");
        if (e.botonFoco >= 0)
            a += QStringLiteral("boton%1 ").arg(e.botonFoco);
        aspecto[claves[fila]] = a.trimmed();
    }
};

struct Vista {
    Tarjetas tarjetas;
    std::unique_ptr<QWidget> ventana;
    ColumnaTarjetas* columna = nullptr;
    QPushButton* despues = nullptr;

    Vista(QStringList claves, int columnas = 1, int ancho = 400)
    {
        tarjetas.claves = std::move(claves);
        tarjetas.columnasPedidas = columnas;
        ventana = std::make_unique<QWidget>();
        ventana->resize(ancho + 20, 600);
        auto* l = new QVBoxLayout(ventana.get());
        l->setContentsMargins(10, 10, 10, 10);
        columna = new ColumnaTarjetas(&tarjetas, 8, ventana.get());
        columna->setRejilla(columnas > 1);
        l->addWidget(columna);
        despues = new QPushButton(QStringLiteral("Después"), ventana.get());
        l->addWidget(despues);
        l->addStretch(1);
        ventana->show();
        ventana->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ventana.get()));
        columna->recalcular();
        QCoreApplication::processEvents();
    }
    ~Vista() { delete columna; }

    // Where the focus is: the card's key, and the button after a colon.
    QString foco() const
    {
        if (!columna->hasFocus())
            return QStringLiteral("fuera");
        if (columna->filaFoco() < 0)
            return QString();
        const QString c = tarjetas.claves[columna->filaFoco()];
        return columna->botonFoco() >= 0 ? c + u':' + QString::number(columna->botonFoco()) : c;
    }
    QString pintada(const QString& clave)
    {
        columna->grab();
        return tarjetas.aspecto.value(clave);
    }
};

} // namespace

class TstTarjetas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepararVistas(); }
    void cleanup() { limpiarVistas(); }

    // A grid splits the width evenly, edges rounded so that the last card ends on the right; its rows
    // are as tall as their cards plus the gaps, and a point in a gap is no card. A view made taller than
    // its cards may spread them.
    void rejillaReparteElAncho()
    {
        Vista v({"a", "b", "c", "d", "e"}, 3, 401);
        ColumnaTarjetas* c = v.columna;
        QCOMPARE(c->width(), 401);
        QCOMPARE(c->columnas(), 3);
        QCOMPARE(c->rectFila(0), QRect(0, 0, 128, 40));
        QCOMPARE(c->rectFila(1), QRect(136, 0, 129, 40));
        QCOMPARE(c->rectFila(2), QRect(273, 0, 128, 40));
        QCOMPARE(c->rectFila(4), QRect(136, 48, 129, 40));
        QCOMPARE(c->rectFila(5), QRect());
        QCOMPARE(c->heightForWidth(401), 88);
        QCOMPARE(c->filaEn(QPoint(140, 60)), 4);
        QCOMPARE(c->filaEn(QPoint(130, 10)), -1);
        QCOMPARE(c->filaEn(QPoint(280, 60)), -1);
        Vista columna({"a", "b"});
        QCOMPARE(columna.columna->rectFila(1), QRect(0, 48, 400, 40));
        // Spread over a taller view: equal gaps before, between and after the cards.
        columna.columna->setRepartir(true);
        columna.columna->setFixedHeight(88 + 24);
        QCoreApplication::processEvents();
        QCOMPARE(columna.columna->rectFila(0), QRect(0, 8, 400, 40));
        QCOMPARE(columna.columna->rectFila(1), QRect(0, 64, 400, 40));
        QCOMPARE(columna.columna->filaEn(QPoint(10, 60)), -1);
        QCOMPARE(columna.columna->filaEn(QPoint(10, 70)), 1);
    }

    // Which card or button each key reaches from the focused one, starting where Tab brings the focus
    // in. In a column Tab and the arrows walk the tappable cards and the buttons and Tab leaves after the
    // last; in a grid the arrows walk the cards in two dimensions, a card not tapped as a whole at its
    // first button (the catalogue's), and Tab leaves at once.
    void teclado_data()
    {
        QTest::addColumn<QStringList>("claves");
        QTest::addColumn<int>("columnas");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QList<int>>("teclas");
        QTest::addColumn<QStringList>("focos");
        const QStringList columna{"a", "b-", "c-*", "d"};
        const QStringList rejilla{"a", "b", "c", "d", "e"};
        QTest::newRow("columna con Tab") << columna << 1 << QStringLiteral("a")
                                         << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab}
                                         << QStringList{"c-*:0", "c-*:1", "d", "fuera"};
        QTest::newRow("columna con flechas")
            << columna << 1 << QStringLiteral("a")
            << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}
            << QStringList{"c-*:0", "c-*:1", "d", "d", "c-*:1"};
        // Back out of the first card, then back in from the button after: the last card.
        QTest::newRow("columna hacia atrás")
            << columna << 1 << QStringLiteral("a") << QList<int>{Qt::Key_Backtab, Qt::Key_Backtab}
            << QStringList{"fuera", "d"};
        QTest::newRow("rejilla con flechas") << rejilla << 3 << QStringLiteral("a")
                                             << QList<int>{Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left,
                                                           Qt::Key_Up,    Qt::Key_Up,   Qt::Key_Left, Qt::Key_Left}
                                             << QStringList{"b", "e", "e", "d", "a", "a", "a", "a"};
        QTest::newRow("rejilla con Tab") << rejilla << 3 << QStringLiteral("a")
                                         << QList<int>{Qt::Key_Right, Qt::Key_Tab} << QStringList{"b", "fuera"};
        // Equal cards several columns wide, each with painted buttons: tapped as a whole, or only through
        // their buttons as the catalogue's.
        const QList<int> vuelta{Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Tab};
        QTest::newRow("rejilla de tarjetas con botones")
            << QStringList{"a*", "b*", "c*", "d*", "e*"} << 3 << QStringLiteral("a*") << vuelta
            << QStringList{"b*", "e*", "d*", "a*", "b*", "fuera"};
        QTest::newRow("rejilla de botones")
            << QStringList{"a-*", "b-*", "c-*", "d-*", "e-*"} << 3 << QStringLiteral("a-*:0") << vuelta
            << QStringList{"b-*:0", "e-*:0", "d-*:0", "a-*:0", "b-*:0", "fuera"};
    }
    void teclado()
    {
        QFETCH(QStringList, claves);
        QFETCH(int, columnas);
        QFETCH(QString, inicio);
        QFETCH(QList<int>, teclas);
        QFETCH(QStringList, focos);
        Vista v(claves, columnas);
        v.columna->setFocus(Qt::TabFocusReason);
        QCOMPARE(v.foco(), inicio);
        QStringList vistos;
        for (int k : teclas) {
            QWidget* w = QApplication::focusWidget();
            if (k == Qt::Key_Backtab)
                QTest::keyClick(w, Qt::Key_Tab, Qt::ShiftModifier);
            else
                QTest::keyClick(w, Qt::Key(k));
            vistos << v.foco();
        }
        QCOMPARE(vistos, focos);
    }

    // Enter presses the focused card and Space the focused button.
    void tecladoPulsa()
    {
        Vista v({"a", "b*"});
        QSignalSpy tocadas(v.columna, &ColumnaTarjetas::tocada);
        QSignalSpy pulsados(v.columna, &ColumnaTarjetas::pulsado);
        v.columna->setFocus(Qt::TabFocusReason);
        QTest::keyClick(v.columna, Qt::Key_Return);
        QTest::keyClick(v.columna, Qt::Key_Tab);
        QTest::keyClick(v.columna, Qt::Key_Tab);
        QTest::keyClick(v.columna, Qt::Key_Space);
        QCOMPARE(tocadas.size(), 1);
        QCOMPARE(tocadas[0][0].toInt(), 0);
        QCOMPARE(pulsados.size(), 1);
        QCOMPARE(pulsados[0], (QList<QVariant>{1, 0}));
    }

    // The focus stays on its record when the rows move around it, and on the nearest button of the card
    // when its button went away; a record that is gone takes the focus ring with it.
    void focoSigueAlRegistro()
    {
        Vista v({"a", "b*", "c"});
        v.columna->setFocus(Qt::TabFocusReason);
        QTest::keyClick(v.columna, Qt::Key_Down);
        QTest::keyClick(v.columna, Qt::Key_Down);
        QTest::keyClick(v.columna, Qt::Key_Down);
        QCOMPARE(v.foco(), QStringLiteral("b*:1"));
        v.tarjetas.claves = QStringList{"x", "y", "b*", "a"};
        v.columna->recalcular();
        QCOMPARE(v.foco(), QStringLiteral("b*:1"));
        QCOMPARE(v.pintada(QStringLiteral("b*")), QStringLiteral("boton1"));
        v.tarjetas.claves = QStringList{"x", "b+", "a"};
        v.columna->recalcular();
        QCOMPARE(v.foco(), QStringLiteral("b+:0"));
        v.tarjetas.claves = QStringList{"x", "a"};
        v.columna->recalcular();
        QCOMPARE(v.foco(), QString());
        QCOMPARE(v.pintada(QStringLiteral("x")), QString());

        Vista r({"a", "b", "c", "d"}, 2);
        r.columna->setFocus(Qt::TabFocusReason);
        QTest::keyClick(r.columna, Qt::Key_Down);
        QCOMPARE(r.foco(), QStringLiteral("c"));
        r.tarjetas.claves = QStringList{"c", "a", "b", "d"};
        r.columna->recalcular();
        QCOMPARE(r.foco(), QStringLiteral("c"));
        QCOMPARE(r.pintada(QStringLiteral("c")), QStringLiteral("foco"));
        // Focus given back lands on the same record, without a Tab reason to start over.
        r.despues->setFocus(Qt::OtherFocusReason);
        r.columna->setFocus(Qt::OtherFocusReason);
        QCOMPARE(r.foco(), QStringLiteral("c"));
    }

    // The card under the pointer is painted hovered, with the pointing hand where it can be tapped; the
    // hover follows its record when the rows change and goes when the pointer leaves.
    void encimaSigueAlRegistro()
    {
        Vista v({"a", "b-", "c"});
        ColumnaTarjetas* c = v.columna;
        v.despues->setFocus();
        QTest::mouseMove(c, c->rectFila(2).center());
        QCOMPARE(v.pintada(QStringLiteral("c")), QStringLiteral("encima"));
        QCOMPARE(v.pintada(QStringLiteral("a")), QString());
        QCOMPARE(c->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(c, c->rectFila(1).center());
        QCOMPARE(c->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseMove(c, c->rectFila(2).center());
        v.tarjetas.claves = QStringList{"c", "a"};
        c->recalcular();
        QCOMPARE(v.pintada(QStringLiteral("c")), QStringLiteral("encima"));
        QCOMPARE(v.pintada(QStringLiteral("a")), QString());
        QEvent salir(QEvent::Leave);
        QCoreApplication::sendEvent(c, &salir);
        QCOMPARE(v.pintada(QStringLiteral("c")), QString());
    }

    // A click is a press and a release on the same card; sliding off to another card taps nothing.
    void toqueEnLaMismaTarjeta()
    {
        Vista v({"a", "b", "c", "d"}, 2);
        ColumnaTarjetas* c = v.columna;
        QSignalSpy tocadas(c, &ColumnaTarjetas::tocada);
        QTest::mouseClick(c, Qt::LeftButton, {}, c->rectFila(3).center());
        QTest::mousePress(c, Qt::LeftButton, {}, c->rectFila(0).center());
        QTest::mouseMove(c, c->rectFila(1).center());
        QTest::mouseRelease(c, Qt::LeftButton, {}, c->rectFila(1).center());
        QCOMPARE(tocadas.size(), 1);
        QCOMPARE(tocadas[0][0].toInt(), 3);
    }
};

QTEST_MAIN(TstTarjetas)
#include "tst_tarjetas.moc"
