// Qt's own texts after the app's start-up: the standard menu of a text field, the calendar's month
// and day names and the save dialog are Spanish, as the rest of the interface. A program of its own, since the default
// locale and the installed catalogues are the whole application's.

#include "base/idioma.h"
#include "data/fecha.h"
#include "data/formato.h"
#include "screens/documentos/dialogo_guardar.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <memory>

class TstIdioma : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests, so the language is in place before any widget is built. Widgets
    // commonly fetch their texts on creation and would otherwise keep the English ones.
    void initTestCase() { idioma::instalar(*qApp); }

    void menuDeCampoDeTexto()
    {
        QLineEdit campo;
        campo.setText(QStringLiteral("Harina PAN"));
        // createStandardContextMenu hands the menu over to the caller, hence the unique_ptr.
        std::unique_ptr<QMenu> menu(campo.createStandardContextMenu());
        QStringList textos;
        // Separators have no text to check. From the others the shortcut after the tab and the
        // mnemonic mark are removed, so "Cor&tar\tCtrl+X" would become "Cortar". The comparison
        // below also fixes the order of the entries.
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
        // The button is found by the name Qt gives it inside the calendar. The check that follows
        // stops the test, instead of a null pointer crashing it, if that name is not found.
        auto* mes = calendario.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(mes);
        QCOMPARE(mes->text(), QStringLiteral("enero"));
        QCOMPARE(calendario.locale().dayName(1, QLocale::ShortFormat), QStringLiteral("lun"));
    }

    // The save dialog in the shop's words (Qt's catalogue says "fichero"), its sizes, kinds and dates
    // written as the app writes them (Qt's own follow the system's English: "12.5 KiB", "pdf File",
    // "18 Dec"), and no column heading cut.
    void dialogoDeGuardar()
    {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(QStringLiteral("nota.pdf"));
        {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 12800 bytes are 12.5 × 1024, which gives a size with one decimal to show the comma.
            f.write(QByteArray(12800, 'x'));
            // The bytes must reach the disk before the time is set, because a later write of
            // buffered data would replace it with the present time. Leaving the block then closes
            // the file before the dialog reads the folder.
            QVERIFY(f.flush());
            const QDateTime cuando(QDate(2026, 12, 18), QTime(9, 5));
            QVERIFY(f.setFileTime(cuando, QFileDevice::FileModificationTime));
        }
        DialogoGuardar d(nullptr, carpeta.filePath(QStringLiteral("nota-entrega-4.pdf")));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto* vista = d.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(vista);
        QAbstractItemModel* m = vista->model();
        // Qt's file model lists a folder in the background, so the row is waited for. The proposed
        // name, nota-entrega-4.pdf, does not exist on disk and adds no row: nota.pdf is the single
        // entry.
        QTRY_COMPARE(m->rowCount(vista->rootIndex()), 1);
        QStringList fila;
        for (int c = 0; c < 4; ++c)
            fila << m->index(0, c, vista->rootIndex()).data().toString();
        const FechaHora cuando = FechaHora::local(2026, 12, 18, 9, 5);
        QCOMPARE(fila, (QStringList{QStringLiteral("nota.pdf"), QStringLiteral("12,5 KB"),
                                    QStringLiteral("Archivo PDF"), fmtFecha(cuando) + u' ' + fmtHora(cuando)}));

        auto* nombre = d.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
        QVERIFY(nombre);
        QCOMPARE(nombre->text().remove(u'&'), QStringLiteral("Nombre de archivo:"));
        QStringList textos;
        // Labels, buttons and the tooltips of all child widgets are gathered, so the unwanted word
        // is caught wherever one of them carries it, in upper or lower case.
        for (QWidget* w : d.findChildren<QWidget*>()) {
            if (auto* l = qobject_cast<QLabel*>(w))
                textos << l->text();
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                textos << b->text();
            textos << w->toolTip();
        }
        QCOMPARE(textos.filter(QStringLiteral("fichero"), Qt::CaseInsensitive), QStringList());

        QHeaderView* cabecera = vista->header();
        // Starts at 1, leaving the name column out. The other three must hold both their heading
        // and the text of their cell, the latter with room to spare.
        for (int c = 1; c < 4; ++c) {
            const QString titulo = m->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(cabecera->sectionSize(c) >= cabecera->sectionSizeHint(c), qPrintable(titulo));
            QVERIFY2(cabecera->sectionSize(c) > vista->fontMetrics().horizontalAdvance(fila[c]), qPrintable(fila[c]));
        }
        QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Última modificación"));
        // Kept beside the gallery, to be looked at.
        QDir().mkpath(QStringLiteral(TENDALIA_SALIDA_PRUEBAS "/idioma"));
        d.grab().save(QStringLiteral(TENDALIA_SALIDA_PRUEBAS "/idioma/dialogo-guardar.png"));
    }

    void textosDeTamano_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("texto");
        QTest::newRow("un byte") << qint64(1) << QStringLiteral("1 byte");
        QTest::newRow("bytes") << qint64(532) << QStringLiteral("532 bytes");
        QTest::newRow("KB") << qint64(12800) << QStringLiteral("12,5 KB");
        QTest::newRow("MB") << qint64(3 * 1024 * 1024 + 512 * 1024) << QStringLiteral("3,5 MB");
        // 1500 GB are about 1.46 TB, so this row also checks the rounding to one decimal. The
        // qint64 comes first because the product would overflow an int.
        QTest::newRow("TB") << qint64(1500) * 1024 * 1024 * 1024 << QStringLiteral("1,5 TB");
    }
    void textosDeTamano()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, texto);
        QCOMPARE(textoTamanoArchivo(bytes), texto);
    }
};

QTEST_MAIN(TstIdioma)
#include "tst_idioma.moc"
