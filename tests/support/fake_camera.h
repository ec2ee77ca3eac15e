/*
 * A test sets the public fields to choose what the overrides answer, then the code under test
 * drives the object through the CCapture_video interface. Its acquisitions, configurations and
 * suspensions are appended in call order to three vectors, which the test reads afterwards.
 * Nothing here empties them, so entries add up over the object's life.
 */
#pragma once
// A camera of the instrument that shows the frame a test gives it and notes
// what the documents ask of it: acquisitions, framings, suspensions.

#include "analysis/image/simple_image_dib.h"
#include "model/camera/capture_video.h"

#include <cstring>
#include <vector>

class FakeCamera final : public CCapture_video {
public:
    // A copy of `frame` becomes the current frame.
    void show(const CSimple_image_DIB& frame)
    {
        // Rebuilt with the source's size and depth before the raw copy, so that the destination
        // matches the bytes it receives.
        trame = CSimple_image_DIB(frame.largeur(), frame.hauteur(), frame.bits());
        std::memcpy(trame.pixels(), frame.pixels(), static_cast<size_t>(frame.taille_octets()));
    }

    int type_camera() const override { return TYPE_CAMERA_INSTRUMENT; }
    bool acquiert_image(CSimple_image_DIB&, double echelle, int x, int y) override
    {
        // The image passed in is left untouched even when success is reported; the shown frame is
        // reached through trame_courante().
        acquisitions.push_back({echelle, x, y});
        return acquisition_reussie;
    }
    // Points at the member itself, so a later show() changes what the holder of this pointer sees.
    CSimple_image_DIB* trame_courante() override { return &trame; }
    void donne_dimensions(int& largeur, int& hauteur) const override
    {
        largeur = trame.largeur();
        hauteur = trame.hauteur();
    }
    void arrete() override {}
    const BITMAPINFOHEADER& entete_image() const override { return trame.entete(); }
    bool image_brute() const override { return brute; }
    int modele_camera() const override { return modele; }
    void configure(int mode, int drapeau, int taille) override { configurations.push_back({mode, drapeau, taille}); }
    void suspend_acquisition(int reprise) override { suspensions.push_back(reprise); }
    bool image_prete() const override { return prete; }
    void commande_service() override {}

    struct Acquisition {
        double echelle;
        int x, y;
    };
    struct Configuration {
        int mode, drapeau, taille;
    };
    CSimple_image_DIB trame;
    bool brute = true, prete = true, acquisition_reussie = true;
    int modele = 0;
    std::vector<Acquisition> acquisitions;
    std::vector<Configuration> configurations;
    std::vector<int> suspensions;
};
