// The instrument link as the application holds it: the values its replies
// carry land in the application's members, its commands reach the main
// window, and a link made at start-up is asked who it is before the start is
// noted, so that the trail, the About box and the exports name it.

#include "app/zent_app.h"

#include "links/instrument/chargeur_amorcage.h"
#include "platform/core/message_box.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/event_wait.h"

namespace {

// How long the start-up waits for an instrument to tell its identity.
constexpr int ATTENTE_IDENTITE_MS = 1000;

} // namespace

EnvironnementInstrument CZentApp::environnement_instrument(TransportHid& transport)
{
    EnvironnementInstrument e;
    e.transport = &transport;
    e.poste_commande = [](unsigned id) { post_command(id); };
    e.poste_appel = [](std::function<void()> appel) { post_call(std::move(appel)); };
    e.valeurs = [this]() -> ValeursInstrument& { return m_valeurs_instrument; };
    e.modele = [this] { return m_reglages.modele(); };
    e.mode_compteur = [this] { return m_mode_compteur; };
    e.message = [](const CString& texte) { message_box(texte, MB_OK | MB_ICONEXCLAMATION); };
    e.lance_chargeur = [this] { lance_chargeur_amorcage(m_reglages.dossier_programme()); };
    return e;
}

void CZentApp::cree_lien_instrument()
{
    if (!m_services.lien_instrument)
        return;
    m_reglages.installe_lien_instrument(m_services.lien_instrument(*this));
    auto* usb = dynamic_cast<CCom_Zent_Usb*>(m_reglages.lien_instrument());
    if (!usb)
        return;
    // The replies are stored by calls posted to this thread: they are served
    // while waiting. An instrument that does not answer leaves both empty.
    usb->demande_VE();
    usb->demande_SN();
    wait_handling_events_until([this] { return !m_numero_serie.IsEmpty() && !m_version_firmware.IsEmpty(); },
                               ATTENTE_IDENTITE_MS);
}
