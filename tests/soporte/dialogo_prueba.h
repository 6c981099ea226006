#pragma once

// What the tests of the desktop's real file dialogs share: a home folder of their own (so that a save
// lands in a temporary folder, never in the user's), and Qt's own dialog found on its window and driven
// with keys, as a user drives it.

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// For the duration of a test: $HOME is a fresh empty folder (no Documents, no Pictures, no XDG user
// folders), and the tests' own dialogs are Qt's widget dialogs whatever the platform offers.
class CasaDePrueba {
public:
    CasaDePrueba()
    {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "XDG_PICTURES_DIR"})
            _antes.emplace_back(v, qEnvironmentVariableIsSet(v) ? std::optional(qgetenv(v)) : std::nullopt);
        qputenv("HOME", _dir.path().toLocal8Bit());
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DOCUMENTS_DIR");
        qunsetenv("XDG_PICTURES_DIR");
    }
    ~CasaDePrueba()
    {
        for (const auto& [v, valor] : _antes)
            valor ? qputenv(v, *valor) : qunsetenv(v);
    }
    CasaDePrueba(const CasaDePrueba&) = delete;
    CasaDePrueba& operator=(const CasaDePrueba&) = delete;

    QString ruta() const { return QDir(_dir.path()).canonicalPath(); }
    QString ruta(const QString& relativa) const { return QDir(ruta()).filePath(relativa); }
    // Makes `relativa` (and the folders above it) and gives its path.
    QString carpeta(const QString& relativa) const
    {
        QDir(ruta()).mkpath(relativa);
        return ruta(relativa);
    }

private:
    QTemporaryDir _dir;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> _antes;
};

// The file dialog named `nombre` once it is on screen over `ventana` (nullptr when none shows within
// five seconds).
inline QFileDialog* dialogoEnPantalla(QWidget* ventana, const QString& nombre)
{
    QFileDialog* d = nullptr;
    const bool enPantalla = QTest::qWaitFor(
        [&] {
            d = ventana->window()->findChild<QFileDialog*>(nombre);
            return d && d->isVisible();
        },
        5000);
    return enPantalla ? d : nullptr;
}

// Where a key goes: to the completion list while it is open (it holds the keyboard then, as on a
// desktop), else to the widget.
inline QWidget* destinoDeTecla(QLineEdit* w)
{
    QCompleter* c = w->completer();
    if (c && c->popup() && c->popup()->isVisible())
        return c->popup();
    return w;
}

// Types `texto` over whatever the dialog's file name field holds, as a user does (select all, type at
// a person's pace, since the dialog looks up each typed folder as it goes and a burst of keys leaves
// the folders on the way selected), and presses Return; each key goes where the keyboard is. A
// completion list the typing opened is closed with Escape first: its suggestions follow a folder
// listing that fills in the background, and Return would take whichever one it shows at that moment.
inline void escribirEnDialogo(QFileDialog* d, const QString& texto)
{
    auto* campo = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY2(campo, "el diálogo de Qt tiene su campo del nombre");
    campo->setFocus();
    QTest::keyClick(destinoDeTecla(campo), Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : texto)
        QTest::keyClicks(destinoDeTecla(campo), QString(c), Qt::NoModifier, 20);
    if (QCompleter* c = campo->completer(); c && c->popup() && c->popup()->isVisible())
        QTest::keyClick(c->popup(), Qt::Key_Escape);
    QCOMPARE(campo->text(), texto);
    QTest::keyClick(campo, Qt::Key_Return);
}
