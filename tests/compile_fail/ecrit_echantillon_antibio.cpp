// Must not compile: outside the model, a recorded zone sample is reached
// only as const, through the session's list.
#include "antibio/antibio_doc.h"

void ecrit_fiche(CAntibioDoc& doc)
{
    doc.echantillons().back()->m_commentaire = u"changed";
}
