#pragma once

// The computer's camera, through Qt Multimedia in a module of its own (tendalia_camara) that the app loads
// the first time a photo is taken: Qt Multimedia and the sound and codec libraries under it are no longer
// loaded and linked at every start for a button that few sessions press.

#include <QString>

#include <functional>

class QImage;
class QWidget;

struct VisorCamara {
    QWidget* visor = nullptr;    // the live picture, for the caller's layout
    std::function<void()> tomar; // takes the photo once the camera is ready
};

struct ModuloCamara {
    // Whether the computer has a camera at all.
    bool (*hayCamara)();
    // The rear camera (the default one, or the first, when none faces back) shown live in a new widget
    // under `parent`, already started; the photo taken arrives at `alFoto`, a failure of the camera or of
    // the photo at `alError`. Everything it makes belongs to `parent`.
    VisorCamara (*abrir)(QWidget* parent, std::function<void(const QImage&)> alFoto,
                         std::function<void(const QString&)> alError);
};

// The module, loaded on first use; null when it cannot be loaded (the reason is logged).
const ModuloCamara* moduloCamara();
