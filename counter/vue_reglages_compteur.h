#pragma once
// What the counter's image view asks of the settings view of the same
// document: recount the plate and show it, and put the focus where the
// user goes on after an action on the canvas. The settings view registers
// itself in its document (CCompteurDoc::m_vue_reglages) at its first update.

class VueReglagesCompteur {
public:
    virtual ~VueReglagesCompteur() = default;
    // Counts the current picture and shows the result.
    virtual void compte_et_affiche() = 0;
    // The results of the working sample changed (its update hint 7).
    virtual void resultats_modifies() = 0;
    // The settings view becomes the frame's active view.
    virtual void active() = 0;
    // The default button when a sample number is proposed, else the
    // sample-number edit.
    virtual void focus_apres_action() = 0;
};
