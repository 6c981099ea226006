#include "screens/documentos/dialogo_guardar.h"

#include "data/fecha.h"
#include "data/formato.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTreeView>

#include <algorithm>

namespace {

// QFileSystemModel's columns.
enum Columna { nombre = 0, tamano = 1, tipo = 2, modificado = 3 };

// Qt writes a file's size, kind and date in the system's locale and in English ("12.5 KiB", "pdf File",
// "18 Dec 2026"), whatever the app's own language; the dialog shows them as the rest of the app does.
class ModeloDeLaTienda : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& indice, int rol) const override
    {
        const auto* archivos = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (rol != Qt::DisplayRole || !archivos || indice.column() == Columna::nombre)
            return QIdentityProxyModel::data(indice, rol);
        const QModelIndex fuente = mapToSource(indice);
        const QFileInfo info = archivos->fileInfo(fuente);
        switch (indice.column()) {
        case Columna::tamano:
            return info.isDir() ? QString() : textoTamanoArchivo(archivos->size(fuente));
        case Columna::tipo:
            if (info.isDir())
                return QStringLiteral("Carpeta");
            if (info.isFile())
                return info.suffix().isEmpty() ? QStringLiteral("Archivo")
                                               : QStringLiteral("Archivo ") + info.suffix().toUpper();
            break;
        case Columna::modificado: {
            const FechaHora f = FechaHora::desdeQDateTime(archivos->lastModified(fuente).toLocalTime());
            return fmtFecha(f) + u' ' + fmtHora(f);
        }
        default:
            break;
        }
        return QIdentityProxyModel::data(indice, rol);
    }
};

// Each column at least as wide as its heading and the widest text it shows, so that neither reads
// "Última modifica…".
void anchoDeColumnas(QTreeView* vista)
{
    QHeaderView* cabecera = vista->header();
    const QFontMetrics medida(vista->font());
    const QString muestras[] = {QString(), textoTamanoArchivo(999'900), QStringLiteral("Archivo XLSX"),
                                QStringLiteral("28 dic 2026 23:59")};
    for (int c = Columna::tamano; c <= Columna::modificado; ++c)
        cabecera->resizeSection(c, std::max({cabecera->sectionSize(c), cabecera->sectionSizeHint(c),
                                             medida.horizontalAdvance(muestras[c]) + 24}));
}

} // namespace

QString textoTamanoArchivo(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + (bytes == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    const char* unidades[] = {" KB", " MB", " GB", " TB"};
    double valor = double(bytes) / 1024;
    int u = 0;
    while (valor >= 1024 && u < 3) {
        valor /= 1024;
        ++u;
    }
    return montoAgrupado(valor, 1) + QLatin1String(unidades[u]);
}

DialogoGuardar::DialogoGuardar(QWidget* parent, const QString& propuesta)
    : QFileDialog(parent, QStringLiteral("Guardar documento"), QFileInfo(propuesta).absolutePath(),
                  QStringLiteral("Documentos PDF (*.pdf)"))
{
    setObjectName(QStringLiteral("dialogoGuardar"));
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setDefaultSuffix(QStringLiteral("pdf"));
    setProxyModel(new ModeloDeLaTienda(this));
    if (auto* vista = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        anchoDeColumnas(vista);
        const int lado = 180;
        resize(std::max(width(), vista->header()->length() + lado + 48), std::max(height(), 460));
    }
    selectFile(QFileInfo(propuesta).absoluteFilePath());
}

QString DialogoGuardar::carpetaQueFalta(const QString& ruta)
{
    QString carpeta = QFileInfo(ruta).absolutePath();
    if (QFileInfo::exists(carpeta))
        return {};
    for (QString arriba = QFileInfo(carpeta).absolutePath(); arriba != carpeta && !QFileInfo::exists(arriba);
         arriba = QFileInfo(carpeta).absolutePath())
        carpeta = arriba;
    return QDir::toNativeSeparators(carpeta);
}

QString DialogoGuardar::textoCarpetaQueFalta(const QString& carpeta)
{
    return QStringLiteral("No existe la carpeta «%1».").arg(carpeta);
}

void DialogoGuardar::accept()
{
    const QStringList elegidos = selectedFiles();
    const QString falta = elegidos.isEmpty() ? QString() : carpetaQueFalta(elegidos.first());
    if (falta.isEmpty()) {
        QFileDialog::accept();
        return;
    }
    // Said over the dialog, which stays open with what was typed, so that the user can mend the name
    // or make the folder and save again.
    auto* aviso = new QMessageBox(QMessageBox::Warning, QStringLiteral("Guardar documento"),
                                  textoCarpetaQueFalta(falta), QMessageBox::Ok, this);
    aviso->setObjectName(QStringLiteral("avisoCarpeta"));
    aviso->setInformativeText(QStringLiteral("Un nombre de archivo no puede llevar «/». Para guardar en una "
                                             "carpeta nueva, créala primero con «Nueva carpeta»."));
    aviso->setAttribute(Qt::WA_DeleteOnClose);
    // Back to the name field to mend it: a window manager gives the keyboard back to the dialog when
    // the notice closes, but without one the keys would go nowhere.
    connect(aviso, &QDialog::finished, this, [this] {
        activateWindow();
        if (auto* nombre = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            nombre->setFocus(Qt::ActiveWindowFocusReason);
    });
    aviso->open();
}
