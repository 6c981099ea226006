#pragma once

// What the view tests share: the theme with no animation, a window to open sheets and dialogs on, the
// gallery pictures, and pasting as a user does.

#include "entorno_prueba.h"
#include "theme/t_theme.h"
#include "widgets/dialogos.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <utility>

// For a test class's initTestCase(): the app's theme, and every transition instant, so that a test sees
// the end state at once.
inline void prepararVistas()
{
    instalarTema(*qApp);
    dialogos::duracionAnimacionMs = 0;
    temaOscuro().duracionMs = 0;
    animarVistas = false;
}

// For a test class's cleanup(): the light theme again, closed views really gone, and fresh globals.
inline void limpiarVistas()
{
    temaOscuro().fijar(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EntornoPrueba::reiniciarGlobales();
}

// A window the size a test asks for, shown, so that sheets and dialogs have a screen to sit on.
inline std::unique_ptr<QWidget> ventana(int ancho, int alto = 800)
{
    auto v = std::make_unique<QWidget>();
    v->setObjectName(QStringLiteral("ventana"));
    v->resize(ancho, alto);
    auto* l = new QVBoxLayout(v.get());
    l->addWidget(new QLabel(QStringLiteral("Pantalla de fondo"), v.get()));
    v->show();
    return v;
}

// A shown window with the shell's page margins, for a screen on its own.
inline std::unique_ptr<QWidget> ventanaDePrueba(int ancho, int alto = 800)
{
    auto v = std::make_unique<QWidget>();
    v->resize(ancho, alto);
    auto* l = new QVBoxLayout(v.get());
    l->setContentsMargins(28, 24, 28, 24);
    v->show();
    return v;
}

// The text of the snack bar on `v`'s window; a replaced one waits for its deletion, so the newest is last.
inline QString toastVisible(QWidget* v)
{
    const auto todos = v->window()->findChildren<Toast*>(QStringLiteral("toast"));
    return todos.isEmpty() ? QString() : todos.last()->mensaje();
}

// A picture of `w` for the gallery in the build's test output, once the posted layout requests have run.
inline void guardarImagen(QWidget* w, const QString& nombre)
{
    QVERIFY(QDir().mkpath(QStringLiteral(TENDALIA_SALIDA_PRUEBAS)));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(w->grab().toImage().save(QStringLiteral(TENDALIA_SALIDA_PRUEBAS "/") + nombre + QStringLiteral(".png")));
}

// The gallery's rows (columns "ancho", "alto", "oscuro"): light and dark at 1280 and 800 wide, and at the
// phone's 420. Every gallery test runs on them; a test that needs a taller window keeps its own height.
inline void filasDeGaleria()
{
    QTest::addColumn<int>("ancho");
    QTest::addColumn<int>("alto");
    QTest::addColumn<bool>("oscuro");
    for (const auto& [ancho, alto] : {std::pair{1280, 800}, std::pair{800, 800}, std::pair{420, 860}})
        for (bool oscuro : {false, true})
            QTest::addRow("%d %s", ancho, oscuro ? "oscuro" : "claro") << ancho << alto << oscuro;
}

// A gallery row as the end of a picture's name: "claro-1280", "oscuro-420".
inline QString sufijoGaleria(int ancho, bool oscuro)
{
    return QStringLiteral("%1-%2").arg(oscuro ? "oscuro" : "claro").arg(ancho);
}

// Pastes through the clipboard when the platform has one, else inserts the same text as a paste does.
inline void pegar(QLineEdit& campo, const QString& texto)
{
    QGuiApplication::clipboard()->setText(texto);
    if (QGuiApplication::clipboard()->text() == texto)
        campo.paste();
    else
        campo.insert(texto);
}

// A test program's main() that draws with the app's bundled fonts only: an empty font configuration
// hides every font of this machine, so the galleries show what every user gets.
#define TENDALIA_MAIN_FUENTES_PROPIAS(Clase)                                                              \
    int main(int argc, char** argv)                                                                       \
    {                                                                                                     \
        QTemporaryDir carpeta;                                                                            \
        const QString conf = carpeta.filePath(QStringLiteral("fonts.conf"));                              \
        {                                                                                                 \
            QFile f(conf);                                                                                \
            if (!f.open(QIODevice::WriteOnly))                                                            \
                return 2;                                                                                 \
            f.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"               \
                    "<fontconfig></fontconfig>\n");                                                      \
        }                                                                                                 \
        qputenv("FONTCONFIG_FILE", conf.toLocal8Bit());                                                   \
        QApplication app(argc, argv);                                                                     \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                          \
        Clase prueba;                                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                        \
        return QTest::qExec(&prueba, argc, argv);                                                         \
    }
