#pragma once

#include <QString>

class QCoreApplication;

namespace idioma {

// The toolkit's own texts (file dialogs, a text field's menu, the calendar's months and days) read in
// Spanish: sets Venezuelan Spanish as the default locale and loads Qt's Spanish catalogues from the
// system's translations folder. A missing catalogue is logged once and leaves those texts in English.
// Call once the application object exists and before the first window is built.
void instalar(QCoreApplication& app);

// A text of Qt's catalogue in the words the shop uses: "archivo", never Spain's "fichero".
QString alEspanolDeVenezuela(QString texto);

} // namespace idioma
