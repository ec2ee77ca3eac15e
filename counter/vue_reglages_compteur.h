#pragma once
// The settings form of a colony-counter document as the document, its
// image view and the parameter editor (through the document) reach it:
// COUNT, the lighting pictures, and where the focus and Enter go after a
// correction on the canvas. Tests and the benchmark put recording fakes here.

// The settings view of a colony-counter document.
class VueReglagesCompteur {
public:
    virtual ~VueReglagesCompteur() = default;
    // Counts the document's current image and redraws the results.
    virtual void compte_et_affiche() = 0;
    // Redraws its lighting pictures from the current set.
    virtual void affiche_eclairage() = 0;
    // What the image view asks after a correction on the canvas: the
    // working sample's results changed (its hint 7); become the frame's
    // active view; put the focus where the user goes on (the default button
    // when a sample number is proposed, else the sample-number edit).
    virtual void resultats_modifies() {}
    virtual void active() {}
    virtual void focus_apres_action() {}
    // The document entered or left preview: what Enter does next (record a
    // previewed count, or count) and where the focus goes.
    virtual void suit_apercu(bool /*apercu*/) {}
};
