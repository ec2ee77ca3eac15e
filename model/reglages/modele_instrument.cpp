// The instrument model the camera reports and the image scale that goes with it.

#include "model/reglages/reglages_application.h"

#include <charconv>
#include <string>
#include <utility>

namespace {

// Scales are the width in millimetres that the whole image covers, as the formula in
// calcule_echelle_image shows.
constexpr double ECHELLE_K40 = 164.5;
constexpr double ECHELLE_K40_SANS_ETALON = 160.0;
constexpr double DIAMETRE_CERCLE_ETALON_MM = 70.0;

} // namespace

// Replaces the camera, drops the instrument link, then derives model and scale from what the
// camera reports. It overwrites any scale measured earlier, so calcule_echelle_image has to run
// after it, and that method also relies on the model set here.
void CReglages_application::detecte_modele()
{
    m_instrument_au_repos = false;
    m_id_timer_repos = 0;
    m_id_timer_session = 0;
    m_camera = m_environnement.liens ? m_environnement.liens->cree_camera() : std::make_unique<CCapture_video_Nulle>();
    m_lien_instrument.reset();
    m_type_camera = m_camera->type_camera();
    if (m_type_camera != TYPE_CAMERA_INSTRUMENT) {
        m_modele = MODELE_SANS_INSTRUMENT;
        m_echelle_image = ECHELLE_STANDARD;
        return;
    }
    switch (m_camera->modele_camera()) {
    case 1:
    case 4:
        m_modele = u"K12";
        m_echelle_image = ECHELLE_STANDARD;
        break;
    case 2:
    case 7:
        m_modele = u"K5";
        m_echelle_image = ECHELLE_STANDARD;
        break;
    case 3:
    case 8:
        m_modele = u"K3";
        m_echelle_image = ECHELLE_STANDARD;
        break;
    case 5:
    case 6:
        m_modele = u"K40";
        m_echelle_image = ECHELLE_K40;
        break;
    default:
        // An unknown instrument: work as without one.
        m_modele = MODELE_SANS_INSTRUMENT;
        m_echelle_image = ECHELLE_STANDARD;
        break;
    }
}

void CReglages_application::installe_camera(std::unique_ptr<CCapture_video> camera)
{
    // The previous camera is destroyed here; type, model and scale stay as detecte_modele left
    // them.
    m_camera = std::move(camera);
}

std::unique_ptr<CCom_Zent> CReglages_application::installe_lien_instrument(std::unique_ptr<CCom_Zent> lien)
{
    // After the swap `lien` holds the former link, null if there was none, and the caller decides
    // when it ends.
    std::swap(m_lien_instrument, lien);
    return lien;
}

void CReglages_application::definit_diametre_cercle_etalon(int pixels)
{
    // An empty text stands for no measurement, whereas 0 is stored as "0" and is turned down when
    // the scale is computed.
    m_diametre_cercle_etalon = CString::Formatted(u"%d", pixels);
}

void CReglages_application::calcule_echelle_image(int largeur_image)
{
    if (!m_diametre_cercle_etalon.IsEmpty()) {
        // Read without the process locale: the text is written as "%d".
        const std::string texte = CString(m_diametre_cercle_etalon).Trim().ToUtf8();
        // from_chars leaves this 0.0 when the text is not a number, which leads to the model's
        // fixed scale below.
        double diametre = 0.0;
        std::from_chars(texte.data(), texte.data() + texte.size(), diametre);
        // The callers accept only diameters within the image; a zero would
        // give an infinite scale.
        if (diametre > 0.0) {
            // An image 1400 pixels wide with a circle of 700 pixels gives 1400 * 70 / 700 = 140
            // mm.
            m_echelle_image = (largeur_image * DIAMETRE_CERCLE_ETALON_MM) / diametre;
            return;
        }
    }
    // With no usable circle a K40 gets 160.0 instead of the 164.5 set at detection. A model not
    // named here keeps its current scale.
    if (m_modele == u"K40")
        m_echelle_image = ECHELLE_K40_SANS_ETALON;
    else if (m_modele == u"K12" || m_modele == u"K5" || m_modele == u"K3")
        m_echelle_image = ECHELLE_STANDARD;
}
