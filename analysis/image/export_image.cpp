#include "analysis/image/export_image.h"

#include "analysis/image/regles_fichiers_image.h"
#include "analysis/image/simple_image_dib.h"
#include "resource_ids.h"
#include "platform/core/chosen_kind.h"
#include "platform/core/message_format.h"
#include "platform/core/paths.h"
#include "platform/core/regular_file.h"
#include "platform/core/resources.h"

#include <filesystem>
#include <memory>

CString CSimple_image_DIB::exporte_image(ContexteExport& contexte, const CString& nom_donne) const
{
    CString nom = nom_donne;
    if (nom.IsEmpty()) {
        FileChoice choix;
        choix.open = false;
        choix.overwrite_prompt = true;
        choix.filter = load_string(IDS_FILTRE_EXPORT_IMAGE);
        choix.filter_index = 1;
        choix.default_extension = u".bmp";
        // No name proposed: the folder's name is no picture's name.
        if (!contexte.premier_dialogue_fait)
            choix.folder = contexte.dossier_documents;
        std::vector<CString> choisis;
        const bool accepte = choose_file_to_save(choix, choisis);
        contexte.premier_dialogue_fait = true;
        if (!accepte)
            return CString();
        nom = choisis.front();
    }

    const int point = nom.ReverseFind(u'.');
    const CString extension = point < 0 ? CString() : nom.Mid(point + 1);
    int ecrits = -1;
    const auto ecrit = [&] {
        if (extension.CompareNoCase(u"BMP") == 0)
            ecrits = ecrit_bmp(nom, LignesBmp::de_bas_en_haut);
        else if (extension.CompareNoCase(u"PNG") == 0)
            ecrits = enregistre_image(nom, FORMAT_IMAGE_PNG);
        else
            ecrits = enregistre_image(nom, FORMAT_IMAGE_JPEG);
        return ecrits != 0;
    };
    const AuditLine ligne{contexte.utilisateur, format_message(load_string(IDS_AUDIT_EXPORT_IMAGE), {nom})};
    // The picture is written and traced as one unit: refused (and told)
    // while the trail cannot take its line, and a file whose line could not
    // be written is taken back.
    bool tracee = false;
    if (contexte.ecrit_trace) {
        tracee = contexte.ecrit_trace(nom, ecrit, ligne);
    } else {
        std::unique_ptr<AuditUnit> unite;
        if (contexte.audit && !(unite = contexte.audit->open_unit()))
            return CString();
        std::error_code ec;
        const bool existait = std::filesystem::exists(std::filesystem::symlink_status(to_fs_path(nom), ec));
        tracee = ecrit() && (!unite || unite->write({ligne}));
        if (!tracee && ecrits > 0 && !existait)
            (void)remove_replaceable(nom.ToUtf8(), OwnLink::remove);
    }
    // A picture that was not written is neither reported as exported nor
    // recorded in the audit trail; its box comes once the trail is let go.
    if (ecrits == 0)
        ui_services().message_box(load_string(IDS_ECHEC_ENREGISTREMENT_DOCUMENT), MB_ICONERROR, IDS_ECHEC_ENREGISTREMENT_DOCUMENT);
    return tracee ? nom : CString();
}
