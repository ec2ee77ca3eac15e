#include "platform/ui/file_chooser.h"

#include "platform/core/chosen_kind.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/ui/doc_template.h"
#include "resource_ids.h"

#include <filesystem>

bool choisir_fichier(FileChooserState etat, CString& chemin, bool ouvrir, int type)
{
    CString nom_filtre, extension;
    if (type == SESSION_FILE && etat.doc_template) {
        etat.doc_template->GetDocString(nom_filtre, CDocTemplate::filterName);
        etat.doc_template->GetDocString(extension, CDocTemplate::filterExt);
    } else if (type == PDF_FILE) {
        nom_filtre = load_string(IDS_FILTRE_PDF);
        extension = u".pdf";
    }

    FileChoice choix;
    choix.open = ouvrir;
    choix.overwrite_prompt = true;
    if (!nom_filtre.IsEmpty())
        choix.filter = nom_filtre + u"|*" + extension + u"||";
    choix.filter_index = 1;
    choix.default_extension = extension;

    const bool dans_dossier_session = !etat.session_folder.IsEmpty();
    if (dans_dossier_session) {
        std::error_code ec;
        if (!std::filesystem::is_directory(std::filesystem::path(etat.session_folder.ToUtf8()), ec))
            return false;  // a configured folder that is gone: the caller sees a cancel
        // The chooser starts in the session folder; the path is only an
        // output, but for a session that has its file: Save As proposes it.
        choix.folder = etat.session_folder;
        if (!ouvrir && type == SESSION_FILE && chemin.Find(u'/') >= 0)
            propose_file(choix, chemin);
    } else {
        // Documents is offered once per run; afterwards the last folder used.
        if (!etat.documents_offered)
            choix.folder = etat.documents_folder;
        // An open starts on the given name; a save proposes its file in
        // that file's folder.
        if (ouvrir)
            choix.file_name = chemin;
        else
            propose_file(choix, chemin);
    }

    std::vector<CString> choisis;
    if (!(ouvrir ? ui_services().choose_file(choix, choisis) : choose_file_to_save(choix, choisis)) || choisis.empty())
        return false;
    if (!dans_dossier_session && etat.mark_documents_offered)
        etat.mark_documents_offered();
    chemin = choisis.front();
    return true;
}
