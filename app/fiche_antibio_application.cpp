/*
 * Builds the factory of a report view's record dialog, handing it a way to reach the view's
 * document and a callback that records the dialog in the application.
 */
#include "app/fiche_antibio_application.h"

#include "antibio/antibio_doc.h"
#include "antibio/rapport_antibio_view.h"
#include "app/zent_app.h"
#include "records/antibio/dialog_echantillon_antibio.h"

FabriqueDialogueEchantillonAntibio fabrique_fiche_antibio_application(CRapportAntibioView& vue)
{
    // The view is captured by reference and asked for its document at each call, so it must
    // outlive the factory.
    return fabrique_fiche_antibio([&vue] { return vue.document(); }, [](DialogueEchantillonOuvert* dialogue) {
        if (CZentApp* app = zent_app())
            app->definit_dialogue_echantillon(dialogue);
    });
}
