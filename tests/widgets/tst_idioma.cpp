// Qt's own texts after the app's start-up: the standard menu of a text field and the calendar's month
// and day names are Spanish, as the rest of the interface. A program of its own, since the default
// locale and the installed catalogues are the whole application's.

#include "base/idioma.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <memory>

class TstIdioma : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { idioma::instalar(*qApp); }

    void menuDeCampoDeTexto()
    {
        QLineEdit campo;
        campo.setText(QStringLiteral("Harina PAN"));
        std::unique_ptr<QMenu> menu(campo.createStandardContextMenu());
        QStringList textos;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                textos << a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        QCOMPARE(textos, (QStringList{QStringLiteral("Deshacer"), QStringLiteral("Rehacer"), QStringLiteral("Cortar"),
                                      QStringLiteral("Copiar"), QStringLiteral("Pegar"), QStringLiteral("Borrar"),
                                      QStringLiteral("Seleccionar todo")}));
    }

    void calendario()
    {
        QCalendarWidget calendario;
        calendario.setSelectedDate(QDate(2026, 1, 5));
        auto* mes = calendario.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(mes);
        QCOMPARE(mes->text(), QStringLiteral("enero"));
        QCOMPARE(calendario.locale().dayName(1, QLocale::ShortFormat), QStringLiteral("lun"));
    }
};

QTEST_MAIN(TstIdioma)
#include "tst_idioma.moc"
