#include "app/fiche_antibio_application.h"

#include "antibio/antibio_doc.h"
#include "app/zent_app.h"
#include "records/antibio/dialog_echantillon_antibio.h"

FabriqueDialogueEchantillonAntibio fabrique_fiche_antibio_application(CZentApp& app)
{
    return fabrique_fiche_antibio([&app] { return dynamic_cast<CAntibioDoc*>(app.document_actif()); },
                                  [&app](DialogueEchantillonOuvert* dialogue) {
                                      app.definit_dialogue_echantillon(dialogue);
                                  });
}
