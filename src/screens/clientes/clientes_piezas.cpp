/*
 * Closes a client's form or sheet, with a toast, when a Store notice finds that client gone.
 */
#include "screens/clientes/clientes_piezas.h"

#include "data/store.h"
#include "widgets/dialogos.h"

#include <memory>

QString clienteYaNoEsta() { return QStringLiteral("Este cliente ya no está en la lista."); }

void cerrarSiFalta(QWidget* cuerpo, Store& store, const QString& id, QPointer<QWidget> contexto)
{
    // Shared by every run of the lambda, so later notices neither repeat the toast nor close
    // again.
    auto cerrada = std::make_shared<bool>(false);
    QObject::connect(&store, &Store::cambio, cuerpo, [cuerpo, &store, id, contexto, cerrada] {
        if (*cerrada || store.cliente(id))
            return;
        *cerrada = true;
        QWidget* donde = contexto ? contexto.data() : cuerpo->window();
        toast(donde, clienteYaNoEsta());
        cerrarFormulario(cuerpo);
    });
}
