#pragma once

// One Tendalia at a time on a data folder. Every workspace file lives there beside the preferences,
// which hold the session, and a run moves between workspaces (it starts on the demo and then opens
// the business), so two windows on one folder would end on the same workspace and each save over the
// other's work. The folder's lock file is held for the whole run; a later start finds it held, asks
// the window that holds it to come to the front through a local socket named after the folder, and
// ends. A lock left by a process that is gone (a crash, a power cut) does not count.

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>

class QLocalServer;

class InstanciaUnica : public QObject {
    Q_OBJECT
public:
    enum class Estado {
        propia,     // this process holds the folder
        otra,       // another process that runs holds it
        sinCerrojo, // no lock file could be made there (a folder that cannot be written)
    };

    explicit InstanciaUnica(const QString& carpeta, QObject* parent = nullptr);
    ~InstanciaUnica() override;

    // Takes the folder's lock. Needs no application object, so that a second start reads nothing.
    Estado tomar();
    // Once the application object exists, and only while this process holds the folder: later starts
    // can reach it from now on (llamada()).
    bool escuchar();
    // For a start that found the folder held: asks the process that holds it to bring its window to the
    // front, trying again while it may still be starting, for up to `espera`. True once it has said so.
    bool llamarALaOtra(std::chrono::milliseconds espera);


Q_SIGNALS:
    // A later start on the same folder asked for this process's window.
    void llamada();

private:
    void _alConectar();

    QLockFile _cerrojo;
    QString _servidorNombre;
    // The application object's: it closes with the event loop it needs, however long the lock is held.
    QPointer<QLocalServer> _servidor;
};
