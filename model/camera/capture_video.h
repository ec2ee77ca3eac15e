#pragma once
// The camera that would photograph the plate in the instrument. The program
// has no camera driver: its only camera is the null camera, whose frame is a
// 480 x 480 header without pixels and whose operations succeed at once, so
// pictures enter through import, drag-and-drop and sessions. The interface
// carries every operation the documents, the dish calibration and the
// application call.

#include "analysis/image/simple_image_dib.h"
#include "platform/core/bitmap.h"

// Camera type a real instrument camera reports.
inline constexpr int TYPE_CAMERA_INSTRUMENT = 2;
// Dish centre meaning "none" for acquiert_image.
inline constexpr int CENTRE_BOITE_AUCUN = -99;

class CCapture_video {
public:
    virtual ~CCapture_video() = default;
    // 0 for no camera, TYPE_CAMERA_INSTRUMENT for an instrument camera.
    virtual int type_camera() const = 0;
    // Grabs a frame into `image` (scale, dish centre or CENTRE_BOITE_AUCUN).
    virtual bool acquiert_image(CSimple_image_DIB& image, double echelle, int centre_x, int centre_y) = 0;
    // The current frame; owned by the camera.
    virtual CSimple_image_DIB* trame_courante() = 0;
    virtual void donne_dimensions(int& largeur, int& hauteur) const = 0;
    // Stops the camera; the application calls it once, before deleting it.
    virtual void arrete() = 0;
    virtual const BITMAPINFOHEADER& entete_image() const = 0;
    // True when frames need no relief shading for display.
    virtual bool image_brute() const = 0;
    // The instrument's model code, meaningful when type_camera() is 2.
    virtual int modele_camera() const = 0;
    // Framing: mode, flag, dish radius or image width in pixels.
    virtual void configure(int mode, int drapeau, int taille) = 0;
    // 0 suspends live acquisition (before a count), 1 resumes it.
    virtual void suspend_acquisition(int reprise) = 0;
    // A steady frame is ready (polled after lighting changes).
    virtual bool image_prete() const = 0;
    // The camera's own service dialog (the service command).
    virtual void commande_service() = 0;
};

// The camera of a machine without an instrument: type 0, model 0, an empty,
// always-ready 480 x 480 frame.
class CCapture_video_Nulle : public CCapture_video {
public:
    static constexpr int COTE_IMAGE = 480;

    CCapture_video_Nulle();

    int type_camera() const override { return 0; }
    bool acquiert_image(CSimple_image_DIB&, double, int, int) override { return true; }
    CSimple_image_DIB* trame_courante() override { return &m_image; }
    void donne_dimensions(int& largeur, int& hauteur) const override;
    void arrete() override {}
    const BITMAPINFOHEADER& entete_image() const override { return m_image.entete(); }
    bool image_brute() const override { return true; }
    int modele_camera() const override { return 0; }
    void configure(int, int, int) override {}
    void suspend_acquisition(int) override {}
    bool image_prete() const override { return true; }
    void commande_service() override {}

private:
    CSimple_image_DIB m_image;
};

// The width in mm of the picture a session shows once the camera is set up
// for `zoom`: the camera's frame covers the plate scale over the zoom; a
// picture from a file keeps `champ`, the width its import gave it, whatever
// the camera (the plate scale is the camera's, not the file's).
float champ_apres_camera(bool image_camera, float champ, double echelle_plaque, double zoom);
