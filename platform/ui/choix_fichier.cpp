#include "platform/ui/choix_fichier.h"

#include "platform/core/services.h"
#include "platform/ui/doc_template.h"

#include <filesystem>

bool choisir_fichier(EtatChoixFichier etat, CString& chemin, bool ouvrir, int type)
{
    CString nom_filtre, extension;
    if (type == FICHIER_SESSION && etat.modele) {
        etat.modele->GetDocString(nom_filtre, CDocTemplate::filterName);
        etat.modele->GetDocString(extension, CDocTemplate::filterExt);
    } else if (type == FICHIER_PDF) {
        nom_filtre = u"PDF file (*.pdf)";
        extension = u".pdf";
    }

    FileChoice choix;
    choix.open = ouvrir;
    choix.overwrite_prompt = true;
    if (!nom_filtre.IsEmpty())
        choix.filter = nom_filtre + u"|*" + extension + u"||";
    choix.filter_index = 1;
    choix.default_extension = extension;

    const bool dans_dossier_session = !etat.dossier_session.IsEmpty();
    if (dans_dossier_session) {
        std::error_code ec;
        if (!std::filesystem::is_directory(std::filesystem::path(etat.dossier_session.ToUtf8()), ec))
            return false;  // a configured folder that is gone: the caller sees a cancel
        // The chooser starts in the session folder; the path is only an output.
        choix.folder = etat.dossier_session;
    } else {
        // Documents is offered once per run; afterwards the last folder used.
        if (!etat.dossier_documents_propose)
            choix.folder = etat.dossier_documents;
        choix.file_name = chemin;
    }

    std::vector<CString> choisis;
    if (!ui_services().choose_file(choix, choisis) || choisis.empty())
        return false;
    if (!dans_dossier_session)
        etat.dossier_documents_propose = true;
    chemin = choisis.front();
    return true;
}
